// Documents of the VDA 4938 tests, shared by the general and the Grupo Sese
// form: a CZK invoice with three rated items and a EUR credit note with a
// zero-rate item, an item without rate and a text item.
#pragma once

#include <string>
#include <vector>

#include "ExportTestHost.h"
#include "testing/SegmentLines.h"

// CZK invoice FV2600042 (ID 42): no goods type, no order number, Czech names,
// service characters in the note and the supplier's street.
TRow Vda4938InvoiceRow(const std::string& dir);
// Three items with VAT rate 21: two goods items (the second with a 40-character
// part number) and a text item. The Grupo Sese item query has no FtxTxt column.
std::vector<TRow> Vda4938InvoiceItems(bool withFtxTxt = true);

// EUR credit note DV2600007 (ID 43): goods type PM, order number, rate 25.125.
TRow Vda4938CreditNoteRow(const std::string& dir);
// A zero-rate item with a note, an item without rate, a zero-rate text item
// without note.
std::vector<TRow> Vda4938CreditNoteItems(bool withFtxTxt = true);

// The expected segments from UNA to FII of the two documents (identical in
// both forms), as bytes of the ISO 8859-1 file. ý exists there (\xFD); Š, ť
// and ř do not and lose their accents.
std::vector<std::string> Vda4938InvoiceHeader();
std::vector<std::string> Vda4938CreditNoteHeader();
// NAD+ST of both documents, repeated in every item group.
inline const std::string kVda4938NadSt =
    "NAD+ST+1234::91++Skoda Auto a.s.+tr. Vaclava Klementa 869+Mlada Boleslav++293 01+CZ'";
