// SQL Server's batch rules: statement errors set @@ERROR and the batch goes
// on, RAISERROR reaches the caller, GOTO to a rollback label, transactions,
// native procedures, temporary tables, and errors that name their place.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "BridgeFixture.h"

namespace {

// Runs T-SQL batches through bridge sessions and checks the errors, the results and what is left
// in the tables. BatchRulesTest uses the one session of its base fixture, while TwoSessionsTest
// opens two on one database file to check locks, snapshots and schema changes between connections.
// A batch goes to Execute, whose result holds the errors with number, line and column, and the
// last result set. Many tests then run a further batch on the same session, so the order of the
// calls within a test matters.
class BatchRulesTest : public BridgeTest {
 protected:
  void SetUp() override {
    // The tables are created without a check for old ones, so the database must be empty here.
    // Later tests rely on exactly two organisations: a scalar subquery over CisloOrg finds two
    // values, and the highest number is 10.
    Ok("CREATE TABLE TabCisOrg_Ext (ID INT NOT NULL PRIMARY KEY, _EdiFV_NumMsg INT NULL)\r"
       "CREATE TABLE TabDokladyZbozi_Ext (ID INT NOT NULL PRIMARY KEY, _DatumExpEDI DATETIME NULL)\r"
       "CREATE TABLE TabCisOrg (ID INT IDENTITY NOT NULL PRIMARY KEY, CisloOrg INT NOT NULL, Nazev NVARCHAR(100))\r"
       "INSERT TabCisOrg (CisloOrg, Nazev) VALUES (0, N'Korvel'), (10, N'Škoda')");
  }
  // Counts through the test's own session, so it sees that session's temporary tables too.
  int Count(const std::string& table) { return static_cast<int>(Value("SELECT COUNT(*) FROM " + table).asInt()); }
};

// The batch that stores the message number and the export date (lines joined with CR).
std::string StoreExportBatch(int org, int numMsg, int doc) {
  // An IF @@rowcount=0 must directly follow its UPDATE, because the next statement sets the count
  // anew. When the UPDATE finds no row, the INSERT makes it.
  return "DECLARE @IDOrg int, @NumMsg int, @IDDoklad int \r"
         "SELECT @IDOrg=" + std::to_string(org) + ", @NumMsg=" + std::to_string(numMsg) + ", @IDDoklad=" + std::to_string(doc) + " \r"
         "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@NumMsg WHERE ID=@IDOrg \r"
         "IF @@rowcount=0 INSERT INTO TabCisOrg_Ext(ID, _EdiFV_NumMsg) VALUES(@IDOrg, @NumMsg) \r"
         "UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI=GETDATE() WHERE ID=@IDDoklad \r"
         "IF @@rowcount=0 INSERT INTO TabDokladyZbozi_Ext(ID, _DatumExpEDI) VALUES(@IDDoklad, GETDATE()) \r";
}

TEST_F(BatchRulesTest, UpdateOrInsertByRowCount) {
  // The first run inserts both rows and the second updates them. The join below has no condition,
  // so its row count is the product of both tables' counts, and 1 means one row in either table.
  Ok(StoreExportBatch(2, 41, 7));
  Ok(StoreExportBatch(2, 42, 7));
  auto rs = Rows("SELECT o.ID, o._EdiFV_NumMsg, d._DatumExpEDI FROM TabCisOrg_Ext o, TabDokladyZbozi_Ext d");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][1].asInt(), 42);
  // The equality includes the 250 milliseconds, so it holds only with a clock that stands still.
  EXPECT_EQ(rs.rows[0][2].asDate(), (DateTime{2026, 2, 26, 10, 30, 15, 250}));
}

TEST_F(BatchRulesTest, TwoRowScalarSubqueryIsError512AndTheBatchGoesOn) {
  auto r = session.Execute("DECLARE @v INT\rSET @v = (SELECT CisloOrg FROM TabCisOrg)\rSELECT @@ERROR, 1");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 512);
  EXPECT_EQ(r.errors[0].line, 2);
  ASSERT_TRUE(r.lastResult);
  EXPECT_EQ(r.lastResult->rows[0][0].asInt(), 512);  // @@ERROR right after the failing SET
  // The same error from a comparison in a WHERE clause instead of an assignment.
  r = session.Execute("SELECT Nazev FROM TabCisOrg WHERE CisloOrg = (SELECT CisloOrg FROM TabCisOrg)");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 512);
}

TEST_F(BatchRulesTest, ErrorIsVisibleToTheNextStatement) {
  // The second INSERT repeats key 1. The first SELECT @@ERROR then gives 2627 and the second gives
  // 0, but lastResult keeps only the second.
  auto r = session.Execute("INSERT TabCisOrg_Ext (ID) VALUES (1)\rINSERT TabCisOrg_Ext (ID) VALUES (1)\rSELECT @@ERROR\rSELECT @@ERROR");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 2627);
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_EQ(r.lastResult->rows[0][0].asInt(), 0);  // the first SELECT @@ERROR succeeded and reset it
  // Row 1 is still there from the batch before, so this INSERT fails at once, and with a single
  // SELECT after it the 2627 can be seen.
  r = session.Execute("INSERT TabCisOrg_Ext (ID) VALUES (1)\rSELECT @@ERROR");
  EXPECT_EQ(r.lastResult->rows[0][0].asInt(), 2627);
}

TEST_F(BatchRulesTest, GotoRollbackAfterAFailingStatementUndoesTheTransaction) {
  // The first INSERT leaves @@ERROR at 0, so the first IF falls through. The repeated key sets
  // 2627, and the second IF jumps over COMMIT and RETURN to the label. RETURN keeps a successful
  // run from reaching the ROLLBACK.
  auto r = session.Execute(
      "BEGIN TRANSACTION\r"
      "INSERT TabCisOrg_Ext (ID) VALUES (5)\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
      "INSERT TabCisOrg_Ext (ID) VALUES (5)\r"
      "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
      "COMMIT\r"
      "RETURN\r"
      "CHYBAROLLBACK:\r"
      "ROLLBACK");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 2627);
  // Zero rows means that the first INSERT, which succeeded, was undone as well.
  EXPECT_EQ(Count("TabCisOrg_Ext"), 0);
  EXPECT_EQ(Value("SELECT @@TRANCOUNT").asInt(), 0);
}

TEST_F(BatchRulesTest, XactAbortEndsTheBatchAndRollsBack) {
  // Row 7 tells a batch that ended from one that was only rolled back: had the batch gone on after
  // the rollback, row 7 would have been stored on its own and the count would be 1.
  auto r = session.Execute("SET XACT_ABORT ON\rBEGIN TRAN\rINSERT TabCisOrg_Ext (ID) VALUES (6)\r"
                           "INSERT TabCisOrg_Ext (ID) VALUES (6)\rINSERT TabCisOrg_Ext (ID) VALUES (7)\rCOMMIT");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(Count("TabCisOrg_Ext"), 0);
  // The setting belongs to the session and outlasts its batch, so it is put back.
  Ok("SET XACT_ABORT OFF");
}

TEST_F(BatchRulesTest, SuccessfulTransactionCommitsAtTheOutermostLevel) {
  // The two BEGIN TRAN raise @@TRANCOUNT to 2, and the inner COMMIT only lowers it to 1. RAISERROR
  // turns any other count into an error, which makes Ok fail.
  Ok("BEGIN TRAN\rBEGIN TRAN\rINSERT TabCisOrg_Ext (ID) VALUES (8)\rCOMMIT\rIF @@TRANCOUNT <> 1 RAISERROR(N'x',16,1)\rCOMMIT");
  EXPECT_EQ(Count("TabCisOrg_Ext"), 1);
  // The count is back at 0, so one more COMMIT has no transaction to end.
  auto r = session.Execute("COMMIT");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 3902);
}

// Two connections to one database file, as two exporters on one host database.
class TwoSessionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/bridge-two-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("VODOVI_SQL_BUSY_TIMEOUT_MS", "50", 1);  // a short wait for the other connection
    tsql::HostContext context;
    context.now = [] { return DateTime{2026, 2, 26, 10, 30, 15, 250}; };
    a_ = std::make_unique<tsql::Session>(dir_ + "/host.db", context);
    b_ = std::make_unique<tsql::Session>(dir_ + "/host.db", context);
    // The variable is set only while the two sessions are constructed, so the short wait does not
    // reach sessions that other tests of this process open later.
    unsetenv("VODOVI_SQL_BUSY_TIMEOUT_MS");
    Ok(*a_, "CREATE TABLE TabCisOrg_Ext (ID INT NOT NULL PRIMARY KEY, _EdiFV_NumMsg INT NULL)\r"
            "INSERT TabCisOrg_Ext (ID, _EdiFV_NumMsg) VALUES (17, 41)");
  }
  void TearDown() override {
    // Both sessions close before the files go: SQLite removes its side files when the last
    // connection closes, and the directory can be removed only when it is empty.
    a_.reset();
    b_.reset();
    std::remove((dir_ + "/host.db").c_str());
    std::remove(dir_.c_str());
  }
  static void Ok(tsql::Session& s, const std::string& batch) {
    auto r = s.Execute(batch);
    EXPECT_TRUE(r.ok()) << batch << "\n-> " << (r.errors.empty() ? "" : r.errors[0].message);
  }
  static long long Number(tsql::Session& s, const std::string& batch) {
    auto r = s.Execute(batch);
    EXPECT_TRUE(r.ok() && r.lastResult && r.lastResult->rows.size() == 1) << batch;
    // The expectation above does not stop the function, so the result is tested again before a
    // cell is read; -1 stands for a failed batch or one without rows.
    return r.ok() && r.lastResult && !r.lastResult->rows.empty() ? r.lastResult->rows[0][0].asInt() : -1;
  }
  static const char* const kClaim;
  std::string dir_;
  std::unique_ptr<tsql::Session> a_, b_;
};

// Opens a transaction and leaves it open, so whoever runs this has to end it. The hints keep the
// row locked from the read until that end, so two exporters cannot both read the same number. A
// missing row or a NULL reads as 0.
const char* const TwoSessionsTest::kClaim =
    "BEGIN TRAN\r"
    "SELECT NumMsg=ISNULL((SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=17),0)";

TEST_F(TwoSessionsTest, ATransactionSpansBatchesAndHoldsTheOtherConnectionOff) {
  EXPECT_EQ(Number(*a_, kClaim), 41);
  EXPECT_EQ(Number(*a_, "SELECT @@TRANCOUNT"), 1);  // still open after its batch
  // the other exporter cannot claim until this one is done: SQL Server's lock timeout
  auto waited = b_->Execute(kClaim);
  ASSERT_FALSE(waited.ok());
  EXPECT_EQ(waited.errors[0].number, 1222);
  EXPECT_EQ(waited.errors[0].message, "Lock request time out period exceeded.");
  // The refused claim leaves no transaction behind on its own connection, so the same claim can be
  // run again below.
  EXPECT_EQ(Number(*b_, "SELECT @@TRANCOUNT"), 0);
  Ok(*a_, "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=42 WHERE ID=17");
  Ok(*a_, "COMMIT TRAN");
  EXPECT_EQ(Number(*b_, kClaim), 42);  // the claim reads what the first one committed
  Ok(*b_, "IF @@TRANCOUNT > 0 ROLLBACK TRAN");
}

// Each batch reads what the other connection committed before it, writes after its reads without
// finding its snapshot stale, and ends with no read transaction of this connection left open.
TEST_F(TwoSessionsTest, EveryBatchReadsAFreshSnapshotAndLeavesNoTransactionOpen) {
  struct Case {
    const char* batch;
    long long expected;  // the last result's value, -1: the batch fails
  };
  // The cases build on one row and must stay in this order. It starts at 41 and the other
  // connection adds 1 before each case: 42 is read; 43 is read and becomes 143; 144 is read and
  // becomes 244; the failing batch leaves 245; then 246 and 247 are read.
  const Case cases[] = {
      {"SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WHERE ID=17", 42},
      {"SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WHERE ID=17\r"
       "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=_EdiFV_NumMsg+100 WHERE ID=17", 43},
      {"DECLARE @n INT\rSELECT @n=_EdiFV_NumMsg FROM TabCisOrg_Ext WHERE ID=17\r"
       "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@n+100 WHERE ID=17\rSELECT @n", 144},
      {"SELECT _EdiFV_NumMsg FROM NoSuchTable", -1},
      {"SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WHERE ID=17\rCREATE TABLE Scratch (ID INT NULL)\rDROP TABLE Scratch",
       246},
      {"SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WHERE ID=17", 247},
  };
  for (const auto& c : cases) {
    // Commits a change from outside right before the batch, so a snapshot kept from an earlier
    // batch would give a number that is too low.
    Ok(*b_, "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=_EdiFV_NumMsg+1 WHERE ID=17");
    auto r = a_->Execute(c.batch);
    if (c.expected < 0) {
      EXPECT_FALSE(r.ok()) << c.batch;
    } else {
      ASSERT_TRUE(r.ok()) << c.batch << "\n-> " << (r.errors.empty() ? "" : r.errors[0].message);
      ASSERT_TRUE(r.lastResult.has_value()) << c.batch;
      EXPECT_EQ(r.lastResult->rows.at(0)[0].asInt(), c.expected) << c.batch;
    }
    // Checked after the failing case too: an error must also release the read transaction.
    EXPECT_EQ(sqlite3_txn_state(a_->handle(), nullptr), SQLITE_TXN_NONE) << c.batch;
  }
  // A column the other connection adds is seen by the next batch.
  Ok(*b_, "ALTER TABLE TabCisOrg_Ext ADD Poznamka NVARCHAR(20) NULL");
  Ok(*b_, "UPDATE TabCisOrg_Ext SET Poznamka=N'nová' WHERE ID=17");
  // The new column was unknown to this connection when it last ran a batch.
  auto r = a_->Execute("SELECT Poznamka FROM TabCisOrg_Ext WHERE ID=17");
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].message);
  ASSERT_TRUE(r.lastResult.has_value());
  EXPECT_EQ(r.lastResult->rows.at(0)[0].asText(), "nová");
  EXPECT_EQ(sqlite3_txn_state(a_->handle(), nullptr), SQLITE_TXN_NONE);
}

// A batch that only assigns values before it begins its transaction looks for the other
// connection's schema changes inside that transaction: the same batch run again after the
// table was made anew with a text column reads the column as text, not as the int it was.
TEST_F(TwoSessionsTest, ABatchThatAssignsAndBeginsATransactionSeesTheOtherConnectionsSchema) {
  const std::string claim =
      "DECLARE @id INT, @n INT\rSELECT @id=17, @n=5\rBEGIN TRAN\r"
      "SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@id\rCOMMIT TRAN";
  ASSERT_EQ(Number(*a_, claim), 41);
  // The new value cannot be converted to an int, so a translation still made for the old column
  // type could not return it.
  Ok(*b_, "DROP TABLE TabCisOrg_Ext\r"
          "CREATE TABLE TabCisOrg_Ext (ID INT NOT NULL PRIMARY KEY, _EdiFV_NumMsg NVARCHAR(10) NULL)\r"
          "INSERT TabCisOrg_Ext (ID, _EdiFV_NumMsg) VALUES (17, N'č41')");
  auto r = a_->Execute(claim);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].message);
  ASSERT_TRUE(r.lastResult.has_value());
  // The declared type is checked besides the value, since it comes from the schema and not from
  // the stored row.
  EXPECT_EQ(r.lastResult->types.at(0), "nvarchar(10)");
  EXPECT_EQ(r.lastResult->rows.at(0)[0].asText(), "č41");
  EXPECT_EQ(sqlite3_txn_state(a_->handle(), nullptr), SQLITE_TXN_NONE);
}

TEST_F(TwoSessionsTest, ACommitThatCannotFinishEndsTheTransactionWithNothingKept) {
  // Asks SQLite directly, beneath the T-SQL session. The text is compared before the statement is
  // finalized, because finalizing frees it.
  sqlite3_stmt* mode = nullptr;
  sqlite3_prepare_v2(a_->handle(), "PRAGMA journal_mode", -1, &mode, nullptr);
  const bool wal = sqlite3_step(mode) == SQLITE_ROW &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal";
  sqlite3_finalize(mode);
  if (wal) GTEST_SKIP() << "in WAL mode readers never hold a commit back";
  ASSERT_EQ(Number(*a_, kClaim), 41);
  Ok(*a_, "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=42 WHERE ID=17");
  // a reader in the middle of its own transaction keeps the file from being written
  ASSERT_EQ(sqlite3_exec(b_->handle(), "BEGIN; SELECT COUNT(*) FROM TabCisOrg_Ext;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The open reader allowed the UPDATE, but outside WAL mode a commit needs the file to itself.
  // After the short wait it gives up with the lock timeout error.
  auto commit = a_->Execute("COMMIT TRAN");
  ASSERT_FALSE(commit.ok());
  EXPECT_EQ(commit.errors[0].number, 1222);
  // The transaction is over and not kept open for another try, so the caller has to start again
  // from its BEGIN TRAN.
  EXPECT_EQ(Number(*a_, "SELECT @@TRANCOUNT"), 0);
  // The reader's transaction was begun on the raw handle, so it is ended there too, before that
  // session runs a batch again.
  sqlite3_exec(b_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  // The original 41 shows that the 42 of the failed commit was not stored.
  EXPECT_EQ(Number(*b_, "SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WHERE ID=17"), 41);
  EXPECT_EQ(Number(*a_, kClaim), 41);  // and the connection can start the next one
  Ok(*a_, "ROLLBACK TRAN");
}

TEST_F(BatchRulesTest, RaiserrorQueuesTheMessageAndTheBatchContinues) {
  // Severity 16 is reported as an error yet does not end the batch, so the SELECT after it still
  // gives its row.
  auto r = session.Execute("RAISERROR(N'Záznam je blokován jiným uživatelem - nelze smazat!', 16, 1)\rSELECT 7");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 50000);
  EXPECT_EQ(r.errors[0].message, "Záznam je blokován jiným uživatelem - nelze smazat!");
  EXPECT_FALSE(r.ok());
  ASSERT_TRUE(r.lastResult);
  EXPECT_EQ(r.lastResult->rows[0][0].asInt(), 7);
  // Two messages but one error: severity 10 is only information. The arguments fill the
  // placeholders in order, 42 for %d and the text for %s.
  r = session.Execute("RAISERROR(N'Doklad %d: %s', 16, 1, 42, N'chyba')\rRAISERROR(N'jen informace', 10, 1)");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].message, "Doklad 42: chyba");
}

TEST_F(BatchRulesTest, MissingOrganisationRaisesAndSkipsNothingElse) {
  // No organisation has number 999, so the variable is NULL and the message is raised. The batch
  // goes on: nothing equals NULL, so NOT EXISTS holds and the INSERT tries a NULL key.
  auto r = session.Execute(
      "DECLARE @IDOrganizace INT = (SELECT co.ID FROM TabCisOrg co WHERE co.CisloOrg=999 ) \r"
      "IF @IDOrganizace IS NULL RaisError(N'Nenalezena organizace dokladu',16,1)\r"
      "IF NOT EXISTS(SELECT * FROM TabCIsOrg_EXT where id = @IDOrganizace) INSERT INTO TabCisOrg_EXT(ID) SELECT @IDOrganizace \r");
  // At least one and not exactly one, because the INSERT of a NULL key can add an error of its
  // own.
  ASSERT_GE(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].message, "Nenalezena organizace dokladu");
}

TEST_F(BatchRulesTest, TextLongerThanItsColumnFailsTheStatement) {
  // 101 characters do not fit NVARCHAR(100) and fail the first INSERT. The second text has 103,
  // but what is over the limit is only trailing spaces, which are cut without an error, so one row
  // is counted.
  auto r = session.Execute("INSERT TabCisOrg (CisloOrg, Nazev) VALUES (30, REPLICATE(N'x', 101))\r"
                           "INSERT TabCisOrg (CisloOrg, Nazev) VALUES (31, REPLICATE(N'y', 100) + N'   ')\r"
                           "SELECT COUNT(*) FROM TabCisOrg WHERE CisloOrg >= 30");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 8152);
  EXPECT_EQ(r.errors[0].line, 1);
  EXPECT_EQ(r.lastResult->rows[0][0].asInt(), 1);
}

TEST_F(BatchRulesTest, ConversionErrorAbortsTheBatch) {
  // The int operand makes + an addition, so 'A1' has to become a number and cannot. Unlike errors
  // 512 and 2627 above, this one ends the batch, and the INSERT never runs.
  auto r = session.Execute("SELECT 'A1' + 1\rINSERT TabCisOrg_Ext (ID) VALUES (9)");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 245);
  EXPECT_EQ(Count("TabCisOrg_Ext"), 0);
}

TEST_F(BatchRulesTest, ErrorsNameLineAndColumn) {
  struct ErrorCase {
    const char* batch;
    int number, line, column;
    // Only a part of the message is compared, so the words around it may change.
    const char* fragment;
  } cases[] = {
      {"SELECT 1\rSELECT Nazev FROM TabCisOrg WHERE Nic = 1", 207, 2, 35, "Invalid column name 'Nic'"},
      {"SELECT 1\r\nSELECT * FROM TabNeni", 208, 2, 15, "Invalid object name 'TabNeni'"},
      {"SELECT 1\nSELECT FROM", 102, 2, 8, "Incorrect syntax near 'FROM'"},
      {"WITH x AS (SELECT 1 AS a) SELECT a FROM x", 40000, 1, 1, "common table expression"},
      {"SELECT 1\r  DECLARE @c CURSOR", 40000, 2, 14, "cursor"},
      {"SELECT @nic", 137, 1, 8, "@nic"},
      {"GOTO NIKAM", 133, 1, 1, "NIKAM"},
      {"INSERT TabCisOrg (ID, CisloOrg) VALUES (5, 1)", 544, 1, 1, "IDENTITY_INSERT"},
      {"SELECT 'neukončený", 105, 1, 8, "Unclosed"},
      {"SELECT dbo.fn_Neco(1)", 40000, 1, 8, "function dbo.fn_Neco()"},
      {"SELECT 1\rSELECT STUFF(N'abc', 1, 1, N'x')", 40000, 2, 8, "function STUFF()"},
      {"DISABLE TRIGGER [et]]x] ON [TabCisOrg]", 3701, 1, 1, "\"et]x\""},
      {"ENABLE TRIGGER et_A ON TabNeni", 3701, 1, 1, "\"et_A\""},
      // Sizes and seeds that are no whole number in range are syntax errors, not crashes.
      {"CREATE TABLE #t (a NVARCHAR(99999999999999999999))", 102, 1, 29, "near '99999999999999999999'"},
      {"CREATE TABLE #t (a NUMERIC(18, 2.5))", 102, 1, 32, "near '2.5'"},
      {"CREATE TABLE #t (a INT IDENTITY(99999999999999999999, 1))", 102, 1, 33, "near '99999999999999999999'"},
  };
  for (const auto& c : cases) {
    auto r = session.Execute(c.batch);
    ASSERT_EQ(r.errors.size(), 1u) << c.batch;
    EXPECT_EQ(r.errors[0].number, c.number) << c.batch;
    EXPECT_EQ(r.errors[0].line, c.line) << c.batch;
    EXPECT_EQ(r.errors[0].column, c.column) << c.batch;
    EXPECT_NE(r.errors[0].message.find(c.fragment), std::string::npos) << c.batch << " -> " << r.errors[0].message;
  }
}

TEST_F(BatchRulesTest, UnsupportedFunctionRunsNothingOfItsBatch) {
  // The INSERT comes before the unsupported call and still stores nothing, so the whole batch has
  // to be examined before its first statement runs.
  auto r = session.Execute("INSERT TabCisOrg_Ext (ID) VALUES (4)\rSELECT FORMAT(GETDATE(), 'd')");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_EQ(Count("TabCisOrg_Ext"), 0);
}

TEST_F(BatchRulesTest, UnsupportedStatementRunsNothingOfItsBatch) {
  // The table x does not exist either; the message must name MERGE, so the statement itself is
  // what gets refused.
  auto r = session.Execute("INSERT TabCisOrg_Ext (ID) VALUES (3)\rMERGE TabCisOrg_Ext AS t USING x ON 1=1");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_NE(r.errors[0].message.find("MERGE"), std::string::npos);
  EXPECT_EQ(Count("TabCisOrg_Ext"), 0);
}

TEST_F(BatchRulesTest, TemporaryTableIsCreatedOnceAndTruncatedAfterwards) {
  // The same text takes both branches: the first run creates the table, the second finds it and
  // empties it. This works only because a temporary table lives on between batches of its session.
  const std::string prepare =
      "IF OBJECT_ID('tempdb..#OznaceneDoklady')IS NULL CREATE TABLE #OznaceneDoklady(ID INT NOT NULL) ELSE TRUNCATE TABLE #OznaceneDoklady";
  Ok(prepare);
  Ok("INSERT #OznaceneDoklady(ID) VALUES(1)\rINSERT #OznaceneDoklady(ID) VALUES(2)\r");
  EXPECT_EQ(Count("#OznaceneDoklady"), 2);
  Ok(prepare);
  Ok("INSERT #OznaceneDoklady(ID) VALUES(3)\r");
  EXPECT_EQ(Count("#OznaceneDoklady"), 1);
  // The name without # must not appear as an ordinary table.
  EXPECT_FALSE(session.HasTable("OznaceneDoklady"));
  Ok("IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE #RestartPlease(ID INT NOT NULL)");
  EXPECT_EQ(Value("SELECT CASE WHEN OBJECT_ID('tempdb..#RestartPlease') IS NULL THEN 0 ELSE 1 END").asInt(), 1);
}

TEST_F(BatchRulesTest, NativeProceduresAreCalledWithEvaluatedArguments) {
  std::vector<Variant> seen;
  // The handler runs in the middle of the batch and changes the schema through the session it is
  // given. Its result set becomes the result of the EXEC. It captures `seen` by reference, so it
  // must not be called once this test has returned.
  session.RegisterProcedure("dbo.hp_ExterniTabulka", [&](tsql::Session& s, const std::vector<Variant>& args) {
    seen = args;
    s.AddColumn(args[0].asText() + "_EXT", args[1].asText(), args[2].asText());
    tsql::ResultSet rs;
    rs.columns = {"ok"};
    rs.types = {"int"};
    rs.rows = {{Variant(1)}};
    return std::optional<tsql::ResultSet>(rs);
  });
  // The handler only adds a column, so the _EXT table has to exist before the call.
  Ok("CREATE TABLE TabKodMen_EXT (ID INT NOT NULL PRIMARY KEY)");
  // The handler gets the value of @t and not its name, and so builds the table name TabKodMen_EXT.
  auto v = Value("DECLARE @t NVARCHAR(20) = N'TabKodMen'\rEXEC dbo.hp_ExterniTabulka @t,N'_ISO4217Num',N'NVARCHAR(3)'");
  EXPECT_EQ(v.asInt(), 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].asText(), "_ISO4217Num");
  EXPECT_EQ(session.ColumnType("TabKodMen_EXT", "_ISO4217Num"), "nvarchar(3)");
  // Scripts test for a procedure before calling it, so a registered native one has to show up in
  // OBJECT_ID as type P.
  EXPECT_EQ(Value("IF OBJECT_ID(N'dbo.hp_ExterniTabulka', N'P') IS NULL SELECT 0 ELSE SELECT 1").asInt(), 1);
  EXPECT_EQ(Value("IF OBJECT_ID(N'dbo.epx_PlugKorvelFakturyExp_X', N'P') IS NULL SELECT 0 ELSE SELECT 1").asInt(), 0);
  auto r = session.Execute("EXEC dbo.epx_PlugKorvelFakturyExp_X");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 2812);
  EXPECT_EQ(r.errors[0].message, "Could not find stored procedure 'epx_PlugKorvelFakturyExp_X'.");
}

TEST_F(BatchRulesTest, TenthsSumToOneExactly) {
  // 0.1 has no exact binary form, and ten of them added as doubles give slightly less than 1. The
  // sum must stay decimal and keep the column's six places.
  auto v = Value("CREATE TABLE #N (V NUMERIC(19,6) NOT NULL)\rDECLARE @i INT = 0\r"
                 "WHILE @i < 10 BEGIN INSERT #N (V) VALUES (0.1) SET @i = @i + 1 END\rSELECT SUM(V) FROM #N");
  EXPECT_EQ(v.asDecimal().toString(), "1.000000");
  // Compares within SQL as well, where a sum that was only rounded for display would not equal 1.
  EXPECT_EQ(Value("SELECT CASE WHEN SUM(V) = 1 THEN 1 ELSE 0 END FROM #N").asInt(), 1);
}

TEST_F(BatchRulesTest, CachedTranslationsFollowSchemaChangesAndVariables) {
  // The text stays the same while the table gains a column, so the * has to be expanded anew: 2
  // columns, then 3.
  const std::string query = "SELECT * FROM TabCisOrg_Ext ORDER BY ID";
  Ok("INSERT TabCisOrg_Ext (ID, _EdiFV_NumMsg) VALUES (1, 5)");
  EXPECT_EQ(Rows(query).columns.size(), 2u);
  Ok("ALTER TABLE TabCisOrg_Ext ADD _Novy NVARCHAR(5) NULL");
  EXPECT_EQ(Rows(query).columns.size(), 3u);
  // Here the data changes and not the schema: @k is 10 on the first run and 20 after the INSERT,
  // so its value must not be fixed in a reused translation.
  const std::string byVar = "DECLARE @k INT = (SELECT MAX(CisloOrg) FROM TabCisOrg)\rSELECT Nazev FROM TabCisOrg WHERE CisloOrg = @k";
  EXPECT_EQ(Value(byVar).asText(), "Škoda");
  Ok("INSERT TabCisOrg (CisloOrg, Nazev) VALUES (20, N'Faurecia')");
  EXPECT_EQ(Value(byVar).asText(), "Faurecia");
}

TEST_F(BatchRulesTest, StatementLogRecordsDistinctBatchesForReplay) {
  std::string file = ::testing::TempDir() + "bridge_statements.log";
  // Batches left in the file by an earlier run could otherwise be counted among the three.
  std::remove(file.c_str());
  tsql::Session::EnableStatementLog(file);
  // A literal that looks like a comment line, followed by CR LF: the log must give it back byte
  // for byte and as one batch.
  const std::string tricky = "SELECT N'-- batch 3 bytes'\r\nSELECT 2";
  Ok("CREATE TABLE L (A INT)");
  Ok("INSERT L VALUES (1)");
  Ok("INSERT L VALUES (1)");
  Ok(tricky);
  tsql::Session::EnableStatementLog("");
  auto texts = tsql::Session::ReadStatementLog(file);
  // Four batches ran, but the repeated INSERT is recorded once, so the last text has index 2.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "CREATE TABLE L (A INT)");
  EXPECT_EQ(texts[2], tricky);

  tsql::Session fresh(":memory:", Context());
  auto results = fresh.ReplayStatementLog(file);
  ASSERT_EQ(results.size(), 3u);
  for (const auto& r : results) EXPECT_TRUE(r.ok());
  auto count = fresh.Execute("SELECT COUNT(*) FROM L");
  // The replay starts from an empty database and runs the INSERT once, so L has one row here and
  // two in the session that was logged.
  EXPECT_EQ(count.lastResult->rows[0][0].asInt(), 1);
  std::remove(file.c_str());
}

}  // namespace
