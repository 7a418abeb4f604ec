// Line, VAT-summary and document amounts of the demo documents.

#include "simhost/demo/DemoTotals.h"

namespace simhost::demo {
namespace {

const Decimal kHundred(100);

// Multiplies by 0.01 instead of dividing and leaves the rounding to the caller.
Decimal PercentOf(const Decimal& amount, const Decimal& percent) {
  return amount * percent * Decimal::fromParts(1, 2);
}

// A missing rate matches only another missing one, so lines outside VAT never join the 0 % row.
bool SameRate(const std::optional<Decimal>& a, const std::optional<Decimal>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

}  // namespace

// For 3 pieces at 86.50, 10 % discount and 21 % VAT, net is 259.50, after discount 233.55, VAT
// 49.05 and gross 282.60.
LineAmounts ComputeLine(const LinePricing& line, const Decimal& rateKc) {
  const Decimal rate = line.vatRate.value_or(Decimal(0));
  const Decimal keep = kHundred - line.discountPercent;
  LineAmounts a;
  a.unitPriceKc = (line.unitPrice * rateKc).round(6);
  a.unitPriceAfterDiscount = PercentOf(line.unitPrice, keep).round(6);
  a.unitPriceWithVat = PercentOf(line.unitPrice, kHundred + rate).round(6);
  a.net = (line.quantity * line.unitPrice).round(2);
  a.netAfterDiscount = PercentOf(a.net, keep).round(2);
  a.vat = PercentOf(a.netAfterDiscount, rate).round(2);
  a.grossAfterDiscount = a.netAfterDiscount + a.vat;
  a.netKc = (a.net * rateKc).round(2);
  a.netAfterDiscountKc = (a.netAfterDiscount * rateKc).round(2);
  // Computed from the crown base, not converted. At a rate of 25 the example gives 5838.75 and VAT
  // 1226.14, whereas 49.05 * 25 would be 1226.25.
  a.vatKc = PercentOf(a.netAfterDiscountKc, rate).round(2);
  a.grossAfterDiscountKc = a.netAfterDiscountKc + a.vatKc;
  return a;
}

// Adds up line amounts that are already rounded, so totals and VAT rows agree with the printed
// lines.
DocumentAmounts ComputeDocument(const std::vector<LinePricing>& lines, const Decimal& rateKc,
                                bool roundToWholeCrowns) {
  DocumentAmounts d;
  std::vector<Decimal> netBeforeDiscount;  // per summary row
  for (const LinePricing& line : lines) {
    LineAmounts a = ComputeLine(line, rateKc);
    d.sumNet += a.netAfterDiscount;
    d.sumGross += a.grossAfterDiscount;
    d.sumNetKc += a.netAfterDiscountKc;
    d.sumGrossKc += a.grossAfterDiscountKc;

    // Valid for this line only, since a later push_back may move the rows.
    VatSummary* s = nullptr;
    for (VatSummary& existing : d.summaries)
      if (SameRate(existing.vatRate, line.vatRate)) s = &existing;
    if (!s) {
      d.summaries.push_back(VatSummary{});
      s = &d.summaries.back();
      s->vatRate = line.vatRate;
      netBeforeDiscount.push_back(Decimal(0));
    }
    const Decimal discount = a.net - a.netAfterDiscount;
    s->net += a.netAfterDiscount;
    s->vat += a.vat;
    s->gross += a.grossAfterDiscount;
    s->netKc += a.netAfterDiscountKc;
    s->vatKc += a.vatKc;
    s->grossKc += a.grossAfterDiscountKc;
    s->discountNet += discount;
    s->discountGross += PercentOf(discount, kHundred + line.vatRate.value_or(Decimal(0))).round(2);
    // The pointer's offset is the row index; both vectors grow together.
    netBeforeDiscount[static_cast<size_t>(s - d.summaries.data())] += a.net;
    d.lines.push_back(a);
  }

  std::vector<VatSummary> kept;
  for (size_t i = 0; i < d.summaries.size(); ++i) {
    VatSummary& s = d.summaries[i];
    const Decimal& before = netBeforeDiscount[i];
    // The effective discount of the whole row; a zero base would otherwise divide by zero.
    s.discountPercent = before.isZero() ? Decimal(0) : Decimal::divide(s.discountNet * kHundred, before, 2);
    // a rate whose lines carry no amount (pure text lines) gets no summary row
    if (!s.net.isZero() || !s.vat.isZero() || !s.discountNet.isZero()) kept.push_back(s);
  }
  d.summaries = kept;

  // The difference is kept with its sign: 282.60 becomes 283 with a rounding of 0.40.
  if (roundToWholeCrowns) {
    d.sumAfterRounding = d.sumGross.round(0);
    d.rounding = d.sumAfterRounding - d.sumGross;
    d.sumAfterRoundingKc = d.sumGrossKc.round(0);
    d.roundingKc = d.sumAfterRoundingKc - d.sumGrossKc;
  } else {
    d.sumAfterRounding = d.sumGross;
    d.sumAfterRoundingKc = d.sumGrossKc;
  }

  // Starting at -1 lets a row with zero net count. On a tie the earlier row stays, and rows
  // without a rate are skipped.
  Decimal largest(-1);
  for (const VatSummary& s : d.summaries)
    if (s.vatRate && s.net > largest) {
      largest = s.net;
      d.mainVatRate = s.vatRate;
    }
  return d;
}

}  // namespace simhost::demo
