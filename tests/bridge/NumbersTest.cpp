// Numbers at the edges of their types: each batch gives SQL Server's value or
// SQL Server's error (number and text), never a wrapped-around number, a signal
// or a runaway allocation.
#include <string>

#include "BridgeFixture.h"

namespace {

struct NumberCase {
  const char* name;
  const char* batch;
  int error;             // 0: the batch succeeds with `expected` as its one value
  const char* expected;  // value as text, or the error message
};

std::string Render(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Null: return "NULL";
    case Variant::Kind::Decimal: return v.asDecimal().toString();
    default: return v.asText();
  }
}

class NumbersTest : public BridgeTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumbersTest, GivesSqlServersValueOrError) {
  const NumberCase& c = GetParam();
  auto r = session.Execute(c.batch);
  if (c.error == 0) {
    ASSERT_TRUE(r.ok()) << c.batch << "\n-> " << r.errors[0].number << " " << r.errors[0].message;
    ASSERT_TRUE(r.lastResult && r.lastResult->rows.size() == 1) << c.batch;
    EXPECT_EQ(Render(r.lastResult->rows[0][0]), c.expected) << c.batch;
  } else {
    ASSERT_FALSE(r.ok()) << c.batch << " gave " << (r.lastResult && !r.lastResult->rows.empty() ? Render(r.lastResult->rows[0][0]) : "");
    EXPECT_EQ(r.errors[0].number, c.error) << c.batch;
    EXPECT_EQ(r.errors[0].message, c.expected) << c.batch;
  }
}

constexpr const char* kIntOverflow = "Arithmetic overflow error converting expression to data type int.";
constexpr const char* kBigintOverflow = "Arithmetic overflow error converting expression to data type bigint.";
constexpr const char* kNumericOverflow = "Arithmetic overflow error converting expression to data type numeric.";

const NumberCase kCases[] = {
    // integers keep their type; leaving it is error 8115
    {"IntPlusOneOverflows", "SELECT 2147483647+1", 8115, kIntOverflow},
    {"IntMinusOverflows", "SELECT -2147483647 - 2", 8115, kIntOverflow},
    {"IntTimesOverflows", "SELECT 65536 * 65536", 8115, kIntOverflow},
    {"IntVariableOverflows", "DECLARE @i INT = 2147483647\rSET @i = @i + 1\rSELECT @i", 8115, kIntOverflow},
    {"IntNegationOfMinimumOverflows", "DECLARE @i INT = -2147483648\rSELECT -@i", 8115, kIntOverflow},
    {"IntAbsOfMinimumOverflows", "DECLARE @i INT = -2147483648\rSELECT ABS(@i)", 8115, kIntOverflow},
    {"IntMinimumDividedByMinusOneOverflows", "DECLARE @i INT = -2147483648\rSELECT @i / -1", 8115, kIntOverflow},
    {"IntSumOverflows", "SELECT SUM(x) FROM (SELECT 2147483647 AS x UNION ALL SELECT 1) t", 8115, kIntOverflow},
    {"IntLimitsStillWork", "SELECT 2147483646 + 1", 0, "2147483647"},
    {"TinyintStaysTinyint", "SELECT CAST(200 AS TINYINT) + CAST(100 AS TINYINT)", 8115,
     "Arithmetic overflow error converting expression to data type tinyint."},
    {"BigintPlusOverflows", "SELECT CAST(9223372036854775807 AS BIGINT) + 1", 8115, kBigintOverflow},
    {"BigintMinimumDividedByMinusOne", "SELECT CAST(-9223372036854775808 AS BIGINT) / -1", 8115, kBigintOverflow},
    {"BigintMinimumModuloMinusOne", "SELECT CAST(-9223372036854775808 AS BIGINT) % -1", 8115, kBigintOverflow},
    {"BigintSumOverflows", "SELECT SUM(x) FROM (SELECT CAST(9223372036854775807 AS BIGINT) AS x UNION ALL SELECT 1) t",
     8115, kBigintOverflow},
    {"BigintMinimumIsReachable", "SELECT CAST(-9223372036854775808 AS BIGINT)", 0, "-9223372036854775808"},
    {"ModuloKeepsTheDividendsSign", "SELECT -7 % 3", 0, "-1"},
    // literals beyond int are NUMERIC of their digits, as in SQL Server
    {"LiteralBeyondIntIsNumeric", "SELECT 2147483648 + 1", 0, "2147483649"},
    {"LiteralMinimumIntIsNumeric", "SELECT -2147483648", 0, "-2147483648"},
    {"NumberOfMoreThan38Digits", "SELECT 123456789012345678901234567890123456789", 1007,
     "The number '123456789012345678901234567890123456789' is out of the range for numeric representation (maximum "
     "precision 38)."},
    // NUMERIC beyond its precision
    {"CastFloatBeyondNumeric38", "SELECT CAST(1e39 AS NUMERIC(38,0))", 8115,
     "Arithmetic overflow error converting float to data type numeric."},
    {"CastNumericBeyondPrecision", "SELECT CAST(100.5 AS NUMERIC(4,2))", 8115,
     "Arithmetic overflow error converting numeric to data type numeric."},
    {"CastIntBeyondPrecision", "SELECT CAST(12345 AS NUMERIC(4,0))", 8115,
     "Arithmetic overflow error converting int to data type numeric."},
    {"AssignmentBeyondPrecision", "DECLARE @d DECIMAL(4,2)\rSET @d = 100.00\rSELECT @d", 8115,
     "Arithmetic overflow error converting numeric to data type numeric."},
    {"AssignmentRoundsExtraDecimals", "DECLARE @d DECIMAL(4,2)\rSET @d = 98.4584\rSELECT @d", 0, "98.46"},
    {"NumericSumBeyond38Digits",
     "DECLARE @b DECIMAL(38,0) = 99999999999999999999999999999999999999\rSELECT @b + 1", 8115, kNumericOverflow},
    {"NumericProductBeyond38Digits",
     "DECLARE @b DECIMAL(38,0) = 99999999999999999999999999999999999999\rSELECT @b * @b", 8115, kNumericOverflow},
    {"NumericQuotientBeyondItsType", "DECLARE @b DECIMAL(38,0) = 10000000000000000000000000000000000000\rSELECT @b / 1",
     8115, kNumericOverflow},
    {"NumericToShortTextOverflows", "DECLARE @d DECIMAL(5,3) = 99.999\rSELECT CAST(@d AS VARCHAR(5))", 8115,
     "Arithmetic overflow error converting numeric to data type varchar."},
    {"IntToShortVarcharIsStar", "SELECT CAST(123 AS VARCHAR(2))", 0, "*"},
    {"TextBeyondIntOverflowsTheColumn", "SELECT CAST('99999999999' AS INT)", 248,
     "The conversion of the varchar value '99999999999' overflowed an int column."},
    // floating point
    {"LargestFloatLiteral", "SELECT 1e308", 0, "1e+308"},
    {"FloatLiteralBeyondRange", "SELECT 1e309", 168,
     "The floating point value '1e309' is out of the range of computer representation (8 bytes)."},
    {"FloatProductBeyondRange", "SELECT 1e308 * 10", 8115,
     "Arithmetic overflow error converting expression to data type float."},
    {"FloatBeyondBigintDoesNotConvert", "SELECT CAST(1e300 AS BIGINT)", 8115, kBigintOverflow},
    // ROUND keeps the type of its value
    {"RoundFarLeftIsZero", "SELECT ROUND(123.45, -100)", 0, "0.00"},
    {"RoundLeftOfThePoint", "SELECT ROUND(748.58, -2)", 0, "700.00"},
    {"RoundBeyondThePrecisionOverflows", "SELECT ROUND(748.58, -3)", 8115, kNumericOverflow},
    {"RoundWiderTypeHoldsTheCarry", "SELECT ROUND(CAST(748.58 AS DECIMAL(6,2)), -3)", 0, "1000.00"},
    {"RoundManyDecimalsChangesNothing", "SELECT ROUND(1.25, 2147483647)", 0, "1.25"},
    {"RoundTruncates", "SELECT ROUND(-1.259, 2, 1)", 0, "-1.250"},
    {"RoundIntegerLeftOfThePoint", "SELECT ROUND(155, -1)", 0, "160"},
    {"RoundIntegerBeyondItsType", "SELECT ROUND(2147483647, -1)", 8115, kIntOverflow},
    {"RoundFloatFarLeft", "SELECT ROUND(CAST(123.45 AS FLOAT), -400)", 0, "0"},
    // text functions stop where SQL Server stops
    {"ReplicateNonMaxCutsAt8000Bytes", "SELECT LEN(REPLICATE(N'ab', 2147483647))", 0, "4000"},
    {"ReplicateVarcharCutsAt8000", "SELECT LEN(REPLICATE('abc', 5000))", 0, "8000"},
    {"ReplicateNegativeIsNull", "SELECT REPLICATE(N'ab', -1)", 0, "NULL"},
    {"ReplicateMaxBeyondLobSize", "SELECT LEN(REPLICATE(CAST(N'ab' AS NVARCHAR(MAX)), 2147483647))", 7119,
     "Attempting to grow LOB beyond maximum allowed size of 2147483647 bytes."},
    {"ReplicateMaxGrowsPast8000", "SELECT LEN(REPLICATE(CAST('ab' AS VARCHAR(MAX)), 5000))", 0, "10000"},
    {"SpaceStopsAt8000", "SELECT DATALENGTH(SPACE(2147483647))", 0, "8000"},
    {"SpaceNegativeIsNull", "SELECT SPACE(-1)", 0, "NULL"},
    {"ReplaceNonMaxCutsAt8000Bytes", "SELECT LEN(REPLACE(REPLICATE(N'a', 3000), N'a', N'xy'))", 0, "4000"},
    {"CharOutsideItsRangeIsNull", "SELECT CHAR(300)", 0, "NULL"},
    {"SubstringFarOutside", "SELECT SUBSTRING(N'abc', 9223372036854775807, 9223372036854775807)", 0, ""},
    // dates
    {"DateaddBeyondYear9999", "SELECT DATEADD(year, 10000, GETDATE())", 517,
     "Adding a value to a 'datetime' column caused an overflow."},
    {"DateaddBeforeYear1753", "SELECT DATEADD(month, -2147483647, GETDATE())", 517,
     "Adding a value to a 'datetime' column caused an overflow."},
    {"DatediffBeyondInt", "SELECT DATEDIFF(millisecond, '19000101', '20260101')", 535,
     "The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is "
     "too large. Try to use datediff with a less precise datepart."},
};

INSTANTIATE_TEST_SUITE_P(Bridge, NumbersTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// An overflow fails its statement only; the batch goes on, as in SQL Server.
TEST_F(BridgeTest, OverflowFailsTheStatementAndTheBatchGoesOn) {
  auto r = session.Execute("DECLARE @i INT = 2147483647\rSET @i = @i + 1\rSELECT @i, @@ERROR");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 8115);
  ASSERT_TRUE(r.lastResult && r.lastResult->rows.size() == 1);
  EXPECT_EQ(r.lastResult->rows[0][0].asText(), "2147483647");
}

}  // namespace
