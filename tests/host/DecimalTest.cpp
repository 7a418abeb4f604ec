// Exact decimals and the VARIANT round trip of host values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

// Mantissas around the 64-bit limit and up to the 128-bit one, printed with and
// without a point, how many digits each has, and read back.
TEST(Decimal, PrintsEveryMagnitude) {
  const __int128 u64max = static_cast<__int128>(UINT64_MAX);
  const __int128 e19 = static_cast<__int128>(10'000'000'000'000'000'000ULL);
  const __int128 e38 = e19 * e19;
  const __int128 i128max = static_cast<__int128>((~static_cast<unsigned __int128>(0)) >> 1);
  const std::string nines38(38, '9');
  struct Case {
    __int128 mantissa;
    int scale;
    std::string expected;
    int digits;
  };
  const Case cases[] = {
      {0, 0, "0", 0},
      {0, 2, "0.00", 0},
      {9, 0, "9", 1},
      {10, 0, "10", 2},
      {-10, 1, "-1.0", 2},
      {5, 1, "0.5", 1},
      {-5, 3, "-0.005", 1},
      {123, 3, "0.123", 3},
      {u64max, 0, "18446744073709551615", 20},
      {-u64max, 20, "-0.18446744073709551615", 20},
      {u64max + 1, 0, "18446744073709551616", 20},
      {-(u64max + 1), 4, "-1844674407370955.1616", 20},
      {e19, 0, "10000000000000000000", 20},
      {e19, 19, "1.0000000000000000000", 20},
      {e19 * 10 + 7, 0, "100000000000000000007", 21},
      {e19 * e19 / 10 + 5, 0, "10000000000000000000000000000000000005", 38},
      {e38 - 1, 0, nines38, 38},
      {-(e38 - 1), 38, "-0." + nines38, 38},
      {e38, 0, "100000000000000000000000000000000000000", 39},
      {i128max, 0, "170141183460469231731687303715884105727", 39},
      {-i128max, 10, "-17014118346046923173168730371.5884105727", 39},
  };
  for (const auto& c : cases) {
    const Decimal d = Decimal::fromParts(c.mantissa, c.scale);
    EXPECT_EQ(d.toString(), c.expected);
    EXPECT_EQ(d.digitCount(), c.digits) << c.expected;
    // Up to 38 digits the text reads back as the same number, past 64 bits too.
    if (c.digits < 39) {
      EXPECT_EQ(Decimal::parseOrThrow(c.expected).toString(), c.expected);
    }
  }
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
  // Bytes as they are, NUL after them; without bytes, room left to fill.
  BSTR copied = SysAllocStringByteLen(reinterpret_cast<const char*>(u"ab"), 4);
  EXPECT_EQ(SysStringLen(copied), 2u);
  EXPECT_EQ(std::u16string(copied, 3), std::u16string(u"ab\0", 3));
  SysFreeString(copied);
  BSTR room = SysAllocStringByteLen(nullptr, 6);
  EXPECT_EQ(SysStringLen(room), 3u);
  EXPECT_EQ(room[3], u'\0');
  SysFreeString(room);
}

}  // namespace
