// INVOIC D.01B for Sportisimo (EAN011): segments over the D.01B queries.
#include "export/formats/pcuExportFVInvoicD01B_Sportisimo.h"

#include "export/PomFunkPlg.h"
#include "export/formats/EdifactFields.h"
#include "export/formats/pcuExportFVCodePageFit.h"
#include "export/formats/pcuExportFVInvoicD01B_TR.h"

using namespace edifact_fields;

// Writes an issued invoice or credit note as an INVOIC D.01B (EAN011) message, one segment per
// entry in d.lines. The delivery note read here has to be in place before BuildMessage runs, and
// the id_ it is looked up by is set by ActionExportEdi before the export frame starts.
// BuildMessage takes header, parties and totals from the single document row in d.q, opens a
// second query for the items and lets AddItem append to the same list. WriteMessage then joins,
// encodes and stages that list, and ErrorSuffix reads its last entry for error messages.
void TExportFVD01B_Sportisimo::PrepareExport() {
  const d01b_sql::DeliveryNote dl = d01b_sql::ReadDeliveryNote(Vodovi, id_);
  deliveryNote_ = dl.number;
  deliveryNoteDate_ = dl.date;
}

std::string TExportFVD01B_Sportisimo::DocumentQuery(std::int32_t id) { return d01b_sql::DocumentQuery(id); }

void TExportFVD01B_Sportisimo::BuildMessage(TExportDocument& d) {
  const HeQuery& q = d.q;
  // A reference to the document's own list, so segments added before an exception stay visible to
  // ErrorSuffix.
  auto& L = d.lines;
  // Identifiers, registration and VAT numbers, references and the currency go
  // out as stored, their separators released.
  const std::string pz = EdifactRawText(q.FieldValue("ParovaciZnak").asText());
  // Kept unescaped because it is compared with "CZK" below; the escaping is applied only where it
  // is written.
  const std::string mena = q.FieldValue("Mena").asText();
  auto text = [&q](const char* column) { return EdifactRawText(q.FieldValue(column).asText()); };
  auto clean = [this, &q](const char* column) { return EdifactText(q.FieldValue(column)); };
  auto dec2 = [&q](const char* column) { return EdifactNumber(q.FieldValue(column), 2); };
  auto date8 = [](const Variant& v) { return DateText(v, "YYYYMMDD"); };

  // Header. Identifiers, registration and VAT numbers, references and the
  // currency go out as stored; names and addresses are converted.
  L.push_back("UNA:+.? '");
  L.push_back("UNB+UNOD:3+" + text("OdetteIDDod") + ":14+" + text("OdetteIDOdb") + ":14+" +
              DateText(Variant(d.DatumAkt), "YYMMDD:HHNN") + "+" + pz + "'");
  // The same pz is the interchange reference in UNB and UNZ, the message reference in UNH and UNT,
  // and the invoice number in BGM, so the opening and closing segments match by construction.
  L.push_back("UNH+" + pz + "+INVOIC:D:01B:UN:EAN011'");
  L.push_back("BGM+" + WholeNumberText(q.FieldValue("DocumentNameCode")) + "+" + pz + "+9'");
  L.push_back("DTM+137:" + date8(q.FieldValue("DatumVystaveniFaktury")) + ":102'");
  L.push_back("DTM+325:" + date8(q.FieldValue("DatumVystaveniFaktury")) + ":102'");
  if (!q.FieldValue("Zeme").isNullOrEmpty()) L.push_back("ALI+" + clean("Zeme") + "'");
  L.push_back("FTX+AAI+++" + clean("Poznamka") + "'");
  L.push_back("FTX+ZZZ+++" + clean("Poznamka2") + "'");
  if (!text("NavaznaObjednavka").empty()) L.push_back("RFF+ON:" + text("NavaznaObjednavka") + ":'");
  // The DTM+171 date qualifies the RFF directly before it, so it is nested: a date without a
  // delivery note number is not written.
  if (!deliveryNote_.isNullOrEmpty()) {
    L.push_back("RFF+DQ:" + EdifactRawText(deliveryNote_.asText()) + ":'");
    if (!deliveryNoteDate_.isNullOrEmpty()) L.push_back("DTM+171:" + date8(deliveryNoteDate_) + ":102'");
  }
  L.push_back("NAD+BY+" + WholeNumberText(q.FieldValue("OdbIdentifikator")) + "::91++" + clean("OdbJmeno") + "+" +
              clean("OdbUlice") + "+" + clean("OdbMesto") + "++" + clean("OdbPSC") + "'");
  // RFF segments belong to the NAD they follow. This pair must stay directly after NAD+BY, and the
  // later pair directly after NAD+SU, or the VAT and registration numbers would move to another
  // party.
  L.push_back("RFF+VA:" + text("OdbDIC") + "'");
  L.push_back("RFF+GN:" + text("OdbICO") + "'");
  L.push_back("NAD+DP+" + text("DodIdentifikator") + "::9'");
  L.push_back("NAD+IV+" + text("DodIdentifikator") + "::9'");
  L.push_back("NAD+SU+" + text("DodIdentifikator") + "::92++" + clean("DodJmeno") + "+" + clean("DodUlice") + "+" +
              clean("DodMesto") + "++" + clean("DodPSC") + "'");
  L.push_back("RFF+VA:" + text("DodDIC") + "'");
  L.push_back("RFF+GN:" + text("DodICO") + "'");
  if (mena != "CZK") {
    // Kurz arrives already divided by JednotkaMeny, so it is the rate for one unit: 6.3 CZK per
    // 100 units gives 0.063. Three decimals are requested here, against two for amounts.
    L.push_back("CUX+2:" + EdifactRawText(mena) + ":4:2+3:CZK:10E+" + EdifactNumber(q.FieldValue("Kurz"), 3) + "'");
    L.push_back("DTM+134:" + date8(q.FieldValue("DatumKurzu")) + ":102'");
  } else {
    L.push_back("CUX+2:" + EdifactRawText(mena) + ":4'");
  }
  if (!q.FieldValue("Splatnost").isNullOrEmpty()) {
    L.push_back("PAT+3'");
    L.push_back("DTM+13:" + date8(q.FieldValue("Splatnost")) + ":102'");
  }

  // The true argument adds CenaZaSpotrebitelskouJednotkuBezSlev, which AddItem reads for PRI+AAB.
  HeQuery items = Vodovi.OpenQuery(d01b_sql::ItemQuery(q, true));
  while (!items.AtEnd()) {
    AddItem(d, items);
    items.Next();
  }

  L.push_back("UNS+S'");
  // AddItem writes exactly one LIN for a row, goods or text, so the record count is also the
  // number of LIN segments.
  L.push_back("CNT+2:" + std::to_string(items.RecordCount()) + "'");
  L.push_back("MOA+86:" + dec2("CenaCelkemSDPHValutyPoZao") + "'");
  L.push_back("MOA+79:" + dec2("SumaValBezDPH") + "'");
  L.push_back("MOA+125:" + dec2("SumaValBezDPH") + "'");
  L.push_back("MOA+176:" + dec2("ValutyDPH") + "'");
  L.push_back("MOA+9:" + dec2("CenaCelkemSDPHValutyPoZao") + "'");
  // Zero, reduced and standard rate, each written also when the document lacks it.
  const struct {
    const char* code;
    const char* rate;
    // Contrary to the column names, the query fills the CastkaBezDPHValuty columns from CDPHValOZ,
    // the tax amount, which goes to MOA+124. The net base is in the CenaBezDPHValuty columns and
    // goes to MOA+125.
    const char* vat;
    const char* net;
  } groups[] = {{"0", "ESazbaDPH", "ECastkaBezDPHValuty", "ECenaBezDPHValuty"},
                {"1", "LSazbaDPH", "LCastkaBezDPHValuty", "LCenaBezDPHValuty"},
                {"2", "SSazbaDPH", "SCastkaBezDPHValuty", "SCenaBezDPHValuty"}};
  for (const auto& g : groups) {
    L.push_back(std::string("TAX+7+VAT+++") + g.code + ":::" + dec2(g.rate) + "'");
    L.push_back("MOA+124:" + dec2(g.vat) + "'");
    L.push_back("MOA+125:" + dec2(g.net) + "'");
  }
  // The list holds UNA and UNB before UNH: UNA left out, UNT counted in.
  L.push_back("UNT+" + std::to_string(L.size() - 1) + "+" + pz + "'");
  // As an example of the UNT count: with 40 entries in the list, 38 run from UNH onwards, and UNT
  // itself makes 39, which is 40 - 1.
  L.push_back("UNZ+1+" + pz + "'");
}

void TExportFVD01B_Sportisimo::AddItem(TExportDocument& d, const HeQuery& item) const {
  auto& L = d.lines;
  // The cut is made on the stored value, before conversion, so characters that the escaping adds
  // do not count towards the 35 and cannot be split from what they escape.
  auto cleanCut = [this, &item](const char* column) { return EdifactText(Variant(Cut(item.FieldValue(column), 35))); };
  auto dec2 = [&item](const char* column) { return EdifactNumber(item.FieldValue(column), 2); };

  L.push_back("LIN+" + WholeNumberText(item.FieldValue("Poradi")) + "++" + cleanCut("EAN") + ":SRV'");
  L.push_back("PIA+1++" + cleanCut("CisloZbozi") + ":SA'");
  L.push_back("IMD+F+ANM+::9:" + cleanCut("Nazev1") + "'");
  L.push_back("QTY+47:" + EdifactNumber(item.FieldValue("Mnozstvi"), 3) + "'");
  L.push_back("MOA+203:" + dec2("CistaCastkaBezDPHASlev") + "'");
  L.push_back("PRI+AAB:" + dec2("CenaZaSpotrebitelskouJednotkuBezSlev") + "'");
  L.push_back("PRI+AAA:" + dec2("CenaZaSpotrebitelskouJednotku") + "'");
  const Variant rate = item.FieldValue("SazbaDPH");
  // The item query turns a NULL rate into -1, which marks an item without VAT data. A rate of 0 is
  // a real rate and still gets its TAX and MOA+124.
  if (!rate.isNullOrEmpty() && rate.asDecimal() != Decimal(-1)) {
    L.push_back("TAX+7+VAT+++:::" + dec2("SazbaDPH") + "'");
    L.push_back("MOA+124:" + dec2("CastkaDPH") + "'");
  }
}

void TExportFVD01B_Sportisimo::WriteMessage(TExportDocument& d) {
  // Both steps take CodePage(), so the text is fitted to the same character set it is encoded in.
  // That set has to agree with the UNOD declared in UNB.
  const std::string text = FitToCodePage(JoinMessage(d.lines, d.OdstranitCRLF), CodePage());
  StageFile(d, d.FileName, EncodeToCodePage(text, CodePage()));
}

std::string TExportFVD01B_Sportisimo::ErrorSuffix(const TExportDocument& d) const {
  // Gives the last segment completed before the failure, which shows how far the build got; with
  // no segments yet the message gets no suffix.
  return d.lines.empty() ? std::string() : " Poslední řádek :" + d.lines.back();
}
