// The SQL texts of the installation: attribute types, the attribute batch
// with its columns, the text batches, the TabPluginInfo registration.
#include <gtest/gtest.h>

#include "plugin/plgExtAttr.h"
#include "plugin/plgInstalaceSql.h"

namespace {

// Checks the SQL texts of the installation as plain strings, with no host and no database. The
// first tests cover the small conversions of type, access flag and browse number; the later ones
// look for their results inside the finished batches for attributes, texts and the plugin's
// registration. Atribut finds a definition by walking the plugin's list from index 1 until it
// returns null, and throws for an unknown name, so a mistyped name fails the test and isn't
// dereferenced.
const TplgExterniAtribut& Atribut(const std::string& jmeno) {
  for (std::size_t i = 1; const TplgExterniAtribut* a = plgExtAtribut(i); ++i)
    if (a->JmenoSys == jmeno) return *a;
  throw std::runtime_error("no attribute " + jmeno);
}

// Finds a part anywhere in the text, so the tests fix chosen fragments and leave the rest of a
// batch free to change.
bool Obsahuje(const std::string& text, const std::string& cast) { return text.find(cast) != std::string::npos; }

TEST(InstalaceSql, AttributeTypesAsTheExtensionColumnAndAsTabUzivAtrRecordsThem) {
  struct Pripad {
    TplgTypAtributu typ;
    int delka;
    const char* sloupec;
    const char* typAtr;
  };
  // The column type needs its length, while TabUzivAtr records the type without it: length 3 gives
  // NVARCHAR(3) and NVARCHAR. Length -1 stands for MAX, and there both texts keep it.
  const Pripad pripady[] = {
      {taVarChar, 100, "VARCHAR(100)", "VARCHAR"},   {taNVarChar, 3, "NVARCHAR(3)", "NVARCHAR"},
      {taNVarChar, -1, "NVARCHAR(MAX)", "NVARCHAR(MAX)"}, {taVarBinary, -1, "VARBINARY(MAX)", "VARBINARY(MAX)"},
      {taInt, 0, "INT", "INT"},                       {taBoolean, 0, "BIT", "BIT"},
      {taDateTime, 0, "DATETIME", "DATETIME"},       {taNumeric_19_6, 0, "NUMERIC(19,6)", "NUMERIC"},
      {taNumeric_5_2, 0, "NUMERIC(19,6)", "NUMERIC"}, {taTime, 7, "TIME(7)", "TIME"},
      {taNText, 0, "NTEXT", "NTEXT"},                 {taFloat, 0, "FLOAT", "FLOAT"},
  };
  for (const Pripad& p : pripady) {
    EXPECT_EQ(plgSqlTypAtributu(p.typ, p.delka), p.sloupec);
    EXPECT_EQ(plgTypAtrAtributu(p.typ, p.delka), p.typAtr);
  }
}

TEST(InstalaceSql, PublicAndEditableFlags) {
  struct Pripad {
    bool verejny;
    TplgBool editovatelny;
    const char* vysledek;
  };
  // With vDefault the public flag decides: a public attribute is editable (A), one that isn't
  // public gets N. An explicit vFalse turns A into V, and an explicit vTrue turns N into E.
  const Pripad pripady[] = {{true, vTrue, "A"},    {true, vFalse, "V"},  {true, vDefault, "A"},
                            {false, vTrue, "E"},   {false, vFalse, "N"}, {false, vDefault, "N"}};
  for (const Pripad& p : pripady) {
    TplgExterniAtribut a;
    a.Verejny = p.verejny;
    a.Editovatelny = p.editovatelny;
    EXPECT_EQ(plgVerejnyAtr(a), p.vysledek);
  }
  EXPECT_EQ(plgVerejnyAtr(Atribut("_DatumExpEDI")), "V");
  // The list starts at index 1 and ends with a null pointer. A new read-only attribute would have
  // to be added to the exception here.
  for (std::size_t i = 1; const TplgExterniAtribut* a = plgExtAtribut(i); ++i)
    if (a->JmenoSys != "_DatumExpEDI") {
      EXPECT_EQ(plgVerejnyAtr(*a), "A") << a->JmenoSys;
    }
}

TEST(InstalaceSql, BrowseNumberByEditKind) {
  struct Pripad {
    TplgTypExtAtr druh;
    const char* dpsn;
    const char* vysledek;
  };
  // Most edit kinds have a fixed number of their own. A browse given by system name yields NULL,
  // because its number isn't known when the batch is written; the installation fills it in later
  // with a separate UPDATE.
  const Pripad pripady[] = {{eaNormal, "", "NULL"}, {eaMemo, "", "-1"},      {eaComboBox, "", "0"},
                            {eaBrowse, "", "63"},   {eaBrowse, "Obecny", "NULL"}, {eaDateTime, "", "-2"},
                            {eaTime, "", "-3"},     {eaFile, "", "-4"},      {eaDirectory, "", "-5"},
                            {eaCalcEdit, "", "-6"}, {eaUserDef, "", "NULL"}};
  for (const Pripad& p : pripady) {
    TplgExterniAtribut a;
    a.TypExtAtr = p.druh;
    // Every row carries 63, which shows that the value is used just for eaBrowse without a system
    // name and ignored elsewhere.
    a.ExtEd_BrowseID = 63;
    a.ExtEd_BrowseDPSN = p.dpsn;
    EXPECT_EQ(plgExtEdBrowseIDSql(a), p.vysledek) << p.druh;
  }
}

TEST(InstalaceSql, AttributeBatchCreatesTheColumnAndWritesEveryColumnOfTheRow) {
  // The three flags say which optional columns TabUzivAtr has. With all of them set, the batch
  // names those columns too.
  const std::string s = plgDavkaAtributu(Atribut("_EDIFV_DirectoryMsg"), {true, true, true});
  EXPECT_EQ(s.rfind("BEGIN TRANSACTION\r", 0), 0u);
  // 1 marks an attribute with a real column in the extension table; a computed one gets 0.
  EXPECT_TRUE(Obsahuje(s, "SET @Externi=1\r"));
  EXPECT_TRUE(Obsahuje(s, "SET @Autor=N'PlugKorvelFakturyExp'+N' ('+SUSER_SNAME()+N')'\r"));
  EXPECT_TRUE(Obsahuje(s, "EXEC dbo.hp_ExterniTabulka N'TabCisOrg',N'_EDIFV_DirectoryMsg',N'VARCHAR(100)'\r"));
  // The server decides between UPDATE and INSERT when the batch runs, so the same text serves a
  // first and a repeated installation.
  EXPECT_TRUE(Obsahuje(s, "IF EXISTS(SELECT*FROM TabUzivAtr WHERE NazevTabulkySys=N'TabCisOrg' AND "
                          "NazevAtrSys=N'_EDIFV_DirectoryMsg')\rUPDATE TabUzivAtr SET\r"));
  // The values match the INSERT columns by position alone, so a column added to the list needs its
  // value at the same place here.
  EXPECT_TRUE(Obsahuje(
      s, "VALUES(N'TabCisOrg',N'_EDIFV_DirectoryMsg',N'Edi FV DirectoryMsg',N'',N'VARCHAR',N'',N'A',0,N'N',N'N',"
         "NULL,NULL,NULL,NULL,N'',0,N'EDI Fakturace',1,N'Export faktur',NULL,0,0,0,0,0,N'',0,0,0,0,N'',N'',0,N'',N'',"
         "@Externi,@DatPorizeni,@Autor)"));
  EXPECT_TRUE(Obsahuje(s, "TypAtr=N'VARCHAR',\r"));
  EXPECT_TRUE(Obsahuje(s, "ExtEd_Poradi=1,\r"));
  // The RETURN before the label keeps a batch that has just committed from running on into the
  // ROLLBACK.
  EXPECT_TRUE(s.ends_with("IF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rRETURN\rCHYBAROLLBACK:\rROLLBACK"));

  // Empty braces leave all three flags false, so the optional columns must not appear anywhere in
  // the text.
  const std::string banka = plgDavkaAtributu(Atribut("_EDIGinvIDBankSpojeni"), {});
  EXPECT_TRUE(Obsahuje(banka, "ExtEd_BrowseID=63,\rExtEd_Atr=N'TabBankSpojeni.ID',\r"));
  EXPECT_TRUE(Obsahuje(banka, "ExtEd_Poradi=100,\r"));
  EXPECT_FALSE(Obsahuje(banka, "HromadneZmenyAtr"));
  EXPECT_FALSE(Obsahuje(banka, "Vazba"));
  EXPECT_TRUE(Obsahuje(plgDavkaAtributu(Atribut("_formatExportInvoice"), {}),
                       "KonverzeAtr=N'NULL=Global invoice Škoda\r1=D96 Invoice Faurecia\r"));
}

TEST(InstalaceSql, ComputedAttributeHasNoExtensionColumn) {
  TplgExterniAtribut a;
  a.JmenoTabulky = "TabCisOrg";
  a.JmenoSys = "_Vypocet";
  a.JmenoVerejne = "Výpočet";
  a.Typ = taInt;
  // This kind has no stored column: the expression in ExtEd_Atr goes to DefiniceAtr, and ExtEd_Atr
  // itself is written empty.
  a.TypExtAtr = eaUserDef;
  a.ExtEd_Atr = "(SELECT 1)";
  // Direct editing and the condition are filled in on purpose. For a computed attribute both must
  // be dropped, which gives 0 and NULL below.
  a.ExtEd_PrimaEditace = true;
  a.ExtEd_Podminka = "X=1";
  const std::string s = plgDavkaAtributu(a, {});
  EXPECT_FALSE(Obsahuje(s, "hp_ExterniTabulka"));
  EXPECT_TRUE(Obsahuje(s, "SET @Externi=0\r"));
  EXPECT_TRUE(Obsahuje(s, "DefiniceAtr=N'(SELECT 1)',\rExtEd_BrowseID=NULL,\rExtEd_Atr=N'',\rExtEd_PrimaEditace=0,\r"));
  EXPECT_TRUE(Obsahuje(s, "ExtEd_Podminka=NULL,\r"));
}

TEST(InstalaceSql, TextsAreMergedInBatchesOfAtMostThirty) {
  std::vector<TplgExtHlaska> radky;
  // 61 rows make two full batches of 30 and one row over. The language number differs in each row,
  // so the last one can be recognised by Jazyk=60.
  for (int i = 0; i < 61; ++i) radky.push_back({"{B24F7317-2850-4E23-84C2-23759E2104BD}", i, "Nový", "Vodovi Core"});
  const auto davky = plgDavkyHlasek(radky);
  ASSERT_EQ(davky.size(), 3u);
  auto pocet = [](const std::string& s) {
    int n = 0;
    // Each text brings exactly one INSERT, so counting these gives the number of texts in a batch.
    for (std::size_t p = s.find("INSERT TabExtHlasky("); p != std::string::npos; p = s.find("INSERT TabExtHlasky(", p + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(pocet(davky[0]), 30);
  EXPECT_EQ(pocet(davky[1]), 30);
  EXPECT_EQ(pocet(davky[2]), 1);
  // The braces around the GUID in the source row are gone in the CAST.
  EXPECT_TRUE(Obsahuje(davky[2], "IF EXISTS(SELECT*FROM TabExtHlasky WHERE GUID=CAST(N'B24F7317-2850-4E23-84C2-"
                                 "23759E2104BD' AS UNIQUEIDENTIFIER) AND Jazyk=60)\rUPDATE TabExtHlasky SET "
                                 "Hlaska=N'Nový',Skupina=N'Vodovi Core' WHERE"));
  // No rows give no batch at all, not a single empty one to be sent to the server.
  EXPECT_TRUE(plgDavkyHlasek({}).empty());
}

TEST(InstalaceSql, RegistrationOfThePluginStampsTheDateOnlyWhereTheColumnExists) {
  const std::string s = plgRegisterPluginInfoSql("010020260226", true);
  EXPECT_TRUE(Obsahuje(s, "INSERT TabPluginInfo(NazevSys,VerzePluginu,NazevObjektu,NazevVerejny,ZmenyOK)"
                          "VALUES(@NazevSys,@VerzePluginu,N'go',N'Export faktur',1)"));
  // The UPDATE sits in an EXEC string because SQL Server checks the columns of an existing table
  // when it compiles a batch. Named directly, a missing DatumInstalace would stop the whole batch
  // in spite of the IF. The quotes inside the string are doubled for the same reason they would be
  // in any literal.
  EXPECT_TRUE(Obsahuje(s, "IF COLUMNPROPERTY(OBJECT_ID(N'TabPluginInfo',N'U'),N'DatumInstalace',N'AllowsNull')IS NOT "
                          "NULL\rEXEC(N'UPDATE TabPluginInfo SET DatumInstalace=GETDATE() WHERE "
                          "NazevSys=N''PlugKorvelFakturyExp''')"));
  // COLUMNPROPERTY gives NULL for a column that doesn't exist, so the query returns one row with 1
  // or 0 in either case.
  EXPECT_EQ(plgDotazSloupecExistuje("TabUzivAtr", "HromadneZmenyAtr"),
            "IF COLUMNPROPERTY(OBJECT_ID(N'TabUzivAtr',N'U'),N'HromadneZmenyAtr',N'AllowsNull')IS NOT NULL SELECT 1 "
            "ELSE SELECT 0");
}

}  // namespace
