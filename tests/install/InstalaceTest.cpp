// The installation run against the scripted host: the steps in order, what a
// first and a repeated installation write, failure and cancel paths, the
// automatic mode.
#include <gtest/gtest.h>

#include <cstdlib>

#include "InstalaceFixture.h"
#include "host/PlgError.h"
#include "plugin/plgInstalace.h"

namespace {

// Runs TfrmInstalace against the scripted host and checks the SQL it sends. A test scripts the
// host's answers and failures first, calls Spust, and then reads the SQL log, the journal entries
// and the messages. A good run registers the plugin with ZmenyOK=0, goes through the steps,
// registers it again with 1, writes the journal and finally asks for a restart. A failed script
// ends in mrCancel with the flag still 0. The view here keeps every label but just the last title
// and gauge position.
class ZapisView : public TplgInstalaceView {
 public:
  void Zobraz(const std::string& t) override { titulek = t; }
  void CoTestuji(const std::string& t) override { popisky.push_back(t); }
  void Ukazatel(int p, int m) override {
    pozice = p;
    maximum = m;
  }
  std::string titulek;
  std::vector<std::string> popisky;
  int pozice = 0, maximum = 0;
};

class Instalace : public InstalaceFixture {
 protected:
  // A definition left at its default installs the plugin's own set with its 21 attributes; tests
  // that need a smaller set pass their own.
  int Spust(bool automaticka, const TplgDefiniceInstalace& d = {}) {
    Vodovi v(host_.get());
    return TfrmInstalace::ShowModalEx(v, automaticka, view, d);
  }
  std::string Zurnal() const {
    std::string s;
    for (const auto& q : SqlObsahujici("hp_ZapisDoZurnalu")) s += q + "\n";
    return s;
  }
  ZapisView view;
};

// The version registered at the start of a first installation, when TabPluginInfo has none to
// keep.
const char* const RegistraceZacatek =
    "SET @VerzePluginu=N'000000000000'\r";

TEST_F(Instalace, FirstAutomaticInstallationWritesEverythingAndAsksNothing) {
  // These answers say that TabUzivAtr has the three optional columns. Left unanswered they count
  // as absent, as a later test shows.
  SloupecUzivAtr("HromadneZmenyAtr", true);
  SloupecUzivAtr("JeKonverzeSQLSkript", true);
  SloupecUzivAtr("GenerujVazbu", true);

  EXPECT_EQ(Spust(true), mrOk);

  EXPECT_EQ(host_->callCount("AskYesNo"), 0);
  EXPECT_EQ(host_->callCount("ShowWarning"), 0);
  EXPECT_EQ(host_->callCount("ShowError"), 0);
  // Step 1 is skipped on a first installation.
  EXPECT_TRUE(SqlObsahujici("TabTriggeryZakazane").empty());

  const auto sql = host_->runSqlLog();
  // ZmenyOK 0 right at the start, the own version with 1 at the end.
  ASSERT_FALSE(SqlObsahujici("DECLARE @VerzePluginu").empty());
  // The first registration must come before any change: if the run breaks off, the 0 stays behind
  // and marks the installation as incomplete.
  EXPECT_NE(SqlObsahujici("DECLARE @VerzePluginu").front().find(RegistraceZacatek), std::string::npos);
  EXPECT_NE(SqlObsahujici("DECLARE @VerzePluginu").front().find("ZmenyOK=0"), std::string::npos);
  const std::string posledniRegistrace = SqlObsahujici("DECLARE @VerzePluginu").back();
  EXPECT_NE(posledniRegistrace.find("SET @VerzePluginu=N'010020260226'"), std::string::npos);
  EXPECT_NE(posledniRegistrace.find("ZmenyOK=1"), std::string::npos);
  EXPECT_NE(posledniRegistrace.find("NazevObjektu=N'go',NazevVerejny=N'Export faktur'"), std::string::npos);

  // 21 attributes, each with its extension column.
  EXPECT_EQ(SqlObsahujici("EXEC dbo.hp_ExterniTabulka").size(), 21u);
  EXPECT_EQ(SqlObsahujici("INSERT TabUzivAtr(").size(), 21u);
  EXPECT_EQ(SqlObsahujici("HromadneZmenyAtr=0").size(), 21u);

  // The action of browse 29 and the texts of Czech and built-in Slovak.
  const auto akce = SqlObsahujici("INSERT TabExtKom(");
  ASSERT_EQ(akce.size(), 1u);
  EXPECT_NE(akce[0].find("SET @Cislo = 29\r"), std::string::npos);
  EXPECT_NE(akce[0].find("Popis=N'Export faktury EDI...'"), std::string::npos);
  const auto hlasky = SqlObsahujici("TabExtHlasky");
  ASSERT_EQ(hlasky.size(), 1u);
  // Six texts stay under the limit of 30 for a batch, so a single script carries them all.
  EXPECT_EQ(Vyskytu(hlasky[0], "INSERT TabExtHlasky("), 6);
  EXPECT_NE(hlasky[0].find("N'B24F7317-2850-4E23-84C2-23759E2104BD' AS UNIQUEIDENTIFIER),1,N'Nový',N'Vodovi Core')"),
            std::string::npos);
  EXPECT_NE(hlasky[0].find(",4,N'Nový',N'Vodovi Core')"), std::string::npos);
  ASSERT_EQ(SqlObsahujici("INSERT TabSkupinaExt(Skupina)VALUES(N'Export faktur')").size(), 1u);

  // Journal OK, then the restart request for the host, in this order at the end.
  EXPECT_NE(Zurnal().find("EXEC dbo.hp_ZapisDoZurnalu 0,77,N'PlugKorvelFakturyExp - Instalace OK - 1.0.2026.0226'"),
            std::string::npos);
  EXPECT_EQ(Zurnal().find("ERROR"), std::string::npos);
  EXPECT_EQ(sql.back(),
            "IF OBJECT_ID(N'tempdb..#RestartPlease', N'U')IS NULL CREATE TABLE #RestartPlease(ID INT NOT NULL)");
}

TEST_F(Instalace, StepsRunInOrderWithMarkersAndTheGaugeReachesItsEnd) {
  EXPECT_EQ(Spust(true), mrOk);
  const std::vector<std::string> kroky = {
      "Změnové skripty", "Kontrola externích atributů", "Kontrola tabulek", "Kontrola jednotlivých atributů",
      "Kontrola unikátních klíčů", "Kontrola integritních omezení", "Kontrola cizích klíčů", "Kontrola triggerů",
      "Kontrola indexů", "Kontrola def.přehledů a externích akcí", "Kontrola uložených procedur",
      "Kontrola uživatelských funkcí"};
  std::vector<std::string> znacky;
  std::vector<std::string> ocekavane;
  for (const auto& k : kroky) ocekavane.push_back("/* " + k + " */");
  // Only the marker lines are kept, in the order of the log. A step that is missing, doubled or
  // out of order therefore makes the two lists differ.
  for (const std::string& s : host_->runSqlLog())
    if (std::find(ocekavane.begin(), ocekavane.end(), s) != ocekavane.end()) znacky.push_back(s);
  EXPECT_EQ(znacky, ocekavane);

  std::vector<std::string> popisky = kroky;
  // Twelve steps and these four give sixteen labels, while the gauge ends at 13, so not every
  // label moves it.
  popisky.insert(popisky.end(), {"Vlastní instalace", "Hotovo", "Import formulářů, filtrů a opisů", "===  hotovo  ==="});
  EXPECT_EQ(view.popisky, popisky);
  EXPECT_EQ(view.pozice, 13);
  EXPECT_EQ(view.maximum, 13);
  EXPECT_EQ(view.titulek, "Kontrola pluginu Export faktur (1.0.2026.0226 - UNICODE 12.0)");
}

TEST_F(Instalace, RepeatedInstallationRunsTheTriggerBookkeepingAndUpdatesInPlace) {
  // The installed version equals the plugin's own, which makes this a repeated installation with
  // no change script to run.
  NainstalovanaVerze("010020260226", 1);
  EXPECT_EQ(Spust(true), mrOk);
  ASSERT_EQ(SqlObsahujici("CREATE TABLE dbo.TabTriggeryZakazane").size(), 1u);
  EXPECT_EQ(SqlObsahujici("DELETE FROM dbo.TabTriggeryZakazane").size(), 1u);
  // No change scripts: no update window, no change-script journal entry.
  EXPECT_EQ(Zurnal().find("změnových skriptů"), std::string::npos);
  // The batches still choose between UPDATE and INSERT on the server.
  EXPECT_EQ(SqlObsahujici("IF EXISTS(SELECT*FROM TabUzivAtr WHERE NazevTabulkySys=").size(), 21u);
  // On a repeated run the first registration keeps the version already stored, where a first
  // installation writes zeros.
  EXPECT_NE(SqlObsahujici("DECLARE @VerzePluginu").front().find("SET @VerzePluginu=N'010020260226'"),
            std::string::npos);
}

TEST_F(Instalace, TriggersEnabledByChangeScriptsAreDisabledAgain) {
  NainstalovanaVerze("010020260226", 1);
  // The bracket in the trigger name checks the quoting: inside [ ] a closing bracket has to be
  // doubled, so et]x becomes [et]]x].
  host_->answer(ScriptedVodovi::containing("JOIN sys.triggers"), {{"Tabulka", "Triger"}, {{"TabCisOrg", "et]x"}}});
  // The command is made to fail because the error message quotes it in full.
  host_->failRunSql(ScriptedVodovi::containing("DISABLE TRIGGER"), "Trigger neexistuje");
  Vodovi v(host_.get());
  try {
    // This failure leaves ShowModalEx as an exception, whereas a failing installation script ends
    // in mrCancel.
    TfrmInstalace::ShowModalEx(v, true, view);
    FAIL() << "expected an error";
  } catch (const EPlgError& e) {
    const std::string zprava = e.what();
    // The comparison stops before the error number, which is left open.
    EXPECT_EQ(zprava.rfind("Chyba prikazu: \"DISABLE TRIGGER [et]]x] ON [TabCisOrg]\", Cislo: ", 0), 0u) << zprava;
    EXPECT_NE(zprava.find(", Hlaska: Trigger neexistuje"), std::string::npos) << zprava;
  }
}

TEST_F(Instalace, ChangeScriptsNewerThanTheInstalledVersionRunGuarded) {
  NainstalovanaVerze("010020250101", 1);
  // Index 0 is left empty, as the definitions count from 1. A version is written in hexadecimal so
  // that its digits read as the version itself: 0x10020240101 is 010020240101. Against the
  // installed 010020250101 the first script is older and is skipped, the second is newer and runs.
  const TplgZmenovySkript skripty[] = {{}, {0x10020240101, "SELECT 'stary'"}, {0x10020260101, "UPDATE X SET A=1"}};
  TplgDefiniceInstalace d;
  d.ZmenoveSkripty = skripty;
  EXPECT_EQ(Spust(true, d), mrOk);
  const auto zmeny = SqlObsahujici("/* skript: ");
  ASSERT_EQ(zmeny.size(), 1u);
  // The guard reads the version again inside the transaction under an exclusive table lock. If
  // another installation has meanwhile reached this version, the script rolls back and reports it,
  // and the change isn't made twice. Comparing as text works because every version has twelve
  // digits.
  EXPECT_EQ(zmeny[0].rfind("/* skript: 010020260101 */\rBEGIN TRANSACTION\r"
                           "IF(SELECT VerzePluginu FROM TabPluginInfo WITH(TABLOCKX) WHERE NazevSys=N'PlugKorvelFakturyExp')"
                           ">=N'010020260101'\rBEGIN\rROLLBACK\rRAISERROR(N'Změnový skript už byl proveden někým jiným - "
                           "informace by měla být v žurnálu !', 16, 1)\rRETURN\rEND\rUPDATE X SET A=1\rCOMMIT\r",
                           0),
            0u);
  // The script records its own version, so a later run doesn't repeat it, but ZmenyOK stays 0
  // until the whole installation is done.
  EXPECT_NE(zmeny[0].find("SET @VerzePluginu=N'010020260101'"), std::string::npos);
  EXPECT_NE(zmeny[0].find("ZmenyOK=0"), std::string::npos);
  EXPECT_NE(Zurnal().find("EXEC dbo.hp_ZapisDoZurnalu 0,8,N'PlugKorvelFakturyExp - 010020260101 změnových skriptů: 1'"),
            std::string::npos);
}

TEST_F(Instalace, AFailingScriptLeavesTheInstallationIncompleteAndJournalsTheError) {
  // Matches each statement naming this attribute, so the run breaks off among the attribute
  // batches, after the plugin has been registered with 0.
  host_->failRunSql(ScriptedVodovi::containing("_EDIOdetteID"), "Chyba sloupce");
  EXPECT_EQ(Spust(true), mrCancel);
  ASSERT_EQ(host_->errors().size(), 1u);
  EXPECT_NE(host_->errors()[0].find("Chyba sloupce"), std::string::npos);
  EXPECT_NE(Zurnal().find("0,77,N'PlugKorvelFakturyExp - Instalace ERROR - 1.0.2026.0226'"), std::string::npos);
  EXPECT_EQ(Zurnal().find("Instalace OK"), std::string::npos);
  // Checks every registration, not just the last: none of them may have reached 1.
  for (const auto& r : SqlObsahujici("DECLARE @VerzePluginu")) EXPECT_NE(r.find("ZmenyOK=0"), std::string::npos);
  EXPECT_TRUE(SqlObsahujici("#RestartPlease").empty());
  // Steps after the failing one never ran.
  EXPECT_TRUE(SqlObsahujici("TabExtKom").empty());
}

TEST_F(Instalace, InteractiveInstallationAsksOncePerChangeWindow) {
  // One answer for each of the two change windows that a first installation opens.
  host_->YesNoAnswers = {true, true};
  EXPECT_EQ(Spust(false), mrOk);
  EXPECT_EQ(host_->callCount("AskYesNo"), 2);
  // The interactive mode tells the user that the application will close. The restart table is left
  // to the automatic mode.
  EXPECT_EQ(host_->warnings(), std::vector<std::string>{"Aplikace Vodovi bude ukončena."});
  EXPECT_TRUE(SqlObsahujici("#RestartPlease").empty());
  // The console printed both trees and the scripts as they ran.
  EXPECT_NE(vystup_.str().find("(system) Ext.atribut TabCisOrg._EDIFV_DirectoryMsg"), std::string::npos);
  EXPECT_NE(vystup_.str().find("(system) Akce pro přehled č.29"), std::string::npos);
  // The heading comment counts as a script of its own, so with the 21 attribute batches there are
  // 22.
  EXPECT_NE(vystup_.str().find("--- [1/22]\n/* Externí atributy */"), std::string::npos);
}

TEST_F(Instalace, StornoInAChangeWindowFailsTheStep) {
  // One answer is enough, since the refusal ends the installation before the second window.
  host_->YesNoAnswers = {false};
  EXPECT_EQ(Spust(false), mrCancel);
  EXPECT_EQ(host_->callCount("AskYesNo"), 1);
  EXPECT_TRUE(SqlObsahujici("hp_ExterniTabulka").empty());
  EXPECT_NE(Zurnal().find("Instalace ERROR"), std::string::npos);
  // Nothing was completed, so the application isn't to be closed and the user gets no such
  // message.
  EXPECT_TRUE(host_->warnings().empty());
}

TEST_F(Instalace, TheXXSwitchMakesTheInstallationAutomatic) {
  // The switch is recognised in any mix of case and with more text behind it. It overrides the
  // false passed to Spust.
  radka_ = {"plugin", "/xXquiet"};
  EXPECT_EQ(Spust(false), mrOk);
  EXPECT_EQ(host_->callCount("AskYesNo"), 0);
  EXPECT_EQ(SqlObsahujici("#RestartPlease").size(), 1u);
}

TEST_F(Instalace, TheStandInHostAnnouncesItsXXSwitchThroughTheEnvironment) {
  setenv("VODOVI_HOST_XX", "1", 1);
  // The result is kept and checked only after unsetenv. The variable belongs to the whole process
  // and would switch later tests to the automatic mode.
  const int vysledek = Spust(false);
  unsetenv("VODOVI_HOST_XX");
  EXPECT_EQ(vysledek, mrOk);
  EXPECT_EQ(host_->callCount("AskYesNo"), 0);
  EXPECT_EQ(SqlObsahujici("#RestartPlease").size(), 1u);
}

TEST_F(Instalace, OptionalAttributeColumnsAbsentAreNeverNamed) {
  EXPECT_EQ(Spust(true), mrOk);
  for (const auto& s : SqlObsahujici("TabUzivAtr(")) {
    EXPECT_EQ(s.find("HromadneZmenyAtr"), std::string::npos);
    EXPECT_EQ(s.find("JeKonverzeSQLSkript"), std::string::npos);
    EXPECT_EQ(s.find("Vazba"), std::string::npos);
  }
}

TEST_F(Instalace, DefinitionsOfAnotherLegislationAreLeftOut) {
  host_->answer(ScriptedVodovi::exactly("SELECT Legislativa FROM TabHGlob"), {{"Legislativa"}, {{1}}});
  // Index 0 stays empty here too; the installation reads from index 1.
  TplgExterniAtribut atributy[3];
  atributy[1] = *plgExtAtribut(1);
  atributy[2] = *plgExtAtribut(2);
  // The legislation answered above is 1, so this attribute is left out and one column remains.
  atributy[2].Legislativa.set(2);
  TplgDefiniceInstalace d;
  d.Atributy = atributy;
  EXPECT_EQ(Spust(true, d), mrOk);
  EXPECT_EQ(SqlObsahujici("EXEC dbo.hp_ExterniTabulka").size(), 1u);
  // The definition refers to this array and doesn't copy it, so the change reaches the next run
  // without assigning d.Atributy again. The array has to live as long as the definition is used.
  atributy[2].Legislativa.set(1);
  // Without this the count below would include the first run and give 3, not 2.
  host_->clearLog();
  EXPECT_EQ(Spust(true, d), mrOk);
  EXPECT_EQ(SqlObsahujici("EXEC dbo.hp_ExterniTabulka").size(), 2u);
}

TEST_F(Instalace, ABrowseNamedBySystemNameGetsItsNumberAfterTheBrowsesAreInstalled) {
  TplgExterniAtribut atributy[2];
  atributy[1] = *plgExtAtribut(1);
  atributy[1].TypExtAtr = eaBrowse;
  // A system name takes the place of a number, so the installation has to look the number up in
  // TabObecnyPrehled.
  atributy[1].ExtEd_BrowseDPSN = "PrehledMen";
  atributy[1].ExtEd_Atr = "TabKodMen.ID";
  TplgDefiniceInstalace d;
  d.Atributy = atributy;
  host_->answer(ScriptedVodovi::containing("FROM TabObecnyPrehled WHERE NazevSys=N'PrehledMen'"), {{"Cislo"}, {{100123}}});
  EXPECT_EQ(Spust(true, d), mrOk);
  // The attribute goes in first with NULL, as the browses come in a later step. The UPDATE below
  // then supplies 100123.
  EXPECT_NE(SqlObsahujici("INSERT TabUzivAtr(").at(0).find("ExtEd_BrowseID=NULL,"), std::string::npos);
  EXPECT_EQ(SqlObsahujici("UPDATE TabUzivAtr SET ExtEd_BrowseID=100123 WHERE NazevTabulkySys=N'TabKodMen' AND "
                          "NazevAtrSys=N'_ISO4217Num'")
                .size(),
            1u);

  // The new host knows no browse of that name. The lookup finds nothing, and the installation must
  // throw before it registers ZmenyOK=1.
  host_ = ScriptedVodovi::create();
  Vodovi v(host_.get());
  EXPECT_THROW(TfrmInstalace::ShowModalEx(v, true, view, d), EPlgError);
  EXPECT_TRUE(SqlObsahujici("ZmenyOK=1").empty());
}

TEST_F(Instalace, AThirteenthStepIsRefused) {
  Vodovi v(host_.get());
  // The window is made directly and isn't run, so the steps can be empty pointers.
  TfrmInstalace okno(v, view, {});
  for (int i = 0; i < TfrmInstalace::MaxKroku; ++i) okno.PridejKrok(20, nullptr);
  // The inner try checks the text of the message and throws the exception on, so that EXPECT_THROW
  // can still check its type.
  EXPECT_THROW(
      {
        try {
          okno.PridejKrok(20, nullptr);
        } catch (const EPlgError& e) {
          EXPECT_STREQ(e.what(), "Chybny pocet kroku !!");
          throw;
        }
      },
      EPlgError);
}

}  // namespace
