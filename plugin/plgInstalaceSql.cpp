// SQL texts of the installation. Every text value is an N'...' literal; names
// that reach SQL as identifiers come from the compiled-in definitions.
#include "plugin/plgInstalaceSql.h"

#include <algorithm>

#include "framework/plgTxt.h"
#include "framework/plgFormat.h"
#include "plugin/plgKonfig.h"

namespace {

// A definition text given by text number replaces the plain text when the
// table has a text for it.
std::string text(const std::string& prosty, TplgTxt cislo) {
  // Number 0 means that no text is assigned. A number whose text is empty also falls back to the
  // plain text.
  if (cislo != 0) {
    std::string t = plgTxt(cislo);
    if (!t.empty()) return t;
  }
  return prosty;
}

std::string bit(bool b) { return b ? "1" : "0"; }

// For columns where an empty text is stored as NULL; plgSqlN alone would store an empty string.
std::string nebNull(const std::string& s) { return s.empty() ? std::string("NULL") : plgSqlN(s); }

const char* nazevTypu(TplgTypAtributu typ) {
  switch (typ) {
    case taInt: case taIdentity: return "INT";
    case taInt64: case taIdentity64: return "BIGINT";
    case taSmallInt: return "SMALLINT";
    case taByte: return "TINYINT";
    case taBoolean: return "BIT";
    case taVarChar: return "VARCHAR";
    case taChar: return "CHAR";
    case taText: return "TEXT";
    case taNVarChar: return "NVARCHAR";
    case taNChar: return "NCHAR";
    case taNText: return "NTEXT";
    case taBinary: return "BINARY";
    case taVarBinary: return "VARBINARY";
    case taImage: return "IMAGE";
    case taDateTime: return "DATETIME";
    case taTime: return "TIME";
    case taNumeric_4_2: case taNumeric_5_2: case taNumeric_7_2: case taNumeric_9_2: case taNumeric_15_0:
    case taNumeric_19_2: case taNumeric_19_6: case taNumeric_20_6: case taNumeric_28_0: return "NUMERIC";
    case taFloat: return "FLOAT";
    case taBlbe: break;
  }
  return "";
}

// TIME belongs here because its length is the precision of the fractional seconds: length 3 gives
// TIME(3).
bool sDelkou(TplgTypAtributu typ) {
  return typ == taVarChar || typ == taChar || typ == taNVarChar || typ == taNChar || typ == taBinary ||
         typ == taVarBinary || typ == taTime;
}

// Relies on the numeric kinds standing together in the enumeration, from taNumeric_4_2 to
// taNumeric_28_0. A numeric kind added outside that range would not be recognised.
bool ciselny(TplgTypAtributu typ) { return typ >= taNumeric_4_2 && typ <= taNumeric_28_0; }

// RETURN keeps a successful batch from running on into the ROLLBACK. The label serves the GOTO of
// the batches that end with this text, and it may occur just once in a batch.
const std::string KonecTransakce = "COMMIT\rRETURN\rCHYBAROLLBACK:\rROLLBACK";

}  // namespace

// The name a]b becomes [a]]b].
std::string plgHranate(const std::string& nazev) {
  std::string s = "[";
  for (char c : nazev) {
    s += c;
    if (c == ']') s += ']';
  }
  return s + "]";
}

// The result is a T-SQL expression, not a literal: the server adds the login name when the batch
// runs, so it must not be quoted again.
std::string plgInstallAuthorExpression() {
  return plgSqlN(PluginKonfig().PluginSystemoveJmeno()) + "+N' ('+SUSER_SNAME()+N')'";
}

// Krok01_ZmenoveSkripty appends this text to a change script in the same batch. T-SQL variables
// are batch-wide, so a change script must not declare @VerzePluginu or @NazevSys itself.
std::string plgRegisterPluginInfoSql(const std::string& verze, bool zmenyOK) {
  const TPluginKonfigBase& k = PluginKonfig();
  const std::string nazevSys = plgSqlN(k.PluginSystemoveJmeno());
  // Repeats the name as a literal because EXEC runs its text as a separate batch, where @NazevSys
  // is unknown. Quoting the whole statement with plgSqlN below doubles the inner apostrophes.
  const std::string datum = "UPDATE TabPluginInfo SET DatumInstalace=GETDATE() WHERE NazevSys=" + nazevSys;
  return "DECLARE @VerzePluginu NVARCHAR(12), @NazevSys NVARCHAR(100)\r"
         "SET @VerzePluginu=" + plgSqlN(verze) + "\r"
         "SET @NazevSys=" + nazevSys + "\r"
         "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=@NazevSys)\r"
         "UPDATE TabPluginInfo SET VerzePluginu=@VerzePluginu,NazevObjektu=" + plgSqlN(k.PluginClassName()) +
         ",NazevVerejny=" + plgSqlN(k.PluginVerejneJmeno()) + ",ZmenyOK=" + bit(zmenyOK) +
         " WHERE NazevSys=@NazevSys\r"
         "ELSE\r"
         "INSERT TabPluginInfo(NazevSys,VerzePluginu,NazevObjektu,NazevVerejny,ZmenyOK)VALUES(@NazevSys,@VerzePluginu," +
         plgSqlN(k.PluginClassName()) + "," + plgSqlN(k.PluginVerejneJmeno()) + "," + bit(zmenyOK) + ")\r"
         // A column the host may lack: the statement is compiled only where it exists.
         "IF COLUMNPROPERTY(OBJECT_ID(N'TabPluginInfo',N'U'),N'DatumInstalace',N'AllowsNull')IS NOT NULL\r"
         "EXEC(" + plgSqlN(datum) + ")";
}

std::string plgDotazSloupecExistuje(const std::string& tabulka, const std::string& sloupec) {
  // COLUMNPROPERTY gives NULL for an unknown table as well as for an unknown column, so both
  // answer 0. The names are placed between apostrophes as they are and must not contain any.
  return plgFormat("IF COLUMNPROPERTY(OBJECT_ID(N'%s',N'U'),N'%s',N'AllowsNull')IS NOT NULL SELECT 1 ELSE SELECT 0",
                   {tabulka, sloupec});
}

std::string plgSqlTypAtributu(TplgTypAtributu typ, std::int32_t delka) {
  // Every numeric kind gets the same column type, whatever its name says: taNumeric_5_2 also
  // becomes NUMERIC(19,6), and the length is ignored.
  if (ciselny(typ)) return "NUMERIC(19,6)";
  std::string s = nazevTypu(typ);
  if (sDelkou(typ)) s += delka == -1 ? std::string("(MAX)") : "(" + std::to_string(delka) + ")";
  return s;
}

// With taVarChar, length 100 gives "VARCHAR" and -1 gives "VARCHAR(MAX)". Numeric kinds stay plain
// "NUMERIC", unlike the column type from plgSqlTypAtributu.
std::string plgTypAtrAtributu(TplgTypAtributu typ, std::int32_t delka) {
  std::string s = nazevTypu(typ);
  if (delka == -1 && sDelkou(typ)) s += "(MAX)";
  return s;
}

std::string plgVerejnyAtr(const TplgExterniAtribut& a) {
  // By default editing follows visibility: a public attribute gives "A", a non-public one "N". "E"
  // needs an explicit vTrue, and "V" an explicit setting other than vTrue.
  const bool editovatelny = a.Editovatelny == vTrue || (a.Editovatelny == vDefault && a.Verejny);
  if (a.Verejny) return editovatelny ? "A" : "V";
  return editovatelny ? "E" : "N";
}

std::string plgExtEdBrowseIDSql(const TplgExterniAtribut& a) {
  // One column holds both browse numbers and editor kinds, the latter as zero or negative values.
  // A browse named by system name stays NULL until the installation has looked up its number.
  switch (a.TypExtAtr) {
    case eaMemo: return "-1";
    case eaComboBox: return "0";
    case eaBrowse: return a.ExtEd_BrowseDPSN.empty() ? std::to_string(a.ExtEd_BrowseID) : std::string("NULL");
    case eaDateTime: return "-2";
    case eaTime: return "-3";
    case eaFile: return "-4";
    case eaDirectory: return "-5";
    case eaCalcEdit: return "-6";
    default: return "NULL";
  }
}

std::string plgDavkaAtributu(const TplgExterniAtribut& a, const TplgVolitelneSloupce& sloupce) {
  const TPluginKonfigBase& k = PluginKonfig();
  // A user-defined attribute is an SQL expression without a column of its own: its ExtEd_Atr text
  // goes to DefiniceAtr, the ExtEd_Atr column stays empty and no column is created.
  const bool uzivDef = a.TypExtAtr == eaUserDef;
  const std::string tabulka = plgSqlN(a.JmenoTabulky);
  const std::string atribut = plgSqlN(a.JmenoSys);

  // Column name and value, in the order the row is written.
  std::vector<std::pair<std::string, std::string>> h = {
      {"NazevAtrVer", plgSqlN(text(a.JmenoVerejne, a.JmenoVerejneTxt))},
      {"NazevAtrVerZkr", plgSqlN(text(a.JmenoVerejneZkr, a.JmenoVerejneZkrTxt))},
      {"TypAtr", plgSqlN(plgTypAtrAtributu(a.Typ, a.Delka))},
      {"MaskaAtr", plgSqlN(a.MaskaDisplay)},
      {"VerejnyAtr", plgSqlN(plgVerejnyAtr(a))},
      {"SirkaSloupceAtr", std::to_string(a.SirkaSloupce)},
      {"SumovatAtr", plgSqlN(a.Sumovat ? "A" : "N")},
      {"TiskAtr", plgSqlN(a.Tisknout ? "A" : "N")},
      {"PoznamkaAtr", nebNull(text(a.Poznamka, a.PoznamkaTxt))},
      {"BublinaAtr", nebNull(text(a.Bublina, a.BublinaTxt))},
      {"DefiniceAtr", uzivDef ? plgSqlN(a.ExtEd_Atr) : std::string("NULL")},
      {"ExtEd_BrowseID", plgExtEdBrowseIDSql(a)},
      {"ExtEd_Atr", plgSqlN(uzivDef ? std::string() : a.ExtEd_Atr)},
      {"ExtEd_PrimaEditace", bit(!uzivDef && a.ExtEd_PrimaEditace)},
      {"ExtEd_Zalozka", plgSqlN(text(a.ExtEd_Zalozka, a.ExtEd_ZalozkaTxt))},
      {"ExtEd_Poradi", std::to_string(std::max<std::int32_t>(a.ExtEd_Poradi, 1))},
      {"Skupina", plgSqlN(plgPrvnichZnaku(k.PluginVerejneJmeno(), 30))},
      {"ExtEd_Podminka", uzivDef ? std::string("NULL") : nebNull(a.ExtEd_Podminka)},
      {"ProcPruhAtr", bit(a.ProcentniPruh)},
      {"BarvaAtr", bit(a.Barva)},
      {"StavAtr", bit(a.StavAtr)},
      {"Kopirovat", bit(a.Kopirovat)},
      {"Obrazek", bit(a.Obrazek)},
      {"KonverzeAtr", plgSqlN(text(a.Konverze, a.KonverzeTxt))},
  };
  if (sloupce.HromadneZmenyAtr) h.emplace_back("HromadneZmenyAtr", bit(a.HromadneZmenyAtr));
  if (sloupce.JeKonverzeSQLSkript) h.emplace_back("JeKonverzeSQLSkript", bit(a.JeKonverzeSQLSkript));
  // The single probe for GenerujVazbu also decides about the six Vazba columns, which are not
  // tested separately.
  if (sloupce.GenerujVazbu) {
    h.emplace_back("GenerujVazbu", bit(a.GenerujVazbu));
    h.emplace_back("VazbaTypCizi", std::to_string(static_cast<int>(a.VazbaTypCizi)));
    h.emplace_back("VazbaNazevCizi", plgSqlN(a.VazbaNazevCizi));
    h.emplace_back("VazbaNazevCiziSys", plgSqlN(a.VazbaNazevCiziSys));
    h.emplace_back("VazbaTypMoje", std::to_string(static_cast<int>(a.VazbaTypMoje)));
    h.emplace_back("VazbaNazevMoje", plgSqlN(a.VazbaNazevMoje));
    h.emplace_back("VazbaNazevMojeSys", plgSqlN(a.VazbaNazevMojeSys));
  }

  // One list feeds both the UPDATE and the INSERT, so the two cannot drift apart. The pair
  // Kopirovat and 1 gives "Kopirovat=1," for the first, and ",Kopirovat" with ",1" for the second.
  std::string prirazeni, sloupceInsert = "NazevTabulkySys,NazevAtrSys", hodnoty = tabulka + "," + atribut;
  for (const auto& [sloupec, hodnota] : h) {
    prirazeni += sloupec + "=" + hodnota + ",\r";
    sloupceInsert += "," + sloupec;
    hodnoty += "," + hodnota;
  }
  const std::string kde = "NazevTabulkySys=" + tabulka + " AND NazevAtrSys=" + atribut;

  std::string s = "BEGIN TRANSACTION\r"
                  "DECLARE @Externi BIT, @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
                  "SET @Externi=" + bit(!uzivDef) + "\r"
                  "SET @DatPorizeni=GETDATE()\r"
                  "SET @Autor=" + plgInstallAuthorExpression() + "\r";
  // The column comes before the TabUzivAtr row, so a failed procedure leaves no row describing a
  // missing column. @@ERROR is reset by every statement and has to be tested right after the call.
  if (!uzivDef)
    s += plgFormat("EXEC dbo.hp_ExterniTabulka %s,%s,%s", {tabulka, atribut, plgSqlN(plgSqlTypAtributu(a.Typ, a.Delka))}) +
         "\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r";
  // The assignments end with a comma, so DatZmeny must follow them directly. An update sets
  // DatZmeny and Zmenil but leaves Externi, DatPorizeni and Autor as first inserted. The one test
  // at the end covers both branches, since just one of them runs.
  s += "IF EXISTS(SELECT*FROM TabUzivAtr WHERE " + kde + ")\r"
       "UPDATE TabUzivAtr SET\r" + prirazeni + "DatZmeny=@DatPorizeni,\rZmenil=@Autor\rWHERE " + kde + "\r"
       "ELSE\r"
       "INSERT TabUzivAtr(" + sloupceInsert + ",Externi,DatPorizeni,Autor)\r"
       "VALUES(" + hodnoty + ",@Externi,@DatPorizeni,@Autor)\r"
       "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r" + KonecTransakce;
  return s;
}

// The registration script runs inside the transaction and can use the four variables declared
// here. Nothing around it tests @@ERROR: to undo the batch, the script has to jump to
// CHYBAROLLBACK itself.
std::string plgDavkaExtKom(std::int32_t browseID, const std::string& registracniSkript) {
  return "DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
         "SET @Cislo = " + std::to_string(browseID) + "\r"
         "SET @DatPorizeni = GETDATE()\r"
         "SET @Autor = " + plgInstallAuthorExpression() + "\r"
         "BEGIN TRANSACTION\r" + registracniSkript + "\r" + KonecTransakce;
}

std::vector<std::string> plgDavkyHlasek(const std::vector<TplgExtHlaska>& radky) {
  std::vector<std::string> davky;
  std::string s;
  std::size_t vDavce = 0;
  // Closes the current batch and starts a new one. It does nothing when no row is waiting, so
  // empty input yields no batches and exactly 30 rows yield one, not a second empty one.
  auto uzavri = [&] {
    if (vDavce == 0) return;
    davky.push_back("BEGIN TRANSACTION\r" + s + KonecTransakce);
    s.clear();
    vDavce = 0;
  };
  for (const TplgExtHlaska& r : radky) {
    std::string guid = r.GUID;
    // Both ways of writing a GUID end as the same literal, so the lookup and the insert agree.
    guid.erase(std::remove_if(guid.begin(), guid.end(), [](char c) { return c == '{' || c == '}'; }), guid.end());
    const std::string kde =
        "GUID=CAST(" + plgSqlN(guid) + " AS UNIQUEIDENTIFIER) AND Jazyk=" + std::to_string(r.Jazyk);
    // The error test belongs to each row, because the next statement would overwrite @@ERROR. One
    // failing row undoes its whole batch, while batches already committed stay.
    s += "IF EXISTS(SELECT*FROM TabExtHlasky WHERE " + kde + ")\r"
         "UPDATE TabExtHlasky SET Hlaska=" + plgSqlN(r.Hlaska) + ",Skupina=" + plgSqlN(r.Skupina) + " WHERE " + kde +
         "\rELSE\r"
         "INSERT TabExtHlasky(GUID,Jazyk,Hlaska,Skupina)VALUES(CAST(" + plgSqlN(guid) + " AS UNIQUEIDENTIFIER)," +
         std::to_string(r.Jazyk) + "," + plgSqlN(r.Hlaska) + "," + plgSqlN(r.Skupina) + ")\r"
         "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r";
    if (++vDavce == plgHlasekVDavce) uzavri();
  }
  // Closes the last, partly filled batch: 65 rows give batches of 30, 30 and 5.
  uzavri();
  return davky;
}

std::string plgDavkaSkupinyExt(const std::string& skupina) {
  // The placeholder %0:s takes the first argument again, so the quoted group is passed once and
  // used twice.
  return plgFormat("IF NOT EXISTS(SELECT*FROM TabSkupinaExt WHERE Skupina = %s)\rINSERT TabSkupinaExt(Skupina)VALUES(%0:s)",
                   {plgSqlN(skupina)});
}

std::string plgDavkaZmenovehoSkriptu(const std::string& verze, const std::string& skript) {
  // TABLOCKX keeps TabPluginInfo locked until the transaction ends, so two installations cannot
  // both pass the test. With 000000000200 registered, the script for 000000000200 is rolled back
  // with an error and the one for 000000000201 runs. Without a registered row the comparison with
  // NULL is not true, and the script runs.
  return plgFormat(
      "/* skript: %s */\rBEGIN TRANSACTION\rIF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=%s)>=%s\r"
      "BEGIN\rROLLBACK\rRAISERROR(%s, 16, 1)\rRETURN\rEND\r%s\rCOMMIT",
      {verze, plgSqlN(PluginKonfig().PluginSystemoveJmeno()), plgSqlN(verze), plgSqlN(plgTxt(31)), skript});
}

std::string plgSqlZaznamZakazanychTriggeru() {
  // Rows left by an interrupted upgrade are kept: by then scripts may have enabled some triggers,
  // and recording the current state would lose them. The test on parent_id leaves out
  // database-level triggers, which have no table.
  return "IF OBJECT_ID(N'dbo.TabTriggeryZakazane',N'U')IS NULL\r"
         "CREATE TABLE dbo.TabTriggeryZakazane(ID INT IDENTITY(1,1) NOT NULL,Tabulka SYSNAME NOT NULL,"
         "Triger SYSNAME NOT NULL,Datum DATETIME NULL DEFAULT GETDATE())\r"
         "IF NOT EXISTS(SELECT*FROM dbo.TabTriggeryZakazane)\r"
         "INSERT dbo.TabTriggeryZakazane(Tabulka,Triger)\r"
         "SELECT o.name,t.name FROM sys.triggers t JOIN sys.objects o ON o.object_id=t.parent_id\r"
         "WHERE t.is_disabled<>0 AND t.parent_id<>0";
}

std::string plgDotazPovolenychZakazanychTriggeru() {
  // The join drops recorded triggers that no longer exist, so no command is built for them.
  return "SELECT z.Tabulka,z.Triger FROM dbo.TabTriggeryZakazane z\r"
         "JOIN sys.triggers t ON t.name=z.Triger AND t.parent_id=OBJECT_ID(z.Tabulka)\r"
         "WHERE t.is_disabled=0 ORDER BY z.ID";
}

std::string plgSqlZakazTrigger(const std::string& tabulka, const std::string& trigger) {
  return "DISABLE TRIGGER " + plgHranate(trigger) + " ON " + plgHranate(tabulka);
}

std::string plgSqlVyprazdniZakazaneTriggery() { return "DELETE FROM dbo.TabTriggeryZakazane"; }

std::string plgSqlRestartPlease() {
  // A temporary table lasts until its session ends, so the test prevents an error when it was
  // already created in the same session.
  return "IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE #RestartPlease(ID INT NOT NULL)";
}
