// The host database on SQL Server through ODBC, against the TDS stand-in: the
// demo run gives the same files, result lines, counters, stamps and journal as
// on the SQLite file; a failing batch, a lock timeout and a lost connection give
// clear errors and leave files and database in agreement; the password turns
// up in nothing the runs wrote.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/TdsStandInServer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNow = "2026-12-14T09:30:00";

// Reads in binary so that files compare byte for byte. A file that can't be opened gives an empty
// string rather than an error, so callers that need the file to exist must check that themselves.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An exitCode of -1 means the process did not end by itself, for example because a signal killed
// it.
struct SimResult {
  int exitCode = -1;
  std::string out, err;
};

// vodovi-sim as a process of its own, no terminal, output kept in files under `stem`.
SimResult Sim(const std::vector<std::string>& args, const testtds::Environment& env, const fs::path& stem) {
  // The argument strings are built before the fork; the child only takes pointers into its own
  // copy of them.
  std::vector<std::string> argv = {std::string(TEST_BIN_DIR) + "/vodovi-sim"};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string out = stem.string() + ".out", err = stem.string() + ".err";
  const pid_t pid = fork();
  if (pid == 0) {
    // Set in the child only, so a password or timeout given to one run never reaches the test
    // process or a later run. Variables the test process itself has set are inherited as well.
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    // With stdin at /dev/null a question can't wait for a person: answers have to come from
    // --answer. Both output files are opened with "w", so using a stem again replaces the earlier
    // run's output, which has already been read into its SimResult.
    if (!freopen("/dev/null", "r", stdin) || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
      _exit(126);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    // execv needs the argument array to end with a null pointer.
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // Reached only when execv fails. _exit, unlike exit, skips the exit handlers and the flushing
    // of stdio buffers copied from the test process, which would otherwise print gtest's pending
    // output twice. A missing program thus shows up as exit code 127, a failed redirection as 126.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  SimResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}

// Every file under a folder by its relative name, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
  // Keys are relative to the folder, so trees under different roots, such as edi and edi-sqlite,
  // can be compared name by name. A folder that does not exist gives an empty map.
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadAll(e.path());
  return files;
}

// Copies the folder tree without its files. The target itself is created first, so it exists even
// when the source has no subfolders.
void CopyFolders(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::recursive_directory_iterator(from))
    if (e.is_directory()) fs::create_directories(to / fs::relative(e.path(), from));
}

// Gives each test a temporary root of its own, holding the template database, the export folders,
// a registry folder and the output of every run. Tests change only copies of template.db, never
// the template itself.
class OdbcHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "odbc-test-XXXXXX").string();
    // mkdtemp replaces the X's inside the string it is given, so root_ can only be taken from
    // pattern after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Set in the test process, so each child that Sim forks inherits it, and runs within one test
    // share a registry that other tests don't see.
    setenv("VODOVI_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    const SimResult init = Sim({"init", (root_ / "template.db").string(), "--demo", (root_ / "edi").string(), "--now", kNow},
                         {}, root_ / "init");
    ASSERT_EQ(init.exitCode, 0) << init.out << init.err;
    // Taken before any export has run; FreshExportFolders later restores the tree from this copy.
    CopyFolders(root_ / "edi", root_ / "edi-empty");
  }
  void TearDown() override {
    unsetenv("VODOVI_REGISTRY_DIR");
    std::error_code ec;
    // After a failure the folder stays, with the .out and .err files of each run for inspection.
    // The error_code overload keeps a failed removal from throwing.
    if (!HasFailure()) fs::remove_all(root_, ec);
  }

  // A copy of the demo database, for one path of a comparison.
  std::string CopyOfTemplate(const std::string& name) {
    const fs::path db = root_ / name;
    fs::copy_file(root_ / "template.db", db, fs::copy_options::overwrite_existing);
    return db.string();
  }
  // The export folders as init made them (empty), for the next path.
  void FreshExportFolders() {
    // Also works when edi has just been renamed away, because remove_all accepts a path that does
    // not exist.
    fs::remove_all(root_ / "edi");
    CopyFolders(root_ / "edi-empty", root_ / "edi");
  }
  // Returns the IDs on one line, separated by commas, in the form that --marked takes. The time
  // arguments are --now and the clock for a SQLite file, and empty for a server.
  std::string Ids(const std::string& db, const testtds::Environment& env, const std::vector<std::string>& time) {
    std::vector<std::string> args = {"sql", db, "--ids",
                                     "SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID"};
    args.insert(args.end(), time.begin(), time.end());
    const SimResult r = Sim(args, env, root_ / "ids");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns one.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string ids = r.out;
    while (!ids.empty() && ids.back() == '\n') ids.pop_back();
    return ids;
  }

  fs::path root_;
};

// The demo's steps on one host database; every step's status, output and
// messages, and the files each export wrote, by step.
struct Outcome {
  // steps and runs are parallel: steps[i] names the run whose result is runs[i]. The test below
  // picks some runs by index, so adding or moving a step in RunDemo means adjusting those indices.
  std::vector<std::string> steps;
  std::vector<SimResult> runs;
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> savedLogs;
};

Outcome RunDemo(OdbcHost& t, const fs::path& root, const std::string& db, const testtds::Environment& env,
                const std::vector<std::string>& time, const std::string& tag, const std::string& ids) {
  Outcome o;
  const fs::path dir = root / tag;
  fs::create_directories(dir);
  // Runs one command and records it. The name is also the stem of its output files, so it must be
  // unique within a demo run. The clock goes in at position 2, after the command and the database:
  // {"sql", db, "--ids", ...} becomes {"sql", db, "--now", kNow, "--ids", ...}. For a server, time
  // is empty and nothing is inserted.
  const auto step = [&](const std::string& name, std::vector<std::string> args) {
    // the clock, for the commands that read it
    if (args[0] == "sql" || args[0] == "plugin" || args[0] == "action") args.insert(args.begin() + 2, time.begin(), time.end());
    o.steps.push_back(name);
    o.runs.push_back(Sim(args, env, dir / name));
  };
  // The first ID serves as the current row: "5,7,9" gives "5". With a single ID find returns npos,
  // and substr then keeps the whole string.
  const std::string first = ids.substr(0, ids.find(','));
  const std::vector<std::string> exportAll = {"action", db, "--browse", "29", "--action", "ExportEdiInvoices",
                                              "--current", first, "--marked", ids};
  // Takes the arguments by value, so exportAll stays unchanged and can be extended differently for
  // the second export.
  const auto withAnswers = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  step("install", {"plugin", db, "--command", "-3"});
  step("journal-installed", {"journal", db});
  step("export", withAnswers(exportAll, {"--answer", "Exportovat označené doklady?=yes", "--save-log",
                                         (dir / "export-log.txt").string(), "--save-states", "all"}));
  // the own company whose buyers choose their Škoda format in a dialog, then everything once more
  step("format-company", {"sql", db, "--ids", "UPDATE TabCisOrg SET ICO = N'64190732' WHERE CisloOrg = 0 SELECT @@ROWCOUNT"});
  // the host's own writing SQL: a buyer's attribute set through org --set
  step("org-set", {"org", db, "110", "--set", "_EDIFV_PrefixSouboru=ZK_", "--format", "tsv"});
  // Both questions are answered but the format choice is not, so the run has to report which
  // --answer is missing. It must come after the step that changes the own company's ICO, and
  // before export-again, which supplies format=8.
  step("format-unanswered", {"action", db, "--browse", "29", "--action", "ExportEdiInvoices", "--current", first,
                              "--answer", "Exportovat označené doklady?=yes", "--answer", "Export byl již proveden.=yes"});
  step("export-again", withAnswers(exportAll, {"--answer", "Exportovat označené doklady?=yes", "--answer",
                                               "Export byl již proveden.=yes", "--answer", "format=8", "--save-log",
                                               (dir / "export-again-log.txt").string(), "--save-states", "all"}));
  step("journal", {"journal", db, "--format", "tsv"});
  const std::pair<const char*, const char*> queries[] = {
      {"counters", "SELECT co.CisloOrg, e._EdiFV_NumMsg, e._formatExportInvoice FROM TabCisOrg co "
                   "JOIN TabCisOrg_EXT e ON e.ID = co.ID ORDER BY co.CisloOrg"},
      {"stamps", "SELECT dz.ID, dz.ParovaciZnak, e._DatumExpEDI FROM TabDokladyZbozi dz "
                 "LEFT JOIN TabDokladyZbozi_EXT e ON e.ID = dz.ID ORDER BY dz.ID"},
      {"plugin-info", "SELECT * FROM TabPluginInfo ORDER BY 1"},
      {"actions", "SELECT * FROM TabExtKom ORDER BY ID"},
      {"attributes", "SELECT * FROM TabUzivAtr ORDER BY 1"},
  };
  for (const auto& [name, sql] : queries) {
    const fs::path file = root / (std::string(name) + ".sql");
    // The temporary stream is closed at the end of this statement, so the query is completely on
    // disk before the child process reads it.
    std::ofstream(file) << sql;
    step(name, {"sql", db, file.string(), "--format", "tsv"});
  }
  step("organisations", {"org", db});
  step("organisation-110", {"org", db, "110"});
  // Read only after the last step, so the map covers the files of all the export steps together.
  o.files = FilesUnder(root / "edi");
  // Keyed by the bare name, because the full paths contain the tag and would differ between the
  // two outcomes.
  for (const char* log : {"export-log.txt", "export-again-log.txt"}) o.savedLogs[log] = ReadAll(dir / log);
  (void)t;
  return o;
}

TEST_F(OdbcHost, TheDemoGivesTheSameFilesAndDatabaseThroughOdbcAsOnTheSqliteFile) {
  // Checked first, so that a machine without the driver fails with this message rather than with
  // connection errors further down.
  ASSERT_FALSE(testtds::FreeTdsDriverPath().empty()) << "FreeTDS's ODBC driver (tdsodbc) is not installed";
  const std::string sqliteDb = CopyOfTemplate("a.db");
  const std::string serverDb = CopyOfTemplate("b.db");
  const std::string ids = Ids(sqliteDb, {}, {"--now", kNow});
  ASSERT_FALSE(ids.empty());

  const Outcome onFile = RunDemo(*this, root_, sqliteDb, {}, {"--now", kNow}, "sqlite", ids);
  // The second demo writes into edi too. Moving the first results away keeps them for the byte
  // comparison and stops the ODBC run from being credited with files that the SQLite run wrote.
  fs::rename(root_ / "edi", root_ / "edi-sqlite");
  FreshExportFolders();

  testtds::StandIn server(serverDb, root_ / "server", kNow);
  const testtds::Environment env = server.ClientEnvironment();
  // The IDs chosen on the file are used for both demos, so the server has to list the same
  // documents in the same order.
  EXPECT_EQ(Ids(server.Database(), env, {}), ids);
  const Outcome overOdbc = RunDemo(*this, root_, server.Database(), env, {}, "odbc", ids);
  server.Stop();

  // ASSERT, because the loop indexes both vectors with the same i.
  ASSERT_EQ(onFile.runs.size(), overOdbc.runs.size());
  for (std::size_t i = 0; i < onFile.runs.size(); ++i) {
    const std::string& name = onFile.steps[i];
    EXPECT_EQ(onFile.runs[i].exitCode, overOdbc.runs[i].exitCode) << name << "\n" << overOdbc.runs[i].err;
    EXPECT_EQ(onFile.runs[i].out, overOdbc.runs[i].out) << name;
    EXPECT_EQ(onFile.runs[i].err, overOdbc.runs[i].err) << name;
  }
  // the demo's outcome: every document with a known format exported, the format choice asked
  EXPECT_EQ(onFile.runs[2].exitCode, 3) << onFile.runs[2].err;
  // The checks on single runs look at the SQLite side only, since the loop above has already
  // compared both sides. They are needed because two paths that fail in the same way would also
  // compare equal.
  EXPECT_NE(onFile.runs[2].out.find("OK\t"), std::string::npos) << onFile.runs[2].out;
  EXPECT_NE(onFile.runs[4].out.find("ZK_"), std::string::npos) << onFile.runs[4].out << onFile.runs[4].err;
  EXPECT_NE(onFile.runs[5].err.find("--answer format=0 nebo --answer format=8"), std::string::npos) << onFile.runs[5].err;
  EXPECT_NE(onFile.runs[6].out.find("OK\t"), std::string::npos) << onFile.runs[6].out;
  EXPECT_EQ(onFile.savedLogs, overOdbc.savedLogs);
  // Two missing logs would both read as empty strings and pass the comparison above.
  EXPECT_FALSE(onFile.savedLogs.at("export-log.txt").empty());

  const auto sqliteFiles = FilesUnder(root_ / "edi-sqlite");
  EXPECT_GE(sqliteFiles.size(), 20u);
  // The loop below finds files that ODBC did not write; equal sizes also rule out extra files that
  // only ODBC wrote.
  EXPECT_EQ(sqliteFiles.size(), overOdbc.files.size());
  for (const auto& [name, bytes] : sqliteFiles) {
    const auto other = overOdbc.files.find(name);
    ASSERT_NE(other, overOdbc.files.end()) << name << " was not written through odbc:";
    // EXPECT_TRUE on the comparison keeps a failure from printing both files' bytes.
    EXPECT_TRUE(other->second == bytes) << name << " differs";
  }

  // Nothing the runs wrote holds the password: outputs, saved lists, export files,
  // FreeTDS's protocol dump, unixODBC's trace, the stand-in's output and database.
  EXPECT_TRUE(fs::exists(root_ / "server" / "odbc-trace.log")) << "unixODBC's trace was not written";
  // Without these two existence checks the password search would pass just as well if tracing had
  // never been switched on.
  EXPECT_TRUE(fs::exists(root_ / "server" / "freetds.dump")) << "FreeTDS's dump was not written";
  // Walks the whole root, so it also covers the databases and the captured .out and .err files of
  // every run, not only the export folders.
  for (const auto& e : fs::recursive_directory_iterator(root_)) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(ReadAll(e.path()).find(testtds::kPassword), std::string::npos) << e.path() << " holds the password";
  }
}

TEST_F(OdbcHost, EveryTypeThePlugInReadsComesAsOnTheSqliteFile) {
  const std::string sqliteDb = CopyOfTemplate("a.db");
  testtds::StandIn server(CopyOfTemplate("b.db"), root_ / "server", kNow);
  // Longer than the 8000 bytes that a VARCHAR(n) or NVARCHAR(n) column can hold, so these values
  // can travel only as the MAX types.
  const std::string longText(9000, 'x');
  // Values at or next to the ends of their ranges, a negative number with many digits, text with a
  // trailing space and letters outside ASCII, and times with fractions of a second: places where a
  // conversion by the driver could differ from the file's.
  const std::string values =
      "CAST(2147483647 AS INT) AS i, CAST(-9223372036854775807 AS BIGINT) AS bi, CAST(-32768 AS SMALLINT) AS si, "
      "CAST(255 AS TINYINT) AS ti, CAST(1 AS BIT) AS b, CAST(-12345678901234.567891 AS NUMERIC(20,6)) AS n, "
      "CAST(0.5 AS DECIMAL(38,20)) AS d, CAST(-922337203685477.5807 AS MONEY) AS m, CAST(0.1 AS FLOAT) AS f, "
      "N'Příliš žluťoučký kůň ' AS nv, CAST(N'Ďábelské ódy € ×' AS VARCHAR(40)) AS v, "
      "CAST(N'" + longText + "ř' AS NVARCHAR(MAX)) AS nmax, CAST('" + longText + "' AS VARCHAR(MAX)) AS vmax, "
      "CAST('2026-12-14 09:30:15.997' AS DATETIME) AS dt, CAST('2026-02-28' AS DATE) AS da, "
      "CAST('2026-12-14 23:59:59.123' AS DATETIME2) AS dt2, "
      "CAST('6F9619FF-8B86-D011-B42D-00C04FC964FF' AS UNIQUEIDENTIFIER) AS g, CAST(0x00FF10 AS VARBINARY(10)) AS vb";
  // UNION ALL pairs columns by position, so this list must keep the order and number of those in
  // values. Each NULL is cast so that it is a NULL of that column's type. The column names come
  // from the first SELECT.
  const std::string nulls =
      "CAST(NULL AS INT), CAST(NULL AS BIGINT), CAST(NULL AS SMALLINT), CAST(NULL AS TINYINT), CAST(NULL AS BIT), "
      "CAST(NULL AS NUMERIC(20,6)), CAST(NULL AS DECIMAL(38,20)), CAST(NULL AS MONEY), CAST(NULL AS FLOAT), "
      "CAST(NULL AS NVARCHAR(30)), CAST(NULL AS VARCHAR(40)), CAST(NULL AS NVARCHAR(MAX)), CAST(NULL AS VARCHAR(MAX)), "
      "CAST(NULL AS DATETIME), CAST(NULL AS DATE), CAST(NULL AS DATETIME2), CAST(NULL AS UNIQUEIDENTIFIER), "
      "CAST(NULL AS VARBINARY(10))";
  const fs::path file = root_ / "types.sql";
  std::ofstream(file) << "SELECT " << values << " UNION ALL SELECT " << nulls;
  for (const char* format : {"json", "tsv"}) {
    const SimResult onFile = Sim({"sql", sqliteDb, file.string(), "--format", format}, {}, root_ / "types-sqlite");
    const SimResult viaOdbc =
        Sim({"sql", server.Database(), file.string(), "--format", format}, server.ClientEnvironment(), root_ / "types-odbc");
    EXPECT_EQ(onFile.exitCode, 0) << onFile.err;
    EXPECT_EQ(viaOdbc.exitCode, 0) << viaOdbc.err;
    EXPECT_EQ(onFile.out, viaOdbc.out) << format;
    // Equal output would also result if both paths cut the text at the same length. The final ř
    // occurs only after the 9000 x's of the NVARCHAR(MAX) value, so finding it there proves that
    // all 9001 characters arrived.
    EXPECT_NE(viaOdbc.out.find(longText + "ř"), std::string::npos);
  }
  // VARCHAR is in the server's code page: a letter it lacks becomes '?', as SQL Server converts it
  const SimResult codePage = Sim({"sql", server.Database(), "--ids", "SELECT CAST(N'ř漢' AS VARCHAR(10))"},
                                 server.ClientEnvironment(), root_ / "code-page");
  // The first letter exists in the code page and is kept; the second does not and comes back as a
  // question mark.
  EXPECT_EQ(codePage.out, "ř?\n") << codePage.err;
}

// Documents against files after a run: every stamped document has a file, no file
// is without its stamp, no buyer's number is on two files.
void ExpectFilesMatchStamps(const std::string& db, const fs::path& edi, const std::string& when) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(h, 10000);
  std::set<std::string> stamped;
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h,
                               "SELECT dz.ParovaciZnak FROM TabDokladyZbozi dz JOIN TabDokladyZbozi_EXT e ON e.ID = dz.ID "
                               "WHERE e._DatumExpEDI IS NOT NULL",
                               -1, &st, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(h);
  while (sqlite3_step(st) == SQLITE_ROW) stamped.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(h);
  std::map<std::string, int> filesOf;
  std::set<std::string> numbers;
  // Splits a name into number, five digits and ParovaciZnak. "ZK_123_00007_FV1.edi.zip" gives 123,
  // 00007 and FV1. The lazy start leaves the whole digit run to the first group, where a greedy
  // one would leave only the 3; the lazy third group together with the optional .zip keeps ".edi"
  // out of the document's mark.
  static const std::regex name(R"(^.*?(\d+)_(\d{5})_(.+?)\.[^.]*(\.zip)?$)");
  for (const auto& [file, bytes] : FilesUnder(edi)) {
    const std::string base = fs::path(file).filename().string();
    // rfind with position 0 tests only the start of the name, so this reports names beginning with
    // ".~".
    EXPECT_NE(base.rfind(".~", 0), 0u) << when << ": temporary file " << file << " left";
    std::smatch m;
    if (!std::regex_match(base, m, name)) continue;
    ++filesOf[m[3].str()];
    // insert returns false in second when the pair is already in the set, which means that two
    // files carry the same number.
    EXPECT_TRUE(numbers.insert(m[1].str() + "_" + m[2].str()).second) << when << ": number twice: " << file;
    EXPECT_EQ(stamped.count(m[3].str()), 1u) << when << ": " << file << " without its stamp";
  }
  // operator[] yields 0 for a document without a file, so this fails for none as well as for two.
  // The check therefore suits only runs after which each stamped document should have exactly one
  // file.
  for (const auto& pz : stamped) EXPECT_EQ(filesOf[pz], 1) << when << ": stamped " << pz << " has no single file";
}

TEST_F(OdbcHost, AFailingBatchALockTimeoutAndALostConnectionGiveClearErrorsAndNothingHalfWritten) {
  const std::string serverDb = CopyOfTemplate("b.db");
  const std::string sqliteDb = CopyOfTemplate("a.db");
  testtds::StandIn server(serverDb, root_ / "server", kNow);
  testtds::Environment env = server.ClientEnvironment();

  // A failing batch: SQL Server's number and text, as on the file, its messages shown before it
  // (FreeTDS ranks records by severity, so the order among messages of different severities is its own).
  const std::string failing = "PRINT N'před chybou' RAISERROR(N'jen zpráva %d', 10, 1, 7) SELECT * FROM NeniTabulka";
  const SimResult viaOdbc = Sim({"sql", server.Database(), "--ids", failing}, env, root_ / "failing-odbc");
  const SimResult onFile = Sim({"sql", sqliteDb, "--ids", failing}, {}, root_ / "failing-sqlite");
  for (const SimResult* r : {&viaOdbc, &onFile}) {
    EXPECT_EQ(r->exitCode, 1);
    // The comparisons below also catch a missing message: find then returns npos, the largest
    // value, which is not less than the error's position. If the error itself is missing, the
    // check for the 208 text fails.
    const std::size_t error = r->err.find("Msg 208, line ");
    EXPECT_LT(r->err.find("před chybou\n"), error) << r->err;
    EXPECT_LT(r->err.find("jen zpráva 7\n"), error) << r->err;
    EXPECT_NE(r->err.find("Invalid object name 'NeniTabulka'."), std::string::npos) << r->err;
    EXPECT_EQ(r->out, "");
  }
  // the errors of a batch that goes on after them, in the server's order
  const std::string twoErrors = "RAISERROR(N'první', 16, 1) RAISERROR(N'druhá', 16, 2) SELECT 1";
  const SimResult both = Sim({"sql", server.Database(), "--ids", twoErrors}, env, root_ / "two-errors");
  EXPECT_NE(both.err.find("Msg 50000, line 0, column 0: první\nMsg 50000, line 0, column 0: druhá\n"), std::string::npos)
      << both.err;

  // A transaction stays open across batches of one connection only: the next
  // connection neither sees it nor its temporary table.
  const SimResult session = Sim({"sql", server.Database(), "--ids",
                           "CREATE TABLE #Docasna (X INT) INSERT INTO #Docasna VALUES (1) SELECT COUNT(*) FROM #Docasna"},
                          env, root_ / "temp-1");
  EXPECT_EQ(session.out, "1\n") << session.err;
  const SimResult other = Sim({"sql", server.Database(), "--ids", "SELECT COUNT(*) FROM #Docasna"}, env, root_ / "temp-2");
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_NE(other.err.find("Msg 208"), std::string::npos) << other.err;

  // A lock timeout: another connection holds the database; the wait is VODOVI_SQL_BUSY_TIMEOUT_MS long.
  {
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(serverDb.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    testtds::Environment impatient = env;
    // Added to a copy of the environment, so only this run gives up after 200 ms.
    impatient.emplace_back("VODOVI_SQL_BUSY_TIMEOUT_MS", "200");
    const SimResult held = Sim({"sql", server.Database(), "--ids",
                          "BEGIN TRANSACTION UPDATE TabCisOrg SET Nazev = Nazev WHERE CisloOrg = 0 COMMIT SELECT 1"},
                         impatient, root_ / "held");
    // The lock must be gone before the later exports write to the same database file.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(held.exitCode, 1);
    EXPECT_NE(held.err.find("Msg 1222, line "), std::string::npos) << held.err;
    EXPECT_NE(held.err.find("Lock request time out period exceeded."), std::string::npos) << held.err;
  }
  server.Stop();

  // A connection lost while a document is being stamped: that document and the
  // rest fail with a clear line, no file is left without its stamp, and a later
  // run over a sound connection exports them all.
  const std::string ids = Ids(sqliteDb, {}, {"--now", kNow});
  const std::vector<std::string> exportAll = {"action", "DB", "--browse", "29", "--action", "ExportEdiInvoices",
                                              "--current", ids.substr(0, ids.find(',')), "--marked", ids,
                                              "--answer", "Exportovat označené doklady?=yes"};
  // Puts the real database in place of "DB" at index 1, so that the lost run and the repeated one
  // differ in nothing but their connection.
  const auto against = [&](const std::string& db) {
    std::vector<std::string> args = exportAll;
    args[1] = db;
    return args;
  };
  {
    testtds::StandIn losing(serverDb, root_ / "losing", kNow, {"--lose-connection-at", "SET _DatumExpEDI=GETDATE()"});
    const SimResult lost = Sim(against(losing.Database()), losing.ClientEnvironment(), root_ / "lost");
    EXPECT_NE(lost.exitCode, 0) << lost.out << lost.err;
    EXPECT_NE((lost.out + lost.err).find("Spojení s databázovým serverem bylo přerušeno."), std::string::npos)
        << lost.out << lost.err;
    // The loss comes at the first stamp, so no document may be reported as exported.
    EXPECT_EQ(lost.out.find("OK\t"), std::string::npos) << lost.out;
  }
  // When nothing is stamped, any numbered file in edi fails this check, as does a leftover
  // temporary one.
  ExpectFilesMatchStamps(serverDb, root_ / "edi", "connection lost");
  {
    testtds::StandIn sound(serverDb, root_ / "sound", kNow);
    const SimResult rerun = Sim(against(sound.Database()), sound.ClientEnvironment(), root_ / "rerun");
    // 3 is also the exit code of the first export in the demo comparison, so it is the expected
    // result here and not a sign of the earlier loss.
    EXPECT_EQ(rerun.exitCode, 3) << rerun.out << rerun.err;
    EXPECT_NE(rerun.out.find("OK\t"), std::string::npos) << rerun.out;
  }
  // The folder was not cleared in between, so a file left by the lost run would now show up as a
  // second file for its document.
  ExpectFilesMatchStamps(serverDb, root_ / "edi", "re-run");
}

TEST_F(OdbcHost, AConnectionEncryptsUnlessItSaysOtherwiseAndTakesNoPasswordFromTheCommandLine) {
  const std::string serverDb = CopyOfTemplate("b.db");
  testtds::StandIn server(serverDb, root_ / "server", kNow);
  const testtds::Environment env = server.ClientEnvironment();
  // the stand-in offers no TLS: a connection that requires it (the default) is refused
  const SimResult encrypted = Sim({"journal", server.Database("")}, env, root_ / "encrypted");
  EXPECT_EQ(encrypted.exitCode, 1);
  EXPECT_NE(encrypted.err.find("nelze otevřít"), std::string::npos) << encrypted.err;
  // The same server accepts this connection, which shows that the refusal above came from the
  // encryption requirement and not from an unreachable server or a wrong login.
  const SimResult plain = Sim({"journal", server.Database()}, env, root_ / "plain");
  EXPECT_EQ(plain.exitCode, 0) << plain.err;

  const SimResult inline_ = Sim({"journal", server.Database() + "PWD=" + testtds::kPassword}, env, root_ / "inline");
  EXPECT_EQ(inline_.exitCode, 1);
  // The message has to name the environment variable that takes the password, and must not repeat
  // the password it was given.
  EXPECT_NE(inline_.err.find("VODOVI_ODBC_PASSWORD"), std::string::npos) << inline_.err;
  EXPECT_EQ(inline_.err.find(testtds::kPassword), std::string::npos) << inline_.err;

  testtds::Environment wrong = env;
  // Relies on the password being the first pair in the client environment. If ClientEnvironment
  // changes its order, this line overwrites another variable and the login is no longer refused.
  wrong[0].second = "spatne-heslo";
  const SimResult refused = Sim({"journal", server.Database()}, wrong, root_ / "refused");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("Login failed for user 'sa'."), std::string::npos) << refused.err;

  const SimResult pinned = Sim({"sql", server.Database(), "--now", kNow, "--ids", "SELECT 1"}, env, root_ / "pinned");
  EXPECT_EQ(pinned.exitCode, 1);
  EXPECT_NE(pinned.err.find("--now"), std::string::npos) << pinned.err;
  const SimResult init = Sim({"init", server.Database()}, env, root_ / "init-odbc");
  EXPECT_EQ(init.exitCode, 1);
  EXPECT_NE(init.err.find("SQLite"), std::string::npos) << init.err;
}

}  // namespace
