// The SQL change window's logic: the tree built from the input lists, choosing
// items, running the remaining scripts, failures, backup and automatic start.
#include <gtest/gtest.h>

#include "InstalaceFixture.h"
#include "framework/plgAlterForm.h"
#include "framework/plgAlterZurnal.h"
#include "host/PlgError.h"
#include "plugin/plgKonfig.h"

namespace {

// Records the progress callbacks the form makes while it runs scripts, so that a test can compare
// their order and arguments afterwards.
struct Prubeh : TsqAlterPrubeh {
  void Maximum(int p) override { maximum = p; }
  void PredSkriptem(int poradi, const std::string& s) override { bezelo.emplace_back(poradi, s); }
  // Starts at -1 so that a reported maximum of 0, as with an empty script list, differs from no
  // report at all.
  int maximum = -1;
  std::vector<std::pair<int, std::string>> bezelo;
};

// Makes a tree item with the label `text` whose script has a single line.
TsqAlterPolozka Polozka(const std::string& text, const std::string& skript) { return {text, {skript}}; }

class AlterForm : public InstalaceFixture {
 protected:
  // The scripts fed to the change window here are made up, not the plug-in's.
  AlterForm() { host_->recordForCorpus = false; }

 protected:
  // Wraps the host that host_ holds at construction; a test that replaces host_ has to assign v
  // again.
  Vodovi v{host_.get()};
};

// Nodes are numbered in tree order, tables first and then objects, and the checks below use those
// indexes. Before the first $INFO$ entry an object hangs under the root (node 0); after it, under
// that entry (node 7).
TEST_F(AlterForm, TreeHangsObjectsUnderTheLatestInfoEntryWithTheIconsOfTheirTags) {
  const TsqAlterTabulky tabulky{{"TabA", {{"Sloupec", {Polozka("přidat", "S1")}}, {"$trigger$et_A", {}}}}};
  const TsqAlterObjekty objekty{{"Před skupinou", {Polozka("p", "S2")}},
                                {"Skupina$INFO$", {}},
                                {"Pohled$View$", {}},
                                {"Akce$AKCE$", {Polozka("$PRAVA$grant", "S3")}},
                                {"Hlášky$hlasky$", {}},
                                {"Sudy$SOUDEK$", {}},
                                {"Uprostřed $VIEW$ textu", {}}};
  // The form takes this list by reference and changes it when items are unticked, so it has to
  // outlive the form.
  std::vector<std::string> xsl{"S1", "S2", "S3"};
  TsqAlterForm f(v, PluginKonfig(), &tabulky, &objekty, xsl, "", false);

  struct Ocekavany {
    std::string text;
    TsqIkona ikona;
    // Index of the parent node in Uzly(); -1 marks the root.
    int rodic;
    TsqStav stav;
  };
  using I = TsqIkona;
  using S = TsqStav;
  // A tag is cut from the label and picks the icon whatever its letter case, as $View$ and
  // $hlasky$ show. Inside a longer text it stays part of the label, so the last entry keeps $VIEW$
  // and gets the plain icon.
  const std::vector<Ocekavany> ocekavane = {
      {"PlugKorvelFakturyExp", I::iiDatabase, -1, S::Zadny},
      {"TabA", I::iiTabulka, 0, S::Zadny},
      {"Sloupec", I::iiAtribut, 1, S::Zadny},
      {"přidat", I::iiChange, 2, S::iiChecked},
      {"et_A", I::iiTrigger, 1, S::Zadny},
      {"Před skupinou", I::iiStoredProc, 0, S::Zadny},
      {"p", I::iiChange, 5, S::iiChecked},
      {"Skupina", I::iiInfo, 0, S::Zadny},
      {"Pohled", I::iiSestavy, 7, S::Zadny},
      {"Akce", I::iiSystem, 7, S::Zadny},
      {"grant", I::iiLock, 9, S::iiChecked},
      {"Hlášky", I::iiChar, 7, S::Zadny},
      {"Sudy", I::iiDatabaseExt, 7, S::Zadny},
      {"Uprostřed $VIEW$ textu", I::iiStoredProc, 7, S::Zadny},
  };
  // Stops the test on a different node count, since the loop indexes Uzly() by the expected
  // positions.
  ASSERT_EQ(f.Uzly().size(), ocekavane.size());
  for (std::size_t i = 0; i < ocekavane.size(); ++i) {
    SCOPED_TRACE(ocekavane[i].text);
    EXPECT_EQ(f.Uzly()[i].Text, ocekavane[i].text);
    EXPECT_EQ(f.Uzly()[i].Ikona, ocekavane[i].ikona);
    EXPECT_EQ(f.Uzly()[i].Rodic, ocekavane[i].rodic);
    EXPECT_EQ(f.Uzly()[i].Stav, ocekavane[i].stav);
  }
  EXPECT_EQ(f.Uzly()[0].Data, TsqData::Koren);
  EXPECT_EQ(f.Uzly()[10].Data, TsqData::Skript);
  EXPECT_EQ(f.Uzly()[10].Skript->front(), "S3");
  // The root and the $INFO$ group start expanded, while the table node starts collapsed.
  EXPECT_TRUE(f.Uzly()[0].Rozbaleny);
  EXPECT_TRUE(f.Uzly()[7].Rozbaleny);
  EXPECT_FALSE(f.Uzly()[1].Rozbaleny);
  EXPECT_EQ(f.Label1, "Byla detekována změna struktury.");
  EXPECT_EQ(f.LbVerze, "1.0.2026.0226 - UNICODE 12.0");
}

TEST_F(AlterForm, WithoutAltCEveryScriptRunsInOrder) {
  const TsqAlterObjekty objekty{{"A", {Polozka("a", "S1"), Polozka("b", "S2")}}};
  std::vector<std::string> xsl{"S1", "S2"};
  TsqAlterForm f(v, PluginKonfig(), nullptr, &objekty, xsl, "", false);
  // Node 2 is item "a", after the root and the group "A"; had the click counted, S1 would be
  // missing from the log below.
  f.PrepniStav(2);  // no tick boxes yet: a click changes nothing
  Prubeh p;
  f.ButtonProvestClick(p);
  EXPECT_EQ(host_->runSqlLog(), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(p.maximum, 2);
  EXPECT_EQ(f.ModalResult(), TsqModalniVysledek::Ok);
  EXPECT_FALSE(f.Bezi());
}

// Ticks are matched to the script list by script text, so duplicates matter. Unticking "a" turns
// DUP, S2, DUP into S2, DUP; dropping the last match would give DUP, S2, and dropping both would
// give S2 alone.
TEST_F(AlterForm, UntickingRemovesExactlyTheFirstMatchingScript) {
  const TsqAlterObjekty objekty{{"A", {Polozka("a", "DUP"), Polozka("b", "S2"), Polozka("c", "DUP")}}};
  std::vector<std::string> xsl{"DUP", "S2", "DUP"};
  TsqAlterForm f(v, PluginKonfig(), nullptr, &objekty, xsl, "", false);
  // Switches the tick boxes on; without this step PrepniStav has no effect, as the previous test
  // shows.
  f.A_AltCExecute();
  ASSERT_TRUE(f.A_UnselAllEnabled());
  EXPECT_TRUE(f.Uzly()[1].Rozbaleny);
  f.PrepniStav(2);  // "a" unticked
  Prubeh p;
  f.ButtonProvestClick(p);
  EXPECT_EQ(xsl, (std::vector<std::string>{"S2", "DUP"}));
  EXPECT_EQ(host_->runSqlLog(), (std::vector<std::string>{"S2", "DUP"}));
}

TEST_F(AlterForm, UnselectAllLeavesNothingToRun) {
  const TsqAlterObjekty objekty{{"A", {Polozka("a", "S1"), Polozka("b", "S2")}}};
  std::vector<std::string> xsl{"S1", "S2", "/* skupina */"};
  TsqAlterForm f(v, PluginKonfig(), nullptr, &objekty, xsl, "", false);
  f.A_AltCExecute();
  f.A_UnselAllExecute();
  Prubeh p;
  f.ButtonProvestClick(p);
  // A script without an item in the tree is not removed.
  EXPECT_EQ(host_->runSqlLog(), std::vector<std::string>{"/* skupina */"});
}

// With nothing to run the form still reports a maximum of 0 and ends with Ok, not Cancel.
TEST_F(AlterForm, EmptyScriptListClosesWithOk) {
  std::vector<std::string> xsl;
  TsqAlterForm f(v, PluginKonfig(), nullptr, nullptr, xsl, "", false);
  Prubeh p;
  f.ButtonProvestClick(p);
  EXPECT_EQ(p.maximum, 0);
  EXPECT_TRUE(host_->runSqlLog().empty());
  EXPECT_EQ(f.ModalResult(), TsqModalniVysledek::Ok);
}

TEST_F(AlterForm, AFailingScriptKeepsTheEarlierOnesAndLeavesOnlyStorno) {
  host_->failRunSql(ScriptedVodovi::exactly("S2"), "Chyba S2");
  std::vector<std::string> xsl{"S1", "S2", "S3"};
  TsqAlterForm f(v, PluginKonfig(), nullptr, nullptr, xsl, "", false);
  Prubeh p;
  EXPECT_THROW(f.ButtonProvestClick(p), EPlgError);
  // The failed S2 is in the log because it was sent to the host; S3 is not, because the run stops
  // at the first error.
  EXPECT_EQ(host_->runSqlLog(), (std::vector<std::string>{"S1", "S2"}));
  // The running flag has to be cleared although the exception leaves ButtonProvestClick; the
  // window can then be closed, but the scripts cannot be started again from it.
  EXPECT_FALSE(f.Bezi());
  EXPECT_TRUE(f.MuzeZavrit());
  EXPECT_TRUE(f.ButtonStornoEnabled());
  EXPECT_TRUE(f.TreeEnabled());
  EXPECT_FALSE(f.ButtonProvestEnabled());
  EXPECT_FALSE(f.PanelZalohaVisible());
}

// Unlike ButtonProvestClick, which lets EPlgError through, the opener catches it, passes the
// message to the host and reports failure by its return value.
TEST_F(AlterForm, TheOpenerShowsTheErrorAndReturnsFalse) {
  host_->failRunSql(ScriptedVodovi::exactly("S1"), "5000031");
  std::vector<std::string> xsl{"S1"};
  const TsqAlterObjekty objekty;
  EXPECT_FALSE(SqAlterObjekty(v, PluginKonfig(), objekty, xsl));
  // The error number of a framework text is shown as the text.
  EXPECT_EQ(host_->errors(),
            std::vector<std::string>{"Změnový skript už byl proveden někým jiným - informace by měla být v žurnálu !"});
}

TEST_F(AlterForm, ASilentAbortClosesWithCancel) {
  struct PreruseniPrubeh : Prubeh {
    void PredSkriptem(int poradi, const std::string& s) override {
      // Script numbers count from 1, so this throws before S2 is sent and only S1 reaches the log.
      // ButtonProvestClick absorbs this exception and turns it into the Cancel result.
      if (poradi == 2) throw EsqTichePreruseni();
      Prubeh::PredSkriptem(poradi, s);
    }
  } p;
  std::vector<std::string> xsl{"S1", "S2"};
  TsqAlterForm f(v, PluginKonfig(), nullptr, nullptr, xsl, "", false);
  f.ButtonProvestClick(p);
  EXPECT_EQ(f.ModalResult(), TsqModalniVysledek::Cancel);
  EXPECT_EQ(host_->runSqlLog(), std::vector<std::string>{"S1"});
  EXPECT_TRUE(f.MuzeZavrit());
}

TEST_F(AlterForm, ShowingAScriptAndTheBackupCommand) {
  host_ = ScriptedVodovi::create();
  // The new host needs this setting again, since the fixture's constructor set it on the previous
  // one.
  host_->recordForCorpus = false;
  v = Vodovi(host_.get());
  // The apostrophe in the database name checks the quoting: Firma's has to arrive in the backup
  // call as N'Firma''s'.
  host_->answer(ScriptedVodovi::exactly("SELECT DB_NAME()"), {{"DB"}, {{"Firma's"}}});
  const TsqAlterObjekty objekty{{"A", {TsqAlterPolozka{"a", {"S1", "-- pozn."}}}}};
  std::vector<std::string> xsl{"S1"};
  TsqAlterForm f(v, PluginKonfig(), nullptr, &objekty, xsl, "", false);
  // The script can be shown for node 2, the item; the root and the group have no script of their
  // own.
  EXPECT_FALSE(f.AEnabled(0));
  EXPECT_FALSE(f.AEnabled(1));
  ASSERT_TRUE(f.AEnabled(2));
  f.AExecute(2);
  // The lines of a script are joined by CR LF for display.
  EXPECT_EQ(host_->warnings(), std::vector<std::string>{"S1\r\n-- pozn."});
  f.B_ZalClick();
  const auto volani = host_->callsNamed("RunHostFunction");
  ASSERT_EQ(volani.size(), 1u);
  EXPECT_EQ(volani[0].args, (std::vector<std::string>{"138", "#TabZalohy.database_name=N'Firma''s'"}));
}

TEST_F(AlterForm, AutomaticStartOnlyOnceAndByInstallationCodeWhenAllowed) {
  struct Pripad {
    std::vector<std::string> radka;
    std::string kod;
    bool germany;
    bool start;
  };
  // Codes beginning with ASD in either letter case start the run when `germany` is true; ASDT with
  // false does not. A first parameter of - or / followed by xx in either case, such as /XXq,
  // starts it even with false. One x, a doubled dash or -XY does not.
  const Pripad pripady[] = {
      {{}, "DEMO", true, false},       {{}, "asdT1234", true, true},     {{}, "ASDE", true, true},
      {{}, "ASDT", false, false},      {{"-xx"}, "DEMO", false, true},   {{"/XXq"}, "", false, true},
      {{"-x", "X"}, "", false, false}, {{"--xx"}, "", false, false},     {{"-XY"}, "", false, false},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.kod + (c.radka.empty() ? "" : " " + c.radka[0]));
    radka_ = c.radka;
    host_->InstallationCodeValue = c.kod;
    std::vector<std::string> xsl;
    TsqAlterForm f(v, PluginKonfig(), nullptr, nullptr, xsl, "", c.germany);
    EXPECT_EQ(f.FormActivate(), c.start);
    // A second activation of the same form returns false, even where the first one started the
    // run.
    EXPECT_FALSE(f.FormActivate());
  }
}

TEST_F(AlterForm, OpenersLabelTheirWindows) {
  // Stands in for the window: it keeps the label and the tree as text when the form is shown.
  struct Zachyt : TsqAlterView {
    void Zobraz(const TsqAlterForm& f) override {
      label = f.Label1;
      strom = sqStromJakoText(f);
    }
    // Answers as a user who declines, which is why the openers below return false and no script
    // reaches the host.
    bool Potvrd(const Vodovi&, TsqAlterForm&) override { return false; }
    void Maximum(int) override {}
    void PredSkriptem(int, const std::string&) override {}
    std::string label, strom;
  } z;
  sqNastavView(&z);
  std::vector<std::string> xsl{"S"};
  EXPECT_FALSE(SqAlterAktualizace(v, PluginKonfig(), "Update z verze 1 na verzi 2.", xsl));
  EXPECT_EQ(z.label, "Byla detekována změna struktury.");
  // The update text becomes a table node under the root, and each level is indented by two spaces.
  EXPECT_EQ(z.strom, "(databaze) PlugKorvelFakturyExp\n  (tabulka) Update z verze 1 na verzi 2.\n");
  EXPECT_FALSE(SqAlterChybejiciTabulky(v, PluginKonfig(), {}, xsl));
  EXPECT_EQ(z.label, "Byla detekována změna struktury.\rUvedené tabulky v databázi chybí.");
  EXPECT_FALSE(SqAlterObjekty(v, PluginKonfig(), {}, xsl));
  EXPECT_EQ(z.label, "Vytvoření a změna základních přehledů, akcí a vazeb.");
  EXPECT_TRUE(host_->runSqlLog().empty());
}

// The 255-character limit covers the whole text, including the 23 characters of
// "PlugKorvelFakturyExp - ". That leaves 232 of the 300 x's, and the apostrophe after them is cut
// off, so the last quote in the expected SQL is the closing one.
TEST_F(AlterForm, JournalEntryCarriesTheSystemNameAndIsCutTo255Characters) {
  ZapisDoZurnalu(v, PluginKonfig(), 1, 55, "Definované filtry");
  ZapisDoZurnalu(v, PluginKonfig(), 0, 77, std::string(300, 'x') + "'");
  const auto sql = host_->runSqlLog();
  ASSERT_EQ(sql.size(), 2u);
  EXPECT_EQ(sql[0], "EXEC dbo.hp_ZapisDoZurnalu 1,55,N'PlugKorvelFakturyExp - Definované filtry'");
  EXPECT_EQ(sql[1], "EXEC dbo.hp_ZapisDoZurnalu 0,77,N'PlugKorvelFakturyExp - " + std::string(255 - 23, 'x') + "'");
}

}  // namespace
