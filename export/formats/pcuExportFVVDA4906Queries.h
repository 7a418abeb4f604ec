// Query texts of the VDA 4906 invoice file: the document row (parties, totals,
// currency, plant, delivery note) and the item rows (goods and text items).
#pragma once

#include <string>

namespace vda4906 {

// The issued invoice or credit note with this ID (no row for other kinds).
std::string DocumentQuery(int idDoklad);
// The items of the document; oznacZboziZdroj picks the customer's part number
// of goods items, odbIdentifikator is the buyer's organisation number.
std::string ItemQuery(int idDoklad, int oznacZboziZdroj, long long odbIdentifikator);

}  // namespace vda4906
