// Literals as parameters: texts of one statement shape share one translation,
// and every text answers exactly as when it is translated on its own — values,
// types, errors and their places — also where the generator decides by a
// literal's value (TOP 1, ORDER BY position, CONVERT style, folded conversions).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bridge/BridgeFixture.h"
#include "tests/bridge/SameResults.h"

namespace {

using bridge_test::Describe;

const char* const kSetup =
    "CREATE TABLE T (ID INT NOT NULL PRIMARY KEY, Nazev NVARCHAR(10) NULL, Cena NUMERIC(19,6) NULL, Kod VARCHAR(5) NULL,"
    " Datum DATETIME NULL)\n"
    "INSERT INTO T (ID, Nazev, Cena, Kod, Datum) VALUES (1, N'Alfa', 10.5, 'A1', '20260226 10:30')\n"
    "INSERT INTO T (ID, Nazev, Cena, Kod, Datum) VALUES (2, N'beta', 2.25, 'B2', NULL)\n"
    "INSERT INTO T (ID, Nazev, Cena, Kod, Datum) VALUES (5, N'Čepice', NULL, NULL, '20251231')";

struct ShapeCase {
  const char* name;
  std::vector<std::string> texts;  // one shape, different literals
};

class ParameterizationTest : public BridgeTest {
 protected:
  ParameterizationTest() : on(":memory:", Context()), off(":memory:", Context()) {
    off.SetParameterization(false);
    EXPECT_TRUE(on.Execute(kSetup).ok());
    EXPECT_TRUE(off.Execute(kSetup).ok());
  }
  tsql::Session on, off;
};

// "SELECT ID FROM T WHERE ID IN (NULL,first,first+3,...)": a browse's marked keys, thousands of literals.
std::string KeyList(int first, int count) {
  std::string text = "SELECT ID FROM T WHERE ID IN (NULL";
  for (int i = 0; i < count; ++i) text += "," + std::to_string(first + 3 * i);
  return text + ") ORDER BY ID";
}

TEST_F(ParameterizationTest, EveryTextAnswersAsWhenTranslatedAlone) {
  const ShapeCase cases[] = {
      {"integer key, int and bigint", {"SELECT ID, Nazev FROM T WHERE ID = 5", "SELECT ID, Nazev FROM T WHERE ID = 2",
                                       "SELECT ID, Nazev FROM T WHERE ID = 2147483648", "SELECT ID, Nazev FROM T WHERE ID = -1"}},
      {"text of other lengths", {"SELECT N'ab' + Nazev FROM T ORDER BY ID", "SELECT N'abcdefghij' + Nazev FROM T ORDER BY ID",
                                 "SELECT N'' + Nazev FROM T ORDER BY ID"}},
      {"text compared", {"SELECT ID FROM T WHERE Nazev = N'ALFA'", "SELECT ID FROM T WHERE Nazev = N'beta  '",
                         "SELECT ID FROM T WHERE Nazev = N'čepice'"}},
      {"decimals", {"SELECT Cena * 1.5 FROM T ORDER BY ID", "SELECT Cena * 2.25 FROM T ORDER BY ID",
                    "SELECT Cena * -0.125 FROM T ORDER BY ID", "SELECT Cena * 3 FROM T ORDER BY ID"}},
      {"float", {"SELECT 1e3 + ID FROM T ORDER BY ID", "SELECT 2.5e-1 + ID FROM T ORDER BY ID"}},
      {"text converted to the key's type", {"SELECT Nazev FROM T WHERE ID = '5'", "SELECT Nazev FROM T WHERE ID = 'x'",
                                            "SELECT Nazev FROM T WHERE ID = ' 2'"}},
      {"ISNULL with a constant", {"SELECT ISNULL(Cena, 0.0) FROM T ORDER BY ID", "SELECT ISNULL(Cena, 7) FROM T ORDER BY ID",
                                  "SELECT ISNULL(Kod, '') FROM T ORDER BY ID", "SELECT ISNULL(Kod, 'toolong') FROM T ORDER BY ID"}},
      {"TOP 1 or more in a scalar subquery", {"SELECT (SELECT TOP 1 Nazev FROM T ORDER BY ID)",
                                              "SELECT (SELECT TOP 2 Nazev FROM T ORDER BY ID)"}},
      {"ORDER BY position", {"SELECT ID, Nazev FROM T ORDER BY 1 DESC", "SELECT ID, Nazev FROM T ORDER BY 2 DESC"}},
      {"CONVERT style", {"SELECT CONVERT(NVARCHAR(30), Datum, 104) FROM T ORDER BY ID",
                         "SELECT CONVERT(NVARCHAR(30), Datum, 112) FROM T ORDER BY ID"}},
      {"type lengths stay part of the shape", {"SELECT CAST(Nazev AS NVARCHAR(2)) FROM T ORDER BY ID",
                                               "SELECT CAST(Nazev AS NVARCHAR(4)) FROM T ORDER BY ID"}},
      {"long IN list, each key its own value", {KeyList(-1000, 1500), KeyList(-998, 1500)}},
      {"IN list and LIKE", {"SELECT ID FROM T WHERE ID IN (1, 5) AND Nazev LIKE N'%a%' ORDER BY ID",
                            "SELECT ID FROM T WHERE ID IN (2, 7) AND Nazev LIKE N'B%' ORDER BY ID"}},
      {"stored text longer than its column", {"INSERT INTO T (ID, Nazev) VALUES (10, N'krátký')\nSELECT Nazev FROM T WHERE ID = 10",
                                              "INSERT INTO T (ID, Nazev) VALUES (11, N'o hodně delší')\nSELECT Nazev FROM T WHERE ID = 11",
                                              "INSERT INTO T (ID, Kod) VALUES (12, N'ab')\nSELECT Kod FROM T WHERE ID = 12"}},
      {"variables from literals", {"DECLARE @x INT = 5, @t NVARCHAR(3) SET @t = N'abcdef' SELECT @x + 1, @t",
                                   "DECLARE @x INT = -7, @t NVARCHAR(3) SET @t = N'ab' SELECT @x + 1, @t"}},
      {"negative numbers and overflow", {"SELECT -5 + ID FROM T WHERE ID = 1", "SELECT -2147483648 + ID FROM T WHERE ID = 1"}},
      {"binary", {"SELECT CAST(0x01 AS VARBINARY(4))", "SELECT CAST(0x0102030405 AS VARBINARY(4))"}},
      {"errors keep the place in their own text", {"SELECT N'a' SELECT 1/0", "SELECT N'abcdefgh' SELECT 1/0",
                                                   "SELECT N'x\ny' SELECT 1/0"}},
      {"update by key", {"UPDATE T SET Cena = 1.25 WHERE ID = 2\nSELECT Cena FROM T WHERE ID = 2",
                         "UPDATE T SET Cena = 3 WHERE ID = 1\nSELECT Cena FROM T WHERE ID = 1"}},
  };
  for (const auto& c : cases) {
    for (const auto& text : c.texts) {
      const std::string a = Describe(on.Execute(text)), b = Describe(off.Execute(text));
      EXPECT_EQ(a, b) << c.name << ": " << text;
    }
  }
}

// Assignments, COALESCE and equality tests of bound values alone are answered without SQLite:
// the same values, kinds, conversions into the variables' types and errors as when stepped.
TEST_F(ParameterizationTest, ValueRowsAnswerAsSqliteDoes) {
  tsql::Session stepped(":memory:", Context());
  stepped.SetValueRows(false);
  ASSERT_TRUE(stepped.Execute(kSetup).ok());
  const char* const texts[] = {
      "DECLARE @a INT, @b BIGINT, @c NVARCHAR(5) SELECT @a = 5, @b = -2147483649, @c = N'Čepice' SELECT @a, @b, @c",
      "DECLARE @a NUMERIC(19,6), @f FLOAT, @v VARBINARY(4) SELECT @a = 12.5, @f = 2.5e-1, @v = 0x0102 SELECT @a, @f, @v",
      "DECLARE @a INT = 7, @t VARCHAR(3) SELECT @a = NULL, @t = 'abcdef' SELECT @a, @t",
      "DECLARE @a INT, @s VARCHAR(10) SELECT @a = '42', @s = 17 SELECT @a, @s",
      "DECLARE @a INT SELECT @a = 'x' SELECT @a",
      "DECLARE @a TINYINT SELECT @a = 300 SELECT @a",
      "DECLARE @d DATETIME SELECT @d = '20261214 09:30' SELECT @d",
      "DECLARE @a INT, @b NVARCHAR(20) SET @b = COALESCE(@a, N'default') SELECT @b",
      "DECLARE @a INT = 3, @b INT SET @b = COALESCE(@a, 9) SELECT @b",
      "DECLARE @a INT, @b INT, @c INT = 4 SELECT @a = COALESCE(@b, @c, 1) SELECT @a",
      "DECLARE @a INT, @b INT SET @a = @b SET @b = NULL SELECT @a, @b",
      "UPDATE T SET Kod = 'Z' WHERE ID = 99 IF @@ROWCOUNT = 0 SELECT 'none' ELSE SELECT 'some'",
      "UPDATE T SET Kod = 'Z' WHERE ID = 1 IF @@ROWCOUNT = 1 SELECT 'one' ELSE SELECT 'other'",
      "DECLARE @a INT = 5 IF @a = 5 SELECT 'yes' ELSE SELECT 'no'",
      "DECLARE @a INT IF @a = 5 SELECT 'yes' ELSE SELECT 'no'",
      "DECLARE @s NVARCHAR(5) = N'ab' IF @s = N'AB' SELECT 'yes' ELSE SELECT 'no'",
      "DECLARE @a NUMERIC(5,1) = 5.0 IF @a = 5 SELECT 'yes' ELSE SELECT 'no'",
      "DECLARE @a INT SELECT @a = ID FROM T WHERE ID = 2 SELECT @a, @@ROWCOUNT",
      "DECLARE @a INT = 1 SELECT @a = 2 WHERE 1 = 0 SELECT @a, @@ROWCOUNT",
      "DECLARE @a INT SELECT @a = 8 SELECT @@ROWCOUNT, @a",
  };
  for (const char* text : texts) {
    const std::string a = Describe(on.Execute(text)), b = Describe(stepped.Execute(text));
    EXPECT_EQ(a, b) << text;
  }
}

TEST_F(ParameterizationTest, OneShapeKeepsOneTranslation) {
  on.Execute("SELECT Nazev FROM T WHERE ID = 1 AND Kod = 'A1'");
  const size_t afterOne = on.CachedBytes();
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(on.Execute("SELECT Nazev FROM T WHERE ID = " + std::to_string(i) + " AND Kod = 'K" + std::to_string(i % 10) + "'").ok());
  // one more text length of 'K..' at most: far below one translation per text
  EXPECT_LT(on.CachedBytes(), afterOne * 3);
}

// A list of keys written out (a browse's marked rows) is run once: its tree is
// not kept, and the same text run again still gives its rows.
TEST_F(ParameterizationTest, ALongListOfLiteralsIsNotKept) {
  const size_t before = on.CachedBytes();
  std::string list = "NULL";
  for (int i = 0; i < 5000; ++i) list += "," + std::to_string(i);
  const std::string text = "SELECT COUNT(*) FROM T WHERE ID IN (" + list + ")";
  for (int round = 0; round < 2; ++round) {
    auto r = on.Execute(text);
    ASSERT_TRUE(r.ok() && r.lastResult) << (r.errors.empty() ? "" : r.errors[0].message);
    EXPECT_EQ(r.lastResult->rows.at(0).at(0).asInt(), 3);  // rows 1, 2 and 5
  }
  // Its shape may stay (a small cache of its own); its tree (about 300 bytes a literal) does not.
  EXPECT_LT(on.CachedBytes() - before, 4 * text.size());
}

TEST_F(ParameterizationTest, TheCacheStaysWithinItsBudget) {
  // distinct shapes (the alias differs) with long texts: older ones are evicted
  const std::string comment = "/*" + std::string(40000, 'x') + "*/ ";
  for (int i = 0; i < 600; ++i)
    ASSERT_TRUE(on.Execute(comment + "SELECT ID AS c" + std::to_string(i) + " FROM T WHERE ID = 1").ok());
  EXPECT_LE(on.CachedBytes(), size_t{20} << 20);
}

}  // namespace
