// Škoda Global Invoice exporter: queries, header, items and summary segments.
#include "export/formats/pcuExportFVSkoda.h"

#include <cctype>

#include "export/PomFunkPlg.h"
#include "export/formats/pcuExportFVCodePageFit.h"

namespace {

std::string Txt(const HeQuery& q, const char* column) { return q.FieldValue(column).asText(); }
// A value the segment carries as stored, made safe for the interchange.
std::string Raw(const HeQuery& q, const char* column) { return EdifactRawText(Txt(q, column)); }

// "not NULL and not 0"
bool HasAmount(const Variant& v) { return !v.isNullOrEmpty() && !v.asDecimal().isZero(); }

std::string DefinitionBatch(const std::string& table, const std::string& attribute) {
  return "DECLARE @DefAtr NVarchar(MAX) = NULL \rSELECT @DefAtr =  DefiniceAtr  \rFROM TabUzivAtr a\rWHERE "
         "a.NazevTabulkySys = '" +
         table + "' AND a.NazevAtrSys = '" + attribute + "' \rSELECT ISNULL(@DefAtr, 'NULL')";
}

// The item's delivery note: an issue note holding its predecessor, else one made from it.
std::string DeliveryNoteApply(const std::string& predecessorTest, const std::string& successorTest,
                              const std::string& itemTable, const std::string& defDodListPol) {
  return "OUTER APPLY (SELECT ID=ISNULL((SELECT MAX(d.ID) FROM TabDokladyZbozi d INNER JOIN " + itemTable +
         " p ON p.IDDoklad=d.ID WHERE d.DruhPohybuZbo IN (2,4) AND " + predecessorTest +
         "), (SELECT MAX(d.ID) FROM TabDokladyZbozi d INNER JOIN " + itemTable +
         " p ON p.IDDoklad=d.ID WHERE d.DruhPohybuZbo IN (2,4) AND " + successorTest + "))) dodListID\r" +
         "OUTER APPLY (SELECT dl = (" + defDodListPol + ") FROM TabDokladyZbozi WHERE ID = dodListID.ID) dlp\r" +
         "LEFT OUTER JOIN TabDokladyZbozi dodList ON dodList.ID=dodListID.ID\r";
}

const char* const kItemAmountsGoods =
    " CistaCastkaBezDPHASlev=pz.CCbezDaniValPoS,\r"
    " ProcentoSlevy=CASE WHEN pz.CCbezDaniVal=0 THEN 0.0 ELSE "
    "100.0*(pz.CCbezDaniVal-pz.CCbezDaniValPoS)/pz.CCbezDaniVal END,\r"
    " CastkaSlevy=pz.CCbezDaniVal-pz.CCbezDaniValPoS,\r"
    " CenaZaSpotrebitelskouJednotku=pz.JCbezDaniValPoS,\r"
    " DodaciList=ISNULL(dlp.dl,dodList.ParovaciZnak),\r"
    " DodaciListDatum=isnull(dodList.DatRealizace,dodList.DatPorizeni),\r"
    " SazbaDPH=isnull(pz.SazbaDPH,-1),\r"
    " CastkaDPH=pz.CCsDPHValPoS-pz.CCbezDaniValPoS,\r"
    " MJ=isnull(mje._EDIFV_MJ,'C62'),\r";

std::string VatApply(const std::string& name, const std::string& condition) {
  return "OUTER APPLY (SELECT TOP 1 sc.SazbaDPH, sc.CbezDPHValOZ, sc.CbezDPHOZ, sc.CDPHValOZ, sc.CDPHOZ "
         "FROM TabOZSumaceCen sc LEFT OUTER JOIN TabDPH dph ON dph.Sazba=sc.SazbaDPH "
         "WHERE sc.IDDoklad=dz.ID AND " +
         condition + " ORDER BY sc.Poradi) " + name + "\r";
}

}  // namespace

TExportFVSkoda::TExportFVSkoda(const ::Vodovi& aVodovi, TAkceList* aAl, bool aFiktivniPolozka)
    : TexportEDIEdifact(aVodovi, aAl), FFiktivniPolozky(aFiktivniPolozka) {}

bool TExportFVSkoda::AddItemOrderRef(const HeQuery&, const HeQuery&, std::vector<std::string>&) { return false; }
bool TExportFVSkoda::AddItemDescription(const HeQuery&, const HeQuery&, std::vector<std::string>&) { return false; }
bool TExportFVSkoda::AddItemDeliveryPlace(const HeQuery&, const HeQuery&, std::vector<std::string>&) {
  return false;
}

std::string TExportFVSkoda::MissingIbanMessage() const {
  return "Bankovní spojení dokladu nemá vyplněn IBAN v přednastaveném bankovním spojení.";
}

std::string TExportFVSkoda::SuccessText(const TExportDocument&) const { return "Exportováno"; }

void TExportFVSkoda::PrepareExport() {
  FPoziceMode = false;
  {
    HeQuery q = Vodovi.OpenQuery("SELECT Parametry FROM TabExtKom WHERE ID=" + std::to_string(Vodovi.ExternalActionID()));
    if (!q.AtEnd()) {
      std::string parametry = TrimText(ValueOrDefault(q.FieldValue("Parametry"), "").asText());
      FPoziceMode = !parametry.empty() && parametry[0] == '1';
    }
  }
  auto definition = [this](const std::string& table, const std::string& attribute) {
    HeQuery q = Vodovi.OpenQuery(DefinitionBatch(table, attribute));
    return q.AtEnd() ? std::string("NULL") : q.FieldValueAt(0).asText();
  };
  FDefDodList = definition("TabDokladyZbozi", "_EDIGFakDodList");
  FDefDodListPol = definition("TabDokladyZbozi", "_EDIGFakDodListPol");
  FDefPoradoveCislo = definition("TabPohybyZbozi", "_EDIGFakPoradoveCislo");
}

std::string TExportFVSkoda::DocumentQuery(std::int32_t id) {
  std::string crlf = "NCHAR(13)+NCHAR(10)";
  std::string sql =
      "SELECT\r"
      " OdetteIDOdb=ISNULL(coOdbE._EDIOdetteID,''), OdetteIDDod=ISNULL(coDodE._EDIOdetteID,''),\r"
      " dz.ParovaciZnak, DatumAkt=GetDate(),\r"
      " DatumVystaveniFaktury=ISNULL(dz.DatPovinnostiFa_X ,dz.DatPorizeni_X), DUZP=dz.DUZP_X,\r"
      " DocumentNameCode=CASE WHEN dz.DruhPohybuZbo=13 THEN 380 ELSE 381 END,\r"
      " ParovaciZnakFaktury=CASE WHEN dz.DruhPohybuZbo=14 THEN ISNULL("
      "(SELECT MAX(fa.ParovaciZnak) FROM TabDokladyZbozi fa WHERE fa.DruhPohybuZbo=13 AND fa.ID=dz.NavaznyDobropis), "
      "(SELECT MAX(fa.ParovaciZnak) FROM TabDokladyZbozi fa INNER JOIN TabPohybyZbozi fap ON fap.IDDoklad=fa.ID "
      "INNER JOIN TabPohybyZbozi dbp ON dbp.IDOldPolozka=fap.ID WHERE fa.DruhPohybuZbo=13 AND dbp.IDDoklad=dz.ID)) "
      "END,\r"
      " OdbId=coOdb.ID, OdbIdentifikator=coOdb.CisloOrg,\r"
      " OdbJmeno=LEFT(coOdb.Firma,35), OdbUlice=LEFT(coOdb.UliceSCisly,35), OdbMesto=LEFT(coOdb.Misto,35),\r"
      " OdbPSC=ISNULL(coOdb.PSC,''), OdbICO=ISNULL(coOdb.ICO,''), OdbDIC=ISNULL(coOdb.DIC,''),\r"
      " DodIdentifikator=ISNULL(coOdbE._EDIIdentifikatorOdberatele,''),\r"
      " DodJmeno=LEFT(coDod.Firma,35), DodUlice=LEFT(coDod.UliceSCisly,35), DodMesto=LEFT(coDod.Misto,35),\r"
      " DodPSC=ISNULL(coDod.PSC,''), DodICO=ISNULL(coDod.ICO,''), DodDIC=ISNULL(coDod.DIC,''),\r"
      " DodIBAN=ISNULL(bsDod.IBANElektronicky,''), DodCisloUctu=ISNULL(bsDod.CisloUctu,''),\r"
      " DodKonstantniSymbol=ISNULL(bsDod.KonstantniSymbol,''), DodVariabilniSymbol=ISNULL(bsDod.VariabilniSymbol,''),\r"
      " DodKodUstavu=ISNULL(bspuDod.KodUstavu,''), DodSWIFTUstavu=ISNULL(bspuDod.SWIFTUstavu,''),\r"
      " DodBankaNazevUstavu=ISNULL(LEFT(bspuDod.NazevUstavu,35),''), DodBankaMisto=ISNULL(LEFT(bspuDod.Misto,35),''),\r"
      " Mena=dz.Mena, DatumKurzu=isnull(dz.DatumKurzu,dz.DatPorizeni_X), Kurz=dz.Kurz/dz.JednotkaMeny,\r"
      " Splatnost=dz.Splatnost, IDDoklad=dz.ID,\r"
      " NavaznaObjednavka=ISNULL(dz.NavaznaObjednavka,''), PopisDodavky=ISNULL(dz.PopisDodavky,''),\r"
      " CenaCelkemSDPHValutyPoZao=dz.SumaValPoZao, CenaCelkemSDPHKCPoZao=dz.SumaKcPoZao,\r"
      " SumaValBezDPH=dz.SumaValBezDPH, SumaKcBezDPH=dz.SumaKcBezDPH,\r"
      " ValutyDPH=dz.SumaVal-dz.SumaValBezDPH, HMDPH=dz.SumaKc-dz.SumaKcBezDPH,\r"
      " CastkaZaoVal=dz.CastkaZaoVal,\r"
      " SlevaCelkemVal=ISNULL((SELECT SUM(scs.SlevaCastkaSDPHVal) FROM TabOZSumaceCen scs WHERE scs.IDDoklad=dz.ID),0.0),\r"
      " ESazbaDPH=ISNULL(VatTypeE.SazbaDPH,0), ECenaBezDPHValuty=ISNULL(VatTypeE.CbezDPHValOZ,0.0), "
      "ECenaBezDPHHM=ISNULL(VatTypeE.CbezDPHOZ,0.0),\r"
      " ZSazbaDPH=ISNULL(VatTypeZ.SazbaDPH,0), ZCenaBezDPHValuty=VatTypeZ.CbezDPHValOZ, ZCenaBezDPHHM=VatTypeZ.CbezDPHOZ,\r"
      " LSazbaDPH=VatTypeL.SazbaDPH, LCenaBezDPHValuty=VatTypeL.CbezDPHValOZ, LCastkaBezDPHValuty=VatTypeL.CDPHValOZ,"
      " LCenaBezDPHHM=VatTypeL.CbezDPHOZ, LCastkaBezDPHHM=VatTypeL.CDPHOZ,\r"
      " SSazbaDPH=VatTypeS.SazbaDPH, SCenaBezDPHValuty=VatTypeS.CbezDPHValOZ, SCastkaBezDPHValuty=VatTypeS.CDPHValOZ,"
      " SCenaBezDPHHM=VatTypeS.CbezDPHOZ, SCastkaBezDPHHM=VatTypeS.CDPHOZ,\r"
      " PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''),\r"
      " NumMsg=isnull(coOdbE._EdiFV_NumMsg,0), Directory=isnull(coOdbE._EDIFV_DirectoryMsg,''),\r"
      " OdstranitCRLF=isnull(coOdbE._OdstranitCRLF,0), PridatPozKNazvuZbozi=isnull(coOdbE._PridatPozKNazvuZbozi,0),\r"
      " EDIGinvNevyplnovatLIN=isnull(coOdbE._EDIGinvNevyplnovatLIN,0),\r"
      " dzEXT._DatumExpEDI, coOdbE._OznacZboziZdroj,\r"
      " Poznamka=ISNULL(REPLACE(SUBSTRING(dz.Poznamka,1,300)," + crlf + ",N' '),''),\r"
      " Poznamka2=CASE WHEN LTRIM(RTRIM(ISNULL(dz.Text1,N'')))<>N'' THEN REPLACE(SUBSTRING(dz.Text1,1,300)," + crlf +
      ",N' ') WHEN pdp.jePDP=1 THEN N'Daňové informace/Tax information/SteuerInformation: Režim přenesené daňové "
      "povinnosti dle par. 92a - Daň odvede zákazník' ELSE N'' END,\r"
      " FV_GEI_TypZbozi=ISNULL(dzEXT._FV_GEI_TypZbozi,''), EDIFV_DocumentName=ISNULL(coOdbE._EDIFV_DocumentName,''),\r"
      " ArchivSPrilohou=ISNULL(coOdbE._ArchivSPrilohou,0),\r"
      " UdajOZapisuDoObchRejBrowse=ISNULL(REPLACE(REPLACE(CAST(coDod.UdajOZapisuDoObchRej AS NVARCHAR(50)),NCHAR(13),N' '),"
      "NCHAR(10),N' '),''),\r"
      " DefAtrIMD_pz=ISNULL((SELECT ua.DefiniceAtr FROM TabUzivAtr ua WHERE ua.NazevTabulkySys='TabPohybyZbozi' AND "
      "ua.NazevAtrSys='_ExpFak_IMDGI'),''),\r"
      " DefAtrLIN_pz=ISNULL((SELECT ua.DefiniceAtr FROM TabUzivAtr ua WHERE ua.NazevTabulkySys='TabPohybyZbozi' AND "
      "ua.NazevAtrSys='_ExpFak_LINGI'),''),\r"
      " DodList=ISNULL(dlp.dl, '')\r"
      "FROM TabDokladyZbozi dz\r"
      "LEFT OUTER JOIN TabDokladyZbozi_EXT dzEXT ON dzEXT.ID=dz.ID\r"
      "LEFT OUTER JOIN TabDruhDokZbo dd ON dd.RadaDokladu=dz.RadaDokladu AND dd.DruhPohybuZbo=dz.DruhPohybuZbo\r"
      "LEFT OUTER JOIN TabDruhDokZbo_EXT dde ON dde.ID=dd.ID\r"
      "LEFT OUTER JOIN TabCisOrg coOdb ON coOdb.CisloOrg=dz.CisloOrg\r"
      "LEFT OUTER JOIN TabCisOrg_EXT coOdbE ON coOdbE.ID=coOdb.ID\r"
      "LEFT OUTER JOIN TabCisOrg coDod ON coDod.CisloOrg=0\r"
      "LEFT OUTER JOIN TabCisOrg_EXT coDodE ON coDodE.ID=coDod.ID\r"
      "LEFT OUTER JOIN TabBankSpojeni bsDod ON bsDod.id=ISNULL(dde._EDIGinvIDBankSpojeni,dz.IDBankSpoj)\r"
      "LEFT OUTER JOIN TabPenezniUstavy bspuDod ON bspuDod.ID=bsDod.IDUstavu\r" +
      VatApply("VatTypeE", "dph.DruhSazbyDPH=0") + VatApply("VatTypeZ", "sc.SazbaDPH is null") +
      VatApply("VatTypeL", "dph.DruhSazbyDPH=2") + VatApply("VatTypeS", "dph.DruhSazbyDPH=1") +
      "OUTER APPLY (SELECT jePDP=CASE WHEN EXISTS(SELECT * FROM TabOZTxtPol tp WHERE tp.IDDoklad=dz.ID AND tp.IDKodPDP IS "
      "NOT NULL) OR EXISTS(SELECT * FROM TabPohybyZbozi gp WHERE gp.IDDoklad=dz.ID AND gp.IDKodPDP IS NOT NULL) THEN 1 "
      "ELSE 0 END) pdp\r"
      "OUTER APPLY (SELECT dl = (" +
      FDefDodList +
      ")\rFROM TabDokladyZbozi WHERE ID = dz.ID \r) as dlp\r"
      "WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =" +
      std::to_string(id);
  return sql;
}

std::string TExportFVSkoda::ItemQuery(const HeQuery& doklad) const {
  auto definitionOrNull = [](const std::string& def) { return TrimText(def).empty() ? std::string("NULL") : def; };
  std::string idDoklad = std::to_string(WholeNumber(doklad.FieldValue("IDDoklad")));
  std::string zdroj = std::to_string(WholeNumber(doklad.FieldValue("_OznacZboziZdroj")));
  std::string odb = std::to_string(WholeNumber(doklad.FieldValue("OdbIdentifikator")));
  bool pridatPoz = ValueOrDefault(doklad.FieldValue("PridatPozKNazvuZbozi"), false).asBool();
  std::string crlf = "NCHAR(13)+NCHAR(10)";
  std::string defImd = definitionOrNull(doklad.FieldValue("DefAtrIMD_pz").asText());
  std::string defLin = definitionOrNull(doklad.FieldValue("DefAtrLIN_pz").asText());

  std::string nazev1 = "ISNULL(imd.value, pz.Nazev1)";
  if (pridatPoz)
    nazev1 += "+N' '+ISNULL(REPLACE(SUBSTRING(pz.Poznamka,1,600)," + crlf + ",N' '),N'')";

  // Part 1: goods items.
  std::string sql =
      "SELECT ID=pz.ID, Typ=0,\r"
      " Poradi=ISNULL(pzd.pc,isnull(pz.Poradi,'')),\r"
      " CisloZbozi=ISNULL(ISNULL(lin.value, CASE " +
      zdroj +
      " WHEN 1 THEN kz.SKP WHEN 2 THEN kz.Nazev3 WHEN 3 THEN Oznaceni.Nazev3 WHEN 6 THEN parPolKon.ExtCisloZbozi "
      "WHEN 7 THEN pz.NazevSozNa2 WHEN 8 THEN pz.NazevSozNa3 ELSE kz.RegCis END),''),\r"
      " Nazev1=" +
      nazev1 +
      ",\r"
      " Mnozstvi=pz.Mnozstvi,\r" +
      kItemAmountsGoods +
      " EDI_DESADV_IdenZboziDo=kze._EDI_DESADV_IdenZboziDo\r"
      "FROM TabPohybyZbozi pz\r"
      "INNER JOIN TabStavSkladu ss ON ss.ID=pz.IDZboSklad\r"
      "INNER JOIN TabKmenZbozi kz ON kz.ID=ss.IDKmenZbozi\r"
      "LEFT OUTER JOIN TabKmenZbozi_EXT kze ON kze.ID=kz.ID\r"
      "LEFT OUTER JOIN TabMJ mj ON mj.Kod=pz.MJ\r"
      "LEFT OUTER JOIN TabMJ_EXT mje ON mje.ID=mj.ID\r"
      "OUTER APPLY (SELECT value = (" +
      defImd +
      ") FROM TabPohybyZbozi WHERE ID = pz.ID) imd\r"
      "OUTER APPLY (SELECT value = (" +
      defLin +
      ") FROM TabPohybyZbozi WHERE ID = pz.ID) lin\r"
      "OUTER APPLY (SELECT pc = (" +
      FDefPoradoveCislo +
      ") FROM TabPohybyZbozi WHERE ID = pz.ID) pzd\r"
      "OUTER APPLY (SELECT ExtCisloZbozi=MAX(ppk.ExtCisloZbozi) FROM TabParPolKontr ppk WHERE ppk.ID=CASE WHEN "
      "pz.TypVyrobnihoDokladu IN (7,8) THEN pz.IDPrikaz ELSE pz.ID END) parPolKon\r"
      "OUTER APPLY (SELECT Nazev3=MAX(REPLACE(sn.Nazev3,' ','')) FROM TabSozNa sn INNER JOIN TabSoz so ON "
      "so.ID=sn.IDSoz WHERE sn.IDKmenZbo=kz.ID AND REPLACE(ISNULL(sn.Nazev3,''),' ','')<>'' AND so.Nazev LIKE "
      "CONVERT(NVARCHAR(20)," +
      odb + ")) Oznaceni\r" +
      DeliveryNoteApply("p.ID=pz.IDOldPolozka", "p.IDOldPolozka=pz.ID", "TabPohybyZbozi", FDefDodListPol) +
      "WHERE pz.IDDoklad=" + idDoklad + (FFiktivniPolozky ? " /*fiktivni format =0*/ AND 1=0" : "") + "\r";

  // Part 2: text items.
  sql += "UNION ALL SELECT ID=pz.ID, Typ=1,\r"
         " Poradi=isnull(pz.Poradi,''),\r"
         " CisloZbozi=ISNULL(REPLACE(SUBSTRING(pz.Popis,1,255)," +
         crlf +
         ",N' '),''),\r"
         " Nazev1=ISNULL(REPLACE(SUBSTRING(pz.Poznamka,1,600)," +
         crlf +
         ",N' '),''),\r"
         " Mnozstvi=pz.Mnozstvi,\r" +
         kItemAmountsGoods +
         " EDI_DESADV_IdenZboziDo=NULL\r"
         "FROM TabOZTxtPol pz\r"
         "LEFT OUTER JOIN TabMJ mj ON mj.Kod=pz.MJ\r"
         "LEFT OUTER JOIN TabMJ_EXT mje ON mje.ID=mj.ID\r" +
         DeliveryNoteApply("p.ID=pz.IDOldPolozka", "p.IDOldPolozka=pz.ID", "TabOZTxtPol", FDefDodListPol) +
         "WHERE pz.IDDoklad=" + idDoklad + (FFiktivniPolozky ? " /*fiktivni format = 1*/ AND 1=0" : "") + "\r";

  // Part 3: one made-up item per VAT summary line with a positive net amount.
  sql += "UNION ALL SELECT ID=0, Typ=1,\r"
         " Poradi=ROW_NUMBER() over (order by sc.id),\r"
         " CisloZbozi=ISNULL(REPLACE(SUBSTRING(ISNULL(dz.CisloZakazky,N'')+ISNULL(dz.Poznamka,N''),1,255)," +
         crlf +
         ",N' '),''),\r"
         " Nazev1='',\r"
         " Mnozstvi=1.0,\r"
         " CistaCastkaBezDPHASlev=sc.CbezDPHSKPoSVal,\r"
         " ProcentoSlevy=sc.SlevaProcentni,\r"
         " CastkaSlevy=sc.SlevaCastkaBezDPH,\r"
         " CenaZaSpotrebitelskouJednotku=sc.CbezDPHSKPoSVal,\r"
         " DodaciList=ISNULL(dlp.dl,dodList.ParovaciZnak),\r"
         " DodaciListDatum=isnull(dodList.DatRealizace,dodList.DatPorizeni),\r"
         " SazbaDPH=isnull(sc.SazbaDPH,-1),\r"
         " CastkaDPH=sc.CastkaDPHPoSValOZ,\r"
         " MJ='C62',\r"
         " EDI_DESADV_IdenZboziDo=NULL\r"
         "FROM TabDokladyZbozi dz \r"
         "INNER JOIN TabOZSumaceCen sc on sc.IDDoklad = dz.ID AND sc.CbezDPHValOZ > 0.0\r" +
         DeliveryNoteApply("p.ID IN (SELECT dp.IDOldPolozka FROM TabPohybyZbozi dp WHERE dp.IDDoklad=dz.ID)",
                           "p.IDOldPolozka IN (SELECT dp.ID FROM TabPohybyZbozi dp WHERE dp.IDDoklad=dz.ID)",
                           "TabPohybyZbozi", FDefDodListPol) +
         "WHERE dz.ID=" + idDoklad + (FFiktivniPolozky ? "" : "/*fiktivni format = 0*/ AND 1=0");
  return sql;
}

void TExportFVSkoda::BeforeBuildMessage(TExportDocument& d) {
  FNevyplnovatLIN = ValueOrDefault(d.q.FieldValue("EDIGinvNevyplnovatLIN"), false).asBool();
}

void TExportFVSkoda::BuildMessage(TExportDocument& d) {
  AddHeader(d);
  {
    HeQuery polozky = Vodovi.OpenQuery(ItemQuery(d.q));
    while (!polozky.AtEnd()) {
      AddItem(d, polozky);
      polozky.Next();
    }
  }
  AddSummary(d);
  // The count is the list's size before UNT; the list holds UNB, so this is UNH..UNT.
  const std::string pz = EdifactRawText(d.Pz);
  d.lines.push_back("UNT+" + std::to_string(d.lines.size()) + "+" + pz + "'");
  d.lines.push_back("UNZ+1+" + pz + "'");
  if (d.OdstranitCRLF) d.lines = {JoinMessage(d.lines, true)};
}

void TExportFVSkoda::WriteMessage(TExportDocument& d) {
  bool archiv = WholeNumber(ValueOrDefault(d.q.FieldValue("ArchivSPrilohou"), 0)) != 0;
  // Values written as stored may hold letters the file's code page lacks: they get
  // their ASCII form here instead of a bare "?" that would release the next character.
  std::vector<std::string> lines = d.lines;
  for (std::string& line : lines) line = FitToCodePage(line, archiv ? kDefaultExportCodePage : "ASCII");
  // the archive's message is checked as it goes in; StageFile checks a plain message file
  if (archiv) CheckInterchange(d, EncodeToCodePage(JoinMessage(lines, false), kDefaultExportCodePage));
  const TFileContent file = MessageOrArchive(lines, d.FileName, archiv, d.DatumAkt);
  StageFile(d, file.path, file.bytes);
}

void TExportFVSkoda::AddHeader(TExportDocument& d) {
  const HeQuery& q = d.q;
  auto& L = d.lines;
  const std::string pz = EdifactRawText(d.Pz);
  Variant datumAkt = q.FieldValue("DatumAkt");
  L.push_back("UNB+UNOB:3+" + Raw(q, "OdetteIDDod") + "+" + Raw(q, "OdetteIDOdb") + "+" + DateText(datumAkt, "YYMMDD") +
              ":" + DateText(datumAkt, "HHNN") + "+" + pz + "'");
  L.push_back("UNH+" + pz + "+INVOIC:D:07A:UN:GIS013'");
  std::string documentName = Raw(q, "EDIFV_DocumentName");
  long long code = WholeNumber(q.FieldValue("DocumentNameCode"));
  L.push_back("BGM+" + std::to_string(code) + (documentName.empty() ? "" : ":::" + documentName) + "+" + pz + "+9'");
  L.push_back("DTM+137:" + DateText(q.FieldValue("DatumVystaveniFaktury"), "YYYYMMDD") + ":102'");
  if (!q.FieldValue("DUZP").isNullOrEmpty()) L.push_back("DTM+131:" + DateText(q.FieldValue("DUZP"), "YYYYMMDD") + ":102'");
  L.push_back("PAI+1::41'");
  L.push_back("FTX+ABL+++" + EdifactText(q.FieldValue("UdajOZapisuDoObchRejBrowse")) + "+CZ'");
  if (std::string t = EdifactText(q.FieldValue("Poznamka2")); !t.empty()) L.push_back("FTX+AAB+++" + t + "+CZ'");
  if (std::string t = EdifactText(q.FieldValue("Poznamka")); !t.empty()) L.push_back("FTX+ABN+++" + t + "+CZ'");
  if (std::string gei = Raw(q, "FV_GEI_TypZbozi"); !gei.empty()) L.push_back("GEI+" + gei + "+::272'");
  if (code == 381) {
    Variant faktura = q.FieldValue("ParovaciZnakFaktury");
    L.push_back(faktura.isNullOrEmpty() ? std::string("RFF+IV'") : "RFF+IV:" + EdifactRawText(faktura.asText()) + "'");
  }
  L.push_back("NAD+BY+" + WholeNumberText(q.FieldValue("OdbIdentifikator")) + "::91++" +
              EdifactText(q.FieldValue("OdbJmeno")) + "+" + EdifactText(q.FieldValue("OdbUlice")) + "+" +
              EdifactText(q.FieldValue("OdbMesto")) + "++" + EdifactText(q.FieldValue("OdbPSC")) + "'");
  L.push_back("RFF+XA:" + Raw(q, "OdbICO") + "'");
  L.push_back("RFF+VA:" + Raw(q, "OdbDIC") + "'");
  L.push_back("NAD+SE+" + Raw(q, "DodIdentifikator") + "::92++" + EdifactText(q.FieldValue("DodJmeno")) + "+" +
              EdifactText(q.FieldValue("DodUlice")) + "+" + EdifactText(q.FieldValue("DodMesto")) + "++" +
              EdifactText(q.FieldValue("DodPSC")) + "'");
  L.push_back("FII+RH+" + Raw(q, "DodCisloUctu") + ":" + Raw(q, "DodKonstantniSymbol") + ":" +
              Raw(q, "DodVariabilniSymbol") + "+" + Raw(q, "DodKodUstavu") + ":::" + Raw(q, "DodSWIFTUstavu") + ":::" +
              EdifactText(q.FieldValue("DodBankaNazevUstavu")) + ":" + EdifactText(q.FieldValue("DodBankaMisto")) +
              "'");
  L.push_back("RFF+XA:" + Raw(q, "DodICO") + "'");
  L.push_back("RFF+VA:" + Raw(q, "DodDIC") + "'");
  L.push_back("RFF+ADE:" + Raw(q, "DodIBAN") + "'");
  std::string mena = Txt(q, "Mena");
  L.push_back("CUX+2:" + EdifactRawText(mena) + ":4'");
  if (mena != "CZK") {
    L.push_back("CUX+3:CZK:3++" + EdifactNumber(q.FieldValue("Kurz"), 5) + "'");
    L.push_back("DTM+134:" + DateText(q.FieldValue("DatumKurzu"), "YYYYMMDD") + ":102'");
  }
  if (!q.FieldValue("Splatnost").isNullOrEmpty()) {
    L.push_back("PYT+1'");
    L.push_back("DTM+140:" + DateText(q.FieldValue("Splatnost"), "YYYYMMDD") + ":102'");
  }
}

std::vector<std::string> TExportFVSkoda::PoziceZNazvu(const std::string& nazev) {
  std::string lower;
  for (char c : nazev) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> pozice;
  size_t at = lower.find("poz.");
  while (at != std::string::npos) {
    size_t start = at + 4;
    size_t next = lower.find("poz.", start);
    std::string piece = TrimText(nazev.substr(start, next == std::string::npos ? std::string::npos : next - start));
    size_t digits = 0;
    while (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9') ++digits;
    if (digits > 0) pozice.push_back(piece.substr(0, digits));
    at = next;
  }
  return pozice;
}

void TExportFVSkoda::AddItem(TExportDocument& d, const HeQuery& p) {
  auto& L = d.lines;
  std::string nazev1 = p.FieldValue("Nazev1").asText();
  std::string cislo = p.FieldValue("CisloZbozi").asText();
  std::string popis = nazev1;
  Variant iden = p.FieldValue("EDI_DESADV_IdenZboziDo");
  long long idenDo = iden.isNullOrEmpty() ? 0 : WholeNumber(iden);
  if (idenDo == 1) {
    popis.clear();
  } else if (idenDo == 2) {
    popis = cislo;
    cislo.clear();
  }
  if (FNevyplnovatLIN) cislo.clear();

  // Converted texts are cut without separating a release character from its character.
  std::vector<std::string> lin = EdifactPieces(EdifactText(cislo), 35, 1);
  L.push_back("LIN+" + WholeNumberText(p.FieldValue("Poradi")) + "++" + (lin.empty() ? "" : lin[0]) + ":IN'");
  if (!AddItemDescription(d.q, p, L) && !nazev1.empty()) {
    std::vector<std::string> e = EdifactPieces(EdifactText(popis), 256, 2);
    std::string imd = "IMD+++:::" + (e.empty() ? std::string() : e[0]);
    // The second component is decided on the text before conversion.
    if (TextLength(popis) > 256) imd += ":" + (e.size() > 1 ? e[1] : std::string());
    L.push_back(imd + "'");
  }
  L.push_back("QTY+47:" + EdifactNumber(p.FieldValue("Mnozstvi"), 3) + ":" + EdifactRawText(p.FieldValue("MJ").asText()) +
              "'");
  L.push_back("MOA+38:" + EdifactNumber(p.FieldValue("CistaCastkaBezDPHASlev"), 2) + "'");
  L.push_back("PYT+1'");
  L.push_back("PCD+12:" + EdifactNumber(p.FieldValue("ProcentoSlevy"), 2) + "'");
  L.push_back("MOA+52:" + EdifactNumber(p.FieldValue("CastkaSlevy"), 2) + "'");
  L.push_back("PRI+AAB:" + EdifactNumber(p.FieldValue("CenaZaSpotrebitelskouJednotku"), 2) + "::CON:1'");
  if (!AddItemOrderRef(d.q, p, L)) {
    std::string objednavka = d.q.FieldValue("NavaznaObjednavka").asText();
    if (!objednavka.empty()) {
      std::string ref = EdifactText(objednavka);
      std::vector<std::string> pozice = FPoziceMode ? PoziceZNazvu(nazev1) : std::vector<std::string>{};
      if (pozice.empty())
        L.push_back("RFF+ON:" + ref + "'");
      else
        for (const auto& poz : pozice) L.push_back("RFF+ON:" + ref + ":" + poz + "'");
    }
  }
  std::string dodList = d.q.FieldValue("DodList").asText();
  Variant dodaciList = p.FieldValue("DodaciList");
  if (!dodList.empty()) {
    L.push_back("RFF+AAK:" + EdifactRawText(dodList) + "'");
    L.push_back("DTM+171:" + DateText(d.q.FieldValue("DatumVystaveniFaktury"), "YYYYMMDD") + ":102'");
  } else if (dodaciList.isNullOrEmpty()) {
    L.push_back("RFF+AAK:0'");
    L.push_back("DTM+171:00000000:102'");
  } else {
    L.push_back("RFF+AAK:" + EdifactRawText(dodaciList.asText()) + "'");
    // A reference from the user's definition without a delivery-note document has no date.
    Variant datum = p.FieldValue("DodaciListDatum");
    L.push_back("DTM+171:" + (datum.isNullOrEmpty() ? std::string("00000000") : DateText(datum, "YYYYMMDD")) +
                ":102'");
  }
  Variant sazba = ValueOrDefault(p.FieldValue("SazbaDPH"), -1);
  if (sazba.asDecimal() != Decimal(-1)) {
    L.push_back("TAX+7+VAT+++:::" + EdifactNumber(sazba, 2) + "'");
    L.push_back("MOA+124:" + EdifactNumber(p.FieldValue("CastkaDPH"), 2) + "'");
  }
  if (!AddItemDeliveryPlace(d.q, p, L)) {
    std::string popisDodavky = d.q.FieldValue("PopisDodavky").asText();
    if (!popisDodavky.empty()) L.push_back("NAD+ST+" + EdifactText(popisDodavky) + ":92'");
  }
}

void TExportFVSkoda::AddSummary(TExportDocument& d) {
  const HeQuery& q = d.q;
  auto& L = d.lines;
  bool foreign = Txt(q, "Mena") != "CZK";
  auto num2 = [&](const char* column) { return EdifactNumber(q.FieldValue(column), 2); };
  L.push_back("UNS+S'");
  L.push_back("MOA+77:" + num2("CenaCelkemSDPHValutyPoZao") + "::4'");
  if (foreign) L.push_back("MOA+77:" + num2("CenaCelkemSDPHKCPoZao") + "::3'");
  L.push_back("MOA+125:" + num2("SumaValBezDPH") + "::4'");
  if (foreign) L.push_back("MOA+125:" + num2("SumaKcBezDPH") + "::3'");
  L.push_back("MOA+176:" + num2("ValutyDPH") + "::4'");
  if (foreign) L.push_back("MOA+176:" + num2("HMDPH") + "::3'");
  L.push_back("MOA+165:" + num2("CastkaZaoVal") + "::4'");
  L.push_back("MOA+109:" + num2("SlevaCelkemVal") + "::4'");
  // Zero rate and no VAT: base amounts only.
  for (const char* k : {"E", "Z"}) {
    std::string p = k;
    if (!HasAmount(q.FieldValue((p + "CenaBezDPHValuty").c_str()))) continue;
    std::string tax = "TAX+7+VAT+++:::" + num2((p + "SazbaDPH").c_str()) + "+" + p + "'";
    L.push_back(tax);
    L.push_back("MOA+125:" + num2((p + "CenaBezDPHValuty").c_str()) + "::4'");
    if (foreign) {
      L.push_back(tax);
      L.push_back("MOA+125:" + num2((p + "CenaBezDPHHM").c_str()) + "::3'");
    }
  }
  // Reduced and standard rate: tax and base amounts.
  for (const char* k : {"L", "S"}) {
    std::string p = k;
    if (!HasAmount(q.FieldValue((p + "CenaBezDPHValuty").c_str()))) continue;
    std::string tax = "TAX+7+VAT+++:::" + num2((p + "SazbaDPH").c_str()) + "+" + p + "'";
    L.push_back(tax);
    L.push_back("MOA+124:" + num2((p + "CastkaBezDPHValuty").c_str()) + "::4'");
    L.push_back("MOA+125:" + num2((p + "CenaBezDPHValuty").c_str()) + "::4'");
    if (foreign) {
      L.push_back(tax);
      L.push_back("MOA+124:" + num2((p + "CastkaBezDPHHM").c_str()) + "::3'");
      L.push_back("MOA+125:" + num2((p + "CenaBezDPHHM").c_str()) + "::3'");
    }
  }
}
