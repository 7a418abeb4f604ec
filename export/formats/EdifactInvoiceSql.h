// SQL pieces shared by the invoice exporters' queries: the document's joins
// (buyer, own company, bank, the four VAT groups), an item's delivery note,
// the buyer's article designation and the item's bar code. Lines end with CR.
#pragma once

#include <string>

namespace invoice_sql {

// Texts of an item: the first `count` characters of `column` with CR LF pairs as
// blanks, '' when NULL.
std::string FirstCharsNoBreaks(const std::string& column, int count);

// FROM of a document query: dz with dzEXT, buyer coOdb/coOdbE, own company
// coDod/coDodE (CisloOrg 0), bank account bsDod with its bank bspuDod, and the
// first VAT summary row of each group: VatTypeE (zero rate), VatTypeZ (no rate),
// VatTypeL (reduced rate), VatTypeS (standard rate), each with SazbaDPH,
// CbezDPHValOZ, CDPHValOZ.
std::string DocumentFrom();

// Filter of a document query for the kinds (e.g. "13,14") and the ID.
std::string DocumentWhere(const std::string& kinds, int id);

// Joins of an item `pz` (goods or text item) to its delivery note `dodList`: the
// greatest issue note (kind 2 or 4) holding the item's predecessor, else the
// greatest one holding an item made from this item.
std::string DeliveryNoteJoins();

// OUTER APPLY `Oznaceni`: the greatest Nazev3 (spaces removed, not empty) of the
// item's stock card `kz` in a designation set whose Nazev is like the buyer's number.
std::string DesignationApply(long long buyerNumber);

// OUTER APPLY `BC`: the first bar code of the stock card `kz`, those of the
// invoice's organisation (`FaV`) before general ones, preferred ones first.
std::string BarCodeApply();

}  // namespace invoice_sql
