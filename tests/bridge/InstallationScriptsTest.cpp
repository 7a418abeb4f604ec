// Whole batches of the installation as the plug-in sends them: the
// registration of the external action (run twice: insert, then update) and
// the plug-in version record.
#include "BridgeFixture.h"

namespace {

class InstallationScriptsTest : public BridgeTest {
 protected:
  void SetUp() override {
    Ok("CREATE TABLE TabExtKom (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, Typ INT NOT NULL, IdBrowse INT NOT NULL,"
       " GUID BINARY(16) NOT NULL, Popis NVARCHAR(255) NOT NULL, UP NVARCHAR(255) NULL, ParamHe INT NOT NULL DEFAULT 0,"
       " HotKey INT NULL, Skupina NVARCHAR(30) NULL, NazevPodmenu NVARCHAR(255) NULL, PoradiVPodmenu INT NULL,"
       " DatPorizeni DATETIME NOT NULL DEFAULT GETDATE(), Autor NVARCHAR(128) NOT NULL DEFAULT SUSER_SNAME(),"
       " DatZmeny DATETIME NULL, Zmenil NVARCHAR(128) NULL, Napoveda NVARCHAR(255) NULL, VerejnaAkce BIT NOT NULL DEFAULT 0,"
       " Parametry NVARCHAR(MAX) NULL)\r"
       "CREATE TABLE TabPluginInfo (ID INT IDENTITY NOT NULL PRIMARY KEY, NazevSys NVARCHAR(100) NOT NULL,"
       " VerzePluginu NVARCHAR(12) NOT NULL, NazevObjektu NVARCHAR(255) NULL, NazevVerejny NVARCHAR(255) NULL,"
       " ZmenyOK BIT NOT NULL DEFAULT 0, DatumInstalace DATETIME NULL)");
  }

  static std::string Registration(const std::string& popis) {
    return "DECLARE @Cislo INT, @GUID BINARY(16), @DatPorizeni DATETIME, @Autor NVARCHAR(128)\r"
           "SET @Cislo = 29\rSET @DatPorizeni = GETDATE()\r"
           "SET @Autor = N'PlugKorvelFakturyExp'+N' ('+SUSER_SNAME()+N')'\r"
           "BEGIN TRANSACTION\r"
           "\rSET @GUID = CAST(CAST(N'{224BFCE4-62A1-4990-B723-FCF5BD14F45D}' AS uniqueidentifier) AS BINARY(16))\r"
           "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\rUPDATE TabExtKom SET\rTyp=3,\rIdBrowse=@Cislo,\r"
           "Popis=N'" + popis + "',\rUP=N'PlugKorvelFakturyExp.go',\rParamHe=0,\rHotKey=ISNULL(NULL,HotKey),\r"
           "Skupina=N'Export faktur',\rNazevPodmenu=N'EDI',\rPoradiVPodmenu=1,\rDatZmeny=@DatPorizeni,\rZmenil=@Autor,\r"
           "Napoveda=N'',\rVerejnaAkce=1\rWHERE GUID = @GUID\rELSE\r"
           "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamHe,HotKey,\r"
           "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
           "VALUES(3,@Cislo,@GUID,N'" + popis + "',N'PlugKorvelFakturyExp.go',0,ISNULL(NULL,0),N'Export faktur',N'EDI',1,"
           "@DatPorizeni,@Autor,N'',1,N'')\r"
           "IF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
           "COMMIT\rRETURN\rCHYBAROLLBACK:\rROLLBACK";
  }
};

TEST_F(InstallationScriptsTest, ActionRegistrationInsertsThenUpdates) {
  Ok(Registration("Export faktury EDI..."));
  Ok(Registration("Export faktury EDI (nový)"));
  auto rs = Rows("SELECT ID, Popis, HotKey, VerejnaAkce, Autor, CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\r"
                 "FROM TabExtKom WHERE IdBrowse=29");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][1].asText(), "Export faktury EDI (nový)");
  EXPECT_EQ(rs.rows[0][2].asInt(), 0);
  EXPECT_TRUE(rs.rows[0][3].asBool());
  EXPECT_EQ(rs.rows[0][4].asText(), "PlugKorvelFakturyExp (tester)");
  EXPECT_EQ(rs.rows[0][5].asText(), "224BFCE4-62A1-4990-B723-FCF5BD14F45D");
  EXPECT_EQ(Value("SELECT @@TRANCOUNT").asInt(), 0);
}

TEST_F(InstallationScriptsTest, PluginVersionRecordAndInstalledVersionQuery) {
  const std::string installed =
      "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=N'PlugKorvelFakturyExp')\r"
      "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys=N'PlugKorvelFakturyExp'\r"
      "ELSE\rSELECT N'000000000000', CAST(0 AS INT)";
  auto before = Rows(installed);
  EXPECT_EQ(before.rows[0][0].asText(), "000000000000");
  EXPECT_EQ(before.types[1], "int");
  Ok("DECLARE @VerzePluginu NVARCHAR(12), @NazevSys NVARCHAR(100)\r"
     "SET @VerzePluginu = N'010020260226'\rSET @NazevSys = N'PlugKorvelFakturyExp'\r"
     "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=@NazevSys)\r"
     "UPDATE TabPluginInfo SET VerzePluginu=@VerzePluginu, ZmenyOK=1 WHERE NazevSys=@NazevSys\r"
     "ELSE\rINSERT TabPluginInfo(NazevSys,VerzePluginu,NazevObjektu,NazevVerejny,ZmenyOK)"
     "VALUES(@NazevSys,@VerzePluginu,N'go',N'Export faktur',1)\r"
     "IF COLUMNPROPERTY(OBJECT_ID(N'TabPluginInfo',N'U'),N'DatumInstalace',N'AllowsNull')IS NOT NULL\r"
     "EXEC(N'UPDATE TabPluginInfo SET DatumInstalace=GETDATE() WHERE NazevSys=N''PlugKorvelFakturyExp''')");
  auto after = Rows(installed);
  EXPECT_EQ(after.rows[0][0].asText(), "010020260226");
  EXPECT_EQ(after.rows[0][1].asInt(), 1);
  EXPECT_EQ(Value("SELECT DatumInstalace FROM TabPluginInfo").asDate(), (DateTime{2026, 2, 26, 10, 30, 15, 250}));
}

TEST_F(InstallationScriptsTest, ChangeScriptAlreadyAppliedStopsInItsTransaction) {
  Ok("INSERT TabPluginInfo(NazevSys,VerzePluginu,ZmenyOK) VALUES (N'PlugKorvelFakturyExp', N'010020260226', 1)");
  auto r = session.Execute(
      "/* skript: 010020260101 */\rBEGIN TRANSACTION\r"
      "IF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=N'PlugKorvelFakturyExp')>=N'010020260101'\r"
      "BEGIN\rROLLBACK\rRAISERROR(N'Změnový skript už byl proveden někým jiným - informace by měla být v žurnálu !', 16, 1)\r"
      "RETURN\rEND\rUPDATE TabPluginInfo SET ZmenyOK = 0\rCOMMIT");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].message, "Změnový skript už byl proveden někým jiným - informace by měla být v žurnálu !");
  EXPECT_EQ(Value("SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo").asInt(), 1);
  EXPECT_EQ(Value("SELECT @@TRANCOUNT").asInt(), 0);
}

}  // namespace
