// Files and database agree after anything that can stop an export: two
// exporters on one database at once, a kill at every step of a document, a
// database that cannot write, a database another connection holds. Each case
// runs vodovi-sim as its own process on a demo database and then checks what
// is on disk against what the database recorded; each runs on the SQLite file
// and through odbc: with FreeTDS to the TDS stand-in of SQL Server over it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/TdsStandInServer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNow = "2026-12-14T09:30:00";

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One vodovi-sim process: extra environment, an optional file-size limit (the
// database's disk full), output into files.
struct Child {
  pid_t pid = -1;
  fs::path out, err;
};

struct Finished {
  int exitCode = -1;    // when it exited
  int signal = 0;       // when a signal ended it
  std::string out, err;
};

Child Start(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
            const fs::path& outputStem, rlim_t fileSizeLimit = RLIM_INFINITY) {
  Child c;
  c.out = outputStem.string() + ".out";
  c.err = outputStem.string() + ".err";
  std::vector<std::string> argv = {std::string(TEST_BIN_DIR) + "/vodovi-sim"};
  argv.insert(argv.end(), args.begin(), args.end());
  c.pid = fork();
  if (c.pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (fileSizeLimit != RLIM_INFINITY) {
      // the suite's statement log would be cut off mid-record at the limit
      unsetenv("VODOVI_SQL_LOG_DIR");
      unsetenv("VODOVI_SQL_LOG");
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of ending the process
      rlimit limit{fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!freopen("/dev/null", "r", stdin) || !freopen(c.out.c_str(), "w", stdout) ||
        !freopen(c.err.c_str(), "w", stderr))
      _exit(126);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  return c;
}

Finished Wait(const Child& c) {
  int status = 0;
  waitpid(c.pid, &status, 0);
  Finished f;
  if (WIFEXITED(status)) f.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) f.signal = WTERMSIG(status);
  f.out = ReadAll(c.out);
  f.err = ReadAll(c.err);
  return f;
}

int Count(const std::string& text, const std::string& linePrefix) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(linePrefix, 0) == 0) ++n;
  return n;
}

// What the database says: documents, whether stamped, and the buyers' counters and folders.
struct Document {
  std::string pz;
  int buyer = 0;  // CisloOrg, as in the file name
  bool stamped = false;
  bool exportable = false;  // the buyer has a known format
};
struct Buyer {
  long long numMsg = 0;
  std::string folder;
};
struct DbState {
  std::map<long long, Document> documents;  // by ID
  std::map<int, Buyer> buyers;              // by CisloOrg
};

DbState ReadDb(const std::string& db) {
  DbState s;
  sqlite3* h = nullptr;
  // read-write: a run killed in the middle left a journal that the next opener rolls back
  EXPECT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(h, 10000);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(h,
                               "SELECT dz.ID, dz.ParovaciZnak, dz.CisloOrg, dze._DatumExpEDI IS NOT NULL, "
                               "IFNULL(coe._formatExportInvoice, 0) BETWEEN 0 AND 8 "
                               "FROM TabDokladyZbozi dz JOIN TabCisOrg co ON co.CisloOrg = dz.CisloOrg "
                               "LEFT JOIN TabCisOrg_EXT coe ON coe.ID = co.ID "
                               "LEFT JOIN TabDokladyZbozi_EXT dze ON dze.ID = dz.ID WHERE dz.DruhPohybuZbo IN (13, 14)",
                               -1, &st, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(h);
  while (sqlite3_step(st) == SQLITE_ROW) {
    Document d;
    d.pz = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    d.buyer = sqlite3_column_int(st, 2);
    d.stamped = sqlite3_column_int(st, 3) != 0;
    d.exportable = sqlite3_column_int(st, 4) != 0;
    s.documents[sqlite3_column_int64(st, 0)] = d;
  }
  sqlite3_finalize(st);
  EXPECT_EQ(sqlite3_prepare_v2(h,
                               "SELECT co.CisloOrg, IFNULL(coe._EdiFV_NumMsg, 0), coe._EDIFV_DirectoryMsg "
                               "FROM TabCisOrg co JOIN TabCisOrg_EXT coe ON coe.ID = co.ID "
                               "WHERE coe._EDIFV_DirectoryMsg IS NOT NULL",
                               -1, &st, nullptr),
            SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW)
    s.buyers[sqlite3_column_int(st, 0)] = {sqlite3_column_int64(st, 1),
                                           reinterpret_cast<const char*>(sqlite3_column_text(st, 2))};
  sqlite3_finalize(st);
  sqlite3_close(h);
  return s;
}

// What is on disk: the export files by buyer and message number, and temporary files.
struct ExportFile {
  std::string name, pz;
  int buyer = 0;
  int number = 0;
};
struct DiskState {
  std::vector<ExportFile> files;
  std::vector<std::string> temporaries;
};

DiskState ReadDisk(const DbState& db) {
  DiskState s;
  // <prefix><buyer>_<number>_<document>.<extension>[.zip]
  static const std::regex name(R"(^.*?(\d+)_(\d{5})_(.+)\.[^.]*$)");
  std::set<std::string> folders;
  for (const auto& [org, b] : db.buyers) folders.insert(b.folder);
  for (const auto& folder : folders) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string n = e.path().filename().string();
      if (n.rfind(".~", 0) == 0) {
        s.temporaries.push_back(n);
        continue;
      }
      std::string bare = n.size() > 4 && n.compare(n.size() - 4, 4, ".zip") == 0 ? n.substr(0, n.size() - 4) : n;
      std::smatch m;
      if (!std::regex_match(bare, m, name)) {
        ADD_FAILURE() << "unexpected file " << e.path();
        continue;
      }
      s.files.push_back({n, m[3].str(), std::stoi(m[1].str()), std::stoi(m[2].str())});
    }
  }
  return s;
}

// The invariants that must hold after any interruption: every stamped document
// has its file, no document has two files, no buyer's number is on two files.
void ExpectConsistent(const DbState& db, const DiskState& disk, const std::string& when) {
  std::map<std::string, int> filesOfDocument;
  std::map<std::pair<int, int>, std::vector<std::string>> filesOfNumber;
  for (const auto& f : disk.files) {
    ++filesOfDocument[f.pz];
    filesOfNumber[{f.buyer, f.number}].push_back(f.name);
  }
  for (const auto& [id, d] : db.documents) {
    if (d.stamped) {
      EXPECT_EQ(filesOfDocument[d.pz], 1) << when << ": stamped " << d.pz << " has no single file";
    }
    EXPECT_LE(filesOfDocument[d.pz], 1) << when << ": " << d.pz << " exported twice";
  }
  for (const auto& [key, names] : filesOfNumber)
    EXPECT_EQ(names.size(), 1u) << when << ": number " << key.second << " of buyer " << key.first << " on "
                                << names.front() << " and " << names.back();
}

// The host database of a case: "sqlite" (the file itself) or "odbc" (the stand-in serving the file).
class ExportSafety : public ::testing::TestWithParam<const char*> {
 protected:
  bool OverOdbc() const { return std::string(GetParam()) == "odbc"; }
  // What a vodovi-sim process of the case needs beside `extra`.
  std::vector<std::pair<std::string, std::string>> Env(std::vector<std::pair<std::string, std::string>> extra = {}) const {
    if (server_)
      for (const auto& e : server_->ClientEnvironment()) extra.push_back(e);
    return extra;
  }

  // One demo database per suite with `documents` invoices; each test works on a copy.
  static void MakeTemplate(int documents) {
    // a memory file system where there is one: the cases check agreement, not the disk's speed
    const fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "exps-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("VODOVI_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    const Finished init = Wait(Start({"init", (root_ / "template.db").string(), "--demo", (root_ / "edi").string(),
                                      "--documents", std::to_string(documents), "--now", kNow},
                                     {}, root_ / "init"));
    ASSERT_EQ(init.exitCode, 0) << init.out << init.err;
  }
  static void DropTemplate() {
    unsetenv("VODOVI_REGISTRY_DIR");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    marked_.clear();
    exportable_ = 0;
    db_ = (root_ / "host.db").string();
    server_.reset();
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(db_ + suffix);  // of an earlier, killed case
    fs::copy_file(root_ / "template.db", db_, fs::copy_options::overwrite_existing);
    for (const auto& e : fs::recursive_directory_iterator(root_ / "edi"))
      if (e.is_regular_file()) fs::remove(e.path());
    const DbState s = ReadDb(db_);
    for (const auto& [id, d] : s.documents) {
      marked_ += (marked_.empty() ? "" : ",") + std::to_string(id);
      if (d.exportable) ++exportable_;
    }
    if (OverOdbc()) server_ = std::make_unique<testtds::StandIn>(db_, root_ / "server", kNow);
  }
  void TearDown() override { server_.reset(); }

  // The export of every demo document; a document already exported is not sent again.
  std::vector<std::string> ExportArgs() const {
    std::vector<std::string> args = {"action", server_ ? server_->Database() : db_, "--browse", "29", "--action",
                                     "ExportEdiInvoices", "--current", marked_.substr(0, marked_.find(',')), "--marked",
                                     marked_, "--answer", "Exportovat označené doklady?=yes",
                                     "--answer", "Export byl již proveden.=no"};
    // the server's clock is the stand-in's, pinned to the same time
    if (!server_) args.insert(args.end(), {"--now", kNow});
    return args;
  }
  Finished Export(const std::vector<std::pair<std::string, std::string>>& env, const std::string& tag,
                  rlim_t fileSizeLimit = RLIM_INFINITY) const {
    return Wait(Start(ExportArgs(), Env(env), root_ / tag, fileSizeLimit));
  }

  // After an interrupted run: the state is consistent; a run that answers no to
  // every re-export then writes exactly the missing files, numbered on from each
  // buyer's stored counter, and leaves every document exported once.
  void ExpectRerunCompletes(const std::string& when) {
    const DbState before = ReadDb(db_);
    const DiskState diskBefore = ReadDisk(before);
    ExpectConsistent(before, diskBefore, when);
    std::map<int, int> missing;
    for (const auto& [id, d] : before.documents)
      if (d.exportable && !d.stamped) ++missing[d.buyer];

    const Finished rerun = Export({}, "rerun");
    const DbState after = ReadDb(db_);
    const DiskState disk = ReadDisk(after);
    ExpectConsistent(after, disk, when + ", re-run");
    EXPECT_TRUE(disk.temporaries.empty()) << when << ": " << disk.temporaries.front();
    int exportedDocuments = 0;
    for (const auto& [id, d] : after.documents) {
      EXPECT_EQ(d.stamped, d.exportable) << when << ": " << d.pz;
      exportedDocuments += d.exportable;
    }
    EXPECT_EQ(static_cast<int>(disk.files.size()), exportedDocuments) << when;
    EXPECT_EQ(Count(rerun.out, "OK\t"), [&] {
      int n = 0;
      for (const auto& [org, k] : missing) n += k;
      return n;
    }()) << when << "\n" << rerun.out;
    for (const auto& [org, b] : after.buyers) {
      // numbered on from the stored counter, 99999 followed by 1
      long long expected = before.buyers.at(org).numMsg;
      std::set<int> numbers;
      for (const auto& f : disk.files)
        if (f.buyer == org) numbers.insert(f.number);
      for (int k = 0; k < missing[org]; ++k) {
        expected = expected % 99999 + 1;
        EXPECT_EQ(numbers.count(static_cast<int>(expected)), 1u) << when << ": buyer " << org << " number " << expected;
      }
      EXPECT_EQ(b.numMsg, expected) << when << ": buyer " << org;
    }
  }

  static fs::path root_;
  std::unique_ptr<testtds::StandIn> server_;
  std::string db_;
  std::string marked_;
  int exportable_ = 0;
};

fs::path ExportSafety::root_;

class TwoExporters : public ExportSafety {
 protected:
  static void SetUpTestSuite() { MakeTemplate(300); }
  static void TearDownTestSuite() { DropTemplate(); }
};

TEST_P(TwoExporters, OnTheSameDocumentsAtOnceExportEachDocumentOnceUnderItsOwnNumber) {
  // each waits as long as the other needs (a loaded machine must not turn waiting into errors)
  const auto patient = Env({{"VODOVI_SQL_BUSY_TIMEOUT_MS", "120000"}});
  const Child a = Start(ExportArgs(), patient, root_ / "a");
  const Child b = Start(ExportArgs(), patient, root_ / "b");
  const Finished ra = Wait(a);
  const Finished rb = Wait(b);
  const DbState db = ReadDb(db_);
  const DiskState disk = ReadDisk(db);
  ExpectConsistent(db, disk, "two exporters");
  EXPECT_GE(db.documents.size(), 300u);
  EXPECT_EQ(static_cast<int>(disk.files.size()), exportable_);
  EXPECT_EQ(Count(ra.out, "OK\t") + Count(rb.out, "OK\t"), static_cast<int>(disk.files.size())) << ra.out << rb.out;
  EXPECT_TRUE(disk.temporaries.empty());
  // each buyer's numbers: one file each, following on from the counter without a gap (99999 followed by 1)
  const DbState fresh = ReadDb((root_ / "template.db").string());
  for (const auto& [org, buyer] : db.buyers) {
    std::set<int> numbers;
    for (const auto& f : disk.files)
      if (f.buyer == org) numbers.insert(f.number);
    long long expected = fresh.buyers.at(org).numMsg;
    for (size_t k = 0; k < numbers.size(); ++k) {
      expected = expected % 99999 + 1;
      EXPECT_EQ(numbers.count(static_cast<int>(expected)), 1u) << "buyer " << org << " number " << expected;
    }
    EXPECT_EQ(buyer.numMsg, expected) << "buyer " << org;
  }
  // both finished; the documents the other one took are refused, not sent again
  EXPECT_EQ(ra.exitCode, 3) << ra.err;
  EXPECT_EQ(rb.exitCode, 3) << rb.err;
}

class InterruptedExport : public ExportSafety {
 protected:
  static void SetUpTestSuite() { MakeTemplate(24); }
  static void TearDownTestSuite() { DropTemplate(); }
};

TEST_P(InterruptedExport, AKillAtAnyStepLeavesFilesAndDatabaseInAgreement) {
  struct Case {
    const char* point;
    int occurrence;
  } cases[] = {{"claimed", 1},  {"claimed", 9},   {"staged", 1},     {"staged", 14},   {"stamped", 2},
               {"stamped", 11}, {"published", 1}, {"published", 15}, {"committed", 5}, {"committed", 16}};
  for (const auto& c : cases) {
    SetUp();
    const std::string when = std::string("killed at ") + c.point + ":" + std::to_string(c.occurrence);
    const Finished killed = Export({{"VODOVI_TEST_KILL_AT", c.point + std::string(":") + std::to_string(c.occurrence)}},
                                   "killed");
    EXPECT_EQ(killed.signal, SIGKILL) << when << "\n" << killed.out << killed.err;
    const DiskState disk = ReadDisk(ReadDb(db_));
    if (std::string(c.point) == "staged" || std::string(c.point) == "stamped") {
      EXPECT_EQ(disk.temporaries.size(), 1u) << when;  // the interrupted document's, removed by the next run
    }
    ExpectRerunCompletes(when);
  }
}

TEST_P(InterruptedExport, ADatabaseThatCannotWriteKeepsEveryFileBack) {
  // (through odbc: the server writes the database, in a process of its own)
  if (OverOdbc()) GTEST_SKIP() << "the file-size limit is the exporter's; the database is the stand-in's";
  // A file-size limit below the database's size: every write of its pages fails
  // as on a full disk, while the small export files and the journal still fit.
  const Finished full = Export({}, "full", 64 * 1024);
  EXPECT_EQ(full.signal, 0) << full.err;
  // the failing document is an error line; a database that cannot even roll back ends the run (1)
  EXPECT_TRUE(full.exitCode == 3 || full.exitCode == 1) << full.exitCode << "\n" << full.out << full.err;
  EXPECT_GT(Count(full.out, "ERR\t"), 0) << full.out;
  const DiskState disk = ReadDisk(ReadDb(db_));
  EXPECT_EQ(static_cast<int>(disk.files.size()), Count(full.out, "OK\t")) << full.out;
  EXPECT_EQ(full.out.find("Soubor:"), std::string::npos) << full.out;
  ExpectRerunCompletes("database disk full");
}

TEST_P(InterruptedExport, ADatabaseHeldByAnotherConnectionFailsTheDocumentsWithoutFiles) {
  struct Case {
    const char* name;
    const char* hold;  // what the other connection keeps open during the export
  } cases[] = {
      {"writer", "BEGIN IMMEDIATE"},  // the counter cannot be claimed
      {"reader", "BEGIN; SELECT COUNT(*) FROM TabCisOrg_EXT"},  // without WAL: the commit cannot finish
  };
  for (const auto& c : cases) {
    SetUp();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &other), SQLITE_OK);
    bool wal = false;
    sqlite3_exec(other, "PRAGMA journal_mode", [](void* w, int, char** v, char**) {
      *static_cast<bool*>(w) = v[0] && std::string(v[0]) == "wal";
      return 0;
    }, &wal, nullptr);
    ASSERT_EQ(sqlite3_exec(other, c.hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    const Finished held = Export({{"VODOVI_SQL_BUSY_TIMEOUT_MS", "50"}}, "held");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    const DbState db = ReadDb(db_);
    const DiskState disk = ReadDisk(db);
    EXPECT_EQ(static_cast<int>(disk.files.size()), Count(held.out, "OK\t")) << c.name << "\n" << held.out;
    EXPECT_EQ(held.out.find("Soubor:"), std::string::npos) << held.out;
    if (std::string(c.name) == "writer" || !wal) {
      EXPECT_TRUE(disk.files.empty()) << c.name;
      EXPECT_EQ(Count(held.out, "ERR\t"), static_cast<int>(db.documents.size())) << c.name << "\n" << held.out;
      EXPECT_NE(held.out.find("Lock request time out period exceeded."), std::string::npos) << held.out;
      EXPECT_EQ(held.exitCode, 3);
    }
    ExpectRerunCompletes(std::string("held by a ") + c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Database, TwoExporters, ::testing::Values("sqlite", "odbc"));
INSTANTIATE_TEST_SUITE_P(Database, InterruptedExport, ::testing::Values("sqlite", "odbc"));

}  // namespace
