// The statement trace records the SQLite work of batches so faithfully that
// running it natively on another database (prepared texts, bound values,
// transactions) gives the same rows and leaves the same data.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "simhost/bridge/StatementTrace.h"
#include "tests/bridge/BridgeFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs a trace on `db` natively; returns how many statements gave other rows than recorded.
int Replay(sqlite3* db, const tsql::StatementTrace& trace) {
  int differ = 0;
  for (const auto& e : trace.events) {
    switch (e.kind) {
      case tsql::TraceEvent::Kind::Exec:
        EXPECT_EQ(sqlite3_exec(db, trace.statements[static_cast<size_t>(e.statement)].c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        break;
      case tsql::TraceEvent::Kind::Begin: sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); break;
      case tsql::TraceEvent::Kind::Commit: sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); break;
      case tsql::TraceEvent::Kind::Rollback: sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); break;
      case tsql::TraceEvent::Kind::Statement: {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, trace.statements[static_cast<size_t>(e.statement)].c_str(), -1, &st, nullptr),
                  SQLITE_OK);
        tsql::BindTraceValues(st, e.values);
        long long rows = 0;
        uint64_t digest = tsql::kRowDigestSeed;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
          ++rows;
          tsql::RowDigestAddRow(digest, st);
        }
        sqlite3_finalize(st);
        bool same = rc == SQLITE_DONE ? rows == e.rows && digest == e.digest : e.rows < 0;
        if (!same) ++differ;
        break;
      }
    }
  }
  return differ;
}

// Every row of T as stored, as one digest.
uint64_t TableDigest(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM T ORDER BY ID", -1, &st, nullptr), SQLITE_OK);
  uint64_t digest = tsql::kRowDigestSeed;
  while (sqlite3_step(st) == SQLITE_ROW) tsql::RowDigestAddRow(digest, st);
  sqlite3_finalize(st);
  return digest;
}

TEST_F(BridgeTest, TraceReplayedNativelyGivesTheSameRowsAndData) {
  fs::path file = fs::path(::testing::TempDir()) / "statement-trace.bin";
  tsql::EnableStatementTrace(file.string());
  // Values of every kind, variables, an IF, a committed and a rolled-back transaction, a failing insert.
  const char* const batches[] = {
      "CREATE TABLE T (ID INT NOT NULL PRIMARY KEY, Nazev NVARCHAR(20) NULL, Cena NUMERIC(19,6) NULL, Kod VARBINARY(4) NULL,"
      " Podil FLOAT NULL, Datum DATETIME NULL)",
      "BEGIN TRAN\nINSERT INTO T (ID, Nazev, Cena, Kod, Podil, Datum) VALUES (1, N'Čepice', 10.5, 0x0A0B, 0.25, GETDATE())\n"
      "INSERT INTO T (ID, Nazev, Cena) VALUES (2, NULL, -3)\nCOMMIT",
      "DECLARE @id int, @n nvarchar(20)\nSELECT @id = 2, @n = N'beta'\nUPDATE T SET Nazev = @n WHERE ID = @id\n"
      "IF @@ROWCOUNT = 0 INSERT INTO T (ID, Nazev) VALUES (@id, @n)",
      "BEGIN TRAN\nDELETE FROM T WHERE ID = 1\nROLLBACK",
      "INSERT INTO T (ID) VALUES (1)",
      "SELECT ID, Nazev, Cena * 2, Kod, Podil, Datum FROM T ORDER BY ID",
  };
  for (const char* b : batches) session.Execute(b);
  tsql::StopStatementTrace();

  tsql::StatementTrace trace = tsql::ReadStatementTrace(file.string());
  ASSERT_FALSE(trace.events.empty());
  tsql::Session replayed(":memory:", Context());
  EXPECT_EQ(Replay(replayed.handle(), trace), 0);
  EXPECT_EQ(TableDigest(replayed.handle()), TableDigest(session.handle()));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM T").asInt(), 2);
  fs::remove(file);
}

TEST(StatementTrace, DamagedFileIsRefused) {
  fs::path file = fs::path(::testing::TempDir()) / "statement-trace-damaged.bin";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("vodovi statement trace 1\nS\x05", f);
    std::fclose(f);
  }
  EXPECT_THROW(tsql::ReadStatementTrace(file.string()), std::runtime_error);
  fs::remove(file);
}

}  // namespace
