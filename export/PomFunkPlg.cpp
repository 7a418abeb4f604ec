// File-level helpers of the export: encodings, whole-file writing, directories,
// safe file-name parts, the attachment choice and the message/archive saving.
#include "export/PomFunkPlg.h"

#include <iostream>

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "export/PomFunk.h"
#include "framework/plgHeadless.h"
#include "host/InputFile.h"
#include "host/PlgError.h"
#include "plugin/plgNastaveni.h"

namespace {

// Holds the process-wide chooser that SetAttachmentChooser replaces and ChooseAttachment calls. It
// starts empty, and an empty function sends ChooseAttachment to the headless answer.
TAttachmentChooser& Chooser() {
  static TAttachmentChooser chooser;
  return chooser;
}

// Keeps the trailing slash: "/a/b.txt" gives "/a/". A bare name gives ".", which Publish can open
// as the current directory.
std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks for the dot in the name part alone, so "/a.b/file" has no extension. The dot is part of
// the result: "x.tar.gz" gives ".gz", and a name ending in a dot gives ".".
std::string ExtensionOf(const std::string& path) {
  std::string name = NameOf(path);
  auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ReadWholeFile(const std::string& path) {
  std::string data;
  // ReadRegularFile hands back a reason when it fails, so a set value means an error; the
  // configured size limit goes in with the call.
  if (auto why = ReadRegularFile(path, plgNastaveni().MaxPrilohaBajtu, data))
    throw EPlgError("Soubor přílohy nelze přečíst: " + path + " (" + *why + ")");
  return data;
}

// Builds a ZIP archive in memory with deflated entries (name, bytes).
std::string BuildZip(const std::vector<std::pair<std::string, std::string>>& entries, const DateTime& when) {
  // The DOS date has seven bits for the year counted from 1980, hence the clamp to 1980..2107. For
  // example 2024-03-15 gives 44<<9 | 3<<5 | 15 = 22639.
  int year = when.year < 1980 ? 1980 : (when.year > 2107 ? 2107 : when.year);
  auto dosDate = static_cast<zip_uint16_t>(((year - 1980) << 9) | (when.month << 5) | when.day);
  // Seconds are stored in steps of two, so 13:45:31 is written as 13:45:30.
  auto dosTime = static_cast<zip_uint16_t>((when.hour << 11) | (when.minute << 5) | (when.second / 2));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw EPlgError("Archiv ZIP nelze vytvořit.");
  // The archive takes over one reference to the buffer and drops it when closed or discarded. This
  // extra one keeps the buffer alive so that the finished bytes can be read back after zip_close.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(buffer);
    throw EPlgError("Archiv ZIP nelze vytvořit.");
  }
  for (const auto& [name, bytes] : entries) {
    // The source points into `entries` without copying (last argument 0), and the data is read at
    // zip_close, so `entries` must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_int64_t index = src ? zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // A successful zip_file_add owns the source; after a failed one it still belongs to this
      // function and must be freed here.
      if (src) zip_source_free(src);
      zip_discard(archive);
      zip_source_free(buffer);
      throw EPlgError("Do archivu ZIP nelze přidat " + name + ".");
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), dosTime, dosDate, 0);
  }
  // Compression and writing into the buffer happen here. A failed close leaves the archive open,
  // so it has to be discarded before the kept buffer reference is released.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw EPlgError("Archiv ZIP nelze uložit.");
  }
  std::string out;
  if (zip_source_open(buffer) == 0) {
    // The size is found by seeking to the end, then the position goes back to the start for the
    // read.
    zip_source_seek(buffer, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size > 0) {
      out.resize(static_cast<size_t>(size));
      zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  // Also catches a buffer that could not be opened or whose size came out as zero.
  if (out.empty()) throw EPlgError("Archiv ZIP nelze uložit.");
  return out;
}

}  // namespace

// The returned converter stays owned by the per-thread map, so callers must not close it. One per
// thread is needed because a converter carries conversion state that two threads must not share.
iconv_t ConverterFromUtf8(const std::string& codePage) {
  struct Converters {
    std::unordered_map<std::string, iconv_t> open;
    // Runs when the thread ends and closes the converters that thread opened.
    ~Converters() {
      for (auto& entry : open) iconv_close(entry.second);
    }
  };
  thread_local Converters converters;
  auto it = converters.open.find(codePage);
  if (it != converters.open.end()) return it->second;
  iconv_t cd = iconv_open(codePage.c_str(), "UTF-8");
  // Checked before the converter is stored, so a failed opening never lands in the map for the
  // destructor to close.
  if (cd == reinterpret_cast<iconv_t>(-1)) throw EPlgError("Neznámá kódová stránka: " + codePage);
  converters.open.emplace(codePage, cd);
  return cd;
}

std::string EncodeToCodePage(const std::string& utf8, const std::string& codePage) {
  // Fetched before anything else, so an unknown code page throws even when the text is empty or
  // plain ASCII.
  iconv_t cd = ConverterFromUtf8(codePage);
  // Each character's bytes in the code page, asked of iconv once per thread:
  // a message repeats the same few letters. Keyed by the UTF-8 bytes and their count.
  thread_local std::unordered_map<std::string, std::unordered_map<std::uint64_t, std::string>> encoded;
  auto& known = encoded[codePage];
  std::string out;
  out.reserve(utf8.size());
  // One character at a time, so that a character the code page lacks becomes "?".
  // The files' code pages all keep ASCII as it is.
  size_t i = 0;
  while (i < utf8.size()) {
    size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8, i, run - i);
    i = run;
    if (i >= utf8.size()) break;
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte's top bits give the length: 110 is two bytes, 1110 three, 11110 four. For
    // example 0xC4 >> 5 is 6, so "Č" (C4 8C) takes two. Other bytes, such as a stray continuation
    // byte, count as one.
    size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A character cut off by the end of the text is shortened to the bytes that exist, so the
    // loops below stay within the string.
    if (i + len > utf8.size()) len = utf8.size() - i;
    // Starting from the length keeps sequences of different lengths apart. "é" (C3 A9) gives
    // 0x02C3A9.
    std::uint64_t key = len;
    for (size_t k = 0; k < len; ++k) key = (key << 8) | static_cast<unsigned char>(utf8[i + k]);
    auto [it, added] = known.try_emplace(key);
    if (added) {
      char in[4];
      std::memcpy(in, utf8.data() + i, len);
      char buf[16];
      char* inp = in;
      size_t inleft = len;
      char* outp = buf;
      size_t outleft = sizeof buf;
      // Returns the shared converter to its initial state, since an earlier failed conversion may
      // have left it in the middle of a sequence.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Failure covers both characters the code page lacks and malformed bytes. The "?" is cached
      // like any other result, so the next occurrence skips iconv.
      if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1))
        it->second.assign(1, '?');
      else
        it->second.assign(buf, static_cast<size_t>(outp - buf));
    }
    out += it->second;
    i += len;
  }
  return out;
}

std::string EncodeToAscii(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8, i, run - i);
    i = run;
    if (i >= utf8.size()) break;
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // One "?" stands for the whole character, not for each byte: "Kč" becomes "K?". A truncated
    // last character moves i past the end, which simply ends the loop.
    out += '?';
    i += len;
  }
  return out;
}

namespace {

// A new file of its own beside `path` under a random name (as mkstemp makes one), created with
// the usual rights under the umask rather than mkstemp's owner-only ones, so that no later
// chmod has to change the file once more after its bytes are synced. -1 with errno on failure.
int CreateTempFile(const std::string& path, std::string& name) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Staying in the target's directory keeps the later rename within one file system, where it
  // replaces the target in one step.
  const std::string stem = DirectoryOf(path) + kTempFilePrefix + NameOf(path) + ".";
  // Seeded once from the system's entropy; O_EXCL, not the name, keeps two writers apart.
  thread_local std::uint64_t state = [] {
    std::uint64_t seed = 0;
    if (::getentropy(&seed, sizeof seed) != 0) seed = static_cast<std::uint64_t>(::getpid()) << 32 ^ static_cast<std::uint64_t>(::time(nullptr));
    return seed;
  }();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The state advances by a constant on each attempt and is then mixed, so a retry after a name
    // clash tries a different name.
    std::uint64_t bits = (state += 0x9E3779B97F4A7C15ull);  // splitmix64
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ull;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBull;
    bits ^= bits >> 31;
    name = stem;
    // Takes six base-62 digits from the mixed bits, which allows about 56.8 billion suffixes.
    for (int i = 0; i < 6; ++i, bits /= 62) name += kLetters[bits % 62];
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // A name already in use is the one failure worth another attempt. Other errors, such as a
    // missing directory, return at once with errno intact for the caller's message.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TStagedFile TStagedFile::Write(const std::string& path, const std::string& bytes) {
  std::string name;
  int fd = CreateTempFile(path, name);
  if (fd < 0) throw EPlgError("Soubor nelze vytvořit: " + path + " (" + std::strerror(errno) + ")");
  size_t done = 0;
  bool ok = true;
  int err = 0;
  while (done < bytes.size()) {
    // write may accept fewer bytes than asked, so the loop goes on from `done`; an interrupted
    // call is repeated.
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      err = errno;
      break;
    }
    done += static_cast<size_t>(w);
  }
  // The bytes must be on the disk before the database records the file.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  // The descriptor is closed even after a failure, but the first error is the one reported.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  // The error was saved in `err` because unlink may change errno.
  if (!ok) {
    ::unlink(name.c_str());
    throw EPlgError("Soubor nelze zapsat: " + path + " (" + std::strerror(err) + ")");
  }
  TStagedFile staged;
  staged.path_ = path;
  staged.temp_ = std::move(name);
  return staged;
}

TStagedFile::TStagedFile(TStagedFile&& other) noexcept
    : path_(std::move(other.path_)), temp_(std::move(other.temp_)), published_(other.published_) {
  // Clearing the source leaves it with nothing to remove, so its destructor cannot delete the file
  // that now belongs to this object.
  other.Release();
}

TStagedFile& TStagedFile::operator=(TStagedFile&& other) noexcept {
  if (this != &other) {
    // An unpublished file held so far would lose its owner, so it is removed first. A published
    // one stays on disk.
    if (!published_) Discard();
    path_ = std::move(other.path_);
    temp_ = std::move(other.temp_);
    published_ = other.published_;
    other.Release();
  }
  return *this;
}

TStagedFile::~TStagedFile() {
  if (!published_) Discard();
}

void TStagedFile::Publish() {
  // A repeated call, or one on an empty or released object, does nothing.
  if (published_ || temp_.empty()) return;
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
    int err = errno;
    const std::string path = path_;  // Discard forgets it
    Discard();
    throw EPlgError("Soubor nelze zapsat: " + path + " (" + std::strerror(err) + ")");
  }
  // Set before the directory sync: if that fails and throws, the object already refers to the
  // final file, so Discard would remove that one and not the temporary name.
  published_ = true;
  // The new name must be on the disk too, before the database records it.
  int dirFd = ::open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY);
  bool synced = dirFd >= 0 && ::fsync(dirFd) == 0;
  // Saved before close, which could overwrite the reason for the failed open or sync.
  int err = errno;
  if (dirFd >= 0) ::close(dirFd);
  if (!synced) throw EPlgError("Soubor nelze zapsat: " + path_ + " (" + std::strerror(err) + ")");
}

bool TStagedFile::Discard() noexcept {
  const std::string& file = published_ ? path_ : temp_;
  // An object with no file and a file that is already missing both count as gone. If removal
  // fails, the paths are kept, so the call can be repeated.
  bool gone = file.empty() || ::unlink(file.c_str()) == 0 || errno == ENOENT;
  if (gone) Release();
  return gone;
}

// Touches nothing on disk; afterwards the destructor has no file to remove.
void TStagedFile::Release() noexcept {
  path_.clear();
  temp_.clear();
  published_ = false;
}

void WriteFileReplacing(const std::string& path, const std::string& bytes) {
  TStagedFile file = TStagedFile::Write(path, bytes);
  file.Publish();
  file.Release();
}

std::string WritePreviewFile(const std::string& target, const std::string& exportDir, const std::string& path,
                             const std::string& bytes) {
  if (target == "-") {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    return "-";
  }
  struct stat folder, exportFolder;
  if (::stat(target.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
    throw EPlgError("Složka náhledu neexistuje: " + target);
  // Comparing device and inode recognises the export folder under another spelling or through a
  // symbolic link. If the export folder does not exist, there is nothing to compare and the
  // preview goes ahead.
  if (::stat(exportDir.c_str(), &exportFolder) == 0 && folder.st_dev == exportFolder.st_dev &&
      folder.st_ino == exportFolder.st_ino)
    throw EPlgError("Složka náhledu je složkou exportu odběratele, náhled se do ní nezapisuje: " + target);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string written = IncludeTrailingPathDelimiter(target) + name;
  WriteFileReplacing(written, bytes);
  return written;
}

int RemoveStaleTempFiles(const std::string& dir, long long beforeSeconds, long beforeNanoseconds) {
  DIR* d = ::opendir(dir.c_str());
  // A directory that cannot be opened counts as having nothing to remove.
  if (!d) return 0;
  const size_t prefixLength = std::strlen(kTempFilePrefix);
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    if (std::strncmp(e->d_name, kTempFilePrefix, prefixLength) != 0) continue;
    struct stat st;
    // The link itself is examined, not its target, so symbolic links and subdirectories with the
    // prefix are skipped.
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    // Strictly older: with a limit of 100 s and 500 ns, a file from 100 s 499 ns goes and one from
    // exactly 100 s 500 ns stays.
    bool older = st.st_mtim.tv_sec < beforeSeconds ||
                 (st.st_mtim.tv_sec == beforeSeconds && st.st_mtim.tv_nsec < beforeNanoseconds);
    if (older && ::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

bool DirectoryExists(const std::string& dir) {
  struct stat st;
  // stat follows symbolic links, so a link to a directory counts as one; a path that cannot be
  // examined gives false.
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string IncludeTrailingPathDelimiter(const std::string& dir) {
  if (!dir.empty() && dir.back() == '/') return dir;
  return dir + "/";
}

void CheckFileNamePart(const std::string& part, const std::string& what) {
  // Two dots are refused anywhere, so "a..b" fails as well as "..". An empty part passes.
  bool bad = part.find('/') != std::string::npos || part.find('\\') != std::string::npos ||
             part.find("..") != std::string::npos;
  for (char c : part)
    if (static_cast<unsigned char>(c) < 0x20) bad = true;
  if (bad) throw EPlgError("Název souboru nelze sestavit, " + what + " obsahuje nepřípustné znaky: " + part);
}

void SetAttachmentChooser(TAttachmentChooser chooser) { Chooser() = std::move(chooser); }

std::optional<std::string> ChooseAttachment(const std::string& title) {
  // An installed chooser takes precedence, and the scripted answer is then not consulted.
  if (Chooser()) return Chooser()(title);
  auto answer = plgHeadlessAnswer("attachment");
  if (!answer) plgHeadlessDefaultTaken("attachment", "--attachment CESTA nebo --answer attachment=CESTA");
  return answer;
}

TFileContent MessageOrArchive(const std::vector<std::string>& lines, const std::string& fileName, bool withAttachment,
                              const DateTime& entryTime) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  // The plain message returns here, so no attachment is asked for.
  if (!withAttachment) return {fileName, EncodeToAscii(text)};
  auto chosen = ChooseAttachment("Výběr přílohy");
  // A cancelled choice and an empty path are told apart to give different messages; both stop the
  // export.
  if (!chosen) throw EPlgError("Nebyl vybrán soubor přílohy.");
  if (chosen->empty()) throw EPlgError("Příloha není vybrána. Export nemůže pokračovat !");
  std::string attachment = ReadWholeFile(*chosen);
  std::string name = NameOf(fileName);
  // The attachment's entry is the message's name with the attachment's extension; one
  // without an extension gets ".bin", or both entries would have the same name.
  std::string extension = ExtensionOf(*chosen);
  // Under two characters means either no dot or a bare final dot.
  if (extension.size() < 2) extension = ".bin";
  // For "/out/F1.edi" and "scan.pdf" the result is "/out/F1.edi.zip" with the entries "F1.edi" and
  // "F1.edi.pdf".
  return {fileName + ".zip", BuildZip({{name, EncodeToCodePage(text, kDefaultExportCodePage)},
                                       {name + extension, attachment}},
                                      entryTime)};
}

void SaveMessageOrArchive(const std::vector<std::string>& lines, const std::string& fileName, bool withAttachment,
                          const DateTime& entryTime) {
  // All content is built before the disk is touched, so a cancelled choice or an unreadable
  // attachment leaves an existing target as it was.
  TFileContent file = MessageOrArchive(lines, fileName, withAttachment, entryTime);
  WriteFileReplacing(file.path, file.bytes);
}
