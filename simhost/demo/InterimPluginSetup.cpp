// The installation's results, written directly: attribute columns in the
// extension tables, the invoice export action of browse 29, the plug-in row.

#include "simhost/demo/InterimPluginSetup.h"

#include "simhost/bridge/TsqlSession.h"
#include "simhost/demo/DemoSql.h"

namespace simhost::demo {

// Keeps the plug-in's user attributes as one table of data and writes it, with the plug-in's
// registration rows, into a host database. AddInterimPluginSetup walks the list that
// InterimAttributes returns, adds each column to the extension table of its host table, and then
// runs one batch that inserts the action row and the plug-in row. A new attribute therefore needs
// just one more entry in the list.
const std::vector<InterimAttribute>& InterimAttributes() {
  static const std::vector<InterimAttribute> attributes = {
      {"TabKodMen", "_ISO4217Num", "NVARCHAR(3)"},
      {"TabCisOrg", "_EDIFV_NumMsg", "INT"},
      {"TabCisOrg", "_EDIFV_DocumentName", "NVARCHAR(3)"},
      {"TabCisOrg", "_VDA4906Plant", "NVARCHAR(3)"},
      {"TabMJ", "_EDIFV_MJ", "NVARCHAR(3)"},
      {"TabCisOrg", "_EDIFV_DirectoryMsg", "VARCHAR(100)"},
      {"TabCisOrg", "_EDIFV_PrefixSouboru", "VARCHAR(30)"},
      {"TabCisOrg", "_EDIFV_PriponaSouboru", "VARCHAR(10)"},
      {"TabCisOrg", "_EDIOdetteID", "NVARCHAR(35)"},
      {"TabCisOrg", "_EDIIdentifikatorOdberatele", "NVARCHAR(35)"},
      {"TabCisOrg", "_EDIIdentifikatorDodavatele", "NVARCHAR(35)"},
      {"TabDokladyZbozi", "_DatumExpEDI", "DATETIME"},
      {"TabDokladyZbozi", "_FV_GEI_TypZbozi", "NVARCHAR(2)"},
      {"TabCisOrg", "_OznacZboziZdroj", "INT"},
      {"TabKmenZbozi", "_EDI_DESADV_IdenZboziDo", "INT"},
      {"TabCisOrg", "_EDIGinvNevyplnovatLIN", "BIT"},
      {"TabDruhDokZbo", "_EDIGinvIDBankSpojeni", "INT"},
      {"TabCisOrg", "_OdstranitCRLF", "BIT"},
      {"TabCisOrg", "_PridatPozKNazvuZbozi", "BIT"},
      {"TabCisOrg", "_formatExportInvoice", "INT"},
      {"TabCisOrg", "_ArchivSPrilohou", "BIT"},
  };
  return attributes;
}

void AddInterimPluginSetup(tsql::Session& session) {
  // The entry names the host table and the suffix is added here: TabCisOrg with _OdstranitCRLF
  // becomes that column in TabCisOrg_EXT.
  for (const InterimAttribute& a : InterimAttributes())
    session.AddColumn(std::string(a.table) + "_EXT", a.column, a.type);

  // This is a SQL expression with its own quotes, spliced into the batch as it stands, so the
  // server evaluates SUSER_SNAME() when the row is inserted.
  const std::string author = "N'PlugKorvelFakturyExp ('+SUSER_SNAME()+N')'";
  // A T-SQL variable lives only for its batch, so the declaration of @GUID and both its uses must
  // stay in one text. Each insert has its own NOT EXISTS check, by GUID and by NazevSys, so one
  // row can be added while the other is already there.
  Run(session,
      "DECLARE @GUID BINARY(16)\n"
      "SET @GUID = CAST(CAST(N'EF9D55DF-94A6-41C8-A269-255D906C1606' AS uniqueidentifier) AS BINARY(16))\n"
      "IF NOT EXISTS(SELECT * FROM TabExtKom WHERE GUID = @GUID)\n"
      "INSERT TabExtKom(Typ, IdBrowse, GUID, Popis, UP, ParamHe, HotKey, Skupina, NazevPodmenu, PoradiVPodmenu,\n"
      "  DatPorizeni, Autor, Napoveda, VerejnaAkce, Parametry)\n"
      "VALUES(3, 29, @GUID, N'Export faktury EDI...', N'PlugKorvelFakturyExp.go', 0, 0, N'Export faktur', N'EDI', 1,\n"
      "  GETDATE(), " + author + ", N'', 1, N'')\n"
      "IF NOT EXISTS(SELECT * FROM TabPluginInfo WHERE NazevSys = N'PlugKorvelFakturyExp')\n"
      "INSERT TabPluginInfo(NazevSys, VerzePluginu, NazevObjektu, NazevVerejny, ZmenyOK, DatumInstalace)\n"
      "VALUES(N'PlugKorvelFakturyExp', N'010020260226', N'go', N'Export faktur', 1, GETDATE())\n",
      "plug-in registration");
}

}  // namespace simhost::demo
