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
