// Exact decimals and the VARIANT round trip of host values.
#include <gtest/gtest.h>

#include "host/Decimal.h"
#include "host/Text.h"
#include "host/Variant.h"

namespace {

struct RoundCase {
  const char* value;
  int places;
  const char* expected;
};

TEST(Decimal, RoundsHalfAwayFromZero) {
  const RoundCase cases[] = {
      {"2.675", 2, "2.68"}, {"-2.5", 0, "-3"},   {"2.5", 0, "3"},        {"1.005", 2, "1.01"},
      {"-0.004", 2, "0.00"}, {"12.3", 3, "12.300"}, {"0.125", 2, "0.13"}, {"-1.115", 2, "-1.12"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Decimal::parseOrThrow(c.value).toFixed(c.places), c.expected) << c.value << " to " << c.places;
}

TEST(Decimal, TruncatesTowardsZeroAndMultipliesExactly) {
  EXPECT_EQ((Decimal::parseOrThrow("1234.567") * Decimal(100)).truncate(0).toString(), "123456");
  EXPECT_EQ((Decimal::parseOrThrow("-12.349") * Decimal(100)).truncate(0).toString(), "-1234");
  EXPECT_EQ(Decimal::divide(Decimal(1), Decimal(3), 4).toString(), "0.3333");
  EXPECT_EQ((Decimal(0) * Decimal(-1)).toFixed(2), "0.00");
}

TEST(Decimal, ParsesAndRejects) {
  EXPECT_EQ(Decimal::parseOrThrow(" -12.340 ").toString(), "-12.340");
  EXPECT_EQ(Decimal::parseOrThrow("1e3").toString(), "1000");
  for (const char* bad : {"", "abc", "1.2.3", "--1", "1e", "."}) EXPECT_FALSE(Decimal::parse(bad)) << bad;
}

// Results the 128-bit mantissa cannot hold are errors, never wrapped-around numbers.
TEST(Decimal, OverflowThrowsInsteadOfWrapping) {
  const Decimal big = Decimal::parseOrThrow("99999999999999999999999999999999999999");  // 38 nines
  EXPECT_THROW(big * big, std::overflow_error);
  EXPECT_THROW(big + big + big, std::overflow_error);
  EXPECT_THROW(big.withScale(2), std::overflow_error);
  EXPECT_THROW(Decimal::fromDouble(1e39), std::overflow_error);
  EXPECT_THROW(Decimal::fromDouble(1e308), std::overflow_error);
  EXPECT_THROW(Decimal::divide(big, Decimal::parseOrThrow("0.001"), 0), std::overflow_error);
  for (const char* outOfRange : {"1e39", "1e38", "-1e38", "10e37", "1e99999", "123456789012345678901234567890123456789",
                                "99999999999999999999999999999999999999.5"})
    EXPECT_FALSE(Decimal::parse(outOfRange)) << outOfRange;
}

// Wide intermediate results that still fit are exact (or rounded in their last decimal).
TEST(Decimal, WideProductsQuotientsAndComparisons) {
  const Decimal third = Decimal::parseOrThrow("0.3333333333333333333333333333");  // 28 decimals
  EXPECT_EQ((third * third).toString(), "0.1111111111111111111111111111");
  EXPECT_EQ((Decimal::parseOrThrow("12345678901234567890.123456") * Decimal::parseOrThrow("1000000.000001")).toString(),
            "12345678901246913569024690.567890123456");
  EXPECT_EQ(Decimal::divide(Decimal::parseOrThrow("1e30"), Decimal(7), 6).toString(),
            "142857142857142857142857142857.142857");
  EXPECT_EQ(Decimal::divide(Decimal(1), Decimal::parseOrThrow("3e30"), 6).toString(), "0.000000");
  EXPECT_EQ(Decimal::divide(Decimal(-2), Decimal(3), 2).toString(), "-0.67");
  EXPECT_LT(Decimal::parseOrThrow("0.00000000000000000000000000000000000001"),
            Decimal::parseOrThrow("99999999999999999999999999999999999999"));
  EXPECT_GT(Decimal::parseOrThrow("-0.00000000000000000000000000000000000001"),
            Decimal::parseOrThrow("-99999999999999999999999999999999999999"));
}

struct RoundDigitsCase {
  const char* value;
  int places;
  bool cut;
  const char* expected;
};

TEST(Decimal, RoundsLeftOfThePoint) {
  const RoundDigitsCase cases[] = {
      {"748.58", -1, false, "750"},  {"748.58", -2, false, "700"}, {"748.58", -3, false, "1000"},
      {"748.58", -4, false, "0"},    {"123.45", -100, false, "0"}, {"-155", -1, false, "-160"},
      {"-155", -1, true, "-150"},    {"123.456", 2, true, "123.45"}, {"5", -2147483647, false, "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Decimal::parseOrThrow(c.value).roundDigits(c.places, c.cut).normalized().toString(), c.expected)
        << c.value << " at " << c.places;
}

TEST(Variant, RoundTripsThroughComVariant) {
  const Variant values[] = {Variant::null(), Variant(true), Variant(std::int64_t{5000000000}),
                            Variant(Decimal::parseOrThrow("-1234.5600")), Variant(std::string("Šťastný 'x'")),
                            Variant(DateTime{2026, 2, 26, 13, 45, 7, 0})};
  for (const auto& v : values) {
    VARIANT com;
    v.toCom(&com);
    Variant back = Variant::fromCom(com);
    VariantClear(&com);
    EXPECT_EQ(back.kind(), v.kind());
    EXPECT_EQ(back.asText(), v.asText());
  }
  VARIANT com;
  Variant(Decimal::parseOrThrow("-1234.5600")).toCom(&com);
  EXPECT_EQ(com.vt, VT_DECIMAL);
  EXPECT_EQ(com.decVal.scale, 4);
  EXPECT_EQ(com.decVal.sign, DECIMAL_NEG);
  EXPECT_EQ(com.decVal.Lo64, 12345600u);
}

TEST(Bstr, CarriesUtf16WithLengthPrefix) {
  Bstr b("Příliš žluťoučký");
  EXPECT_EQ(SysStringLen(b.get()), 16u);
  EXPECT_EQ(b.utf8(), "Příliš žluťoučký");
}

}  // namespace
