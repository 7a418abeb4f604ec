// The installation against the stand-in host's real database: the T-SQL
// bridge over an in-memory SQLite database with the host schema and the host's own procedures.
// What the installation writes is read back from the tables.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/plgAlter.h"
#include "framework/plgAlterAutomaticky.h"
#include "framework/plgPreklady.h"
#include "host/PlgError.h"
#include "plugin/plgInstalace.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgKontrolaVerzi.h"
#include "simhost/HostProcedures.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/schema/HostSchema.h"

namespace {

// Runs the whole installation on a simulated host whose T-SQL session works over an in-memory
// database, then checks the tables it leaves behind. SetUp builds the session, the schema, the
// procedures and finally the host on top of them. Instaluj runs the automatic installation, and
// Hodnota and Proved read or change the same session directly between runs, which is why they also
// see its temporary tables. Stav reads the state that the export's version check judges. The
// progress view drops all it is given, as the results are read from the database.
class TichyView : public TplgInstalaceView {
 public:
  void Zobraz(const std::string&) override {}
  void CoTestuji(const std::string&) override {}
  void Ukazatel(int, int) override {}
};

class InstalaceNaHostu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plugin keeps the address of radka_. The line is empty, so no switch of the test process
    // can influence the run.
    plgNastavPrikazovouRadku(&radka_);
    plgNastavJmenoJazykoveDLL([](int) { return std::string(); });
    plgResetJazyku();
    sqNastavView(alterView_.get());
    tsql::HostContext kontext;
    // A fixed clock makes the host's date and time the same in every run.
    kontext.now = [] { return DateTime{2026, 3, 2, 10, 0, 0, 0}; };
    // This name comes back in the Autor and Zmenil columns as "PlugKorvelFakturyExp (tester)".
    kontext.userName = "tester";
    session_ = std::make_unique<tsql::Session>(":memory:", kontext);
    // Tables and procedures must be there before the first installation, which writes to host
    // tables and calls host procedures such as hp_ExterniTabulka.
    simhost::CreateHostSchema(*session_);
    simhost::RegisterHostProcedures(*session_);
    settings_.browseNumber = 871;
    settings_.externalActionId = -3;
    // The host works on the session given here by reference, so the session has to outlive it. The
    // input stream is empty: there is no prepared answer to a question.
    host_ = simhost::SimVodovi::Create(*session_, settings_, simhost::HostConsole{konzole_, vstup_});
  }
  void TearDown() override {
    // The host goes first because it uses the session. The calls after that take back the pointers
    // to members of this fixture, which would otherwise dangle once the test object is gone.
    host_ = nullptr;
    session_.reset();
    sqNastavView(nullptr);
    plgNastavJmenoJazykoveDLL(nullptr);
    plgNastavPrikazovouRadku(nullptr);
    plgResetJazyku();
  }

  // The second argument asks for the automatic mode, so nothing waits for a user. The result is
  // mrOk after a complete installation and mrCancel after a failed script.
  int Instaluj() {
    Vodovi v(host_.get());
    return TfrmInstalace::ShowModalEx(v, true, view_);
  }
  // The single value of a query.
  Variant Hodnota(const std::string& sql) {
    // Takes the first column of the first row of the last result. No result and no rows both give
    // NULL, so a test for NULL can't tell a missing row from an empty value. A failing query marks
    // the test as failed but lets it go on.
    const tsql::BatchResult r = session_->Execute(sql);
    EXPECT_TRUE(r.ok()) << sql << ": " << (r.ok() ? "" : r.errors.front().message);
    if (!r.lastResult || r.lastResult->rows.empty()) return Variant::null();
    return r.lastResult->rows.front().front();
  }
  // ASSERT_TRUE may stand only in a function returning void, and it leaves just this helper: the
  // calling test goes on, already marked as failed.
  void Proved(const std::string& sql) {
    const tsql::BatchResult r = session_->Execute(sql);
    ASSERT_TRUE(r.ok()) << sql << ": " << r.errors.front().message;
  }
  TplgStavInstalace Stav() {
    Vodovi v(host_.get());
    return plgNactiStavInstalace(v, PluginKonfig());
  }

  std::vector<std::string> radka_;
  std::unique_ptr<tsql::Session> session_;
  simhost::HostSettings settings_;
  std::ostringstream konzole_, vystup_;
  std::istringstream vstup_;
  // Declared after the session, so that the host is destroyed before it even where TearDown hasn't
  // released it.
  ComPtr<simhost::SimVodovi> host_;
  TichyView view_;
  // Must stay below vystup_, because members are initialised in order of declaration and the view
  // writes into that stream.
  std::unique_ptr<TsqAlterView> alterView_ = sqKonzolovyView(vystup_);
};

TEST_F(InstalaceNaHostu, FirstInstallationMakesAFreshDatabaseReadyForTheExport) {
  ASSERT_EQ(Instaluj(), mrOk) << konzole_.str();

  // The stored version has twelve digits: 01, 00, 2026 and 0226, which the journal shows as
  // 1.0.2026.0226. The fixed width lets versions be compared as text.
  EXPECT_EQ(Hodnota("SELECT VerzePluginu FROM TabPluginInfo WHERE NazevSys=N'PlugKorvelFakturyExp'").asText(),
            "010020260226");
  EXPECT_EQ(Hodnota("SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo").asInt(), 1);
  EXPECT_FALSE(Hodnota("SELECT DatumInstalace FROM TabPluginInfo").isNull());

  // The column itself carries the length, varchar(100), while its row in TabUzivAtr records the
  // bare type VARCHAR, as checked below.
  EXPECT_EQ(session_->ColumnType("TabCisOrg_EXT", "_EDIFV_DirectoryMsg"), "varchar(100)");
  EXPECT_EQ(session_->ColumnType("TabDruhDokZbo_EXT", "_EDIGinvIDBankSpojeni"), "int");
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabUzivAtr").asInt(), 21);
  EXPECT_EQ(Hodnota("SELECT TypAtr FROM TabUzivAtr WHERE NazevAtrSys=N'_EDIFV_DirectoryMsg'").asText(), "VARCHAR");
  EXPECT_EQ(Hodnota("SELECT VerejnyAtr FROM TabUzivAtr WHERE NazevAtrSys=N'_DatumExpEDI'").asText(), "V");
  // Twenty rows with A and the one with V for _DatumExpEDI add up to the 21 attributes.
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabUzivAtr WHERE VerejnyAtr=N'A'").asInt(), 20);
  EXPECT_EQ(Hodnota("SELECT ExtEd_BrowseID FROM TabUzivAtr WHERE NazevAtrSys=N'_EDIGinvIDBankSpojeni'").asInt(), 63);
  EXPECT_EQ(Hodnota("SELECT ExtEd_Atr FROM TabUzivAtr WHERE NazevAtrSys=N'_EDIGinvIDBankSpojeni'").asText(),
            "TabBankSpojeni.ID");
  EXPECT_EQ(Hodnota("SELECT MIN(ExtEd_Poradi) FROM TabUzivAtr").asInt(), 1);
  EXPECT_EQ(Hodnota("SELECT Autor FROM TabUzivAtr WHERE NazevAtrSys=N'_ISO4217Num'").asText(),
            "PlugKorvelFakturyExp (tester)");

  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabExtKom WHERE IdBrowse=29 AND UP=N'PlugKorvelFakturyExp.go'").asInt(), 1);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabExtHlasky").asInt(), 6);
  EXPECT_EQ(Hodnota("SELECT Hlaska FROM TabExtHlasky WHERE Jazyk=4 AND "
                    "GUID=CAST(N'B24F7317-2850-4E23-84C2-23759E2104BD' AS UNIQUEIDENTIFIER)")
                .asText(),
            "Nový");
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabSkupinaExt WHERE Skupina=N'Export faktur'").asInt(), 1);
  EXPECT_EQ(Hodnota("SELECT Text FROM TabZurnal WHERE Druh=0 AND Cislo=77").asText(),
            "PlugKorvelFakturyExp - Instalace OK - 1.0.2026.0226");
  // The automatic mode asks for a restart through this temporary table. It lives in the session,
  // so it can be found only by a query on that same session.
  EXPECT_FALSE(Hodnota("SELECT OBJECT_ID(N'tempdb..#RestartPlease', N'U')").isNull());

  // The export's version checks pass now.
  const TplgStavInstalace s = Stav();
  EXPECT_EQ(s.Stav, TplgStavVerze::Aktualni);
  EXPECT_NO_THROW(plgKontrolaNainstalovano(s, PluginKonfig()));
}

TEST_F(InstalaceNaHostu, SecondInstallationUpdatesTheSameRows) {
  ASSERT_EQ(Instaluj(), mrOk) << konzole_.str();
  // The ID is remembered before the second run. An installation that deleted and inserted the row
  // again would give it a new one.
  const std::int64_t id = Hodnota("SELECT ID FROM TabUzivAtr WHERE NazevAtrSys=N'_EDIOdetteID'").asInt();
  // Spoils the public name in every row, so that the second run has something to put right in each
  // of them.
  Proved("UPDATE TabUzivAtr SET NazevAtrVer=N'přepsáno'");
  ASSERT_EQ(Instaluj(), mrOk) << konzole_.str();
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabUzivAtr").asInt(), 21);
  EXPECT_EQ(Hodnota("SELECT ID FROM TabUzivAtr WHERE NazevAtrSys=N'_EDIOdetteID'").asInt(), id);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabUzivAtr WHERE NazevAtrVer=N'přepsáno'").asInt(), 0);
  // Zmenil is filled in by the UPDATE branch, so 21 matches show that every row was updated in
  // place.
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabUzivAtr WHERE Zmenil=N'PlugKorvelFakturyExp (tester)'").asInt(), 21);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabExtKom").asInt(), 1);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabExtHlasky").asInt(), 6);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabSkupinaExt").asInt(), 1);
  // The journal is the exception to updating in place: each run adds its own entry.
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabZurnal WHERE Text LIKE N'%Instalace OK%'").asInt(), 2);
  EXPECT_EQ(Stav().Stav, TplgStavVerze::Aktualni);
}

TEST_F(InstalaceNaHostu, AHostWithoutOptionalAttributeColumnsGetsRowsWithoutThem) {
  Proved("DROP TABLE TabUzivAtr");
  // The new table has no HromadneZmenyAtr, JeKonverzeSQLSkript or GenerujVazbu. A batch naming a
  // column that isn't there would fail and the installation would return mrCancel, so mrOk below
  // shows that the columns were looked up first.
  Proved("CREATE TABLE TabUzivAtr (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, NazevTabulkySys NVARCHAR(128) NOT NULL,"
         " NazevAtrSys NVARCHAR(128) NOT NULL, NazevAtrVer NVARCHAR(255) NULL, NazevAtrVerZkr NVARCHAR(255) NULL,"
         " TypAtr NVARCHAR(30) NULL, MaskaAtr NVARCHAR(100) NULL, VerejnyAtr NCHAR(1) NOT NULL DEFAULT N'A',"
         " SirkaSloupceAtr SMALLINT NULL, SumovatAtr NCHAR(1) NOT NULL DEFAULT N'N', TiskAtr NCHAR(1) NOT NULL DEFAULT N'N',"
         " PoznamkaAtr NVARCHAR(MAX) NULL, BublinaAtr NVARCHAR(MAX) NULL, DefiniceAtr NVARCHAR(MAX) NULL,"
         " Externi BIT NOT NULL DEFAULT 1, ExtEd_BrowseID INT NULL, ExtEd_Atr NVARCHAR(255) NULL,"
         " ExtEd_PrimaEditace BIT NOT NULL DEFAULT 0, ExtEd_Zalozka NVARCHAR(100) NULL, ExtEd_Poradi INT NOT NULL DEFAULT 1,"
         " ExtEd_Podminka NVARCHAR(MAX) NULL, Skupina NVARCHAR(30) NULL, ProcPruhAtr BIT NOT NULL DEFAULT 0,"
         " BarvaAtr BIT NOT NULL DEFAULT 0, StavAtr BIT NOT NULL DEFAULT 0, Kopirovat BIT NOT NULL DEFAULT 0,"
         " Obrazek BIT NOT NULL DEFAULT 0, KonverzeAtr NVARCHAR(MAX) NULL, DatPorizeni DATETIME NULL,"
         " Autor NVARCHAR(128) NULL, DatZmeny DATETIME NULL, Zmenil NVARCHAR(128) NULL)");
  ASSERT_EQ(Instaluj(), mrOk) << konzole_.str();
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabUzivAtr").asInt(), 21);
}

TEST_F(InstalaceNaHostu, AFailingScriptLeavesTheInstallationIncomplete) {
  ASSERT_EQ(Instaluj(), mrOk) << konzole_.str();
  // The successful first run left this table behind. Without dropping it the last database check
  // of this test would find the old one.
  Proved("DROP TABLE #RestartPlease");
  // Takes away a table that the installation writes to, so one of its scripts has to fail.
  Proved("DROP TABLE TabSkupinaExt");
  EXPECT_EQ(Instaluj(), mrCancel);
  EXPECT_NE(konzole_.str().find("TabSkupinaExt"), std::string::npos) << konzole_.str();
  // The first run had set 1. The flag goes to 0 at the start of an installation and returns to 1
  // only at its successful end, so a failure in between leaves 0.
  EXPECT_EQ(Hodnota("SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo").asInt(), 0);
  EXPECT_EQ(Hodnota("SELECT COUNT(*) FROM TabZurnal WHERE Text=N'PlugKorvelFakturyExp - Instalace ERROR - "
                    "1.0.2026.0226'")
                .asInt(),
            1);
  EXPECT_TRUE(Hodnota("SELECT OBJECT_ID(N'tempdb..#RestartPlease', N'U')").isNull());
  // Run asks for a new installation: text 63 with text 61.
  try {
    // The version matches, so the refusal comes from the ZmenyOK flag alone.
    plgKontrolaNainstalovano(Stav(), PluginKonfig());
    FAIL() << "the incomplete installation passed";
  } catch (const EPlgError& e) {
    EXPECT_NE(std::string(e.what()).find("Při minulé instalaci nebyly korektně provedeny všechny změny!\r\x01"
                                         "Je třeba spustit instalaci pluginu!\x01"),
              std::string::npos);
  }
}

}  // namespace
