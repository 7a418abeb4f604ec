// vodovi-bench: cost of the headless invoice export as the host database grows,
// measured against a plain-SQLite floor doing the same database and file work.
// For each size N it builds a demo database (vodovi-sim init --demo --documents N),
// records the SQLite statements of one export of every issued document, then
// exports them through vodovi-sim and lets the floor replay the recording natively
// (each in its own child process, so CPU time and peak RSS are the child's alone),
// and prints wall and CPU time per document, peak RSS and the ratios.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>
#include <atomic>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "simhost/bridge/StatementTrace.h"
#include "simhost/bridge/TsqlSession.h"

namespace fs = std::filesystem;

namespace {

const char* const kNow = "2026-12-14T09:30:00";

struct Usage {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double sysSeconds = 0;  // of cpuSeconds, in the kernel (file and lock calls)
  double peakRssMiB = 0;
  double pageCacheMiB = 0;  // what SQLite's page cache held at the end (VODOVI_PAGE_CACHE_REPORT)
  int status = 0;
};


// Runs a program with its output into `log` (and `env` added to its environment);
// CPU time and peak RSS are the child's.
Usage RunChild(const std::vector<std::string>& argv, const fs::path& log, const std::vector<std::string>& env = {}) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    if (in >= 0) dup2(in, STDIN_FILENO);
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) < 0) throw std::runtime_error("wait4 failed");
  Usage u;
  u.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  u.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                 static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  u.sysSeconds = static_cast<double>(ru.ru_stime.tv_sec) + static_cast<double>(ru.ru_stime.tv_usec) / 1e6;
  u.peakRssMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
  u.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return u;
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

// The largest page cache a run's sessions reported, in MiB (0 when none did).
double ReportedPageCache(const fs::path& report) {
  std::ifstream in(report);
  long long most = 0;
  for (long long bytes; in >> bytes;) most = std::max(most, bytes);
  return static_cast<double>(most) / (1024.0 * 1024.0);
}

// A child's run with its sessions' page cache reported into `report`.
Usage RunReportingCache(const std::vector<std::string>& argv, const fs::path& log, const fs::path& report,
                        std::vector<std::string> env = {}) {
  fs::remove(report);
  env.push_back("VODOVI_PAGE_CACHE_REPORT=" + report.string());
  Usage u = RunChild(argv, log, env);
  u.pageCacheMiB = ReportedPageCache(report);
  return u;
}

std::vector<long long> IssuedDocuments(const fs::path& db) {
  tsql::Session s(db.string(), tsql::HostContext{});
  auto r = s.Execute("SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID");
  if (!r.ok() || !r.lastResult) throw std::runtime_error("cannot list the documents of " + db.string());
  std::vector<long long> ids;
  for (const auto& row : r.lastResult->rows) ids.push_back(row[0].asInt());
  return ids;
}

// ---------------------------------------------------------------- the floor
// The project's database work replayed natively. A traced run of the export
// (VODOVI_SQL_TRACE) records every SQLite statement the bridge ran for the
// plug-in's batches: its SQLite text, the values bound and the rows it gave. The
// floor prepares each distinct text once (persistent), binds the recorded values,
// steps every row and reads every column into the message text, and takes the
// transactions where the project took them. At each document's commit it writes
// the text as the document's file (temporary file + fsync + rename + folder fsync,
// under the name the project gave it) before COMMIT, as the export does. It checks
// that every statement gave the rows the project's did (count and digest).

class Floor {
 public:
  Floor(sqlite3* db, const tsql::StatementTrace& trace) : db_(db), trace_(trace), prepared_(trace.statements.size()) {
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    rollback_ = Prepare("ROLLBACK");
  }
  ~Floor() {
    for (sqlite3_stmt* st : prepared_) sqlite3_finalize(st);
    for (sqlite3_stmt* st : {begin_, commit_, rollback_}) sqlite3_finalize(st);
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  // Runs one statement as traced, appending its rows to `text`; false when its rows differ from the project's.
  bool Run(const tsql::TraceEvent& e, std::string& text) {
    sqlite3_stmt*& st = prepared_[static_cast<size_t>(e.statement)];
    if (!st) st = Prepare(trace_.statements[static_cast<size_t>(e.statement)].c_str());
    tsql::BindTraceValues(st, e.values);
    long long rows = 0;
    uint64_t digest = tsql::kRowDigestSeed;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      ++rows;
      AppendRow(st, text, digest);
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) return e.rows < 0;  // failed as the project's did
    return rows == e.rows && digest == e.digest;
  }
  void Exec(const tsql::TraceEvent& e) {
    const std::string& sql = trace_.statements[static_cast<size_t>(e.statement)];
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_) + " in " + sql);
  }
  void Transaction(tsql::TraceEvent::Kind kind) {
    sqlite3_stmt* st = kind == tsql::TraceEvent::Kind::Begin ? begin_ : kind == tsql::TraceEvent::Kind::Commit ? commit_ : rollback_;
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_));
  }

 private:
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_) + " in " + sql);
    return st;
  }
  // Every column read once, as it is digested: one segment per row, values joined by '+'.
  static void AppendRow(sqlite3_stmt* st, std::string& out, uint64_t& digest) {
    tsql::RowDigestAddRow(digest, st, [&out](unsigned char type, const void* data, size_t n) {
      out += '+';
      char buf[32];
      switch (type) {
        case SQLITE_INTEGER:
          out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, *static_cast<const sqlite3_int64*>(data)).ptr - buf));
          break;
        case SQLITE_FLOAT:
          out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, *static_cast<const double*>(data)).ptr - buf));
          break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: out.append(static_cast<const char*>(data), n); break;
        default: break;
      }
    });
    out += "'\r\n";
  }

  sqlite3* db_;
  const tsql::StatementTrace& trace_;
  std::vector<sqlite3_stmt*> prepared_;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

// As the export stages a file: a staging folder beside the final name, the file
// written and synced with its folder entries, before the database records it.
// Returns the staged path; PublishFile gives it its name after the commit.
std::string StageFile(const std::string& target, const std::string& text) {
  fs::path path(target);
  const std::string folder = (path.parent_path() / ".~floor").string();
  const bool created = mkdir(folder.c_str(), 0777) == 0;
  std::string staged = folder + "/" + path.filename().string();
  int fd = open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) throw std::runtime_error("floor: cannot write " + staged);
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || fsync(fd) != 0)
    throw std::runtime_error("floor: cannot write " + staged);
  close(fd);
  for (const std::string& dir : created ? std::vector<std::string>{folder, path.parent_path().string()}
                                        : std::vector<std::string>{folder}) {
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd < 0 || fsync(dirFd) != 0) throw std::runtime_error("floor: cannot sync the folder " + dir);
    close(dirFd);
  }
  return staged;
}

// The committed file gets its final name, never over another; the empty staging folder goes.
void PublishFile(const std::string& staged, const std::string& target) {
  if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
    throw std::runtime_error("floor: cannot rename " + staged);
  rmdir(fs::path(staged).parent_path().c_str());
}

// Files: the project's files of the traced run, one a line, in the order it committed them.
int RunFloor(const std::string& dbPath, const std::string& traceFile, const std::string& filesFile,
             const std::string& fromDir, const std::string& toDir) {
  tsql::StatementTrace trace = tsql::ReadStatementTrace(traceFile);
  std::vector<std::string> files;
  {
    std::ifstream in(filesFile);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) files.push_back(line.rfind(fromDir, 0) == 0 ? toDir + line.substr(fromDir.size()) : line);
  }
  // The session registers the collations and functions the file's schema names; the work is plain SQLite.
  // GETDATE() is the export's pinned clock, as in the project's run.
  tsql::HostContext context;
  DateTime now = *DateTime::parse(kNow);
  context.now = [now] { return now; };
  tsql::Session session(dbPath, context);
  sqlite3* db = session.handle();
  Floor floor(db, trace);

  // An expression over values alone (what a batch assigns to its variables, the condition of an IF)
  // reads nothing of the database: the interpreter's work, which a native program does in its code.
  std::vector<bool> pure;
  for (const auto& sql : trace.statements)
    pure.push_back(sql.rfind("SELECT ", 0) == 0 && sql.find(" FROM ") == std::string::npos &&
                   sql.find("tsql_") == std::string::npos);
  size_t written = 0, statements = 0, differ = 0, commits = 0;
  std::string text;
  for (const auto& e : trace.events) {
    switch (e.kind) {
      case tsql::TraceEvent::Kind::Statement:
        if (pure[static_cast<size_t>(e.statement)]) continue;
        ++statements;
        if (!floor.Run(e, text) && ++differ <= 5)
          std::printf("floor: rows differ from the project's in %s\n", trace.statements[static_cast<size_t>(e.statement)].c_str());
        break;
      case tsql::TraceEvent::Kind::Exec: floor.Exec(e); break;
      case tsql::TraceEvent::Kind::Begin: floor.Transaction(e.kind); break;
      case tsql::TraceEvent::Kind::Commit:
        ++commits;
        if (written < files.size()) {
          const std::string staged = StageFile(files[written], text);
          floor.Transaction(e.kind);
          PublishFile(staged, files[written++]);
        } else {
          floor.Transaction(e.kind);
        }
        text.clear();
        break;
      case tsql::TraceEvent::Kind::Rollback:
        floor.Transaction(e.kind);
        text.clear();
        break;
    }
  }
  std::printf("floor: %zu statements, %zu differ from the project's rows; %zu of %zu files\n", statements, differ,
              written, files.size());
  if (commits != files.size()) std::printf("floor: %zu commits for %zu files\n", commits, files.size());
  return differ == 0 && commits == files.size() ? 0 : 4;
}

// ---------------------------------------------------------------- the driver

struct Row {
  int n = 0;
  size_t documents = 0;
  size_t files = 0;
  int rounds = 0;
  Usage project, floor;
  // Instructions of one run of each side under callgrind (0: not counted).
  unsigned long long projectInstructions = 0, floorInstructions = 0;
  // Why the size was not measured ("" when it was).
  std::string notMeasured;
};

// The instructions callgrind counted in a run, from its output file's totals.
unsigned long long CountedInstructions(const fs::path& out) {
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) return std::stoull(line.substr(line.find(':') + 1));
  throw std::runtime_error("no instruction count in " + out.string());
}

// The longest single argument the kernel passes to a program (MAX_ARG_STRLEN).
constexpr size_t kLongestArgument = 32 * 4096;

// The files renamed into place under a folder tree while it is watched, in the order
// the renames happened: the order in which an export published its documents' files.
class PublishedFiles {
 public:
  explicit PublishedFiles(const fs::path& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("inotify is not available");
    Watch(root);
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_directory()) Watch(e.path());
    reader_ = std::thread([this] { Read(); });
  }
  ~PublishedFiles() {
    if (reader_.joinable()) Stop();
    close(fd_);
  }
  std::vector<std::string> Stop() {
    stop_ = true;
    reader_.join();
    if (overflow_) throw std::runtime_error("too many files to follow with inotify");
    return files_;
  }

 private:
  void Watch(const fs::path& dir) {
    int wd = inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO);
    if (wd < 0) throw std::runtime_error("cannot watch " + dir.string());
    dirs_[wd] = dir.string();
  }
  void Read() {
    alignas(inotify_event) char buf[64 * 1024];
    for (;;) {
      bool last = stop_;  // one more pass after the stop, for what is still queued
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, 50);
      for (;;) {
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        for (char* at = buf; at < buf + n;) {
          auto* e = reinterpret_cast<inotify_event*>(at);
          if (e->mask & IN_Q_OVERFLOW) overflow_ = true;
          else if (e->len > 0) files_.push_back(dirs_[e->wd] + "/" + e->name);
          at += sizeof(inotify_event) + e->len;
        }
      }
      if (last) return;
    }
  }

  int fd_;
  std::map<int, std::string> dirs_;
  std::vector<std::string> files_;
  std::atomic<bool> stop_{false};
  bool overflow_ = false;
  std::thread reader_;
};

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::recursive_directory_iterator(from))
    if (e.is_directory()) fs::create_directories(to / fs::relative(e.path(), from));
}

// A fresh copy of a database file (without the write-ahead log of an earlier run).
void FreshCopy(const fs::path& from, const fs::path& to) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(to).concat(suffix));
  fs::copy_file(from, to);
}

// The best of the runs (other processes on the machine only ever add to a run's time).
void KeepBest(Usage& best, const Usage& u, bool first) {
  if (first) {
    best = u;
    return;
  }
  best.wallSeconds = std::min(best.wallSeconds, u.wallSeconds);
  if (u.cpuSeconds < best.cpuSeconds) {
    best.cpuSeconds = u.cpuSeconds;
    best.sysSeconds = u.sysSeconds;
  }
  best.peakRssMiB = std::max(best.peakRssMiB, u.peakRssMiB);
  best.pageCacheMiB = std::max(best.pageCacheMiB, u.pageCacheMiB);
}

// Peak RSS beside the page cache: the memory that must stay flat in documents.
double RssBesideCache(const Usage& u) { return u.peakRssMiB - u.pageCacheMiB; }

// How the documents are handed to vodovi-sim: the browse action with the marked
// keys in one argument, or the export command with the keys in a file.
enum class Selection { Marked, FromFile };

Row Measure(int n, int rounds, const fs::path& work, const fs::path& sim, bool instructions, Selection selection) {
  Row row;
  row.n = n;
  row.rounds = rounds;
  fs::path dir = work / fs::path("n").concat(std::to_string(n));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path db = dir / "vodovi.db", edi = dir / "edi";
  std::cerr << "N=" << n << ": building the demo database..." << std::endl;
  Usage init = RunChild({sim.string(), "init", db.string(), "--demo", edi.string(), "--documents", std::to_string(n),
                         "--now", kNow},
                        dir / "init.txt");
  if (init.status != 0) throw std::runtime_error("vodovi-sim init failed, see " + (dir / "init.txt").string());
  fs::path initial = dir / "initial.db";
  fs::copy_file(db, initial);
  fs::copy_file(db, dir / "trace.db");

  std::vector<long long> ids = IssuedDocuments(db);
  row.documents = ids.size();
  std::string list;
  for (long long id : ids) {
    if (!list.empty()) list += ',';
    list += std::to_string(id);
  }
  if (selection == Selection::Marked && list.size() >= kLongestArgument) {
    // The marked keys go to vodovi-sim as one --marked argument: past the
    // kernel's limit on one argument the export cannot be started this way.
    row.notMeasured = "its --marked list of " + std::to_string(list.size()) +
                      " bytes is longer than one argument may be (" + std::to_string(kLongestArgument) +
                      "; --from-file measures it through vodovi-sim export)";
    return row;
  }
  const fs::path keyFile = dir / "ids.txt";
  {
    std::ofstream out(keyFile);
    for (long long id : ids) out << id << '\n';
  }
  auto exportRun = [&](const fs::path& database, const fs::path& log, const std::vector<std::string>& env,
                       std::vector<std::string> prefix = {}) {
    std::vector<std::string> command = std::move(prefix);
    if (selection == Selection::FromFile)
      command.insert(command.end(), {sim.string(), "export", database.string(), "--from-file", keyFile.string(), "--now", kNow});
    else
      command.insert(command.end(), {sim.string(), "action", database.string(), "--browse", "29", "--action",
                                     "ExportEdiInvoices", "--current", std::to_string(ids.front()), "--marked", list,
                                     "--now", kNow, "--answer", "Exportovat označené doklady?=yes"});
    Usage u = RunChild(command, log, env);
    // 3: the run ended with ERR lines, as the demo's buyer without an export format gives.
    if (u.status != 0 && u.status != 3) throw std::runtime_error("the export failed, see " + log.string());
    return u;
  };
  // The floor's work: the SQLite statements of an export of the same database, recorded.
  std::cerr << "N=" << n << ": recording the statements of an export..." << std::endl;
  fs::path trace = dir / "trace.bin";
  std::vector<std::string> files;
  {
    PublishedFiles published(edi);
    exportRun(dir / "trace.db", dir / "trace.txt", {"VODOVI_SQL_TRACE=" + trace.string()});
    files = published.Stop();
  }
  {
    std::ofstream out(dir / "files.txt");
    for (const auto& f : files) out << f << '\n';
  }
  fs::path folders = dir / "trace-edi";
  fs::rename(edi, folders);
  row.files = files.size();

  // Project and floor in turns, each from the database as built and empty folders.
  for (int r = 0; r < rounds; ++r) {
    std::cerr << "N=" << n << ", round " << r + 1 << "/" << rounds << ": exporting " << ids.size()
              << " documents through vodovi-sim..." << std::endl;
    FreshCopy(initial, db);
    fs::remove_all(edi);
    CopyTree(folders, edi);
    fs::remove(dir / "cache-project.txt");
    Usage project = exportRun(db, dir / "export.txt", {"VODOVI_PAGE_CACHE_REPORT=" + (dir / "cache-project.txt").string()});
    project.pageCacheMiB = ReportedPageCache(dir / "cache-project.txt");
    std::cerr << "  wall " << project.wallSeconds << " s, cpu " << project.cpuSeconds << " s (system " << project.sysSeconds << " s)\n";
    KeepBest(row.project, project, r == 0);

    std::cerr << "N=" << n << ", round " << r + 1 << "/" << rounds << ": the same work by the plain-SQLite floor..."
              << std::endl;
    FreshCopy(initial, dir / "floor.db");
    fs::remove_all(dir / "floor-edi");
    CopyTree(folders, dir / "floor-edi");
    Usage floor = RunReportingCache({SelfPath(), "--floor", (dir / "floor.db").string(), trace.string(),
                                     (dir / "files.txt").string(), edi.string(), (dir / "floor-edi").string()},
                                    dir / "floor.txt", dir / "cache-floor.txt");
    if (floor.status != 0)
      throw std::runtime_error("the floor did not do the project's work (rows or files differ), see " +
                               (dir / "floor.txt").string());
    std::cerr << "  wall " << floor.wallSeconds << " s, cpu " << floor.cpuSeconds << " s (system " << floor.sysSeconds << " s)\n";
    KeepBest(row.floor, floor, r == 0);
  }
  if (instructions) {
    // One more run of each side under callgrind: counted instructions do not
    // depend on what else the machine runs, as times do.
    std::cerr << "N=" << n << ": counting the instructions of each side (callgrind)..." << std::endl;
    auto callgrind = [&](const char* side) {
      return std::vector<std::string>{"/usr/bin/env", "valgrind", "--tool=callgrind", "--callgrind-out-file=" +
                                      (dir / (std::string("callgrind-") + side + ".out")).string()};
    };
    FreshCopy(initial, db);
    fs::remove_all(edi);
    CopyTree(folders, edi);
    exportRun(db, dir / "export-callgrind.txt", {}, callgrind("project"));
    row.projectInstructions = CountedInstructions(dir / "callgrind-project.out");
    FreshCopy(initial, dir / "floor.db");
    fs::remove_all(dir / "floor-edi");
    CopyTree(folders, dir / "floor-edi");
    std::vector<std::string> command = callgrind("floor");
    command.insert(command.end(), {SelfPath(), "--floor", (dir / "floor.db").string(), trace.string(),
                                   (dir / "files.txt").string(), edi.string(), (dir / "floor-edi").string()});
    if (RunChild(command, dir / "floor-callgrind.txt").status != 0)
      throw std::runtime_error("the floor failed under callgrind, see " + (dir / "floor-callgrind.txt").string());
    row.floorInstructions = CountedInstructions(dir / "callgrind-floor.out");
  }
  return row;
}

void Print(const Row& r) {
  if (!r.notMeasured.empty()) {
    std::printf("N=%d not yet measured: %s\n", r.n, r.notMeasured.c_str());
    std::fflush(stdout);
    return;
  }
  double d = static_cast<double>(r.documents);
  auto line = [&](const char* who, const Usage& u) {
    std::printf("  %-8s wall %8.3f ms/doc  cpu %8.3f ms/doc  peak RSS %7.1f MiB, %7.1f MiB beside the page cache  (of the cpu: system %.3f ms/doc)\n",
                who, 1000 * u.wallSeconds / d, 1000 * u.cpuSeconds / d, u.peakRssMiB, RssBesideCache(u),
                1000 * u.sysSeconds / d);
  };
  std::printf("N=%d (%zu issued documents, %zu files; the floor's rows match the project's; best of %d rounds)\n", r.n,
              r.documents, r.files, r.rounds);
  line("project", r.project);
  line("floor", r.floor);
  std::printf("  project/floor: wall %.2fx  cpu %.2fx\n", r.project.wallSeconds / r.floor.wallSeconds,
              r.project.cpuSeconds / r.floor.cpuSeconds);
  if (r.projectInstructions && r.floorInstructions)
    std::printf("  instructions per document (callgrind): project %.0f  floor %.0f  project/floor %.2fx\n",
                static_cast<double>(r.projectInstructions) / d, static_cast<double>(r.floorInstructions) / d,
                static_cast<double>(r.projectInstructions) / static_cast<double>(r.floorInstructions));
  std::fflush(stdout);
}

std::vector<int> ParseSizes(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ','))
    if (!part.empty()) out.push_back(std::stoi(part));
  if (out.empty()) throw std::runtime_error("no sizes given");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 6 && args[0] == "--floor") return RunFloor(args[1], args[2], args[3], args[4], args[5]);
    std::vector<int> sizes = {1000, 4000, 16000, 64000};
    fs::path work = fs::temp_directory_path() / "vodovi-bench";
    int rounds = 3;
    bool instructions = false;
    Selection selection = Selection::Marked;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--sizes" && i + 1 < args.size()) sizes = ParseSizes(args[++i]);
      else if (args[i] == "--work" && i + 1 < args.size()) work = args[++i];
      else if (args[i] == "--instructions") instructions = true;
      else if (args[i] == "--from-file") selection = Selection::FromFile;
      else if (args[i] == "--rounds" && i + 1 < args.size() && std::atoi(args[i + 1].c_str()) > 0) rounds = std::atoi(args[++i].c_str());
      else {
        std::cerr << "usage: vodovi-bench [--sizes N,N,...] [--work DIR] [--rounds R] [--instructions] [--from-file]\n";
        return 2;
      }
    }
    fs::path sim = fs::path(SelfPath()).parent_path() / "vodovi-sim";
    std::vector<Row> rows;
    for (int n : sizes) {
      rows.push_back(Measure(n, rounds, work, sim, instructions, selection));
      Print(rows.back());
    }
    std::vector<Row> measured;
    for (const Row& r : rows)
      if (r.notMeasured.empty()) measured.push_back(r);
    if (measured.size() > 1) {
      const Row &first = measured.front(), &last = measured.back();
      double a = first.project.cpuSeconds / static_cast<double>(first.documents);
      double b = last.project.cpuSeconds / static_cast<double>(last.documents);
      std::printf("CPU per document at N=%d / at N=%d: %.2fx\n", last.n, first.n, b / a);
      std::printf("Peak RSS beside the page cache at N=%d / at N=%d: project %.2fx  floor %.2fx\n", last.n, first.n,
                  RssBesideCache(last.project) / RssBesideCache(first.project),
                  RssBesideCache(last.floor) / RssBesideCache(first.floor));
      if (first.projectInstructions && last.projectInstructions)
        std::printf("Instructions per document at N=%d / at N=%d: project %.2fx  floor %.2fx\n", last.n, first.n,
                    (static_cast<double>(last.projectInstructions) / static_cast<double>(last.documents)) /
                        (static_cast<double>(first.projectInstructions) / static_cast<double>(first.documents)),
                    (static_cast<double>(last.floorInstructions) / static_cast<double>(last.documents)) /
                        (static_cast<double>(first.floorInstructions) / static_cast<double>(first.documents)));
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vodovi-bench: " << e.what() << '\n';
    return 1;
  }
}
