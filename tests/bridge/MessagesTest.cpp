// What a batch reports beside its last result, as SQL Server sends it to a
// client: every result set in order, PRINT and informational RAISERROR texts,
// the severity and state of an error, and the session's lock timeout.
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "BridgeFixture.h"

namespace {

TEST_F(BridgeTest, EveryResultSetMessagesAndSeveritiesReachTheCaller) {
  session.KeepEveryResult(true);
  // Severity 10 makes the first RAISERROR a message with 42 put in for %d, while severity 14 makes
  // the second an error. The batch goes on after it, so SELECT 4 still answers.
  const tsql::BatchResult r = session.Execute(
      "PRINT N'začátek' SELECT 1 AS a RAISERROR(N'zpráva %d', 10, 3, 42) EXEC(N'SELECT 2 AS b PRINT N''uvnitř''') "
      "SELECT 3 AS c RAISERROR(N'chyba', 14, 5) SELECT 4 AS d");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 50000);
  EXPECT_EQ(r.errors[0].severity, 14);
  EXPECT_EQ(r.errors[0].state, 5);
  ASSERT_EQ(r.messages.size(), 3u);
  EXPECT_EQ(r.messages[0].message, "začátek");
  EXPECT_EQ(r.messages[0].severity, 0);
  EXPECT_EQ(r.messages[1].message, "zpráva 42");
  EXPECT_EQ(r.messages[1].severity, 10);
  EXPECT_EQ(r.messages[1].state, 3);
  EXPECT_EQ(r.messages[2].message, "uvnitř");
  // The result of the inner EXEC batch takes its place between those of the outer one, giving a,
  // b, c, d.
  ASSERT_EQ(r.results.size(), 4u);
  EXPECT_EQ(r.results[0].columns, std::vector<std::string>{"a"});
  EXPECT_EQ(r.results[1].columns, std::vector<std::string>{"b"});
  EXPECT_EQ(r.results[2].columns, std::vector<std::string>{"c"});
  ASSERT_TRUE(r.lastResult);
  EXPECT_EQ(r.lastResult->columns, std::vector<std::string>{"d"});
}

TEST(BridgeLockTimeout, SetLockTimeoutIsHowLongAStatementWaitsForAnotherConnection) {
  char name[] = "/tmp/bridge-lock-XXXXXX";
  // A real file is needed because two connections must share the database. mkstemp writes the
  // final name into the array, so it can't be a constant.
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  tsql::HostContext context;
  context.now = [] { return DateTime{2026, 1, 1, 0, 0, 0, 0}; };
  {
    tsql::Session session(name, context);
    ASSERT_TRUE(session.Execute("CREATE TABLE T (X INT)").ok());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(name, &other), SQLITE_OK);
    // Takes the write lock at once and holds it until the ROLLBACK below, so each INSERT in the
    // loop has to wait. The table is created before this because that is a write too.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Two different limits show that the setting is obeyed: a fixed wait of 50 ms would fail the
    // second round.
    for (const int ms : {50, 400}) {
      const auto start = std::chrono::steady_clock::now();
      const tsql::BatchResult r =
          session.Execute("SET LOCK_TIMEOUT " + std::to_string(ms) + " BEGIN TRANSACTION INSERT INTO T VALUES (1) COMMIT");
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.errors.front().number, 1222);
      // Only the lower bound is checked, since a busy machine may take longer.
      EXPECT_GE(waited.count(), ms);
    }
    EXPECT_FALSE(session.Execute("SET LOCK_TIMEOUT x").ok());
    // In SQL Server -1 means waiting without limit, so no write follows while the other connection
    // holds its lock.
    EXPECT_TRUE(session.Execute("SET LOCK_TIMEOUT -1").ok());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  // The empty suffix is the database itself, the others are files SQLite keeps beside it in WAL
  // mode. Removing one that doesn't exist merely fails, and the result is ignored.
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((std::string(name) + suffix).c_str());
}

}  // namespace
