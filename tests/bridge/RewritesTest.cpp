// Each rewrite alone: what it produces where T-SQL and SQLite differ, and that
// it leaves the plain SQLite form where they agree.
#include <gtest/gtest.h>

#include "simhost/bridge/Rewrites.h"
#include "simhost/bridge/Tokenizer.h"
#include "simhost/bridge/SyntaxError.h"

namespace tsql::detail {
namespace {

Typed Col(const char* sql, const SqlType& t) { return Typed{sql, t, std::nullopt}; }
const SqlType kInt = SqlType::Int();
const SqlType kText = SqlType::NVarChar(10);
const SqlType kNum = SqlType::Numeric(19, 6);

TEST(PlusByTypeRewrite, ConcatenatesTextAndAddsNumbers) {
  EXPECT_EQ(PlusByType(Col("a", kText), Col("b", kText)).sql, "(a || b)");
  EXPECT_EQ(PlusByType(Col("a", kText), Col("b", kText)).type.ToString(), "nvarchar(20)");
  // integers keep their width, decimals the type of their result: overflow is checked against it
  EXPECT_EQ(PlusByType(Col("a", kInt), Col("b", kInt)).sql, "tsql_iadd(a, b, 4)");
  EXPECT_EQ(PlusByType(Col("a", kNum), Col("b", kInt)).sql, "tsql_dec_add(a, b, 20, 6)");
  EXPECT_EQ(PlusByType(Col("a", SqlType::Unknown()), Col("b", kInt)).sql, "tsql_add(a, b)");
}

TEST(ArithmeticRewrite, DecimalsAreExactAndIntegersKeepTheirDivision) {
  Typed d = Arithmetic("/", Col("a", SqlType::Numeric(10, 2)), Col("2", kInt));
  EXPECT_EQ(d.sql, "tsql_dec_div(a, 2, 21, 13)");
  EXPECT_EQ(d.type.ToString(), "numeric(21,13)");
  EXPECT_EQ(Arithmetic("*", Col("a", kInt), Col("b", kInt)).sql, "tsql_imul(a, b, 4)");
  EXPECT_EQ(Arithmetic("/", Col("a", kInt), Col("b", kInt)).sql, "tsql_idiv(a, b, 4)");
  EXPECT_EQ(Arithmetic("/", Col("a", SqlType::BigInt()), Col("b", kInt)).sql, "tsql_idiv(a, b, 8)");
  EXPECT_EQ(Arithmetic("*", Col("a", SqlType::Float()), Col("b", kInt)).sql, "tsql_fcheck(a * CAST(b AS REAL))");
}

TEST(ComparisonRewrite, UsesTheCollationAndExactDecimals) {
  EXPECT_EQ(Comparison("=", Col("a", kText), Col("b", kText)), "(a COLLATE TSQL = b)");
  EXPECT_EQ(Comparison("<", Col("a", kNum), Col("b", kInt)), "(tsql_dec_cmp(a, b) < 0)");
  EXPECT_EQ(Comparison("=", Col("a", kInt), Col("b", kInt)), "(a = b)");  // nothing to rewrite
  Typed literal = Literal(Value::OfText("20240101"), SqlType::VarChar(8));
  EXPECT_EQ(Comparison(">=", Col("d", SqlType::DateTime()), literal), "(d >= '2024-01-01 00:00:00.000')");
}

TEST(IsNullRewrite, ConvertsTheDefaultToTheFirstArgumentsType) {
  Typed empty = Literal(Value::OfText(""), SqlType::VarChar(1));
  EXPECT_EQ(IsNullCall(Col("n", kInt), empty).sql, "COALESCE(n, 0)");
  EXPECT_EQ(IsNullCall(Col("n", kInt), empty).type.ToString(), "int");
  EXPECT_EQ(IsNullCall(Col("t", kText), empty).sql, "COALESCE(t, '')");  // same kind: unchanged
  Typed nullFirst = IsNullCall(Typed{"NULL", SqlType::Null(), Value::Null()}, Col("d", SqlType::DateTime()));
  EXPECT_EQ(nullFirst.sql, "d");
}

TEST(ConvertToRewrite, FoldsConstantsAndLeavesSameKindsAlone) {
  EXPECT_EQ(ConvertTo(Col("a", kInt), SqlType::BigInt()).sql, "a");
  EXPECT_EQ(ConvertTo(Col("a", kText), SqlType::Int()).sql, "tsql_cast(a, 'nvarchar(10)', 'int', NULL)");
  Typed guid = Literal(Value::OfText("{00112233-4455-6677-8899-AABBCCDDEEFF}"), SqlType::NVarChar(38));
  EXPECT_EQ(ConvertTo(guid, SqlType::Guid()).sql, "X'33221100554477668899AABBCCDDEEFF'");
  // A constant that does not convert fails only when evaluated, as in SQL Server.
  EXPECT_EQ(ConvertTo(Literal(Value::OfText("A1"), SqlType::VarChar(2)), kInt).sql, "tsql_cast('A1', 'varchar(2)', 'int', NULL)");
}

TEST(ScalarSubqueryRewrite, GuardsAgainstSecondRows) {
  EXPECT_EQ(ScalarSubquery("SELECT x AS \"__v\" FROM t", false), "(SELECT tsql_scalar(\"__v\") FROM (SELECT x AS \"__v\" FROM t))");
  EXPECT_EQ(ScalarSubquery("SELECT max(x) FROM t", true), "(SELECT max(x) FROM t)");  // one row by construction
}

TEST(TopToLimitRewrite, LimitsAndWrapsUnionBranches) {
  EXPECT_EQ(TopToLimit("SELECT a FROM t", "", false), "SELECT a FROM t");  // no TOP: unchanged
  EXPECT_EQ(TopToLimit("SELECT a FROM t", "1", false), "SELECT a FROM t LIMIT 1");
  EXPECT_EQ(TopToLimit("SELECT a FROM t", "1", true), "SELECT * FROM (SELECT a FROM t LIMIT 1)");
}

TEST(Tokenizer, KeepsPlacesAcrossCrLinesAndQuotes) {
  auto t = Tokenize("SELECT N'it''s'\r[a]]b]..#T\r\n  @x @@ROWCOUNT 0x0A -- c\r/* a /* b */ */1.5e3");
  ASSERT_GE(t.size(), 9u);
  EXPECT_EQ(t[1].kind, TokenKind::String);
  EXPECT_TRUE(t[1].unicode);
  EXPECT_EQ(t[1].text, "it's");
  EXPECT_EQ(t[2].kind, TokenKind::QuotedName);
  EXPECT_EQ(t[2].text, "a]b");
  EXPECT_EQ(t[2].line, 2);
  EXPECT_EQ(t[5].text, "#T");
  EXPECT_EQ(t[6].kind, TokenKind::Variable);
  EXPECT_EQ(t[6].line, 3);
  EXPECT_EQ(t[6].column, 3);
  EXPECT_EQ(t[7].kind, TokenKind::SysVariable);
  EXPECT_EQ(t[8].kind, TokenKind::Binary);
  EXPECT_EQ(t[9].text, "1.5e3");
  EXPECT_EQ(t[9].line, 4);
  EXPECT_THROW(Tokenize("SELECT 'open"), SyntaxError);
}

// The batch cache finds a text by a scan that builds no tokens: it must give the
// shape and literal texts the tokens give, and fail exactly where they throw.
TEST(Tokenizer, CacheScanAgreesWithTheTokens) {
  const char* const texts[] = {
      "SELECT N'it''s', 'a''''b', '''' FROM [x]]y] WHERE \"q\"\"n\" = 0x0aF -- note\r\n",
      "SELECT 'line\r\nbreak', N'\xC4\x8C" "epice', 1.5e3, 2E-1, 3e, .5, 1..2 /* a /* nested */ c */ + @x - @@ROWCOUNT",
      "UPDATE T SET a = 1 WHERE b <> 2 AND c != 3 AND d >= -4.25 AND e::f",
      "SELECT x FROM #T\rSELECT ''",
      "",
      "SELECT 'open",
      "SELECT 'ends with a doubled quote''",
      "SELECT [open",
      "/* open comment",
      "SELECT ?",
  };
  for (const char* raw : texts) {
    const std::string text = raw;  // the scan's views point into it
    std::vector<Token> tokens;
    bool tokenized = true;
    try {
      tokens = Tokenize(text);
    } catch (const SyntaxError&) {
      tokenized = false;
    }
    ScannedBatch scanned;
    ASSERT_EQ(ScanBatch(text, scanned), tokenized) << text;
    if (!tokenized) continue;
    EXPECT_EQ(scanned.shape, ShapeOf(text, tokens)) << text;
    std::vector<std::string> literals;
    for (const auto& t : tokens)
      if (t.literal >= 0) literals.push_back(t.text);
    EXPECT_EQ(std::vector<std::string>(scanned.literals.begin(), scanned.literals.end()), literals) << text;
  }
}

// A text is matched against a known shape instead of being scanned: the match
// must hold exactly where the scan gives that shape, with the same literals.
TEST(Tokenizer, ShapeMatchAgreesWithTheScan) {
  struct Case {
    const char* known;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"SELECT * FROM T WHERE ID = 12 AND N = 'ab'", "SELECT * FROM T WHERE ID = 345 AND N = 'x''y'", true},
      {"SELECT * FROM T WHERE ID = 12", "SELECT * FROM T WHERE ID = 12.5e3", true},
      {"SELECT * FROM T WHERE ID = 12", "SELECT * FROM T WHERE ID = 0x12", false},
      {"SELECT 'a' + N'b'", "SELECT 'c' + n'd'", true},
      {"SELECT 'a' + N'b'", "SELECT N'c' + 'd'", false},
      // a word ends at a dot, not at a digit: "t5" is one word
      {"SELECT t.5", "SELECT t.25", true},
      {"SELECT t.5", "SELECT t5", false},
      {"SELECT 1 e", "SELECT 1e", false},
      {"SELECT 1", "SELECT 1 ", false},
      {"SELECT 1", "SELECT 1e+x", false},
      {"SELECT 'a'x", "SELECT 'b'x", true},
      {"SELECT 'a'", "SELECT 'a", false},
      {"SELECT @v1 + 2 -- 3\n", "SELECT @v1 + 30 -- 3\n", true},
      {"SELECT @v1 + 2", "SELECT @v + 2", false},
      {"", "", true},
  };
  for (const auto& c : cases) {
    const std::string known = c.known, text = c.text;
    ScannedBatch k, scanned, matched;
    ASSERT_TRUE(ScanBatch(known, k)) << known;
    ASSERT_TRUE(ShapeMarksOnlyLiterals(k.shape, k.literals.size())) << known;
    const bool scans = ScanBatch(text, scanned);
    ASSERT_EQ(scans && scanned.shape == k.shape, c.match) << text;
    ASSERT_EQ(MatchShape(text, k.shape, matched), c.match) << text;
    if (c.match) {
      EXPECT_EQ(matched.literals, scanned.literals) << text;
    }
  }
  // A mark byte inside a comment is not a literal's: such a shape is never matched against.
  const std::string commented = "SELECT 1 /* \x01" "c_ */";
  ScannedBatch scanned;
  ASSERT_TRUE(ScanBatch(commented, scanned));
  EXPECT_FALSE(ShapeMarksOnlyLiterals(scanned.shape, scanned.literals.size()));
}

}  // namespace
}  // namespace tsql::detail
