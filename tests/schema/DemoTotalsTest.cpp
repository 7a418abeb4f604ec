// Amounts of the demo documents: line rounding, VAT summaries per rate, the
// rounding of CZK totals to whole crowns, CZK equivalents of EUR documents.

#include <gtest/gtest.h>

#include "simhost/demo/DemoTotals.h"

using simhost::demo::ComputeDocument;
using simhost::demo::ComputeLine;
using simhost::demo::LinePricing;

namespace {

// Checks the demo's arithmetic on its own, without a database, by comparing computed amounts with
// ones worked out by hand. Single lines go through a table of cases into ComputeLine; whole
// documents go into ComputeDocument, which adds summaries per rate, rounding and crown
// equivalents. Amounts are written as text and parsed into Decimal here, so that no binary
// fraction blurs a cent; malformed text throws and fails the test.
Decimal D(const char* text) { return Decimal::parseOrThrow(text); }

// The rows below fill the fields by position, so a new field has to be added to each row in the
// same place.
struct LineCase {
  // Becomes part of the test's name, where GoogleTest allows only letters, digits and underscores,
  // and has to be unique.
  const char* name;
  const char* quantity;
  const char* price;
  const char* discount;
  // Empty means no VAT rate at all, which is not the same as a rate of 0.
  std::optional<int> rate;
  // Crowns per unit of the document's currency, 1 for a crown document.
  const char* rateKc;
  const char* net;
  const char* netAfterDiscount;
  const char* vat;
  // The gross after the discount: 4917.32 + 1032.64 = 5949.96.
  const char* gross;
  const char* netAfterDiscountKc;
  const char* vatKc;
};

// First case: 35.5 × 142.80 = 5069.40, less 3 % is 4917.318 and so 4917.32, whose 21 % is
// 1032.6372 and so 1032.64. The half-cent case shows that later steps start from rounded amounts:
// 0.125 becomes 0.13, its VAT 0.03, the gross 0.16, whereas 0.125 × 1.21 would give 0.15.
const LineCase kLines[] = {
    {"discount_then_vat", "35.5", "142.80", "3", 21, "1", "5069.40", "4917.32", "1032.64", "5949.96", "4917.32",
     "1032.64"},
    {"half_cent_rounds_away_from_zero", "1", "0.125", "0", 21, "1", "0.13", "0.13", "0.03", "0.16", "0.13", "0.03"},
    {"euro_line_in_crowns", "64", "49.55", "0", 0, "25.125", "3171.20", "3171.20", "0.00", "3171.20", "79676.40",
     "0.00"},
    {"euro_line_with_vat_in_crowns", "30", "49.50", "0", 21, "25.14", "1485.00", "1485.00", "311.85", "1796.85",
     "37332.90", "7839.91"},
    {"no_vat_rate", "1250", "4.20", "0", std::nullopt, "1", "5250.00", "5250.00", "0.00", "5250.00", "5250.00", "0.00"},
};

class DemoLineAmounts : public testing::TestWithParam<LineCase> {};

TEST_P(DemoLineAmounts, RoundsEachAmountToCents) {
  const LineCase& c = GetParam();
  std::optional<Decimal> rate;
  if (c.rate) rate = Decimal(*c.rate);
  const auto a = ComputeLine({D(c.quantity), D(c.price), D(c.discount), rate}, D(c.rateKc));
  EXPECT_EQ(a.net, D(c.net));
  EXPECT_EQ(a.netAfterDiscount, D(c.netAfterDiscount));
  EXPECT_EQ(a.vat, D(c.vat));
  EXPECT_EQ(a.grossAfterDiscount, D(c.gross));
  EXPECT_EQ(a.netAfterDiscountKc, D(c.netAfterDiscountKc));
  EXPECT_EQ(a.vatKc, D(c.vatKc));
}

INSTANTIATE_TEST_SUITE_P(Cases, DemoLineAmounts, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST(DemoDocumentAmounts, SummarisesPerRateAndRoundsCrownTotal) {
  const std::vector<LinePricing> lines = {
      {D("2"), D("100.00"), D("0"), Decimal(21)},
      {D("1"), D("50.00"), D("0"), Decimal(12)},
      {D("3"), D("10.00"), D("10"), Decimal(21)},
      {D("1"), D("150.00"), D("0"), std::nullopt},
      {D("0"), D("0"), D("0"), Decimal(0)},  // a pure text line
  };
  // The last argument turns on rounding to whole crowns.
  const auto d = ComputeDocument(lines, Decimal(1), true);

  ASSERT_EQ(d.summaries.size(), 3u);  // the zero rate carries nothing and gets no row
  EXPECT_EQ(*d.summaries[0].vatRate, Decimal(21));
  // 200.00 + 27.00; the third line is 30.00 less 10 %.
  EXPECT_EQ(d.summaries[0].net, D("227.00"));
  EXPECT_EQ(d.summaries[0].vat, D("47.67"));
  EXPECT_EQ(d.summaries[0].discountNet, D("3.00"));
  EXPECT_EQ(d.summaries[0].discountGross, D("3.63"));
  // 3.00 of the 230.00 before the discount is 1.304 %, kept to two decimals.
  EXPECT_EQ(d.summaries[0].discountPercent, D("1.30"));
  EXPECT_EQ(*d.summaries[1].vatRate, Decimal(12));
  EXPECT_EQ(d.summaries[1].vat, D("6.00"));
  EXPECT_FALSE(d.summaries[2].vatRate.has_value());
  EXPECT_EQ(d.summaries[2].net, D("150.00"));

  EXPECT_EQ(d.sumNet, D("427.00"));
  // 427.00 net plus VAT of 47.67 and 6.00. The nearest whole crown is 481, hence the rounding of
  // 0.33.
  EXPECT_EQ(d.sumGross, D("480.67"));
  EXPECT_EQ(d.rounding, D("0.33"));
  EXPECT_EQ(d.sumAfterRounding, D("481"));
  EXPECT_EQ(d.sumAfterRoundingKc, D("481"));
  ASSERT_TRUE(d.mainVatRate.has_value());
  EXPECT_EQ(*d.mainVatRate, Decimal(21));
}

TEST(DemoDocumentAmounts, EuroTotalIsNotRoundedAndCarriesCrowns) {
  const std::vector<LinePricing> lines = {
      {D("420"), D("5.71"), D("0"), Decimal(0)},
      {D("64"), D("49.55"), D("0"), Decimal(0)},
  };
  const auto d = ComputeDocument(lines, D("25.125"), false);
  EXPECT_EQ(d.sumGross, D("5569.40"));
  EXPECT_EQ(d.sumAfterRounding, D("5569.40"));
  EXPECT_TRUE(d.rounding.isZero());
  // The first line is 2398.20 × 25.125 = 60254.775, and its half cent rounds up.
  EXPECT_EQ(d.sumNetKc, D("139931.18"));  // 60254.78 + 79676.40
  // Unlike the empty text line above, the zero rate has amounts here and so gets its row.
  ASSERT_EQ(d.summaries.size(), 1u);
  EXPECT_EQ(*d.mainVatRate, Decimal(0));
}

}  // namespace
