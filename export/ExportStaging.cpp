// Staging folders of the buyers: export files written before their commit and
// given their final names after it, never over another file.
#include "export/ExportStaging.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/PomFunk.h"
#include "export/PomFunkPlg.h"
#include "host/PlgError.h"

namespace {

std::string NameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

[[noreturn]] void Fail(const std::string& path, int err) {
  throw EPlgError("Soubor nelze zapsat: " + path + " (" + std::strerror(err) + ")");
}

bool SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The staging folder, created when missing (`created` then says so). Throws
// when its name is taken by something that is not a folder.
std::string EnsureStagingDirectory(const std::string& exportDir, long long idOrg, bool& created) {
  const std::string dir = StagingDirectory(exportDir, idOrg);
  created = ::mkdir(dir.c_str(), 0777) == 0;
  if (created) return dir;
  if (errno != EEXIST) Fail(dir, errno);
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) RefuseExistingFile(dir);
  return dir;
}

// "<5 digits>.<digits>.<name>" -> number, document ID and final name.
bool ParseStagedName(const std::string& name, int& numMsg, long long& idDoklad, std::string& finalName) {
  if (name.size() < 9 || name[5] != '.') return false;
  numMsg = 0;
  for (int i = 0; i < 5; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    numMsg = numMsg * 10 + (name[i] - '0');
  }
  size_t p = 6, start = 6;
  idDoklad = 0;
  while (p < name.size() && name[p] >= '0' && name[p] <= '9' && p - start < 10)
    idDoklad = idDoklad * 10 + (name[p++] - '0');
  if (p == start || p >= name.size() || name[p] != '.' || p + 1 == name.size()) return false;
  finalName = name.substr(p + 1);
  return numMsg > 0;
}

}  // namespace

std::string StagingDirectory(const std::string& exportDir, long long idOrg) {
  return exportDir + kTempFilePrefix + "odb" + std::to_string(idOrg);
}

std::vector<TStagedExport> ListStagedExports(const std::string& exportDir, long long idOrg) {
  std::vector<TStagedExport> staged;
  const std::string dir = StagingDirectory(exportDir, idOrg);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return staged;
    if (errno == ENOTDIR || errno == ELOOP) RefuseExistingFile(dir);
    throw EPlgError("Složku " + dir + " nelze přečíst (" + std::strerror(errno) + ")");
  }
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    throw EPlgError("Složku " + dir + " nelze přečíst (" + std::strerror(errno) + ")");
  }
  while (dirent* e = ::readdir(d)) {
    TStagedExport s;
    std::string finalName;
    if (!ParseStagedName(e->d_name, s.numMsg, s.idDoklad, finalName)) continue;
    struct stat st;
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    s.stagedPath = dir + "/" + e->d_name;
    s.finalPath = exportDir + finalName;
    staged.push_back(std::move(s));
  }
  ::closedir(d);
  return staged;
}

void RefuseExistingFile(const std::string& path) {
  if (Exists(path)) throw EPlgError("Soubor " + path + " již existuje.");
}

void PublishStagedExport(const TStagedExport& staged) {
  const char* from = staged.stagedPath.c_str();
  const char* to = staged.finalPath.c_str();
  int rc = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without an exclusive rename: a link cannot replace either.
    rc = ::link(from, to);
    if (rc == 0) {
      ::unlink(from);
      return;
    }
  }
  if (rc == 0) return;
  const int err = errno;
  if (err == EEXIST) {
    // the same file under both names: a link made by an earlier, interrupted publish
    if (SameFile(staged.stagedPath, staged.finalPath)) {
      ::unlink(from);
      return;
    }
    RefuseExistingFile(staged.finalPath);
  }
  // another exporter published it first
  if (err == ENOENT && !Exists(staged.stagedPath) && Exists(staged.finalPath)) return;
  Fail(staged.finalPath, err);
}

TExportFile TExportFile::Stage(const std::string& exportDir, long long idOrg, int numMsg, long long idDoklad,
                               const std::string& finalPath, const std::string& bytes) {
  if (DirectoryOf(finalPath) != exportDir) throw EPlgError("Soubor nelze zapsat mimo adresář exportu: " + finalPath);
  RefuseExistingFile(finalPath);
  TExportFile file;
  file.file_.finalPath = finalPath;
  file.file_.numMsg = numMsg;
  file.file_.idDoklad = idDoklad;
  bool created = false;
  int fd = -1;
  std::string dir, staged;
  // The folder goes away when its last file is published: another exporter
  // of the buyer may just have removed it, then it is made again.
  for (int attempt = 0; fd < 0 && attempt < 5; ++attempt) {
    dir = EnsureStagingDirectory(exportDir, idOrg, created);
    staged = dir + "/" + PadLeft(std::to_string(numMsg), 5, '0') + "." + std::to_string(idDoklad) + "." +
             NameOf(finalPath);
    fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) RefuseExistingFile(staged);
    if (fd < 0 && errno != ENOENT) Fail(finalPath, errno);
  }
  if (fd < 0) Fail(finalPath, errno);
  file.file_.stagedPath = staged;  // from here on the object removes it again
  size_t done = 0;
  int err = 0;
  while (done < bytes.size() && !err) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno != EINTR) err = errno;
    if (w > 0) done += static_cast<size_t>(w);
  }
  // The bytes and the staged name must be on the disk before the database records the file.
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && !SyncDirectory(dir)) err = errno;
  if (!err && created && !SyncDirectory(exportDir)) err = errno;
  if (err) Fail(finalPath, err);
  return file;
}

TExportFile::TExportFile(TExportFile&& other) noexcept
    : file_(std::move(other.file_)), kept_(other.kept_), published_(other.published_) {
  other.file_ = {};
}

TExportFile& TExportFile::operator=(TExportFile&& other) noexcept {
  if (this != &other) {
    Discard();
    file_ = std::move(other.file_);
    kept_ = other.kept_;
    published_ = other.published_;
    other.file_ = {};
  }
  return *this;
}

TExportFile::~TExportFile() { Discard(); }

void TExportFile::Publish() {
  if (published_ || file_.stagedPath.empty()) return;
  PublishStagedExport(file_);
  published_ = true;
  RemoveEmptyStagingDirectory(file_.stagedPath);
}

bool TExportFile::Discard() noexcept {
  if (kept_ || published_ || file_.stagedPath.empty()) return true;
  bool gone = ::unlink(file_.stagedPath.c_str()) == 0 || errno == ENOENT;
  if (gone) {
    RemoveEmptyStagingDirectory(file_.stagedPath);
    file_ = {};
  }
  return gone;
}

void RemoveEmptyStagingDirectory(const std::string& stagedPath) noexcept {
  // another exporter's file in it keeps it (ENOTEMPTY)
  ::rmdir(DirectoryOf(stagedPath).c_str());
}
