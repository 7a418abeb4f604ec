// Query texts of the VDA 4938 invoice interchange.
#include "export/formats/pcuExportFVDA_4938Queries.h"

namespace vda4938 {
namespace {

// The first VAT summary row (by Poradi) of the document whose rate is of the
// given kind (0 zero, 1 standard, 2 reduced).
std::string VatGroup(const char* alias, int druhSazby) {
  return std::string(" OUTER APPLY (SELECT TOP 1 sc.SazbaDPH, sc.CDPHValOZ, sc.CbezDPHValOZ\r") +
         "   FROM TabOZSumaceCen sc INNER JOIN TabDPH dph ON dph.Sazba = sc.SazbaDPH\r" +
         "   WHERE sc.IDDoklad = dz.ID AND dph.DruhSazbyDPH = " + std::to_string(druhSazby) +
         " ORDER BY sc.Poradi) " + alias + "\r";
}

// Text of a column, first `count` characters, CR LF pairs as spaces, '' for NULL.
std::string FlatText(const std::string& column, int count) {
  return "ISNULL(REPLACE(LEFT(" + column + "," + std::to_string(count) + "),CHAR(13)+CHAR(10),' '),'')";
}

}  // namespace

std::string DocumentQuery(int idDoklad) {
  return std::string(
             "SELECT dz.ParovaciZnak, DatumAkt=GetDate(), OdbId=coOdb.ID, OdbIdentifikator=coOdb.CisloOrg, "
             "IDDoklad=dz.ID,\r"
             " PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), "
             "PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''),\r"
             " NumMsg=isnull(coOdbE._EdiFV_NumMsg,0), OdstranitCRLF=isnull(coOdbE._OdstranitCRLF,0),\r"
             " Directory=isnull(coOdbE._EDIFV_DirectoryMsg,''), dzEXT._DatumExpEDI, coOdbE._OznacZboziZdroj,\r"
             " OdetteIDOdb=ISNULL(coOdbE._EDIOdetteID,''), OdetteIDDod=ISNULL(coDodE._EDIOdetteID,''),\r"
             " DodIBAN=isnull(bsDod.IBANElektronicky,''),\r"
             " DocumentNameCode=CASE WHEN dz.DruhPohybuZbo=13 THEN 380 ELSE 381 END,\r"
             " DatumVystaveniFaktury=dz.DatPorizeni_X,\r"
             " Poznamka=") +
         FlatText("dz.Poznamka", 300) +
         ",\r"
         " FV_GEI_TypZbozi=ISNULL(dzEXT._FV_GEI_TypZbozi,''),\r"
         " OdbJmeno=LEFT(coOdb.Firma,35), OdbUlice=LEFT(coOdb.UliceSCisly,35), OdbMesto=LEFT(coOdb.Misto,35),\r"
         " OdbPSC=isnull(coOdb.PSC,''), OdbDIC=isnull(coOdb.DIC,''), ZemeOdb=coOdb.IdZeme,\r"
         " DodIdentifikator=isnull(coDodE._EDIIdentifikatorDodavatele,N''),\r"
         " DodJmeno=LEFT(coDod.Firma,35), DodUlice=LEFT(coDod.UliceSCisly,35), DodMesto=LEFT(coDod.Misto,35),\r"
         " DodPSC=isnull(coDod.PSC,''), DodDIC=isnull(coDod.DIC,''), Zeme=coDod.IdZeme,\r"
         " Mena=dz.Mena, Kurz=dz.Kurz/dz.JednotkaMeny, DatumKurzu=isnull(dz.DatumKurzu,dz.DatPorizeni_X),\r"
         " DodCisloUctu=isnull(bsDod.CisloUctu,''), DodBankaNazevUstavu=isnull(bspuDod.NazevUstavu,''),\r"
         " NavaznaObjednavka=isnull(dz.NavaznaObjednavka,''),\r"
         " CenaCelkemSDPHValutyPoZao=dz.SumaValPoZao, SumaValBezDPH=dz.SumaValBezDPH,\r"
         " ValutyDPH=dz.SumaVal-dz.SumaValBezDPH,\r"
         " ESazbaDPH=isnull(VatTypeE.SazbaDPH,0), ECastkaBezDPHValuty=isnull(VatTypeE.CDPHValOZ,0.0),\r"
         " ECenaBezDPHValuty=VatTypeE.CbezDPHValOZ,\r"
         " LSazbaDPH=VatTypeL.SazbaDPH, LCastkaBezDPHValuty=VatTypeL.CDPHValOZ, "
         "LCenaBezDPHValuty=VatTypeL.CbezDPHValOZ,\r"
         " SSazbaDPH=VatTypeS.SazbaDPH, SCastkaBezDPHValuty=VatTypeS.CDPHValOZ, "
         "SCenaBezDPHValuty=VatTypeS.CbezDPHValOZ\r"
         "FROM TabDokladyZbozi dz\r"
         " LEFT OUTER JOIN TabDokladyZbozi_EXT dzEXT ON dzEXT.ID = dz.ID\r"
         " INNER JOIN TabCisOrg coOdb ON coOdb.CisloOrg = dz.CisloOrg\r"
         " LEFT OUTER JOIN TabCisOrg_EXT coOdbE ON coOdbE.ID = coOdb.ID\r"
         " LEFT OUTER JOIN TabCisOrg coDod ON coDod.CisloOrg = 0\r"
         " LEFT OUTER JOIN TabCisOrg_EXT coDodE ON coDodE.ID = coDod.ID\r"
         " LEFT OUTER JOIN TabBankSpojeni bsDod ON bsDod.ID = dz.IDBankSpoj\r"
         " LEFT OUTER JOIN TabPenezniUstavy bspuDod ON bspuDod.ID = bsDod.IDUstavu\r" +
         VatGroup("VatTypeE", 0) + VatGroup("VatTypeL", 2) + VatGroup("VatTypeS", 1) +
         "WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =" + std::to_string(idDoklad);
}

std::string ItemQuery(int idDoklad, int oznacZboziZdroj, long long odbIdentifikator, bool withFtxTxt) {
  const std::string id = std::to_string(idDoklad);
  const std::string ftxGoods = withFtxTxt ? " FtxTxt=" + FlatText("pz.Poznamka", 600) + ",\r" : std::string();
  const std::string ftxText = withFtxTxt ? " " + FlatText("pz.Poznamka", 600) + ",\r" : std::string();
  return "SELECT Poradi=isnull(pz.Poradi,''),\r"
         " CisloZbozi=ISNULL(CASE " +
         std::to_string(oznacZboziZdroj) +
         " WHEN 1 THEN kz.SKP WHEN 2 THEN kz.Nazev3 WHEN 3 THEN Oznaceni.Nazev3"
         " WHEN 5 THEN BarCode.BarCode ELSE kz.RegCis END,''),\r"
         " Nazev1=pz.Nazev1,\r" +
         ftxGoods +
         " Mnozstvi=pz.Mnozstvi, MJ=isnull(mje._EDIFV_MJ,'C62'), SazbaDPH=isnull(pz.SazbaDPH,-1),\r"
         " CistaCastkaBezDPHASlev=pz.CCbezDaniValPoS, CenaZaSpotrebitelskouJednotku=pz.JCbezDaniValPos,\r"
         " CenaZaSpotrebitelskouJednotkuBezSlev=pz.JCbezDaniVal\r"
         "FROM TabPohybyZbozi pz\r"
         " INNER JOIN TabStavSkladu ss ON ss.ID = pz.IDZboSklad\r"
         " INNER JOIN TabKmenZbozi kz ON kz.ID = ss.IDKmenZbozi\r"
         " INNER JOIN TabDokladyZbozi FaV ON FaV.ID = pz.IDDoklad\r"
         " LEFT OUTER JOIN TabMJ mj ON mj.Kod = pz.MJ\r"
         " LEFT OUTER JOIN TabMJ_EXT mje ON mje.ID = mj.ID\r"
         " OUTER APPLY (SELECT Nazev3 = MAX(REPLACE(sn.Nazev3,' ',''))\r"
         "   FROM TabSozNa sn INNER JOIN TabSoz s ON s.ID = sn.IDSoz\r"
         "   WHERE sn.IDKmenZbo = kz.ID AND ISNULL(sn.Nazev3,'') <> ''\r"
         "     AND s.Nazev LIKE CAST(" +
         std::to_string(odbIdentifikator) +
         " AS NVARCHAR(30))) Oznaceni\r"
         " OUTER APPLY (SELECT TOP 1 bc.BarCode FROM TabBarCodeZbo bc\r"
         "   WHERE bc.IDKmenZbo = kz.ID AND (bc.CisloOrg = FaV.CisloOrg OR bc.CisloOrg IS NULL)\r"
         "   ORDER BY CASE WHEN bc.CisloOrg IS NULL THEN 1 ELSE 0 END, bc.Prednastaveno DESC) BarCode\r"
         "WHERE pz.IDDoklad=" +
         id +
         "\r"
         "UNION ALL\r"
         "SELECT isnull(pz.Poradi,''),\r"
         " " +
         FlatText("pz.Popis", 255) +
         ",\r"
         " " +
         FlatText("pz.Poznamka", 600) + ",\r" + ftxText +
         " pz.Mnozstvi, isnull(mje._EDIFV_MJ,'C62'), isnull(pz.SazbaDPH,-1),\r"
         " pz.CCbezDaniValPoS, pz.JCbezDaniValPos, pz.JCbezDaniVal\r"
         "FROM TabOZTxtPol pz\r"
         " LEFT OUTER JOIN TabMJ mj ON mj.Kod = pz.MJ\r"
         " LEFT OUTER JOIN TabMJ_EXT mje ON mje.ID = mj.ID\r"
         "WHERE pz.IDDoklad=" +
         id;
}

}  // namespace vda4938
