// A host database another connection holds: opening it waits one busy timeout in all,
// and an export gives up on the documents left (each its ERR line) once the database
// has been held for VODOVI_SQL_HELD_LIMIT_MS, instead of one busy timeout per document.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "SimHostFixture.h"

namespace {

// Another program's connection holding the database until it goes.
class Holder {
 public:
  // In write-ahead logging mode SQLite's BEGIN EXCLUSIVE still lets other connections read. With
  // evenReaders the exclusive locking mode, set before the transaction starts, shuts them out too.
  Holder(const std::string& path, bool evenReaders) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    if (evenReaders) Exec("PRAGMA locking_mode=EXCLUSIVE");
    Exec("BEGIN EXCLUSIVE");
    Exec("CREATE TABLE IF NOT EXISTS HeldBy (a INT)");
  }
  // Rolling back also undoes the HeldBy table if this connection created it. In exclusive locking
  // mode the lock outlasts the transaction, so the close is what lets others in.
  ~Holder() {
    Exec("ROLLBACK");
    sqlite3_close(db_);
  }

 private:
  void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  sqlite3* db_ = nullptr;
};

class HeldDatabaseTest : public SimHostTest {
 protected:
  // The environment belongs to the whole process, so both limits are removed here or later tests
  // would run with these short waits.
  void TearDown() override {
    unsetenv("VODOVI_SQL_BUSY_TIMEOUT_MS");
    unsetenv("VODOVI_SQL_HELD_LIMIT_MS");
    SimHostTest::TearDown();
  }
  static double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  }
};

TEST_F(HeldDatabaseTest, OpeningWaitsOneBusyTimeoutInAll) {
  setenv("VODOVI_SQL_BUSY_TIMEOUT_MS", "1000", 1);
  Holder holder(db_, /*evenReaders=*/true);
  const auto start = std::chrono::steady_clock::now();
  const CommandResult r = run({"sql", db_, "--ids", "SELECT 1"});
  const double took = Seconds(start);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vodovi-sim: Databázi " + db_ +
                       " drží jiné spojení; otevření čekalo 1000 ms (VODOVI_SQL_BUSY_TIMEOUT_MS).\n");
  // The lower bound shows that the opening really waited. The upper one stays below two timeouts:
  // two steps waiting 1000 ms each would take at least 2.0 s.
  EXPECT_GE(took, 0.9);
  EXPECT_LT(took, 1.9) << "each step of the opening waited on its own";
}

TEST_F(HeldDatabaseTest, AnExportGivesUpOnTheRestOnceTheDatabaseIsHeldPastTheLimit) {
  const std::string demo = (dir_ / "demo.db").string();
  ASSERT_EQ(run({"init", demo, "--demo", (dir_ / "edi").string(), "--documents", "500"}).exitCode, 0);
  ASSERT_EQ(run({"plugin", demo, "--command", "-3", "--yes"}).exitCode, 0);
  const CommandResult ids =
      run({"sql", demo, "--ids", "SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13, 14) ORDER BY ID"});
  ASSERT_EQ(ids.exitCode, 0);
  // Drops the line end after the list. The count is commas plus one, so "5,6,7" gives 3; empty
  // output would count as 1 and stop at the 500 check.
  const std::string marked = ids.out.substr(0, ids.out.size() - 1);
  const size_t documents = static_cast<size_t>(std::count(marked.begin(), marked.end(), ',')) + 1;
  ASSERT_GE(documents, 500u);

  // Set only now, so that the preparation above runs without the short limits.
  setenv("VODOVI_SQL_BUSY_TIMEOUT_MS", "200", 1);
  setenv("VODOVI_SQL_HELD_LIMIT_MS", "1500", 1);
  SimRun r;
  double took = 0;
  {
    // Readers are not shut out by the locking mode here, unlike in the opening test. The inner
    // block ends the hold before the final query reads the database.
    Holder holder(demo, /*evenReaders=*/false);
    const auto start = std::chrono::steady_clock::now();
    r = RunSimInProcess({"action", demo, "--browse", "29", "--action", "ExportEdiInvoices", "--current",
                         marked.substr(0, marked.find(',')), "--marked", marked, "--yes"},
                        {}, /*withResultList=*/true);
    took = Seconds(start);
  }
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // The limit, one more busy timeout and 3 s of slack make 4.7 s, while 500 documents at 0.2 s
  // each would need 100 s.
  EXPECT_LT(took, 1.5 + 0.2 + 3.0) << "the run waited past its limit (a busy timeout per document would be 100 s)";
  std::istringstream lines(r.out);
  size_t errors = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("ERR\t", 0) == 0) {
      ++errors;
      // the demo's buyer of an unknown format fails before the database is written to
      EXPECT_TRUE(line.find("\tLock request time out period exceeded.") != std::string::npos ||
                  line.find("\tNeúspěšné! Neznámý typ exportu na organizaci!") != std::string::npos)
          << line;
      // "ERR" and its tab fill positions 0 to 3, so a tab found at 4 would mean an empty document
      // name.
      EXPECT_GT(line.find('\t', 4), 4u) << "the line names its document: " << line;
    }
  EXPECT_EQ(errors, documents);
  EXPECT_NE(r.out.find("OK 0  WARN 0  ERR " + std::to_string(documents)), std::string::npos);
  // No document may carry an export date, since none of them was exported.
  EXPECT_EQ(run({"sql", demo, "--ids", "SELECT COUNT(*) FROM TabDokladyZbozi_EXT WHERE _DatumExpEDI IS NOT NULL"}).out,
            "0\n");
}

}  // namespace
