// Amounts of demo documents as the ERP computes them: line amounts before and
// after discount, VAT per line, one VAT summary row per rate, document totals
// with the rounding of CZK totals to whole crowns. All exact (Decimal).
#pragma once

#include <optional>
#include <vector>

#include "host/Decimal.h"

namespace simhost::demo {

// What a line contributes: quantity, unit price before discount in the
// document currency, discount in percent and VAT rate (none = outside VAT).
struct LinePricing {
  Decimal quantity;
  Decimal unitPrice;
  Decimal discountPercent;
  std::optional<Decimal> vatRate;
};

struct LineAmounts {
  Decimal unitPriceKc;              // JCbezDaniKc
  Decimal unitPriceAfterDiscount;   // JCbezDaniValPoS
  Decimal unitPriceWithVat;         // JCsDPHVal
  Decimal net;                      // CCbezDaniVal
  Decimal netAfterDiscount;         // CCbezDaniValPoS
  Decimal vat;                      // VAT of the line, document currency
  Decimal grossAfterDiscount;       // CCsDPHValPoS
  Decimal netKc;                    // CCbezDaniKc
  Decimal netAfterDiscountKc;       // CCbezDaniKcPoS
  Decimal vatKc;
  Decimal grossAfterDiscountKc;     // CCsDPHKcPoS
};

// One TabOZSumaceCen row.
struct VatSummary {
  std::optional<Decimal> vatRate;
  Decimal net, vat, gross;           // document currency (…ValOZ)
  Decimal netKc, vatKc, grossKc;     // CZK (…OZ)
  Decimal discountNet;               // SlevaCastkaBezDPH
  Decimal discountGross;             // SlevaCastkaSDPHVal
  Decimal discountPercent;           // SlevaProcentni
};

struct DocumentAmounts {
  std::vector<LineAmounts> lines;
  std::vector<VatSummary> summaries;  // in order of first appearance, empty rates left out
  Decimal sumNet, sumGross, rounding, sumAfterRounding;          // document currency
  Decimal sumNetKc, sumGrossKc, roundingKc, sumAfterRoundingKc;  // CZK
  std::optional<Decimal> mainVatRate;  // the rate carrying the largest net amount
};

// rateKc: CZK for one unit of the currency (Kurz / JednotkaMeny); 1 for CZK.
LineAmounts ComputeLine(const LinePricing& line, const Decimal& rateKc);

// roundToWholeCrowns: the total of a CZK document is rounded to whole crowns.
DocumentAmounts ComputeDocument(const std::vector<LinePricing>& lines, const Decimal& rateKc,
                                bool roundToWholeCrowns);

}  // namespace simhost::demo
