// Porsche invoice (INVOIC D.07A, GAVA24): queries and segments.
#include "export/formats/pcuExportFVPorshe.h"

#include "export/formats/EdifactFields.h"
#include "export/formats/EdifactInvoiceSql.h"
#include "export/PomFunkPlg.h"
#include "export/formats/pcuExportFVCodePageFit.h"

using namespace edifact_fields;

namespace {

std::string Text(const HeQuery& q, const char* column) { return q.FieldValue(column).asText(); }

}  // namespace

std::string TExportFVPorshe::SenderIdExpression() const { return "coalesce(coDodE._EDIOdetteID, N'')"; }

std::string TExportFVPorshe::SupplierIdExpression() const {
  return "isnull(coDodE._EDIIdentifikatorDodavatele,N'')";
}

bool TExportFVPorshe::HasCallOffLink() const {
  HeQuery q = Vodovi.OpenQuery(
      "select 1 WHERE COL_LENGTH('TabPohybyZbozi_EXT','_IDTermOdvolavky') IS NOT NULL");
  return q.RecordCount() == 1;
}

void TExportFVPorshe::PrepareExport() {
  // The buyer's order number is the external contract number of the call-offs
  // the items were delivered against, where the host keeps call-offs.
  contractExpression_ = HasCallOffLink()
                            ? "(SELECT MAX(pk0.ExtCisloKontraktu) FROM TabPohybyZbozi pz0 "
                              "INNER JOIN TabPohybyZbozi_EXT pz0e ON pz0e.ID=pz0.ID "
                              "INNER JOIN TabTermOdvolavky tto0 ON tto0.ID=pz0e._IDTermOdvolavky "
                              "INNER JOIN TabOdvolavky od0 ON od0.ID=tto0.IDOdvolavky "
                              "INNER JOIN TabParKontr pk0 ON pk0.ID=od0.IDKontrakt "
                              "WHERE pz0.IDDoklad=dz.ID)"
                            : "NULL";
  HeQuery def = Vodovi.OpenQuery(
      "(SELECT DefAtr = '('+ DefiniceAtr +')' \rFROM TabUzivAtr a\rWHERE a.NazevTabulkySys = 'TabDokladyZbozi' "
      "AND a.NazevAtrSys = '_EDIGFakDodList')");
  deliveryNoteDefinition_ = "NULL";
  if (!def.AtEnd()) {
    std::string text = def.FieldValueAt(0).asText();
    if (!TrimText(text).empty()) deliveryNoteDefinition_ = text;
  }
}

std::string TExportFVPorshe::DocumentQuery(std::int32_t id) {
  using invoice_sql::FirstCharsNoBreaks;
  return "SELECT OdetteIDOdb=ISNULL(coOdbE._EDIOdetteID,''), OdetteIDDod=" + SenderIdExpression() +
         ",\r"
         "ParovaciZnak=dz.ParovaciZnak, Zeme=coDod.IdZeme, ZemeOdb=coOdb.IdZeme, DatumAkt=GetDate(),\r"
         "DatumVystaveniFaktury=dz.DatPorizeni_X, DUZP=dz.DUZP_X,\r"
         "DocumentNameCode=CASE WHEN dz.DruhPohybuZbo=13 THEN 380 ELSE 381 END,\r"
         "OdbId=coOdb.ID, OdbIdentifikator=coOdb.CisloOrg,\r"
         "OdbJmeno=LEFT(coOdb.DruhyNazev,35), OdbDruhyNazev=LEFT(coOdb.DruhyNazev,35),\r"
         "OdbUlice=LEFT(coOdb.UliceSCisly,35), OdbMesto=LEFT(coOdb.Misto,35),\r"
         "OdbPSC=ISNULL(REPLACE(coOdb.PSC,' ',''),''), OdbDIC=ISNULL(coOdb.DIC,''),\r"
         "DodIdentifikator=" +
         SupplierIdExpression() +
         ",\r"
         "DodJmeno=LEFT(coDod.Firma,35), DodUlice=LEFT(coDod.UliceSCisly,35), DodMesto=LEFT(coDod.Misto,35),\r"
         "DodPSC=ISNULL(REPLACE(coDod.PSC,' ',''),''), DodDIC=ISNULL(coDod.DIC,''),\r"
         "DodIBAN=ISNULL(bsDod.IBANElektronicky,''),\r"
         "DodSWIFTUstavu=ISNULL(bspuDod.SWIFTUstavu,''), DodBankaNazevUstavu=ISNULL(bspuDod.NazevUstavu,''),\r"
         "Mena=dz.Mena, DatumKurzu=ISNULL(dz.DatumKurzu,dz.DatPorizeni_X), Kurz=dz.Kurz/dz.JednotkaMeny,\r"
         "IDDoklad=dz.ID,\r"
         "NavaznaObjednavka=COALESCE(" +
         contractExpression_ +
         ", dz.NavaznaObjednavka, ''),\r"
         "CenaCelkemSDPHValutyPoZao=dz.SumaValPoZao, SumaValBezDPH=dz.SumaValBezDPH,\r"
         "ValutyDPH=dz.SumaValPoZao-dz.SumaValBezDPH,\r"
         "ECenaBezDPHValuty=VatTypeE.CbezDPHValOZ, ZCenaBezDPHValuty=VatTypeZ.CbezDPHValOZ,\r"
         "SazbaDZ=ISNULL(dz.SazbaDPH,0), SazbaDZDPH=ISNULL(dz.SumaValPoZaoDPoh,0)-ISNULL(dz.SumaValBezDPH,0),\r"
         "Poznamka=" +
         FirstCharsNoBreaks("dz.Poznamka", 300) +
         ",\r"
         "FV_GEI_TypZbozi=ISNULL(dzEXT._FV_GEI_TypZbozi,''), _OznacZboziZdroj=coOdbE._OznacZboziZdroj,\r"
         "PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''),\r"
         "NumMsg=ISNULL(coOdbE._EdiFV_NumMsg,0), OdstranitCRLF=ISNULL(coOdbE._OdstranitCRLF,0),\r"
         "Directory=ISNULL(coOdbE._EDIFV_DirectoryMsg,''), dzEXT._DatumExpEDI,\r"
         "DodList=dlp.dl\r" +
         invoice_sql::DocumentFrom() + "OUTER APPLY (SELECT dl = (" + deliveryNoteDefinition_ +
         ")\rFROM TabDokladyZbozi WHERE ID = dz.ID) dlp\r" + invoice_sql::DocumentWhere("13,14", id);
}

std::string TExportFVPorshe::ItemQuery(const TExportDocument& d) const {
  using invoice_sql::FirstCharsNoBreaks;
  const std::string idDoklad = WholeNumberText(d.q.FieldValue("IDDoklad"));
  const std::string source = std::to_string(d.q.FieldValue("_OznacZboziZdroj").asInt());
  const std::string plan = HasCallOffLink()
                               ? "(select max(TTO.PlanDodaniDo) from TAbTermOdvolavky TTO "
                                 "INNER JOIN TabPohybyZbozi_EXT TP ON TP._IDTermOdvolavky=TTO.ID WHERE TP.ID=pz.ID)"
                               : "NULL";
  return "SELECT ID=pz.ID, Typ=0, Poradi=ISNULL(pz.Poradi,''),\r"
         "CisloZbozi=ISNULL(CASE " +
         source +
         " WHEN 1 THEN kz.SKP WHEN 2 THEN kz.Nazev3 WHEN 3 THEN Oznaceni.Nazev3 WHEN 5 THEN BC.BarCode\r"
         " ELSE ISNULL((SELECT MAX(ppk.ExtCisloZbozi) FROM TabParPolKontr ppk WHERE ppk.RegCis=kz.RegCis),"
         "kz.RegCis) END,''),\r"
         "Nazev1=pz.Nazev1, Mnozstvi=pz.Mnozstvi, CenaZaSpotrebitelskouJednotku=pz.JCbezDaniValPoS,\r"
         "JCsDPHVal=pz.JCsDPHVal, CCbezDaniVal=pz.CCbezDaniVal,\r"
         "DodaciList=ISNULL(dodList.ParovaciZnak,''), DodaciListDatum=ISNULL(dodList.DatPorizeni_X,GETDATE()),\r"
         "SazbaDPH=ISNULL(pz.SazbaDPH,-1), MJ=ISNULL(mje._EDIFV_MJ,'C62'), PlanDodaniDo=" +
         plan +
         ", rc=kz.RegCis\r"
         "FROM TabPohybyZbozi pz\r"
         "INNER JOIN TabStavSkladu ss ON ss.ID=pz.IDZboSklad\r"
         "INNER JOIN TabKmenZbozi kz ON kz.ID=ss.IDKmenZbozi\r"
         "LEFT OUTER JOIN TabMJ mj ON mj.Kod=pz.MJ\r"
         "LEFT OUTER JOIN TabMJ_EXT mje ON mje.ID=mj.ID\r"
         "LEFT OUTER JOIN TabDokladyZbozi FaV ON FaV.ID=pz.IDDoklad\r" +
         invoice_sql::DeliveryNoteJoins() +
         invoice_sql::DesignationApply(d.q.FieldValue("OdbIdentifikator").asInt()) + invoice_sql::BarCodeApply() +
         "WHERE pz.IDDoklad=" + idDoklad +
         "\r"
         "UNION ALL "
         "SELECT ID=pz.ID, Typ=1, Poradi=ISNULL(pz.Poradi,''),\r"
         "CisloZbozi=" +
         FirstCharsNoBreaks("pz.Popis", 255) + ", Nazev1=" + FirstCharsNoBreaks("pz.Poznamka", 600) +
         ",\r"
         "Mnozstvi=pz.Mnozstvi, CenaZaSpotrebitelskouJednotku=pz.JCbezDaniValPoS,\r"
         "JCsDPHVal=pz.JCsDPHVal, CCbezDaniVal=pz.CCbezDaniVal,\r"
         "DodaciList=dodList.ParovaciZnak, DodaciListDatum=ISNULL(dodList.DatPorizeni_X,GETDATE()),\r"
         "SazbaDPH=ISNULL(pz.SazbaDPH,-1), MJ=ISNULL(mje._EDIFV_MJ,'C62'), PlanDodaniDo=NULL, rc=''\r"
         "FROM TabOZTxtPol pz\r"
         "LEFT OUTER JOIN TabMJ mj ON mj.Kod=pz.MJ\r"
         "LEFT OUTER JOIN TabMJ_EXT mje ON mje.ID=mj.ID\r" +
         invoice_sql::DeliveryNoteJoins() + "WHERE pz.IDDoklad=" + idDoklad;
}

void TExportFVPorshe::BuildMessage(TExportDocument& d) {
  const HeQuery& q = d.q;
  auto& L = d.lines;
  // Values written as stored keep their letters; their separators are released.
  auto raw = [&q](const char* column) { return EdifactRawText(Text(q, column)); };
  const std::string pz = raw("ParovaciZnak");
  const std::string mena = raw("Mena");
  auto esc = [this, &q](const char* column) { return EdifactText(q.FieldValue(column)); };
  auto num = [&q](const char* column, int decimals) { return EdifactNumber(q.FieldValue(column), decimals); };

  // Header. Party names, identifiers, VAT numbers, order number and bank
  // fields go out as stored; addresses and texts are converted.
  L.push_back("UNA:+.? '");
  L.push_back("UNB+UNOC:3+" + raw("OdetteIDDod") + "+" + raw("OdetteIDOdb") + "+" + DateText(Variant(d.DatumAkt), "YYMMDD") +
              ":" + DateText(Variant(d.DatumAkt), "HHNN") + "+" + pz + "'");
  L.push_back("UNH+" + pz + "+INVOIC:D:07A:UN:GAVA24'");
  L.push_back("BGM+" + WholeNumberText(q.FieldValue("DocumentNameCode")) + "+" + pz + "+9'");
  L.push_back("DTM+137:" + DateText(q.FieldValue("DatumVystaveniFaktury"), "YYYYMMDD") + ":102'");
  L.push_back("DTM+1:" + DateText(q.FieldValue("DUZP"), "YYYYMMDD") + ":102'");
  L.push_back("FTX+AAI+++" + esc("Poznamka") + "'");
  if (!Text(q, "FV_GEI_TypZbozi").empty()) L.push_back("GEI+" + raw("FV_GEI_TypZbozi") + "+::272'");
  const std::string buyer = WholeNumberText(q.FieldValue("OdbIdentifikator")) + "::91++" + raw("OdbJmeno") + "+" +
                            esc("OdbUlice") + "+" + esc("OdbMesto") + "++" + esc("OdbPSC") + "+" + esc("ZemeOdb") +
                            "'";
  L.push_back("NAD+BY+" + buyer);
  L.push_back("RFF+VA:" + raw("OdbDIC") + "'");
  L.push_back("NAD+ST+" + buyer);
  const std::string supplier = raw("DodIdentifikator") + "::92++" + raw("DodJmeno") + "+" + esc("DodUlice") +
                               "+" + esc("DodMesto") + "++" + esc("DodPSC") + "+" + esc("Zeme") + "'";
  L.push_back("NAD+SE+" + supplier);
  L.push_back("RFF+VA:" + raw("DodDIC") + "'");
  L.push_back("NAD+SF+" + supplier);
  L.push_back("RFF+VA:" + raw("DodDIC") + "'");
  if (Text(q, "Mena") != "CZK") {
    L.push_back("CUX+2:" + mena + ":4+3:CZK:11+" + num("Kurz", 3) + "'");
    L.push_back("DTM+134:" + DateText(q.FieldValue("DatumKurzu"), "YYYYMMDD") + ":102'");
  } else {
    L.push_back("CUX+2:" + mena + ":4'");
  }
  L.push_back("PYT+1'");
  L.push_back("FII+RH+" + raw("DodIBAN") + ":" + raw("DodJmeno") + "+::" + raw("DodSWIFTUstavu") +
              ":17::::" + esc("DodBankaNazevUstavu") + "'");

  // Items.
  HeQuery items = Vodovi.OpenQuery(ItemQuery(d));
  while (!items.AtEnd()) {
    AddItem(d, items);
    items.Next();
  }

  // Summary.
  const Decimal zeroAndNoRate = q.FieldValue("ECenaBezDPHValuty").asDecimal() + q.FieldValue("ZCenaBezDPHValuty").asDecimal();
  L.push_back("UNS+S'");
  L.push_back("CNT+2:" + std::to_string(items.RecordCount()) + "'");
  L.push_back("MOA+77:" + num("CenaCelkemSDPHValutyPoZao", 2) + ":" + mena + "'");
  L.push_back("MOA+125:" + num("SumaValBezDPH", 2) + ":" + mena + "'");
  L.push_back("MOA+176:" + num("ValutyDPH", 2) + ":" + mena + "'");
  L.push_back("MOA+79:" + num("SumaValBezDPH", 2) + ":" + mena + "'");
  L.push_back("MOA+403:" + EdifactNumber(Variant(zeroAndNoRate), 2) + ":" + mena + "'");
  L.push_back("TAX+7+VAT+++:::" + num("SazbaDZ", 2) + "+AAC'");
  L.push_back("MOA+124:" + num("SazbaDZDPH", 2) + ":" + mena + "'");
  L.push_back("MOA+125:" + num("SumaValBezDPH", 2) + ":" + mena + "'");
  // The list holds UNA before UNB..: UNA left out, the rest is UNB plus the
  // segments from UNH up to here, which with UNT itself is UNH..UNT.
  L.push_back("UNT+" + std::to_string(L.size() - 1) + "+" + pz + "'");
  L.push_back("UNZ+1+" + pz + "'");
}

void TExportFVPorshe::AddItem(TExportDocument& d, const HeQuery& item) const {
  const HeQuery& q = d.q;
  auto& L = d.lines;
  const std::string mena = EdifactRawText(Text(q, "Mena"));
  auto escCut = [this, &item](const char* column) { return EdifactText(Variant(Cut(item.FieldValue(column), 35))); };
  auto num = [&item](const char* column, int decimals) { return EdifactNumber(item.FieldValue(column), decimals); };
  const std::string mj = escCut("MJ");

  L.push_back("LIN+" + WholeNumberText(item.FieldValue("Poradi")) + "++" + escCut("CisloZbozi") + ":IN'");
  L.push_back("PIA+1+" + escCut("rc") + ":SA'");
  L.push_back("IMD+++:::" + escCut("Nazev1") + "'");
  L.push_back("QTY+47:" + num("Mnozstvi", 3) + ":" + mj + "'");
  L.push_back("ALI+" + EdifactText(q.FieldValue("Zeme")) + "'");
  if (!item.FieldValue("PlanDodaniDo").isNullOrEmpty())
    L.push_back("DTM+2:" + DateText(item.FieldValue("PlanDodaniDo"), "YYYYMMDD") + ":102'");
  L.push_back("MOA+203:" + num("CCbezDaniVal", 2) + ":" + mena + "'");
  L.push_back("PRI+AAA:" + num("CenaZaSpotrebitelskouJednotku", 2) + ":::1:" + mj + "'");
  L.push_back("PRI+AAB:" + num("JCsDPHVal", 2) + ":::1:" + mj + "'");
  // Cut first, then released, so that a cut never separates a release character from its character.
  L.push_back("RFF+AAU:" + EdifactRawText(Chars(item.FieldValue("DodaciList"), 2, 8)) + "'");
  if (!Text(q, "NavaznaObjednavka").empty())
    L.push_back("RFF+ON:" + EdifactRawText(Text(q, "NavaznaObjednavka")) + ":'");
  L.push_back("DTM+171:" + DateText(item.FieldValue("DodaciListDatum"), "YYYYMMDD") + ":102'");
  const Variant rate = item.FieldValue("SazbaDPH");
  if (rate.isNullOrEmpty() ? false : rate.asDecimal() != Decimal(-1))
    L.push_back("TAX+7+VAT+++:::" + num("SazbaDPH", 2) + "+AAC'");
  L.push_back("NAD+ST+" + WholeNumberText(q.FieldValue("OdbIdentifikator")) + "::91++" +
              EdifactRawText(Text(q, "OdbDruhyNazev")) + "+" +
              EdifactText(q.FieldValue("OdbUlice")) + "+" + EdifactText(q.FieldValue("OdbMesto")) + "++" +
              EdifactText(q.FieldValue("OdbPSC")) + "+" + EdifactText(q.FieldValue("ZemeOdb")) + "'");
}

std::string TExportFVPorshe::ErrorSuffix(const TExportDocument& d) const {
  return d.lines.empty() ? std::string() : " Poslední řádek :" + d.lines.back();
}

void TExportFVPorshe::WriteMessage(TExportDocument& d) {
  const std::string text = FitToCodePage(JoinMessage(d.lines, d.OdstranitCRLF), CodePage());
  StageFile(d, d.FileName, EncodeToCodePage(text, CodePage()));
}
