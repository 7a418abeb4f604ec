// The installation window over the installation of a fresh host database: its
// captions and gauge follow the same steps as the console, it refuses to close
// while it works, and the SQL change window runs only the ticked scripts.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <set>
#include <sstream>

#include "GuiTestSupport.h"
#include "export/qt/plgOknaQt.h"
#include "framework/plgAlter.h"
#include "framework/plgAlterAutomaticky.h"
#include "framework/plgPreklady.h"
#include "framework/qt/plgAlterQt.h"
#include "plugin/plgInstalace.h"
#include "plugin/plgInstalaceDavky.h"
#include "plugin/plgKonfig.h"
#include "simhost/HostProcedures.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/schema/HostSchema.h"
#include "testing/ScriptedVodovi.h"

namespace {

QWidget* Viditelne(const char* jmeno) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == QLatin1String(jmeno)) return w;
  return nullptr;
}

// A fresh host database (schema and host procedures, no plug-in yet).
struct CistyHostitel {
  CistyHostitel() {
    tsql::HostContext kontext;
    kontext.now = [] { return DateTime{2026, 12, 14, 10, 0, 0, 0}; };
    kontext.userName = "tester";
    session = std::make_unique<tsql::Session>(":memory:", kontext);
    simhost::CreateHostSchema(*session);
    simhost::RegisterHostProcedures(*session);
    settings.browseNumber = 871;
    settings.externalActionId = -3;
    host = simhost::SimVodovi::Create(*session, settings, simhost::HostConsole{konzole, vstup});
  }
  std::int64_t ZmenyOK() {
    const tsql::BatchResult r = session->Execute("SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo");
    return r.lastResult && !r.lastResult->rows.empty() ? r.lastResult->rows.front().front().asInt() : -1;
  }
  std::unique_ptr<tsql::Session> session;
  simhost::HostSettings settings;
  std::ostringstream konzole;
  std::istringstream vstup;
  ComPtr<simhost::SimVodovi> host;
};

class InstalaceOkno : public ::testing::Test {
 protected:
  void SetUp() override {
    plgNastavPrikazovouRadku(&radka_);
    plgNastavJmenoJazykoveDLL([](int) { return std::string(); });
    plgResetJazyku();
    plgPripojOknaQt();
  }
  void TearDown() override {
    SetInstalaceViewFactory(nullptr);
    sqNastavView(nullptr);
    plgNastavAutoImportView(nullptr);
    plgNastavJmenoJazykoveDLL(nullptr);
    plgNastavPrikazovouRadku(nullptr);
    plgResetJazyku();
  }
  std::vector<std::string> radka_;
};

std::vector<std::string> Radky(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

TEST_F(InstalaceOkno, AutomaticInstallationShowsTheConsoleStepsAndCannotBeClosedMeanwhile) {
  // The console's lines for -3 on one fresh database...
  CistyHostitel konzolovy;
  std::ostringstream konzole, zmeny;
  std::unique_ptr<TsqAlterView> konzoloveZmeny = sqKonzolovyView(zmeny);
  sqNastavView(konzoloveZmeny.get());
  std::unique_ptr<TplgInstalaceView> konzolovyView = plgKonzolovyInstalaceView(konzole);
  ASSERT_EQ(TfrmInstalace::ShowModalEx(Vodovi(konzolovy.host.get()), true, *konzolovyView), mrOk) << konzole.str();
  const std::vector<std::string> ocekavane = Radky(konzole.str());
  ASSERT_GT(ocekavane.size(), 12u);

  // ...and what the window shows for -3 on another, watched on every pass of
  // its event loop.
  sqPripojOknaQt();
  CistyHostitel okenni;
  std::vector<std::string> videno;
  std::set<QString> okna;
  QString posledni;
  bool zkouseloZavreni = false, zustaloOtevreno = true, tlacitkaZakazana = true;
  QTimer hlidka;
  hlidka.setInterval(0);
  QObject::connect(&hlidka, &QTimer::timeout, [&] {
    for (const char* jmeno : {"frmInstalace", "sqAlterForm", "frmPlgAutoImport"})
      if (Viditelne(jmeno)) okna.insert(QLatin1String(jmeno));
    QWidget* w = Viditelne("frmInstalace");
    if (!w) return;
    auto* label = w->findChild<QLabel*>("LabelCoTestuji");
    auto* pruh = w->findChild<QProgressBar*>("ProcPruh");
    if (videno.empty())
      videno.push_back("=== " + w->findChild<QLabel*>("LabelPrihlaseni")->text().toStdString() + " ===");
    if (label->text().isEmpty() || label->text() == posledni) return;
    posledni = label->text();
    videno.push_back("[" + std::to_string(pruh->value()) + "/" + std::to_string(pruh->maximum()) + "] " +
                     label->text().toStdString());
    tlacitkaZakazana = tlacitkaZakazana && !w->findChild<QPushButton*>("bOK")->isEnabled() &&
                       !w->findChild<QPushButton*>("bStorno")->isEnabled();
    if (!zkouseloZavreni && label->text() == QStringLiteral("Kontrola tabulek")) {
      zkouseloZavreni = true;
      w->close();
      qobject_cast<QDialog*>(w)->reject();
      zustaloOtevreno = w->isVisible();
    }
  });
  hlidka.start();
  const int vysledek = TfrmInstalace::ShowModalEx(Vodovi(okenni.host.get()), true);
  hlidka.stop();

  EXPECT_EQ(vysledek, mrOk);
  EXPECT_EQ(videno, ocekavane);
  EXPECT_EQ(videno.back(), "[13/13] ===  hotovo  ===");
  EXPECT_TRUE(zkouseloZavreni);
  EXPECT_TRUE(zustaloOtevreno);
  EXPECT_TRUE(tlacitkaZakazana);
  // The attribute and action batches went through the change window, which
  // started by itself; no window is left open.
  EXPECT_TRUE(okna.count(QStringLiteral("sqAlterForm")));
  EXPECT_FALSE(Viditelne("frmInstalace"));
  EXPECT_FALSE(Viditelne("sqAlterForm"));
  EXPECT_EQ(okenni.ZmenyOK(), 1);
}

TEST_F(InstalaceOkno, StornoBeforeTheStartChangesNothing) {
  CistyHostitel h;
  h.settings.externalActionId = -1;
  QString titulek, spustit;
  WhenModal([&](QWidget* m) {
    titulek = m->findChild<QLabel*>("LabelPrihlaseni")->text();
    spustit = m->findChild<QPushButton*>("bOK")->text();
    // 401 x 257 as designed, wider when the title needs it.
    EXPECT_EQ(m->height(), 257);
    EXPECT_GE(m->width(), 401);
    m->findChild<QPushButton*>("bStorno")->click();
  });
  EXPECT_EQ(TfrmInstalace::ShowModalEx(Vodovi(h.host.get()), false), mrCancel);
  EXPECT_EQ(titulek, QStringLiteral("Kontrola pluginu Export faktur (1.0.2026.0226 - UNICODE 12.0)"));
  EXPECT_EQ(spustit, QStringLiteral("Spustit"));
  EXPECT_EQ(h.ZmenyOK(), -1);
}

// The batches of one group as the installation collects them.
struct Davky {
  Davky() {
    d.Skupina("Externí atributy");
    for (const char* a : {"_A", "_B", "_C"})
      d.Davka(std::string("Ext.atribut TabCisOrg.") + a, "$EXATR$", std::string("EXEC dbo.hp_ExterniTabulka ") + a);
  }
  TplgDavkyZmen d;
};

TEST_F(InstalaceOkno, ChangeWindowListsTheBatchesAndRunsOnlyTheTickedOnes) {
  enum class Volba { NicNeodskrtnuto, DruhaOdskrtnuta, VseOdznacenoKromePrvni };
  struct Pripad {
    Volba volba;
    std::vector<std::size_t> bezi;  // indexes into the batch scripts
  };
  const Pripad pripady[] = {
      {Volba::NicNeodskrtnuto, {0, 1, 2, 3}},
      {Volba::DruhaOdskrtnuta, {0, 1, 3}},
      {Volba::VseOdznacenoKromePrvni, {1}},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(static_cast<int>(p.volba));
    ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
    host->recordForCorpus = false;  // made-up batches
    Davky davky;
    const std::vector<std::string> vsechny = davky.d.Skripty();
    QStringList texty;
    WhenModal([&](QWidget* m) {
      auto* okno = static_cast<TsqAlterOkno*>(m);
      for (QTreeWidgetItemIterator it(okno->TreeView1); *it; ++it) texty << (*it)->text(0);
      auto polozka = [&](const QString& text) {
        return okno->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(1);
      };
      if (p.volba != Volba::NicNeodskrtnuto) okno->A_AltC->trigger();
      if (p.volba == Volba::DruhaOdskrtnuta)
        polozka(QStringLiteral("Ext.atribut TabCisOrg._B"))->setCheckState(0, Qt::Unchecked);
      if (p.volba == Volba::VseOdznacenoKromePrvni) {
        okno->A_UnselAll->trigger();
        polozka(QStringLiteral("Ext.atribut TabCisOrg._A"))->setCheckState(0, Qt::Checked);
      }
      okno->ButtonProvest->click();
    });
    std::vector<std::string>& skripty = davky.d.Skripty();
    EXPECT_TRUE(SqAlterObjekty(Vodovi(host.get()), PluginKonfig(), davky.d.Objekty(), skripty));
    std::vector<std::string> ocekavane;
    for (std::size_t i : p.bezi) ocekavane.push_back(vsechny[i]);
    EXPECT_EQ(host->runSqlLog(), ocekavane);
    EXPECT_EQ(skripty, ocekavane);
    // Root, the group and under it each batch with its change item.
    EXPECT_EQ(texty, QStringList({"PlugKorvelFakturyExp", "*** Externí atributy ***", "Externí atributy",
                                  "Ext.atribut TabCisOrg._A", "Ext.atribut TabCisOrg._A", "Ext.atribut TabCisOrg._B",
                                  "Ext.atribut TabCisOrg._B", "Ext.atribut TabCisOrg._C", "Ext.atribut TabCisOrg._C"}));
  }
}

TEST_F(InstalaceOkno, ChangeWindowShowsAScriptOffersTheBackupAndStornoRunsNothing) {
  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
  host->recordForCorpus = false;  // made-up batches
  host->answer(ScriptedVodovi::exactly("SELECT DB_NAME()"), {{"n"}, {{Variant(std::string("Demo'DB"))}}});
  Davky davky;
  bool aBezSkriptu = true, panelVidet = false;
  WhenModal([&](QWidget* m) {
    auto* okno = static_cast<TsqAlterOkno*>(m);
    panelVidet = okno->PanelZaloha->isVisible();
    okno->TreeView1->setCurrentItem(okno->TreeView1->topLevelItem(0));
    aBezSkriptu = !okno->A->isEnabled();
    okno->TreeView1->setCurrentItem(okno->TreeView1->findItems(QStringLiteral("Ext.atribut TabCisOrg._B"),
                                                               Qt::MatchExactly | Qt::MatchRecursive)
                                        .value(1));
    okno->A->trigger();
    okno->B_Zal->click();
    okno->ButtonStorno->click();
  });
  EXPECT_FALSE(SqAlterObjekty(Vodovi(host.get()), PluginKonfig(), davky.d.Objekty(), davky.d.Skripty()));
  EXPECT_TRUE(aBezSkriptu);
  EXPECT_TRUE(panelVidet);
  EXPECT_EQ(host->warnings(), std::vector<std::string>{"/* Ext.atribut TabCisOrg._B */\rEXEC dbo.hp_ExterniTabulka _B"});
  ASSERT_EQ(host->callCount("RunHostFunction"), 1);
  EXPECT_EQ(host->callsNamed("RunHostFunction").front().args,
            (std::vector<std::string>{"138", "#TabZalohy.database_name=N'Demo''DB'"}));
  EXPECT_TRUE(host->runSqlLog().empty());
}

TEST_F(InstalaceOkno, ImportChoiceOffersTheNewerFilesAndReturnsTheUsersTicks) {
  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
  std::array<TplgAutoImportVolba, 3> volby{{{"Definované formuláře", true, true, "/m/SYSTEM/F.HFMX"},
                                            {"Definované filtry", true, true, "/m/SYSTEM/F07.HFLX"},
                                            {"Definované opisy", false, false, ""}}};
  struct Pripad {
    bool ok;
    bool odskrtnoutFiltry;
  };
  for (const Pripad p : {Pripad{true, true}, Pripad{false, false}}) {
    SCOPED_TRACE(p.ok);
    auto vysledek = volby;
    QString titulek, hint;
    bool opisyZakazany = false;
    WhenModal([&](QWidget* m) {
      auto* okno = static_cast<TfrmPlgAutoImport*>(m);
      titulek = okno->windowTitle();
      hint = okno->chbFiltry->toolTip();
      opisyZakazany = !okno->chbOpisy->isEnabled() && !okno->chbOpisy->isChecked();
      if (p.odskrtnoutFiltry) okno->chbFiltry->setChecked(false);
      (p.ok ? okno->bOK : okno->bStorno)->click();
    });
    TplgAutoImportQtView view;
    EXPECT_EQ(view.Vyber(Vodovi(host.get()), "Import - plugin Export faktur", "info", vysledek), p.ok);
    EXPECT_EQ(titulek, QStringLiteral("Import - plugin Export faktur"));
    EXPECT_EQ(hint, QStringLiteral("/m/SYSTEM/F07.HFLX"));
    EXPECT_TRUE(opisyZakazany);
    if (p.ok) {
      EXPECT_TRUE(vysledek[0].Checked);
      EXPECT_FALSE(vysledek[1].Checked);
    }
    EXPECT_TRUE(host->questions().empty());
  }
}

}  // namespace
