// Statements nested or chained far deeper than any real batch: each is refused with
// SQL Server's error 191 before a recursion can run out of stack, and a condition that
// fails ends its IF or WHILE instead of running a branch or another round.
#include <string>

#include "BridgeFixture.h"

namespace {

// A count of 0 gives an empty string; a negative one would turn into a huge size in reserve. A
// piece may itself hold repeated text, which is how chains inside calls are built.
std::string Repeat(const std::string& piece, int times) {
  std::string s;
  s.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

class DeepSqlTest : public BridgeTest {};

// Most cases repeat one construct about 100,000 times. The last two are far smaller, 200 calls
// around 200 additions and 300 summed calls of 30 additions each, and must be refused as well.
TEST_F(DeepSqlTest, TooDeepIsError191AndNothingOfTheBatchRuns) {
  const std::string ops = "1" + Repeat("+1", 99999);
  const struct {
    const char* name;
    std::string batch;
  } cases[] = {
      {"100,000 terms", "SELECT " + ops},
      {"100,000 terms assigned", "DECLARE @x INT\rSET @x = " + ops},
      {"100,000 terms in a condition", "IF " + ops + " > 0 PRINT 'x'"},
      {"100,000 products", "SELECT 1" + Repeat("*1", 99999)},
      {"100,000 ANDs", "SELECT 1 WHERE 1=1" + Repeat(" AND 1=1", 99999)},
      {"100,000 ORs", "SELECT 1 WHERE 1=1" + Repeat(" OR 1=1", 99999)},
      {"100,000 NOTs", "SELECT 1 WHERE " + Repeat("NOT ", 100000) + "1=1"},
      {"100,000 minus signs", "SELECT " + Repeat("- ", 100000) + "x"},
      {"100,000 parentheses", "SELECT " + Repeat("(", 100000) + "1" + Repeat(")", 100000)},
      {"100,000 nested CASEs", "SELECT " + Repeat("CASE WHEN 1=1 THEN ", 100000) + "1" + Repeat(" END", 100000)},
      {"100,000 nested subqueries", "SELECT " + Repeat("(SELECT ", 100000) + "1" + Repeat(")", 100000)},
      {"100,000 nested functions", "SELECT " + Repeat("ABS(", 100000) + "1" + Repeat(")", 100000)},
      {"100,000 nested BEGINs", Repeat("BEGIN ", 100000) + "PRINT 1" + Repeat(" END", 100000)},
      {"a chain inside nested calls", "SELECT " + Repeat("ABS(", 200) + "1" + Repeat("+1", 200) + Repeat(")", 200)},
      {"calls inside a chain", "SELECT " + Repeat("ABS(1" + Repeat("+1", 30) + ")+", 300) + "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The harmless CREATE TABLE stands first, so a session that ran statements one by one before
    // reaching the deep one would leave #hloubka behind for the check below.
    auto r = session.Execute("CREATE TABLE #hloubka (a INT)\r" + c.batch);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].number, 191);
    EXPECT_EQ(r.errors[0].message,
              "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller "
              "queries.");
    EXPECT_FALSE(session.Execute("SELECT * FROM #hloubka").ok()) << "the batch ran in part";
  }
}

TEST_F(DeepSqlTest, ChainsAndNestingOfRealSizeStillRun) {
  EXPECT_EQ(Value("SELECT 1" + Repeat("+1", 29)).asInt(), 30);
  EXPECT_EQ(Value("SELECT N'a'" + Repeat("+N'a'", 29)).asText(), std::string(30, 'a'));
  // Thirty NOTs cancel out in pairs, so the row stays. An odd count would return no row and Value
  // would report a failure.
  EXPECT_EQ(Value("SELECT 1 WHERE " + Repeat("NOT ", 30) + "1=1").asInt(), 1);
  EXPECT_EQ(Value("SELECT " + Repeat("(", 30) + "7" + Repeat(")", 30)).asInt(), 7);
  // COUNT(*) gives a row even when the condition is false, so it is the 1 instead of 0 that shows
  // the whole chain held.
  EXPECT_EQ(Value("SELECT COUNT(*) WHERE 1=1" + Repeat(" AND 1=1", 30)).asInt(), 1);
}

TEST_F(DeepSqlTest, AFailingConditionEndsItsStatement) {
  const struct {
    const char* name;
    const char* batch;
    // The value of @i at the end of the batch, not only a count of loop rounds: the last case
    // expects 0 + 10 = 10 from the SET after the IF.
    int rounds;
  } cases[] = {
      {"WHILE", "DECLARE @i INT = 0\rWHILE 65536 * 65536 > 0 AND @i < 3 SET @i = @i + 1\rSELECT @i", 0},
      {"WHILE with a block", "DECLARE @i INT = 0\rWHILE @i < 5 AND 65536 * 65536 > 0 BEGIN SET @i = @i + 1 END\rSELECT @i", 0},
      {"IF", "DECLARE @i INT = 0\rIF 65536 * 65536 > 0 SET @i = 1\rSELECT @i", 0},
      {"IF ELSE", "DECLARE @i INT = 0\rIF 65536 * 65536 > 0 SET @i = 1 ELSE SET @i = 2\rSELECT @i", 0},
      {"IF ELSE then what follows", "DECLARE @i INT = 0\rIF 65536 * 65536 > 0 SET @i = 1 ELSE SET @i = 2\rSET @i = @i + 10\rSELECT @i", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = session.Execute(c.batch);
    ASSERT_EQ(r.errors.size(), 1u);
    // 65536 * 65536 is 4294967296, above the INT maximum of 2147483647, hence the arithmetic
    // overflow error.
    EXPECT_EQ(r.errors[0].number, 8115);
    ASSERT_TRUE(r.lastResult.has_value());
    // In the IF ELSE cases a 1 would mean the failed condition counted as true and a 2 that it
    // counted as false; 0 shows neither branch ran.
    EXPECT_EQ(r.lastResult->rows.at(0).at(0).asInt(), c.rounds);
  }
}

}  // namespace
