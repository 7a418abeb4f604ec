// Query texts of the VDA 4906 invoice file.
#include "export/formats/pcuExportFVVDA4906Queries.h"

namespace vda4906 {

std::string DocumentQuery(int idDoklad) {
  // The delivery note: the newest issue note (kind 2 or 4) an item of the
  // invoice was taken from; failing that, the newest one taken from the invoice.
  return "SELECT dz.ParovaciZnak, DatumAkt=GetDate(), OdbId=coOdb.ID, OdbIdentifikator=coOdb.CisloOrg, "
         "IDDoklad=dz.ID,\r"
         " PrefixSouboru=ISNULL(coOdbE._EdiFV_PrefixSouboru,''), "
         "PriponaSouboru=ISNULL(coOdbE._EdiFV_PriponaSouboru,''),\r"
         " NumMsg=isnull(coOdbE._EdiFV_NumMsg,0), OdstranitCRLF=isnull(coOdbE._OdstranitCRLF,0),\r"
         " Directory=isnull(coOdbE._EDIFV_DirectoryMsg,''), dzEXT._DatumExpEDI, coOdbE._OznacZboziZdroj,\r"
         " PridatPozKNazvuZbozi=isnull(coOdbE._PridatPozKNazvuZbozi,0),\r"
         " Customer=isnull(coOdbE._EDIIdentifikatorOdberatele,''),\r"
         " Supplier=isnull(coOdbE._EDIIdentifikatorDodavatele,''),\r"
         " OdbDIC=isnull(coOdb.DIC,''), DodDIC=isnull(coDod.DIC,''),\r"
         " DatumVystaveniFaktury=dz.DatPorizeni_X,\r"
         " CenaCelkemSDPHValutyPoZao=dz.SumaValPoZao, SumaValBezDPH=dz.SumaValBezDPH,\r"
         " ISO4217Num=ISNULL(kme._ISO4217Num,''), SazbaDPH=isnull(dz.SazbaDPH, 0.0),\r"
         " VDA4906Plant=ISNULL(ISNULL(coOdbMUE._VDA4906Plant,coOdbE._VDA4906Plant),''),\r"
         " DodList=ISNULL(dodList.ParovaciZnak,''),\r"
         " DodaciListDatum=isnull(isnull(dodList.DatRealizace,dodList.DatPorizeni),0),\r"
         " NavaznaObjednavka=isnull(dz.NavaznaObjednavka,'')\r"
         "FROM TabDokladyZbozi dz\r"
         " LEFT OUTER JOIN TabDokladyZbozi_EXT dzEXT ON dzEXT.ID = dz.ID\r"
         " INNER JOIN TabCisOrg coOdb ON coOdb.CisloOrg = dz.CisloOrg\r"
         " LEFT OUTER JOIN TabCisOrg_EXT coOdbE ON coOdbE.ID = coOdb.ID\r"
         " LEFT OUTER JOIN TabCisOrg coDod ON coDod.CisloOrg = 0\r"
         " LEFT OUTER JOIN TabCisOrg coOdbMU ON coOdbMU.CisloOrg = dz.MistoUrceni\r"
         " LEFT OUTER JOIN TabCisOrg_EXT coOdbMUE ON coOdbMUE.ID = coOdbMU.ID\r"
         " LEFT OUTER JOIN TabKodMen km ON km.Kod = dz.Mena\r"
         " LEFT OUTER JOIN TabKodMen_EXT kme ON kme.ID = km.ID\r"
         " LEFT OUTER JOIN TabDokladyZbozi dodList ON dodList.ID = ISNULL(\r"
         "   (SELECT MAX(dl.ID) FROM TabPohybyZbozi pzFa\r"
         "      INNER JOIN TabPohybyZbozi pzDl ON pzDl.ID = pzFa.IDOldPolozka\r"
         "      INNER JOIN TabDokladyZbozi dl ON dl.ID = pzDl.IDDoklad\r"
         "    WHERE pzFa.IDDoklad = dz.ID AND dl.DruhPohybuZbo IN (2,4)),\r"
         "   (SELECT MAX(dl.ID) FROM TabPohybyZbozi pzFa\r"
         "      INNER JOIN TabPohybyZbozi pzDl ON pzDl.IDOldPolozka = pzFa.ID\r"
         "      INNER JOIN TabDokladyZbozi dl ON dl.ID = pzDl.IDDoklad\r"
         "    WHERE pzFa.IDDoklad = dz.ID AND dl.DruhPohybuZbo IN (2,4)))\r"
         "WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =" +
         std::to_string(idDoklad);
}

std::string ItemQuery(int idDoklad, int oznacZboziZdroj, long long odbIdentifikator) {
  const std::string id = std::to_string(idDoklad);
  return "SELECT RegCis=kz.RegCis,\r"
         " CisloZbozi=ISNULL(CASE " +
         std::to_string(oznacZboziZdroj) +
         " WHEN 1 THEN kz.SKP WHEN 2 THEN kz.Nazev3 WHEN 3 THEN Oznaceni.Nazev3"
         " WHEN 4 THEN kz.Nazev2 ELSE kz.RegCis END,''),\r"
         " Mnozstvi=pz.Mnozstvi, CenaZaSpotrebitelskouJednotku=pz.JCbezDaniValPos,\r"
         " CistaCastkaBezDPHASlev=pz.CCbezDaniValPoS\r"
         "FROM TabPohybyZbozi pz\r"
         " INNER JOIN TabStavSkladu ss ON ss.ID = pz.IDZboSklad\r"
         " INNER JOIN TabKmenZbozi kz ON kz.ID = ss.IDKmenZbozi\r"
         " OUTER APPLY (SELECT Nazev3 = MAX(REPLACE(sn.Nazev3,' ',''))\r"
         "   FROM TabSozNa sn INNER JOIN TabSoz s ON s.ID = sn.IDSoz\r"
         "   WHERE sn.IDKmenZbo = kz.ID AND ISNULL(sn.Nazev3,'') <> ''\r"
         "     AND s.Nazev LIKE CAST(" +
         std::to_string(odbIdentifikator) +
         " AS NVARCHAR(30))) Oznaceni\r"
         "WHERE pz.IDDoklad=" +
         id +
         "\r"
         "UNION ALL\r"
         "SELECT 'TXTPolozka',\r"
         " ISNULL(REPLACE(LEFT(pz.Popis,255),CHAR(13)+CHAR(10),' '),''),\r"
         " pz.Mnozstvi, pz.JCbezDaniValPos, pz.CCbezDaniValPoS\r"
         "FROM TabOZTxtPol pz\r"
         "WHERE pz.IDDoklad=" +
         id;
}

}  // namespace vda4906
