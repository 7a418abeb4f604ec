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
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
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

// What is on disk: the export files by buyer and message number, temporary
// files, and the files a killed run left staged for their commit (in a buyer's
// hidden staging folder, named <number>.<document ID>.<final name>).
struct ExportFile {
  std::string name, pz;
  int buyer = 0;
  int number = 0;
};
struct DiskState {
  std::vector<ExportFile> files;
  std::vector<ExportFile> staged;
  std::vector<std::string> temporaries;  // everything hidden, staged files included
};

DiskState ReadDisk(const DbState& db) {
  DiskState s;
  // <prefix><buyer>_<number>_<document>.<extension>[.zip]
  static const std::regex name(R"(^.*?(\d+)_(\d{5})_(.+)\.[^.]*$)");
  static const std::regex stagedName(R"(^\d{5}\.\d+\.(.+)$)");
  auto exportFile = [](const std::string& n) -> std::optional<ExportFile> {
    std::string bare = n.size() > 4 && n.compare(n.size() - 4, 4, ".zip") == 0 ? n.substr(0, n.size() - 4) : n;
    std::smatch m;
    if (!std::regex_match(bare, m, name)) return std::nullopt;
    return ExportFile{n, m[3].str(), std::stoi(m[1].str()), std::stoi(m[2].str())};
  };
  std::set<std::string> folders;
  for (const auto& [org, b] : db.buyers) folders.insert(b.folder);
  for (const auto& folder : folders) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string n = e.path().filename().string();
      if (n.rfind(".~", 0) == 0) {
        s.temporaries.push_back(n);
        if (!e.is_directory()) continue;
        for (const auto& inner : fs::directory_iterator(e.path())) {
          const std::string in = inner.path().filename().string();
          s.temporaries.push_back(n + "/" + in);
          std::smatch m;
          const auto f = std::regex_match(in, m, stagedName) ? exportFile(m[1].str()) : std::nullopt;
          if (f)
            s.staged.push_back(*f);
          else
            ADD_FAILURE() << "unexpected staged file " << inner.path();
        }
        continue;
      }
      if (const auto f = exportFile(n))
        s.files.push_back(*f);
      else
        ADD_FAILURE() << "unexpected file " << e.path();
    }
  }
  return s;
}

// The invariants that must hold after any interruption: every stamped document
// has its file, no document has two files, no buyer's number is on two files.
// A staged file counts as the file it becomes once settled: the next run of
// its buyer publishes it when its document is stamped and removes it when not.
void ExpectConsistent(const DbState& db, const DiskState& disk, const std::string& when) {
  std::map<std::string, int> filesOfDocument;
  std::map<std::pair<int, int>, std::vector<std::string>> filesOfNumber;
  std::set<std::string> stampedDocuments;
  for (const auto& [id, d] : db.documents)
    if (d.stamped) stampedDocuments.insert(d.pz);
  for (const auto& f : disk.files) {
    ++filesOfDocument[f.pz];
    filesOfNumber[{f.buyer, f.number}].push_back(f.name);
  }
  for (const auto& f : disk.staged) {
    if (!stampedDocuments.count(f.pz)) continue;  // not recorded: it goes
    ++filesOfDocument[f.pz];
    filesOfNumber[{f.buyer, f.number}].push_back("staged " + f.name);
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
  // every file is recorded: its document stamped and its buyer's counter at or past its number
  for (const auto& f : disk.files) {
    EXPECT_TRUE(stampedDocuments.count(f.pz)) << when << ": " << f.name << " of a document not stamped";
    if (db.buyers.count(f.buyer)) {
      EXPECT_GE(db.buyers.at(f.buyer).numMsg, f.number) << when << ": " << f.name << " past its buyer's counter";
    }
  }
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

  // The export of every demo document (or of those in `marked`, in that order);
  // a document already exported is not sent again.
  std::vector<std::string> ExportArgs(const std::string& marked = {}) const {
    const std::string keys = marked.empty() ? marked_ : marked;
    std::vector<std::string> args = {"action", server_ ? server_->Database() : db_, "--browse", "29", "--action",
                                     "ExportEdiInvoices", "--current", keys.substr(0, keys.find(',')), "--marked",
                                     keys, "--answer", "Exportovat označené doklady?=yes",
                                     "--answer", "Export byl již proveden.=no"};
    // the server's clock is the stand-in's, pinned to the same time
    if (!server_) args.insert(args.end(), {"--now", kNow});
    return args;
  }
  Finished Export(const std::vector<std::pair<std::string, std::string>>& env, const std::string& tag,
                  rlim_t fileSizeLimit = RLIM_INFINITY) const {
    return Wait(Start(ExportArgs(), Env(env), root_ / tag, fileSizeLimit));
  }
  Finished ExportOnly(const std::vector<long long>& ids,
                      const std::vector<std::pair<std::string, std::string>>& env = {}) const {
    std::string keys;
    for (long long id : ids) keys += (keys.empty() ? "" : ",") + std::to_string(id);
    return Wait(Start(ExportArgs(keys), Env(env), root_ / "only"));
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
    const std::string point = c.point;
    if (point == "staged" || point == "stamped" || point == "committed") {
      // the interrupted document's: removed by the next run, or published once committed
      EXPECT_EQ(disk.staged.size(), 1u) << when;
    }
    ExpectRerunCompletes(when);
  }
}

// The documents of the buyer with the most exportable documents, by ID.
std::vector<long long> DocumentsOfBusiestBuyer(const DbState& db) {
  std::map<int, std::vector<long long>> byBuyer;
  for (const auto& [id, d] : db.documents)
    if (d.exportable) byBuyer[d.buyer].push_back(id);
  std::vector<long long> best;
  for (const auto& [buyer, ids] : byBuyer)
    if (ids.size() > best.size()) best = ids;
  return best;
}

// A document of a buyer killed at any step, then the buyer's other documents
// exported first: the next number goes to none of them while the killed
// document's file is unsettled, and the killed one is not sent a second time.
TEST_P(InterruptedExport, AKillAtAnyStepThenTheBuyersOtherDocumentsFirstPutNoNumberOnTwoFiles) {
  for (const char* point : {"claimed", "staged", "stamped", "committed", "published"}) {
    SetUp();
    const std::string when = std::string("killed at ") + point + ", other documents first";
    const std::vector<long long> ids = DocumentsOfBusiestBuyer(ReadDb(db_));
    ASSERT_GE(ids.size(), 3u);
    const Finished killed = ExportOnly({ids[0]}, {{"VODOVI_TEST_KILL_AT", point}});
    EXPECT_EQ(killed.signal, SIGKILL) << when << "\n" << killed.out << killed.err;
    ExpectConsistent(ReadDb(db_), ReadDisk(ReadDb(db_)), when + ", killed");

    const Finished others = ExportOnly({ids[2], ids[1]});
    EXPECT_EQ(Count(others.out, "OK\t"), 2) << when << "\n" << others.out << others.err;
    const DbState db = ReadDb(db_);
    const DiskState disk = ReadDisk(db);
    ExpectConsistent(db, disk, when + ", others exported");
    EXPECT_TRUE(disk.temporaries.empty()) << when << ": " << disk.temporaries.front();

    // the killed document last: exported now unless its export was recorded before the kill
    const bool recorded = db.documents.at(ids[0]).stamped;
    const Finished last = ExportOnly({ids[0]});
    EXPECT_EQ(Count(last.out, recorded ? "ERR\tDoklad" : "OK\t"), recorded ? 0 : 1) << when << "\n" << last.out;
    EXPECT_EQ(Count(last.out, "OK\t"), recorded ? 0 : 1) << when << "\n" << last.out;
    ExpectRerunCompletes(when);
  }
}

// After a kill between the commit and the rename, the buyer's counter set by
// hand: the staged file can no longer be told committed or not, so the buyer's
// documents fail naming it and no number is claimed until someone decides.
TEST_P(InterruptedExport, ACounterSetByHandPastAStagedFileStopsTheBuyerUntilSomeoneDecides) {
  const std::vector<long long> ids = DocumentsOfBusiestBuyer(ReadDb(db_));
  ASSERT_GE(ids.size(), 2u);
  const Finished killed = ExportOnly({ids[0]}, {{"VODOVI_TEST_KILL_AT", "committed"}});
  ASSERT_EQ(killed.signal, SIGKILL) << killed.out << killed.err;
  const int buyer = ReadDb(db_).documents.at(ids[0]).buyer;
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db_.c_str(), &h), SQLITE_OK);
  const std::string update = "UPDATE TabCisOrg_EXT SET _EdiFV_NumMsg = 5 WHERE ID = (SELECT ID FROM TabCisOrg "
                             "WHERE CisloOrg = " + std::to_string(buyer) + ")";
  ASSERT_EQ(sqlite3_exec(h, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(h);
  const DiskState before = ReadDisk(ReadDb(db_));
  ASSERT_EQ(before.staged.size(), 1u);

  const Finished stopped = ExportOnly({ids[1]});
  EXPECT_EQ(stopped.exitCode, 3) << stopped.out << stopped.err;
  EXPECT_NE(stopped.out.find("zůstal z přerušeného exportu a číslo zprávy odběratele (5) neukazuje"), std::string::npos)
      << stopped.out;
  const DbState db = ReadDb(db_);
  const DiskState disk = ReadDisk(db);
  EXPECT_EQ(db.buyers.at(buyer).numMsg, 5);
  EXPECT_FALSE(db.documents.at(ids[1]).stamped);
  EXPECT_EQ(disk.staged.size(), 1u);
  EXPECT_EQ(disk.files.size(), before.files.size());
}

// Kills at random moments (a kill point and its occurrence, or a signal after
// a random time), each run over the documents in a new random order, now and
// then beside a second exporter, and a run that may be killed again before the
// last one: after every run the files
// agree with the database, and the last run leaves every document exported
// once under its own number.
TEST_P(InterruptedExport, RandomKillsWithANewRandomOrderEachRunLeaveNoNumberOnTwoFiles) {
  const char* points[] = {"claimed", "staged", "stamped", "committed", "published"};
  std::mt19937 random(20270104);
  std::vector<long long> all;
  for (const auto& [id, d] : ReadDb(db_).documents) all.push_back(id);
  const auto started = std::chrono::steady_clock::now();
  int trials = 0;
  // hundreds of trials, fewer where a run is slow (sanitizers) so that the case keeps to about a minute;
  // through odbc: fewer, the same export code on another transport
  const int most = OverOdbc() ? 60 : 300, least = OverOdbc() ? 20 : 100;
  const auto budget = std::chrono::seconds(OverOdbc() ? 30 : 60);
  for (; trials < most; ++trials) {
    if (trials >= least && std::chrono::steady_clock::now() - started > budget) break;
    SetUp();
    for (int run = 0; run < 3; ++run) {
      std::vector<long long> order = all;
      std::shuffle(order.begin(), order.end(), random);
      order.resize(std::uniform_int_distribution<size_t>(1, order.size())(random));
      std::string keys;
      for (long long id : order) keys += (keys.empty() ? "" : ",") + std::to_string(id);
      const std::string when = "trial " + std::to_string(trials) + " run " + std::to_string(run);
      const bool byPoint = random() % 2 == 0;
      std::vector<std::pair<std::string, std::string>> env;
      if (byPoint)
        env.emplace_back("VODOVI_TEST_KILL_AT", std::string(points[random() % 5]) + ":" +
                                                    std::to_string(1 + random() % order.size()));
      env.emplace_back("VODOVI_SQL_BUSY_TIMEOUT_MS", "120000");  // a second exporter waits for the first
      const Child child = Start(ExportArgs(keys), Env(env), root_ / "random");
      // now and then a second exporter at the same time, over the documents in another order
      std::optional<Child> second;
      if (random() % 4 == 0) {
        std::vector<long long> other = all;
        std::shuffle(other.begin(), other.end(), random);
        std::string otherKeys;
        for (long long id : other) otherKeys += (otherKeys.empty() ? "" : ",") + std::to_string(id);
        second = Start(ExportArgs(otherKeys), Env({{"VODOVI_SQL_BUSY_TIMEOUT_MS", "120000"}}), root_ / "second");
      }
      if (!byPoint) {
        // somewhere in the run: it takes a few milliseconds per document
        usleep(static_cast<useconds_t>(random() % (2000 + 3000 * order.size())));
        kill(child.pid, SIGKILL);
      }
      Wait(child);
      if (second) Wait(*second);
      ExpectConsistent(ReadDb(db_), ReadDisk(ReadDb(db_)), when);
      if (HasFailure()) return;
      if (random() % 2) break;  // often straight to the last run, sometimes killed again first
    }
    ExpectRerunCompletes("trial " + std::to_string(trials));
    if (HasFailure()) return;
  }
  EXPECT_GE(trials, least);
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
