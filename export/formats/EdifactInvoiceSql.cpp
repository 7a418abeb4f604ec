// SQL pieces shared by the invoice exporters' queries.
#include "export/formats/EdifactInvoiceSql.h"

#include "export/PomFunk.h"

namespace invoice_sql {

std::string FirstCharsNoBreaks(const std::string& column, int count) {
  const std::string n = std::to_string(count);
  return "ISNULL(SUBSTRING(REPLACE(SUBSTRING(" + column + ",1," + n + "),NCHAR(13)+NCHAR(10),NCHAR(32)),1," + n +
         "),'')";
}

namespace {

std::string VatGroup(const std::string& alias, const std::string& condition) {
  return "OUTER APPLY (SELECT TOP 1 sc.SazbaDPH, sc.CbezDPHValOZ, sc.CDPHValOZ FROM TabOZSumaceCen sc "
         "LEFT OUTER JOIN TabDPH dph ON dph.Sazba=sc.SazbaDPH WHERE sc.IDDoklad=dz.ID AND " +
         condition + " ORDER BY sc.Poradi) " + alias + "\r";
}

}  // namespace

std::string DocumentFrom() {
  return "FROM TabDokladyZbozi dz\r"
         "LEFT OUTER JOIN TabDokladyZbozi_EXT dzEXT ON dzEXT.ID=dz.ID\r"
         "LEFT OUTER JOIN TabCisOrg coOdb ON coOdb.CisloOrg=dz.CisloOrg\r"
         "LEFT OUTER JOIN TabCisOrg_EXT coOdbE ON coOdbE.ID=coOdb.ID\r"
         "LEFT OUTER JOIN TabCisOrg coDod ON coDod.CisloOrg=0\r"
         "LEFT OUTER JOIN TabCisOrg_EXT coDodE ON coDodE.ID=coDod.ID\r"
         "LEFT OUTER JOIN TabBankSpojeni bsDod ON bsDod.ID=dz.IDBankSpoj\r"
         "LEFT OUTER JOIN TabPenezniUstavy bspuDod ON bspuDod.ID=bsDod.IDUstavu\r" +
         VatGroup("VatTypeE", "dph.DruhSazbyDPH=0") + VatGroup("VatTypeZ", "sc.SazbaDPH IS NULL") +
         VatGroup("VatTypeL", "dph.DruhSazbyDPH=2") + VatGroup("VatTypeS", "dph.DruhSazbyDPH=1");
}

std::string DocumentWhere(const std::string& kinds, int id) {
  return "WHERE dz.DruhPohybuZbo in (" + kinds + ") AND dz.ID =" + std::to_string(id);
}

std::string DeliveryNoteJoins() {
  return "OUTER APPLY (SELECT ID=ISNULL("
         "(SELECT MAX(dl.ID) FROM TabDokladyZbozi dl INNER JOIN TabPohybyZbozi pdl ON pdl.IDDoklad=dl.ID "
         "WHERE dl.DruhPohybuZbo IN (2,4) AND pdl.ID=pz.IDOldPolozka),"
         "(SELECT MAX(dl.ID) FROM TabDokladyZbozi dl INNER JOIN TabPohybyZbozi pdl ON pdl.IDDoklad=dl.ID "
         "WHERE dl.DruhPohybuZbo IN (2,4) AND pdl.IDOldPolozka=pz.ID))) dodListID\r"
         "LEFT OUTER JOIN TabDokladyZbozi dodList ON dodList.ID=dodListID.ID\r";
}

std::string DesignationApply(long long buyerNumber) {
  return "OUTER APPLY (SELECT Nazev3=MAX(REPLACE(sn.Nazev3,' ','')) FROM TabSozNa sn "
         "INNER JOIN TabSoz s ON s.ID=sn.IDSoz WHERE sn.IDKmenZbo=kz.ID AND s.Nazev LIKE " +
         SqlUnicodeQuote(std::to_string(buyerNumber)) + " AND REPLACE(sn.Nazev3,' ','')<>'') Oznaceni\r";
}

std::string BarCodeApply() {
  return "OUTER APPLY (SELECT TOP 1 X.BarCode FROM (SELECT bc.BarCode, CisloOrg=ISNULL(bc.CisloOrg,-1), "
         "Prednastaveno=ISNULL(bc.Prednastaveno,0) FROM TabBarCodeZbo bc WHERE bc.IDKmenZbo=kz.ID AND "
         "(bc.CisloOrg=FaV.CisloOrg OR bc.CisloOrg IS NULL)) X "
         "ORDER BY X.CisloOrg DESC, X.Prednastaveno DESC) BC\r";
}

}  // namespace invoice_sql
