// The cost-centre connector (number or name, blocking per accounting period)
// and the stock-card connector's variant change, on a dialog against the
// stand-in host. Batches and messages are the ones the host received.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <sstream>

#include "framework/NapojZaklad.h"
#include "framework/qt/NapojPlg.h"
#include "framework/qt/plgForm_Korvel.h"
#include "framework/ui/DBEditHE.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/schema/HostSchema.h"
#include "testing/HostDatabaze.h"

namespace {

constexpr int kObdobi = 7;  // the host's current accounting period

class ZvlastniNapoje : public ::testing::Test, protected testhost::Databaze {
 protected:
  ZvlastniNapoje() {
    simhost::CreateHostSchema(session);
    Spust(
        "INSERT TabStrom(Cislo,Nazev)VALUES(N'110',N'Lisovna')\r"
        "INSERT TabStrom(Cislo,Nazev)VALUES(N'120',N'Svařovna')\r"
        "INSERT TabStrom(Cislo,Nazev)VALUES(N'130',N'Lakovna')\r"
        // Svařovna is blocked in this period, Lakovna only in an older one.
        "INSERT TabStromDef(IdStrom,IdObdobi,Blokovano)SELECT ID,7,1 FROM TabStrom WHERE Cislo=N'120'\r"
        "INSERT TabStromDef(IdStrom,IdObdobi,Blokovano)SELECT ID,7,0 FROM TabStrom WHERE Cislo IN (N'110',N'130')\r"
        "INSERT TabStromDef(IdStrom,IdObdobi,Blokovano)SELECT ID,6,1 FROM TabStrom WHERE Cislo=N'130'\r"
        "INSERT TabSkupinyZbozi(SkupZbo,Nazev)VALUES(N'100',N'Spojovací materiál')\r"
        "INSERT TabSkupinyZbozi(SkupZbo,Nazev)VALUES(N'200',N'Podložky')\r"
        // Two variants of one bill of materials, and a card without variants.
        "INSERT TabKmenZbozi(SkupZbo,RegCis,Nazev1,MJEvidence,IDKusovnik)VALUES(N'100',N'A1',N'Šroub M8 pozink',N'ks',5)\r"
        "INSERT TabKmenZbozi(SkupZbo,RegCis,Nazev1,MJEvidence,IDKusovnik)VALUES(N'100',N'A2',N'Šroub M8 nerez',N'ks',5)\r"
        "INSERT TabKmenZbozi(SkupZbo,RegCis,Nazev1,MJEvidence,IDKusovnik)VALUES(N'100',N'B1',N'Podložka 8',N'ks',NULL)");
  }

  int Id(const std::string& sql) { return static_cast<int>(Hodnota(sql).asInt()); }

  // A dialog of the maker's base on the stand-in host with the given answers.
  // The key field outlives the connectors that point to it.
  void Otevri(const std::vector<simhost::ScriptedAnswer>& odpovedi, const Variant& hodnotaKlice) {
    form.reset();
    klic = std::make_unique<TLocalField>(hodnotaKlice, false, TLocalField::TProcZmena{});
    settings = simhost::HostSettings{};
    settings.currentPeriodId = kObdobi;
    for (const auto& o : odpovedi) settings.answers.add(o);
    host = simhost::SimVodovi::Create(session, settings, simhost::HostConsole{konzole, vstup, false, false, nullptr});
    vodovi = Vodovi(host.get());
    HGlob().Zapomen();
    form = std::make_unique<TfrmPlgPredek_Korvel>(nullptr, vodovi);
    rozlozeni = new QVBoxLayout(form.get());
  }
  TComboEditHE* Combo() {
    auto* c = new TComboEditHE(form.get());
    rozlozeni->addWidget(c);
    return c;
  }
  void Ukaz() {
    dalsi = Combo();
    form->show();
    QApplication::setActiveWindow(form.get());
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    host->RecordBatches(true);
  }
  void Napis(TComboEditHE* c, const QString& text) {
    c->setFocus(Qt::TabFocusReason);
    c->insert(text);  // keyClicks types ASCII only
    dalsi->setFocus(Qt::TabFocusReason);
  }
  bool Udalost(const std::string& u) const {
    for (const auto& e : host->events())
      if (e == u) return true;
    return false;
  }

  simhost::HostSettings settings;
  std::ostringstream konzole;
  std::istringstream vstup;
  ComPtr<simhost::SimVodovi> host;
  Vodovi vodovi;
  std::unique_ptr<TLocalField> klic;
  std::unique_ptr<TfrmPlgPredek_Korvel> form;
  QVBoxLayout* rozlozeni = nullptr;
  TComboEditHE* dalsi = nullptr;
};

TEST_F(ZvlastniNapoje, ACostCentreIsFoundByNumberOrNameAndCheckedInTheCurrentPeriod) {
  struct Pripad {
    const char* popis;
    QString napsano;
    std::vector<simhost::ScriptedAnswer> odpovedi;
    const char* sloupec;   // the column the lookup compares
    const char* vybrane;   // the chosen cost centre's number; nullptr: none
    std::vector<simhost::SimVodovi::Message> zpravy;
  };
  const std::string blokovane = std::string("\001\003Upozornění\003\001\r\r") +
                                "120 Svařovna\r\rVybrané středisko je blokované.\r\rPřesto vybrat ?";
  const std::vector<Pripad> pripady = {
      {"a number looks up the number", "110", {}, "Cislo", "110", {}},
      {"a name looks up the name; a block in an older period does not count", "Lakovna", {}, "Nazev", "130", {}},
      {"blocked in the current period, refused on No", "120", {{"ask1", "no"}}, "Cislo", nullptr,
       {{"AskYesNo", blokovane}}},
      {"blocked in the current period, taken on Yes", "Svařovna", {{"ask1", "yes"}}, "Nazev", "120",
       {{"AskYesNo", blokovane}}},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.popis);
    Otevri(p.odpovedi, Variant::null());
    TComboEditHE* cb = Combo();
    form->napojovatko->napoj_StromAllIn1Fr(form.get(), 11006, "", "Střediska", cb, klic.get(), {}, {});
    Ukaz();
    Napis(cb, p.napsano);

    ASSERT_FALSE(host->batches().empty());
    const std::string hodnota = "N'" + p.napsano.toStdString() + "'";
    EXPECT_EQ(host->batches()[0].rfind(std::string("IF EXISTS(SELECT Cislo FROM TabStrom WHERE ") + p.sloupec + "=" +
                                           hodnota + " ",
                                       0),
              0u)
        << host->batches()[0];
    if (p.vybrane) {
      EXPECT_EQ(klic->AsString(), p.vybrane);
      // The blocking check reads the cost centre's state in the host's current period.
      EXPECT_EQ(host->batches()[1],
                "SELECT X.Cislo+N' '+X.Nazev, convert(int,D.Blokovano), convert(int,D.Zakazano), NULL FROM TabStrom X "
                "INNER JOIN TabStromDef D ON (D.IdStrom=X.ID AND D.IdObdobi=7) WHERE X.Cislo=N'" +
                    std::string(p.vybrane) + "'");
    } else {
      EXPECT_TRUE(klic->isNull());
      EXPECT_EQ(cb->text(), p.napsano);
    }
    EXPECT_EQ(host->messages(), p.zpravy);
  }
}

TEST_F(ZvlastniNapoje, AStockCardWithVariantsOffersTheChangeAndPicksAmongItsVariants) {
  const int a1 = Id("SELECT ID FROM TabKmenZbozi WHERE RegCis=N'A1'");
  const int a2 = Id("SELECT ID FROM TabKmenZbozi WHERE RegCis=N'A2'");
  const int b1 = Id("SELECT ID FROM TabKmenZbozi WHERE RegCis=N'B1'");
  Otevri({{"pick1", std::to_string(a2)}}, Variant(a1));
  TComboEditHE *skup = Combo(), *reg = Combo(), *nazev = Combo();
  auto* mj = new QLabel(form.get());
  auto* tlacitko = new QPushButton(form.get());
  TObjNapojKmenZbozi* n = form->napojovatko->napoj_KmenZboziFr(
      form.get(), 14, "", "Kmen zboží", skup, reg, nazev, mj, klic.get(), {}, {}, tlacitko, TJakZobrazitVarianty::jzvAno);
  Ukaz();
  EXPECT_EQ(tlacitko->text().remove('&'), QStringLiteral("Změna varianty"));

  form->napojovatko->UpdateAndNaplnAll(true, false, false);
  EXPECT_EQ(reg->text(), QStringLiteral("A1"));
  // Another card of the same bill of materials exists: the change is offered.
  EXPECT_TRUE(n->ItemZmenaVarianty->isVisible());
  EXPECT_TRUE(tlacitko->isEnabled());
  const std::string id = std::to_string(a1);
  EXPECT_EQ(host->batches().back(), "IF EXISTS(SELECT * FROM TabKmenZbozi KZ WHERE KZ.ID<>" + id +
                                        " AND KZ.IDKusovnik=(SELECT KZ2.IDKusovnik FROM TabKmenZbozi KZ2 WHERE KZ2.ID=" +
                                        id + ")) SELECT 1 ELSE SELECT 0");

  // The pick is narrowed to the card's variants; the picked one becomes the key.
  QTest::mouseClick(tlacitko, Qt::LeftButton);
  EXPECT_TRUE(Udalost("PickFromBrowse 14 ID=" + id)) << ::testing::PrintToString(host->events());
  EXPECT_EQ(klic->AsInteger(), a2);
  EXPECT_EQ(reg->text(), QStringLiteral("A2"));
  EXPECT_EQ(nazev->text(), QStringLiteral("Šroub M8 nerez"));

  // Typing into a combo drops the key and with it the change.
  QTest::keyClick(nazev, Qt::Key_X);
  EXPECT_FALSE(tlacitko->isEnabled());

  // A card without variants has the item shown but not enabled.
  klic->SetAsInteger(b1);
  form->napojovatko->UpdateAndNaplnAll(true, false, false);
  EXPECT_EQ(reg->text(), QStringLiteral("B1"));
  EXPECT_TRUE(n->ItemZmenaVarianty->isVisible());
  EXPECT_FALSE(n->ItemZmenaVarianty->isEnabled());
  EXPECT_FALSE(tlacitko->isEnabled());
  EXPECT_TRUE(host->messages().empty());
}

TEST_F(ZvlastniNapoje, TheVariantChangeIsHiddenWhenNotAskedFor) {
  Otevri({}, Variant(Id("SELECT ID FROM TabKmenZbozi WHERE RegCis=N'A1'")));
  TComboEditHE *skup = Combo(), *reg = Combo(), *nazev = Combo();
  auto* tlacitko = new QPushButton(form.get());
  TObjNapojKmenZbozi* n = form->napojovatko->napoj_KmenZboziFr(form.get(), 14, "", "Kmen zboží", skup, reg, nazev,
                                                                nullptr, klic.get(), {}, {}, tlacitko,
                                                                TJakZobrazitVarianty::jzvNe);
  Ukaz();
  form->napojovatko->UpdateAndNaplnAll(true, false, false);
  EXPECT_EQ(reg->text(), QStringLiteral("A1"));
  EXPECT_FALSE(n->ItemZmenaVarianty->isVisible());
  EXPECT_FALSE(tlacitko->isEnabled());
}

TEST_F(ZvlastniNapoje, AnUnknownSeriesOpensTheSeriesBrowseAndAPickedSeriesMovesOn) {
  struct Pripad {
    const char* odpoved;
    QString serie;  // what the series combo holds afterwards
    bool dal;       // whether the focus moved on to the next combo
  };
  for (const Pripad& p : {Pripad{"200", QStringLiteral("200"), true}, Pripad{"storno", QStringLiteral("9"), false}}) {
    SCOPED_TRACE(p.odpoved);
    Otevri({{"pick1", p.odpoved}}, Variant::null());
    TComboEditHE *skup = Combo(), *reg = Combo(), *nazev = Combo();
    form->napojovatko->napoj_KmenZboziFr(form.get(), 14, "", "Kmen zboží", skup, reg, nazev, nullptr, klic.get(), {},
                                         {});
    Ukaz();
    skup->setFocus(Qt::TabFocusReason);
    skup->insert(QStringLiteral("9"));
    reg->setFocus(Qt::TabFocusReason);
    // The series browse starts at the typed text; the stock card stays unchosen.
    EXPECT_TRUE(Udalost("PickFromBrowse 15 SkupZbo=9")) << ::testing::PrintToString(host->events());
    EXPECT_EQ(skup->text(), p.serie);
    EXPECT_EQ(QApplication::focusWidget(), p.dal ? static_cast<QWidget*>(reg) : skup);
    EXPECT_TRUE(klic->isNull());
    EXPECT_TRUE(host->messages().empty());
  }
}

}  // namespace
