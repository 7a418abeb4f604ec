// Segments of the VDA 4938 INVOIC interchange (D.07A, association GAVA10):
// interchange and message header, one item group per item row, summary and
// trailer. The general form and the Grupo Sese form differ only in the
// TTvarVDA4938 settings.
#pragma once

#include <string>
#include <vector>

#include "export/PomFunk.h"
#include "host/Vodovi.h"

namespace vda4938 {

// The code page the interchange is written in: ISO 8859-1, as its UNB declares UNOC.
inline constexpr const char* kCodePage = "ISO-8859-1";

struct TTvarVDA4938 {
  int amountDecimals;    // MOA and the PRI/TAX values of items and summary
  bool itemFtxTxd;       // FTX+TXD for items with VAT rate 0
  bool itemPriAaa;       // PRI+AAA (unit price after discounts)
  bool allVatGroups;     // reduced and standard VAT groups in the summary
};
inline constexpr TTvarVDA4938 kTvarVDA4938{2, true, true, true};
inline constexpr TTvarVDA4938 kTvarGrupoSese{4, false, false, false};

// Appends the segments from UNA to FII for the document row.
void AddHeaderSegments(std::vector<std::string>& lines, const HeQuery& doc, TKodovaniEDI level);
// Appends the item group of the current item row.
void AddItemSegments(std::vector<std::string>& lines, const HeQuery& doc, const HeQuery& item, TKodovaniEDI level,
                     const TTvarVDA4938& tvar);
// Appends UNS to the last summary MOA, then UNT and UNZ.
void AddSummaryAndTrailer(std::vector<std::string>& lines, const HeQuery& doc, int itemCount,
                          const TTvarVDA4938& tvar);
// " Poslední řádek :" and the last built line, for the error line of a failed document.
std::string LastLineSuffix(const std::vector<std::string>& lines);

}  // namespace vda4938
