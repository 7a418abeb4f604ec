// Plans that stay good as the data grows: what ANALYZE leaves for an index on a
// link column that is still NULL in most rows, and decimal comparisons of two
// stored columns, which an index must be able to serve.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "BridgeFixture.h"

namespace {

class QueryPlanTest : public BridgeTest {
 protected:
  // SQLite's plan of a statement, its details joined by " | ".
  std::string Plan(const std::string& sqliteText) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "EXPLAIN QUERY PLAN " + sqliteText;
    EXPECT_EQ(sqlite3_prepare_v2(session.handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(session.handle());
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW)
      plan += std::string(plan.empty() ? "" : " | ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
    sqlite3_finalize(st);
    return plan;
  }

  // The SQLite texts of the statements a batch ran.
  std::vector<std::string> Translated(const std::string& batch) {
    std::vector<std::string> texts;
    sqlite3_trace_v2(session.handle(), SQLITE_TRACE_STMT, [](unsigned, void* out, void* p, void*) {
      static_cast<std::vector<std::string>*>(out)->push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
      return 0;
    }, &texts);
    Rows(batch);
    sqlite3_trace_v2(session.handle(), 0, nullptr, nullptr);
    return texts;
  }

  std::string Stat(const std::string& index) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(session.handle(), "SELECT stat FROM sqlite_stat1 WHERE idx = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, index.c_str(), -1, SQLITE_TRANSIENT);
    std::string stat = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    return stat;
  }
};

// Items of which a few link to an earlier item; the link's index is then all
// but NULL, and each lookup by it must still go through the index.
TEST_F(QueryPlanTest, LinkColumnMostlyNullStaysSelective) {
  Ok("CREATE TABLE Pol (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, IDOld INT NULL, Druh INT NOT NULL)\r"
     "CREATE INDEX IX_Pol_IDOld ON Pol (IDOld)\r"
     "CREATE INDEX IX_Pol_Druh ON Pol (Druh)\r"
     "DECLARE @i INT = 0\r"
     "WHILE @i < 2000 BEGIN INSERT INTO Pol (IDOld, Druh) VALUES (NULL, @i % 2) SET @i = @i + 1 END\r"
     "UPDATE Pol SET IDOld = ID - 1 WHERE ID IN (10, 20, 30)");
  session.Analyze();
  // Rated as one value of nearly every row, the link would lose to the kind (half the rows).
  const std::string plan =
      Plan("SELECT (SELECT MAX(p2.ID) FROM Pol p2 WHERE p2.Druh = 1 AND p2.IDOld = p1.ID) FROM Pol p1");
  EXPECT_NE(plan.find("SEARCH p2 USING INDEX Pol__IX_Pol_IDOld (IDOld=?)"), std::string::npos) << plan;
  EXPECT_EQ(Stat("Pol__IX_Pol_IDOld"), "2000 1");
  // A column without NULLs keeps what ANALYZE measured: two kinds of a thousand rows each.
  EXPECT_EQ(Stat("Pol__IX_Pol_Druh"), "2000 1000");
  // An index whose column is NULL in every row is rated as a key, not as one value of all rows.
  Ok("UPDATE Pol SET IDOld = NULL");
  session.Analyze();
  EXPECT_EQ(Stat("Pol__IX_Pol_IDOld"), "2000 1");
}

TEST_F(QueryPlanTest, DecimalColumnsCompareNumericallyThroughTheirIndex) {
  Ok("CREATE TABLE Sazby (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, Sazba NUMERIC(5,2) NOT NULL UNIQUE, Druh INT)\r"
     "CREATE TABLE Suma (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, Sazba NUMERIC(19,6) NULL, Castka NUMERIC(19,6))\r"
     "INSERT INTO Sazby (Sazba, Druh) VALUES (0, 0), (9.5, 2), (12, 2), (21, 1)\r"
     "INSERT INTO Suma (Sazba, Castka) VALUES (21, 100), (9.5, 50), (NULL, 7), (10, 3), (12.000001, 1)");
  // Equal values of different scales match, NULL matches nothing, 12.000001 is not 12.
  const std::string join =
      "SELECT s.Castka, z.Druh FROM Suma s INNER JOIN Sazby z ON z.Sazba = s.Sazba ORDER BY s.ID";
  auto rs = Rows(join);
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][0].asDecimal().toString(), "100.000000");
  EXPECT_EQ(rs.rows[0][1].asInt(), 1);
  EXPECT_EQ(rs.rows[1][0].asDecimal().toString(), "50.000000");
  EXPECT_EQ(rs.rows[1][1].asInt(), 2);
  // Order by value, not by text ("9.50" sorts after "10.000000" as text).
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Suma s INNER JOIN Sazby z ON s.Sazba < z.Sazba WHERE z.Sazba = 12").asInt(), 2);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Suma s INNER JOIN Sazby z ON s.Sazba >= z.Sazba WHERE z.Sazba = 12").asInt(), 2);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Suma s INNER JOIN Sazby z ON s.Sazba <> z.Sazba WHERE z.Sazba = 0").asInt(), 4);
  // A derived table's column is an expression without the numeric collation: compared by value all the same.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM (SELECT Sazba + 0.0001 - 0.0001 AS S FROM Sazby) v "
                  "INNER JOIN Suma s ON v.S = s.Sazba").asInt(), 2);
  session.Analyze();
  const auto texts = Translated(join);
  ASSERT_FALSE(texts.empty());
  const std::string plan = Plan(texts.back());
  EXPECT_NE(plan.find("USING INDEX sqlite_autoindex_Sazby"), std::string::npos) << texts.back() << "\n" << plan;
}

}  // namespace
