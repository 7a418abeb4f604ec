// INVOIC D.96A for Faurecia: action parameter, queries and segments.
#include "export/formats/pcuExportFVInvoiceD96.h"

#include "export/PomFunkPlg.h"
#include "export/formats/EdifactFields.h"
#include "export/formats/EdifactInvoiceSql.h"
#include "export/formats/pcuExportFVCodePageFit.h"

using namespace edifact_fields;

// Writes an issued invoice as an INVOIC D.96A message in syntax level A. Reading the action
// parameter here sets positionMode_, which later decides whether AddItem adds order positions to
// the order reference. BeforeBuildMessage has to set the conversion level before BuildMessage
// converts its first text. BuildMessage then writes the header from the document row, calls
// AddItem for each item row and AddVatGroup for each VAT letter, all appending to d.lines, which
// WriteMessage encodes and stages.
void TExportFVInvoiceD96::PrepareExport() {
  HeQuery q = Vodovi.OpenQuery("SELECT Parametry FROM TabExtKom WHERE ID=" + std::to_string(Vodovi.ExternalActionID()));
  // Reset first, so that a missing action row means off and not the setting left by an earlier
  // run.
  positionMode_ = false;
  if (!q.AtEnd()) {
    const std::string parameter = TrimText(q.FieldValueAt(0).asText());
    // Only the first character after trimming decides: "1" and "10" switch the mode on, "01" and
    // an empty parameter leave it off.
    positionMode_ = !parameter.empty() && parameter[0] == '1';
  }
}

std::string TExportFVInvoiceD96::DocumentQuery(std::int32_t id) {
  using invoice_sql::FirstCharsNoBreaks;
  // Both partner codes come from the customer's extension row coOdbE: DodIdentifikator, sent for
  // the seller, from _EDIIdentifikatorOdberatele, and OdbIdentifikatorDleDod, sent in RFF+ADE,
  // from _EDIIdentifikatorDodavatele. The net amounts of the four VAT groups are left NULL when
  // absent, because AddVatGroup relies on that to skip a group, while the rates and tax amounts of
  // E and Z are defaulted to 0. The discount total is a SUM over TabOZSumaceCen, which is NULL
  // when there are no rows and is therefore also replaced by 0.0.
  return "SELECT dzEXT._DatumExpEDI, Directory=ISNULL(coOdbE._EDIFV_DirectoryMsg,''),\r"
         "NumMsg=ISNULL(coOdbE._EdiFV_NumMsg,0),\r"
         "PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''),\r"
         "OdstranitCRLF=ISNULL(coOdbE._OdstranitCRLF,0), PridatPozKNazvuZbozi=ISNULL(coOdbE._PridatPozKNazvuZbozi,0),\r"
         "coOdbE._OznacZboziZdroj, OdbId=coOdb.ID, IDDoklad=dz.ID,\r"
         "OdetteIDOdb=ISNULL(coOdbE._EDIOdetteID,''), OdetteIDDod=ISNULL(coDodE._EDIOdetteID,''),\r"
         "ParovaciZnak=dz.ParovaciZnak, DatumAkt=GetDate(), DatumVystaveniFaktury=dz.DatPorizeni_X,\r"
         "DocumentNameCode=CASE WHEN dz.DruhPohybuZbo=13 THEN 380 ELSE 381 END,\r"
         "OdbIdentifikator=coOdb.CisloOrg, OdbIdentifikatorDleDod=ISNULL(coOdbE._EDIIdentifikatorDodavatele,''),\r"
         "OdbJmeno=LEFT(coOdb.Firma,35), OdbUlice=LEFT(coOdb.UliceSCisly,35), OdbMesto=LEFT(coOdb.Misto,35),\r"
         "OdbDIC=ISNULL(coOdb.DIC,''), zemeOdb=ISNULL(coOdb.IdZeme,''), zemeDod=ISNULL(coDod.IdZeme,''),\r"
         "DodIdentifikator=ISNULL(coOdbE._EDIIdentifikatorOdberatele,''), DodJmeno=LEFT(coDod.Firma,35),\r"
         "DodDIC=ISNULL(coDod.DIC,''), DodIBAN=ISNULL(bsDod.IBANElektronicky,''),\r"
         "Mena=dz.Mena, DatumKurzu=ISNULL(dz.DatumKurzu,dz.DatPorizeni_X), Splatnost=dz.Splatnost,\r"
         "NavaznaObjednavka=ISNULL(dz.NavaznaObjednavka,''),\r"
         "CenaCelkemSDPHValutyPoZao=dz.SumaValPoZao, SumaValBezDPH=dz.SumaValBezDPH,\r"
         "ValutyDPH=dz.SumaVal-dz.SumaValBezDPH,\r"
         "SlevaCelkemVal=ISNULL((SELECT SUM(scs.SlevaCastkaSDPHVal) FROM TabOZSumaceCen scs WHERE scs.IDDoklad=dz.ID),0.0),\r"
         "ESazbaDPH=ISNULL(VatTypeE.SazbaDPH,0), ZSazbaDPH=ISNULL(VatTypeZ.SazbaDPH,0),\r"
         "LSazbaDPH=VatTypeL.SazbaDPH, SSazbaDPH=VatTypeS.SazbaDPH,\r"
         "ECenaBezDPHValuty=VatTypeE.CbezDPHValOZ, ZCenaBezDPHValuty=VatTypeZ.CbezDPHValOZ,\r"
         "LCenaBezDPHValuty=VatTypeL.CbezDPHValOZ, SCenaBezDPHValuty=VatTypeS.CbezDPHValOZ,\r"
         "ECastkaBezDPHValuty=ISNULL(VatTypeE.CDPHValOZ,0.0), ZCastkaBezDPHValuty=ISNULL(VatTypeZ.CDPHValOZ,0.0),\r"
         "LCastkaBezDPHValuty=VatTypeL.CDPHValOZ, SCastkaBezDPHValuty=VatTypeS.CDPHValOZ,\r"
         "Poznamka=" +
         FirstCharsNoBreaks("dz.Poznamka", 70) + ", Poznamka2=" + FirstCharsNoBreaks("dz.Text1", 70) + "\r" +
         invoice_sql::DocumentFrom() + invoice_sql::DocumentWhere("13", id);
}

std::string TExportFVInvoiceD96::ItemQuery(const TExportDocument& d) const {
  using invoice_sql::FirstCharsNoBreaks;
  const std::string idDoklad = WholeNumberText(d.q.FieldValue("IDDoklad"));
  const std::string source = std::to_string(d.q.FieldValue("_OznacZboziZdroj").asInt());
  // With the flag set, the note is appended to the goods name. This affects more than the printed
  // name, since AddItem searches Nazev1 for order positions, so positions kept in the note of a
  // goods item are found only when the flag is on.
  const std::string nazev =
      d.PridatPozKNazvuZbozi ? "pz.Nazev1+N' '+" + FirstCharsNoBreaks("pz.Poznamka", 600) : std::string("pz.Nazev1");
  // Used in both halves of the union, which keeps their column lists equal; each column of pz
  // named here must exist in both TabPohybyZbozi and TabOZTxtPol.
  const std::string common =
      "Mnozstvi=pz.Mnozstvi, CistaCastkaBezDPHASlev=pz.CCbezDaniValPoS,\r"
      "CenaZaSpotrebitelskouJednotku=pz.JCbezDaniValPoS, JCbezDaniVal=pz.JCbezDaniVal,\r"
      "DodaciList=dodList.ParovaciZnak, DodaciListDatum=ISNULL(dodList.DatRealizace,dodList.DatPorizeni),\r"
      "SazbaDPH=ISNULL(pz.SazbaDPH,-1), MJ=ISNULL(mje._EDIFV_MJ,'C62')\r";
  const std::string units =
      "LEFT OUTER JOIN TabMJ mj ON mj.Kod=pz.MJ\r"
      "LEFT OUTER JOIN TabMJ_EXT mje ON mje.ID=mj.ID\r";
  // No item ID is selected, so two items can be equal in every column. UNION ALL keeps both, where
  // a plain UNION would merge them and lose an invoice line. Text items supply Popis as the item
  // number and their note as the name.
  return "SELECT Poradi=ISNULL(pz.Poradi,''),\r"
         "CisloZbozi=ISNULL(CASE " +
         source +
         " WHEN 1 THEN kz.SKP WHEN 2 THEN kz.Nazev3 WHEN 3 THEN Oznaceni.Nazev3 ELSE kz.RegCis END,''),\r"
         "Nazev1=" +
         nazev + ",\r" + common +
         "FROM TabPohybyZbozi pz\r"
         "INNER JOIN TabStavSkladu ss ON ss.ID=pz.IDZboSklad\r"
         "INNER JOIN TabKmenZbozi kz ON kz.ID=ss.IDKmenZbozi\r" +
         units + invoice_sql::DeliveryNoteJoins() +
         invoice_sql::DesignationApply(d.q.FieldValue("OdbIdentifikator").asInt()) + "WHERE pz.IDDoklad=" + idDoklad +
         "\rUNION ALL\r"
         "SELECT Poradi=ISNULL(pz.Poradi,''), CisloZbozi=" +
         FirstCharsNoBreaks("pz.Popis", 255) + ",\rNazev1=" + FirstCharsNoBreaks("pz.Poznamka", 600) + ",\r" + common +
         "FROM TabOZTxtPol pz\r" + units + invoice_sql::DeliveryNoteJoins() + "WHERE pz.IDDoklad=" + idDoklad;
}

void TExportFVInvoiceD96::BeforeBuildMessage(TExportDocument&) {
  // Faurecia reads syntax level A: every converted text in upper case.
  KodovaniEDI = keUNOA;
}

void TExportFVInvoiceD96::BuildMessage(TExportDocument& d) {
  const HeQuery& q = d.q;
  auto& L = d.lines;
  // The document number and the currency go out as stored, their separators released.
  const std::string pz = EdifactRawText(q.FieldValue("ParovaciZnak").asText());
  auto clean = [this, &q](const char* column) { return EdifactText(q.FieldValue(column)); };
  auto dec2 = [&q](const char* column) { return EdifactNumber(q.FieldValue(column), 2); };

  // Header. The document number and the currency go out as stored.
  L.push_back("UNB+UNOA:3+" + clean("OdetteIDDod") + "+" + clean("OdetteIDOdb") + "+" + DateText(Variant(d.DatumAkt), "YYMMDD") + ":" +
              DateText(Variant(d.DatumAkt), "HHNN") + "+" + pz + "'");
  L.push_back("UNH+" + pz + "+INVOIC:D:96A:UN:A14051'");
  L.push_back("BGM+" + WholeNumberText(q.FieldValue("DocumentNameCode")) + "+" + pz + "+9'");
  L.push_back("DTM+137:" + DateText(q.FieldValue("DatumVystaveniFaktury"), "YYYYMMDD") + ":102'");
  // An empty note gives no segment at all, so the receiver does not get an FTX without text.
  if (!clean("Poznamka").empty()) L.push_back("FTX+AAI+++" + clean("Poznamka") + "'");
  if (!clean("Poznamka2").empty()) L.push_back("FTX+REG+++" + clean("Poznamka2") + "'");
  // The position of each plus sign matters: the five after the name step over the empty street,
  // city, region and postcode elements, so that the country code lands in its own place.
  L.push_back("NAD+BY+" + WholeNumberText(q.FieldValue("OdbIdentifikator")) + "::92++" + clean("OdbJmeno") + "+++++" +
              clean("zemeOdb") + "'");
  L.push_back("RFF+VA:" + clean("OdbDIC") + "'");
  // The same party is sent as SE, FH and IV. The string already ends with the segment terminator,
  // so nothing may be appended to it.
  const std::string seller = clean("DodIdentifikator") + "::92++" + clean("DodJmeno") + "+++++" + clean("zemeDod") + "'";
  L.push_back("NAD+SE+" + seller);
  // This reference and the VAT number after it describe the NAD+SE above, so they must come before
  // NAD+FH.
  L.push_back("RFF+ADE:" + clean("OdbIdentifikatorDleDod") + "'");
  L.push_back("RFF+VA:" + clean("DodDIC") + "'");
  L.push_back("NAD+FH+" + seller);
  L.push_back("NAD+IV+" + seller);
  L.push_back("CUX+2:" + EdifactRawText(q.FieldValue("Mena").asText()) + ":4'");
  // Needs no test for NULL on account of a missing rate date, as the query then falls back to the
  // issue date.
  L.push_back("DTM+134:" + DateText(q.FieldValue("DatumKurzu"), "YYYYMMDD") + ":102'");
  if (!q.FieldValue("Splatnost").isNullOrEmpty()) {
    L.push_back("PAT+1'");
    L.push_back("DTM+140:" + DateText(q.FieldValue("Splatnost"), "YYYYMMDD") + ":102'");
  }

  HeQuery items = Vodovi.OpenQuery(ItemQuery(d));
  while (!items.AtEnd()) {
    AddItem(d, items);
    items.Next();
  }

  L.push_back("UNS+S'");
  L.push_back("MOA+79:" + dec2("SumaValBezDPH") + "'");
  L.push_back("MOA+77:" + dec2("CenaCelkemSDPHValutyPoZao") + "'");
  L.push_back("MOA+125:" + dec2("SumaValBezDPH") + "'");
  L.push_back("MOA+176:" + dec2("ValutyDPH") + "'");
  L.push_back("MOA+109:" + dec2("SlevaCelkemVal") + "'");
  // The letters are the prefixes of the column names in the document query, and their order here
  // is the order of the groups in the message.
  for (char group : {'E', 'Z', 'L', 'S'}) AddVatGroup(d, group);
  // No UNA here: the list before UNT is UNB plus UNH.., which with UNT itself
  // is the number of segments from UNH to UNT.
  L.push_back("UNT+" + std::to_string(L.size()) + "+" + pz + "'");
  // As an example of the UNT count: a list of 30 entries holds UNB and 29 segments from UNH, and
  // UNT makes 30, so the size is used without a correction.
  L.push_back("UNZ+1+" + pz + "'");
}

namespace {

// Tax category of a rate: standard or reduced (200) or exempt (061).
std::string TaxCategory(const Variant& rate) { return rate.asDecimal() > Decimal(0) ? "200" : "061"; }

}  // namespace

void TExportFVInvoiceD96::AddItem(TExportDocument& d, const HeQuery& item) const {
  const HeQuery& q = d.q;
  auto& L = d.lines;
  // Takes a string and not a column name, so callers shorten the text first and convert it
  // afterwards; the escape characters then do not use up the length limit.
  auto clean = [this](const std::string& text) { return EdifactText(Variant(text)); };
  const std::string nazev = item.FieldValue("Nazev1").asText();
  const std::string mj = EdifactRawText(item.FieldValue("MJ").asText());
  const std::string dodaciList = item.FieldValue("DodaciList").asText();

  L.push_back("LIN+" + WholeNumberText(item.FieldValue("Poradi")) + "++" + clean(Cut(item.FieldValue("CisloZbozi"), 35)) +
              ":IN'");
  std::string imd = "IMD+++:::" + clean(TextLeft(nazev, 35));
  // The name is split into two parts of at most 35 characters. With 50 characters the second part
  // holds characters 36 to 50; beyond 70 the rest is dropped from the segment.
  if (TextLength(nazev) > 35) imd += ":" + clean(TextCopy(nazev, 36, 35));
  L.push_back(imd + "'");
  L.push_back("QTY+47:" + EdifactNumber(item.FieldValue("Mnozstvi"), 3) + ":" + mj + "'");
  L.push_back("MOA+203:" + EdifactNumber(item.FieldValue("CistaCastkaBezDPHASlev"), 2) + "'");
  // Carries two prices, the first after discount (JCbezDaniValPoS) and the second before it
  // (JCbezDaniVal), both in the item's unit.
  L.push_back("PRI+AAA:" + EdifactNumber(item.FieldValue("CenaZaSpotrebitelskouJednotku"), 2) +
              "::AAA:" + EdifactNumber(item.FieldValue("JCbezDaniVal"), 2) + ":" + mj + "'");
  // An item without a delivery note still gets the RFF and DTM pair, with 0 and a date of zeros,
  // so each item has the same segment structure.
  if (!dodaciList.empty()) {
    L.push_back("RFF+AAK:" + EdifactRawText(dodaciList) + "'");
    L.push_back("DTM+171:" + DateText(item.FieldValue("DodaciListDatum"), "YYYYMMDD") + ":102'");
  } else {
    L.push_back("RFF+AAK:0'");
    L.push_back("DTM+171:00000000:102'");
  }
  const std::string order = q.FieldValue("NavaznaObjednavka").asText();
  if (!order.empty()) {
    // The search runs over the whole name, not the 70 characters sent in IMD. For order 4500 with
    // positions 10 and 20 it gives RFF+ON:4500:10 and RFF+ON:4500:20. With the mode off or no
    // position found, the order goes out once without a position, so the reference is not lost.
    const std::vector<std::string> positions = positionMode_ ? PositionNumbers(nazev) : std::vector<std::string>{};
    if (positions.empty()) L.push_back("RFF+ON:" + clean(order) + "'");
    for (const auto& position : positions) L.push_back("RFF+ON:" + clean(order) + ":" + position + "'");
  }
  const Variant rate = item.FieldValue("SazbaDPH");
  // -1 stands for a NULL rate and gives no TAX segment. A rate of 0 is written with category 061,
  // and 21 with 200.
  if (!rate.isNullOrEmpty() && rate.asDecimal() != Decimal(-1))
    L.push_back("TAX+7+VAT+++:::" + EdifactNumber(rate, 2) + "+" + TaxCategory(rate) + "'");
  std::string nad = "NAD+CN+" + WholeNumberText(q.FieldValue("OdbIdentifikator")) + "::92+" +
                    EdifactText(q.FieldValue("OdbUlice"));
  const std::string mesto = EdifactText(q.FieldValue("OdbMesto"));
  // The city is a second part of the address element, so the colon is added only when there is a
  // city to follow it.
  if (!mesto.empty()) nad += ":" + mesto;
  L.push_back(nad + "+" + EdifactText(q.FieldValue("OdbJmeno")) + "'");
}

void TExportFVInvoiceD96::AddVatGroup(TExportDocument& d, char group) const {
  const std::string g(1, group);
  const Variant net = d.q.FieldValue(g + "CenaBezDPHValuty");
  // The net amount is the test for a missing group, because the rates of E and Z are 0 and not
  // NULL when the group does not exist.
  if (net.isNullOrEmpty()) return;
  const Variant rate = d.q.FieldValue(g + "SazbaDPH");
  d.lines.push_back("TAX+7+VAT+++:::" + EdifactNumber(rate, 2) + "+" + TaxCategory(rate) + "'");
  // Despite its name this column holds the tax amount, filled from CDPHValOZ; the net base is the
  // amount tested above and goes to MOA+125.
  d.lines.push_back("MOA+124:" + EdifactNumber(d.q.FieldValue(g + "CastkaBezDPHValuty"), 2) + "'");
  d.lines.push_back("MOA+125:" + EdifactNumber(net, 2) + "'");
}

void TExportFVInvoiceD96::WriteMessage(TExportDocument& d) {
  // One code page serves both the fitting and the encoding; using different ones could leave
  // characters the encoder has no place for.
  const std::string text = FitToCodePage(JoinMessage(d.lines, d.OdstranitCRLF), CodePage());
  StageFile(d, d.FileName, EncodeToCodePage(text, CodePage()));
}

std::string TExportFVInvoiceD96::SuccessText(const TExportDocument&) const { return "Exportováno"; }
