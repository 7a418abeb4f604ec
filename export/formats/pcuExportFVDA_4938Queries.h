// Query texts of the VDA 4938 invoice interchange: the document row with the
// parties, bank, currency and the three VAT groups, and the item rows (goods
// and text items joined by UNION ALL).
#pragma once

#include <string>

namespace vda4938 {

// The issued invoice or credit note with this ID (no row for other kinds).
std::string DocumentQuery(int idDoklad);
// The items of the document. oznacZboziZdroj picks the article number of goods
// items; odbIdentifikator is the buyer's organisation number (customer
// designations); withFtxTxt adds the item note column used for FTX+TXD.
std::string ItemQuery(int idDoklad, int oznacZboziZdroj, long long odbIdentifikator, bool withFtxTxt);

}  // namespace vda4938
