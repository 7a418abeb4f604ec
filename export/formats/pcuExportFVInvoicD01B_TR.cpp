// INVOIC D.01B (EAN010): queries shared with the Sportisimo form, and segments.
#include "export/formats/pcuExportFVInvoicD01B_TR.h"

#include "export/PomFunkPlg.h"
#include "export/formats/EdifactFields.h"
#include "export/formats/EdifactInvoiceSql.h"
#include "export/formats/pcuExportFVCodePageFit.h"

using namespace edifact_fields;

namespace d01b_sql {

// Builds the SQL for D.01B invoices, used by two exporters, and writes the EAN010 form of the
// message from it. The queries form a contract with the segment code, which reads columns by
// alias, so renaming an alias means changing its readers too. This query goes from the document's
// items through IDOldPolozka to the items they came from and on to the documents holding those. In
// the exporter, the delivery note is read first, BuildMessage then fills d.lines from the document
// row and AddItem from the item rows, and WriteMessage encodes the finished list. The ids are
// integers turned to text before they enter the SQL.
std::string DeliveryNoteQuery(std::int32_t id) {
  return "SELECT V.* FROM TabDokladyZbozi V\r"
         "INNER JOIN TabPohybyZbozi PV ON V.Id=PV.IdDoklad\r"
         "INNER JOIN TabPohybyZbozi PF ON PF.IDOldPolozka=PV.ID\r"
         "WHERE PF.IDDoklad=" +
         std::to_string(id);
}

std::string DocumentQuery(std::int32_t id) {
  using invoice_sql::FirstCharsNoBreaks;
  // Columns that the segment code tests for absence, such as Splatnost, Zeme and DUZP, are left
  // NULL on purpose. ETax7VAT and ESazbaDPH read the same rate, but only the second replaces NULL
  // by 0: the first tells whether the group exists, the second is the number to print.
  // DruhPohybuZbo 13 gives code 380, an invoice, and otherwise 381, a credit note. The \r at the
  // end of each piece also separates SQL words, so dropping one can join two of them.
  return "SELECT dzEXT._DatumExpEDI, Directory=ISNULL(coOdbE._EDIFV_DirectoryMsg,''),\r"
         "NumMsg=ISNULL(coOdbE._EdiFV_NumMsg,0),\r"
         "PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''),\r"
         "OdstranitCRLF=ISNULL(coOdbE._OdstranitCRLF,0), coOdbE._OznacZboziZdroj, OdbId=coOdb.ID, IDDoklad=dz.ID,\r"
         "DodIBAN=ISNULL(bsDod.IBANElektronicky,''),\r"
         "OdetteIDOdb=ISNULL(coOdbE._EDIOdetteID,''), OdetteIDDod=ISNULL(coDodE._EDIOdetteID,''),\r"
         "ParovaciZnak=dz.ParovaciZnak, Zeme=coDod.IdZeme, DatumAkt=GetDate(),\r"
         "DatumVystaveniFaktury=dz.DatPorizeni_X, DUZP=dz.DUZP_X,\r"
         "DocumentNameCode=CASE WHEN dz.DruhPohybuZbo=13 THEN 380 ELSE 381 END,\r"
         "OdbIdentifikator=coOdb.CisloOrg, OdbIdentifikator2=ISNULL(coOdbE._EDIIdentifikatorOdberatele,N''),\r"
         "DodIdentifikator=ISNULL(coDodE._EDIIdentifikatorDodavatele,''),\r"
         "OdbJmeno=LEFT(coOdb.Firma,35), OdbUlice=LEFT(coOdb.UliceSCisly,35), OdbMesto=LEFT(coOdb.Misto,35),\r"
         "OdbPSC=ISNULL(coOdb.PSC,''), OdbICO=ISNULL(coOdb.ICO,''), OdbDIC=ISNULL(coOdb.DIC,''),\r"
         "DodJmeno=LEFT(coDod.Firma,35), DodUlice=LEFT(coDod.UliceSCisly,35), DodMesto=LEFT(coDod.Misto,35),\r"
         "DodPSC=ISNULL(coDod.PSC,''), DodICO=ISNULL(coDod.ICO,''), DodDIC=ISNULL(coDod.DIC,''),\r"
         "Mena=dz.Mena, Kurz=dz.Kurz/dz.JednotkaMeny, DatumKurzu=ISNULL(dz.DatumKurzu,dz.DatPorizeni_X),\r"
         "Splatnost=dz.Splatnost, NavaznaObjednavka=ISNULL(dz.NavaznaObjednavka,''),\r"
         "CenaCelkemSDPHValutyPoZao=dz.SumaValPoZao, CenaCelkemSDPHKCPoZao=dz.SumaKcPoZao,\r"
         "SumaValBezDPH=dz.SumaValBezDPH, ValutyDPH=dz.SumaVal-dz.SumaValBezDPH,\r"
         "ETax7VAT=VatTypeE.SazbaDPH, LTax7VAT=VatTypeL.SazbaDPH, STax7VAT=VatTypeS.SazbaDPH,\r"
         "ESazbaDPH=ISNULL(VatTypeE.SazbaDPH,0), LSazbaDPH=VatTypeL.SazbaDPH, SSazbaDPH=VatTypeS.SazbaDPH,\r"
         "ECenaBezDPHValuty=VatTypeE.CbezDPHValOZ, LCenaBezDPHValuty=VatTypeL.CbezDPHValOZ,\r"
         "SCenaBezDPHValuty=VatTypeS.CbezDPHValOZ,\r"
         "ECastkaBezDPHValuty=ISNULL(VatTypeE.CDPHValOZ,0.0), LCastkaBezDPHValuty=VatTypeL.CDPHValOZ,\r"
         "SCastkaBezDPHValuty=VatTypeS.CDPHValOZ,\r"
         "Poznamka=" +
         FirstCharsNoBreaks("dz.Poznamka", 300) + ", Poznamka2=" + FirstCharsNoBreaks("dz.Text1", 300) + "\r" +
         invoice_sql::DocumentFrom() + invoice_sql::DocumentWhere("13,14", id);
}

// Returns goods and text items as one result set, so the callers need a single loop. UNION ALL
// pairs columns by position and takes the names from the first SELECT, so both halves must list
// the same columns in the same order.
std::string ItemQuery(const HeQuery& document, bool withPriceBeforeDiscount) {
  using invoice_sql::FirstCharsNoBreaks;
  const std::string idDoklad = WholeNumberText(document.FieldValue("IDDoklad"));
  // Selects the column sent as the item number. With 2 the SQL reads CASE 2 WHEN 1 ... WHEN 2 THEN
  // kz.Nazev3, so kz.Nazev3 is used; a number other than 1, 2 or 3 falls back to kz.RegCis.
  const std::string source = std::to_string(WholeNumber(document.FieldValue("_OznacZboziZdroj")));
  // Shared by both halves, where pz stands for TabPohybyZbozi in the first and TabOZTxtPol in the
  // second, so a column added here must exist in both tables. The optional price sits inside this
  // shared part and therefore shifts both column lists equally. A NULL VAT rate becomes -1, which
  // keeps it apart from a real rate of 0.
  const std::string common =
      "Mnozstvi=pz.Mnozstvi, CistaCastkaBezDPHASlev=pz.CCbezDaniValPoS,\r"
      "CastkaSlevy=pz.CCbezDaniVal-pz.CCbezDaniValPoS, CenaZaSpotrebitelskouJednotku=pz.JCbezDaniValPoS,\r" +
      std::string(withPriceBeforeDiscount ? "CenaZaSpotrebitelskouJednotkuBezSlev=pz.JCbezDaniVal,\r" : "") +
      "DodaciList=dodList.ParovaciZnak, DodaciListDatum=ISNULL(dodList.DatRealizace,dodList.DatPorizeni),\r"
      "SazbaDPH=ISNULL(pz.SazbaDPH,-1), CastkaDPH=pz.CCsDPHValPoS-pz.CCbezDaniValPoS,\r"
      "MJ=ISNULL(mje._EDIFV_MJ,'C62')\r";
  // Outer joins, so an item whose unit is missing from TabMJ or has no extension row is still
  // exported, with C62 as its unit.
  const std::string units =
      "LEFT OUTER JOIN TabMJ mj ON mj.Kod=pz.MJ\r"
      "LEFT OUTER JOIN TabMJ_EXT mje ON mje.ID=mj.ID\r";
  // Text items have no stock card, so the second half fills the goods columns from its own fields:
  // Popis becomes CisloZbozi, Poznamka becomes Nazev1 and EAN is empty. The aliases Oznaceni and
  // BC are used only in the goods half, which is why the designation and bar code parts are added
  // only there.
  return "SELECT ID=pz.ID, Typ=0, Poradi=ISNULL(pz.Poradi,''), EAN=ISNULL( BC.BarCode, '' ),\r"
         "CisloZbozi=ISNULL(CASE " +
         source +
         " WHEN 1 THEN kz.SKP WHEN 2 THEN kz.Nazev3 WHEN 3 THEN Oznaceni.Nazev3 ELSE kz.RegCis END,''),\r"
         "Nazev1=pz.Nazev1,\r" +
         common +
         "FROM TabPohybyZbozi pz\r"
         "INNER JOIN TabStavSkladu ss ON ss.ID=pz.IDZboSklad\r"
         "INNER JOIN TabKmenZbozi kz ON kz.ID=ss.IDKmenZbozi\r" +
         units +
         "left outer join TabDokladyZbozi FaV on fav.ID = pz.IDDoklad\r" + invoice_sql::DeliveryNoteJoins() +
         invoice_sql::DesignationApply(WholeNumber(document.FieldValue("OdbIdentifikator"))) +
         invoice_sql::BarCodeApply() + "WHERE pz.IDDoklad=" + idDoklad +
         "\rUNION ALL\r"
         "SELECT ID=pz.ID, Typ=1, Poradi=ISNULL(pz.Poradi,''), EAN='',\r"
         "CisloZbozi=" +
         FirstCharsNoBreaks("pz.Popis", 255) + ",\rNazev1=" + FirstCharsNoBreaks("pz.Poznamka", 600) + ",\r" + common +
         "FROM TabOZTxtPol pz\r" + units + invoice_sql::DeliveryNoteJoins() + "WHERE pz.IDDoklad=" + idDoklad;
}

DeliveryNote ReadDeliveryNote(const Vodovi& vodovi, std::int32_t id) {
  DeliveryNote dl;
  HeQuery q = vodovi.OpenQuery(DeliveryNoteQuery(id));
  // Takes one row only. The join returns a row for each linked item, so three items from one
  // delivery note give the same document three times, and an invoice made from several delivery
  // notes still carries a single reference. Without a row both values stay NULL.
  if (!q.AtEnd()) {
    dl.number = q.FieldValue("ParovaciZnak");
    dl.date = q.FieldValue("DatPorizeni_X");
  }
  return dl;
}

}  // namespace d01b_sql

void TExportFVD01B_TR::PrepareExport() {
  const d01b_sql::DeliveryNote dl = d01b_sql::ReadDeliveryNote(Vodovi, id_);
  // Both fields are overwritten on each run, also with NULL, so a document without a delivery note
  // does not inherit the number or date of the one exported before it.
  deliveryNote_ = dl.number;
  deliveryNoteDate_ = dl.date;
}

// The d01b_sql qualifier is required: inside the class the plain name finds this method, which
// would then call itself without end.
std::string TExportFVD01B_TR::DocumentQuery(std::int32_t id) { return d01b_sql::DocumentQuery(id); }

void TExportFVD01B_TR::BuildMessage(TExportDocument& d) {
  const HeQuery& q = d.q;
  auto& L = d.lines;
  // Identifiers, references, the currency and the unit go out as stored, their separators released.
  const std::string pz = EdifactRawText(q.FieldValue("ParovaciZnak").asText());
  const std::string mena = q.FieldValue("Mena").asText();
  // Built on EdifactRawText, which escapes but does not convert, so codes keep their stored
  // spelling. Free text has to go through EdifactText instead.
  auto text = [&q](const char* column) { return EdifactRawText(q.FieldValue(column).asText()); };
  auto dec2 = [&q](const char* column) { return EdifactNumber(q.FieldValue(column), 2); };
  auto date8 = [](const Variant& v) { return DateText(v, "YYYYMMDD"); };

  // Header. Identifiers, references, the currency and the unit go out as stored.
  L.push_back("UNA:+.? '");
  // UNOC announces ISO 8859-1 to the receiver, so it has to change together with CodePage().
  L.push_back("UNB+UNOC:3+" + text("OdetteIDDod") + ":14+" + text("OdetteIDOdb") + ":14+" +
              DateText(Variant(d.DatumAkt), "YYMMDD:HHNN") + "+" + pz + "'");
  L.push_back("UNH+" + pz + "+INVOIC:D:01B:UN:EAN010'");
  L.push_back("BGM+" + WholeNumberText(q.FieldValue("DocumentNameCode")) + "+" + pz + "+9'");
  L.push_back("DTM+137:" + date8(q.FieldValue("DatumVystaveniFaktury")) + ":102'");
  L.push_back("DTM+35:" + date8(q.FieldValue("DatumVystaveniFaktury")) + ":102'");
  if (!q.FieldValue("DUZP").isNullOrEmpty()) L.push_back("DTM+35:" + date8(q.FieldValue("DUZP")) + ":102'");
  if (!q.FieldValue("Zeme").isNullOrEmpty()) L.push_back("ALI+" + EdifactText(q.FieldValue("Zeme")) + "'");
  L.push_back("FTX+AAK++ST1++EN'");
  if (!deliveryNote_.isNullOrEmpty()) {
    L.push_back("RFF+DQ:" + EdifactRawText(deliveryNote_.asText()) + ":'");
    if (!deliveryNoteDate_.isNullOrEmpty()) L.push_back("DTM+171:" + date8(deliveryNoteDate_) + ":102'");
  }
  if (!text("NavaznaObjednavka").empty()) L.push_back("RFF+ON:" + text("NavaznaObjednavka") + ":'");
  L.push_back("NAD+SE+" + text("DodIdentifikator") + "::9'");
  L.push_back("NAD+BY+" + text("OdbIdentifikator2") + "::9'");
  // The test uses the ETax7VAT column because ESazbaDPH is never NULL and could not show that the
  // group is missing. An existing group with a rate of 0 is still written.
  if (!q.FieldValue("ETax7VAT").isNullOrEmpty()) L.push_back("TAX+7+VAT+++:::" + dec2("ESazbaDPH") + "+E'");
  if (!q.FieldValue("LTax7VAT").isNullOrEmpty()) L.push_back("TAX+7+VAT+++:::" + dec2("LSazbaDPH") + "'");
  if (!q.FieldValue("STax7VAT").isNullOrEmpty()) L.push_back("TAX+7+VAT+++:::" + dec2("SSazbaDPH") + "'");
  L.push_back("CUX+2:" + EdifactRawText(mena) + ":4'");
  if (!q.FieldValue("Splatnost").isNullOrEmpty()) {
    L.push_back("PAT+3'");
    L.push_back("DTM+209:" + date8(q.FieldValue("Splatnost")) + ":102'");
  }

  // The false argument leaves out the price before discount, a column this form's AddItem does not
  // read.
  HeQuery items = Vodovi.OpenQuery(d01b_sql::ItemQuery(q, false));
  while (!items.AtEnd()) {
    AddItem(d, items);
    items.Next();
  }

  // The VAT total in the document currency: for a domestic document the gross
  // total in CZK less the net total; for a foreign one the gross total in the
  // document currency less the net total, so that both amounts of the
  // difference are in the currency of the message.
  const bool foreign = mena != "CZK";
  // For a EUR document with a gross total of 121 EUR and a net total of 100 EUR the VAT is 21 EUR.
  // Taking the CZK gross, say 3025, would mix currencies and give 2925.
  const Decimal gross = q.FieldValue(foreign ? "CenaCelkemSDPHValutyPoZao" : "CenaCelkemSDPHKCPoZao").asDecimal();
  const Decimal vat = gross - q.FieldValue("SumaValBezDPH").asDecimal();

  L.push_back("UNS+S'");
  L.push_back("MOA+9:" + dec2("CenaCelkemSDPHValutyPoZao") + "'");
  // The CZK total is sent as a second amount only when the message itself is in another currency.
  if (foreign) L.push_back("MOA+86:" + dec2("CenaCelkemSDPHKCPoZao") + "'");
  L.push_back("MOA+124:" + EdifactNumber(Variant(vat), 2) + "'");
  L.push_back("MOA+125:" + dec2("SumaValBezDPH") + "'");
  // The list holds UNA and UNB before UNH: UNA left out, UNT counted in.
  L.push_back("UNT+" + std::to_string(L.size() - 1) + "+" + pz + "'");
  // The 1 is the number of messages in the interchange: one file holds one document, and the
  // reference must equal the one in UNB.
  L.push_back("UNZ+1+" + pz + "'");
}

void TExportFVD01B_TR::AddItem(TExportDocument& d, const HeQuery& item) const {
  auto& L = d.lines;
  auto cleanCut = [this, &item](const char* column) { return EdifactText(Variant(Cut(item.FieldValue(column), 35))); };
  const std::string poradi = WholeNumberText(item.FieldValue("Poradi"));
  // CastkaSlevy is the amount before discount less the amount after it, so a discount is positive
  // in the query and sent as a negative amount: 100 less 90 gives 10, written as -10. The line
  // amount in MOA+203 already has the discount taken off.
  const Decimal discount = item.FieldValue("CastkaSlevy").asDecimal() * Decimal(-1);

  L.push_back("LIN+" + poradi + "++" + cleanCut("EAN") + ":SRV'");
  L.push_back("PIA+" + poradi + "++" + cleanCut("CisloZbozi") + ":SA:91'");
  L.push_back("IMD+C++IN::9'");
  L.push_back("IMD+C++CU::9'");
  L.push_back("IMD+A++:::" + cleanCut("Nazev1") + "'");
  // The unit is escaped but not converted, as it is a code; the query supplies C62 where none is
  // set.
  L.push_back("QTY+47:" + EdifactNumber(item.FieldValue("Mnozstvi"), 3) + ":" +
              EdifactRawText(item.FieldValue("MJ").asText()) + "'");
  L.push_back("MOA+203:" + EdifactNumber(item.FieldValue("CistaCastkaBezDPHASlev"), 2) + "'");
  L.push_back("MOA+131:" + EdifactNumber(Variant(discount), 2) + "'");
  L.push_back("PRI+AAB:" + EdifactNumber(item.FieldValue("CenaZaSpotrebitelskouJednotku"), 2) + ":::1:PCE'");
}

void TExportFVD01B_TR::WriteMessage(TExportDocument& d) {
  // Fitting comes before encoding, and both use the same code page, so the encoder receives text
  // already adapted to ISO 8859-1.
  const std::string text = FitToCodePage(JoinMessage(d.lines, d.OdstranitCRLF), CodePage());
  StageFile(d, d.FileName, EncodeToCodePage(text, CodePage()));
}

std::string TExportFVD01B_TR::ErrorSuffix(const TExportDocument& d) const {
  // BuildMessage and AddItem append directly to d.lines, so after an exception the last entry is
  // the last segment that was completed.
  return d.lines.empty() ? std::string() : " Poslední řádek :" + d.lines.back();
}
