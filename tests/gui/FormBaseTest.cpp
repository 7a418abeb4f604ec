// The dialog bases: designed limits, centring, minimising, placement history
// per dialog class, accelerators (both passes) and the action pop-up menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>

#include "framework/qt/plgForm_Korvel.h"
#include "testing/ScriptedVodovi.h"

namespace {

class DialogA : public TfrmPlgPredek_Korvel {
 public:
  explicit DialogA(const ::Vodovi& v) : TfrmPlgPredek_Korvel(nullptr, v) {}
};
class DialogB : public TfrmPlgPredek_Korvel {
 public:
  explicit DialogB(const ::Vodovi& v) : TfrmPlgPredek_Korvel(nullptr, v) {}
};

class FormBase : public ::testing::Test {
 protected:
  void SetUp() override { plgSmazHistoriiFormularu(); }
  void TearDown() override { plgSmazHistoriiFormularu(); }
  ComPtr<ScriptedVodovi> host_ = ScriptedVodovi::create();
  Vodovi v{host_.get()};
};

TEST_F(FormBase, OnlyTheDesignersDefaultLimitsAreRemoved) {
  struct Pripad {
    int maxVyska, maxSirka;
    int ocekavanaVyska, ocekavanaSirka;
  };
  for (const Pripad& p : {Pripad{600, 800, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}, Pripad{700, 900, 700, 900},
                          Pripad{600, 900, QWIDGETSIZE_MAX, 900}}) {
    TfrmPlgPredek d;
    d.setMaximumHeight(p.maxVyska);
    d.setMaximumWidth(p.maxSirka);
    d.show();
    EXPECT_EQ(d.maximumHeight(), p.ocekavanaVyska) << p.maxVyska;
    EXPECT_EQ(d.maximumWidth(), p.ocekavanaSirka) << p.maxSirka;
  }
}

TEST_F(FormBase, ShownCentredOnTheWorkArea) {
  TfrmPlgPredek d;
  d.resize(300, 200);
  d.move(0, 0);
  d.show();
  const QRect area = d.screen()->availableGeometry();
  EXPECT_EQ(d.frameGeometry().center().x() / 2, area.center().x() / 2);
  EXPECT_EQ(d.frameGeometry().center().y() / 2, area.center().y() / 2);
}

TEST_F(FormBase, MinimisingMinimisesTheMainWindowInstead) {
  QMainWindow main;
  main.show();
  TfrmPlgPredek d(&main);
  d.show();
  d.setWindowState(Qt::WindowMinimized);
  EXPECT_FALSE(d.windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(main.windowState() & Qt::WindowMinimized);
}

TEST_F(FormBase, PlacementIsRememberedPerDialogClassButCentredAgain) {
  {
    DialogA a(v);
    a.show();
    a.resize(420, 330);
    a.hide();
  }
  ASSERT_NE(plgHistorieFormulare(typeid(DialogA).name()), nullptr);
  EXPECT_EQ(plgHistorieFormulare(typeid(DialogA).name())->hWidth, 420);
  EXPECT_EQ(plgHistorieFormulare(typeid(DialogB).name()), nullptr);

  DialogA again(v);
  again.show();
  EXPECT_EQ(again.size(), QSize(420, 330));
  const QRect area = again.screen()->availableGeometry();
  EXPECT_EQ(again.frameGeometry().center().x() / 2, area.center().x() / 2);
  DialogB other(v);
  other.show();
  EXPECT_EQ(other.size(), QSize(312, 213));

  // A dialog that does not want its placement kept leaves the history alone.
  again.SaveHistory = false;
  again.resize(500, 400);
  again.hide();
  EXPECT_EQ(plgHistorieFormulare(typeid(DialogA).name())->hWidth, 420);
}

TEST_F(FormBase, MaximisedStateIsRemembered) {
  {
    DialogA a(v);
    a.show();
    a.showMaximized();
    a.hide();
  }
  DialogA again(v);
  again.show();
  EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST_F(FormBase, AcceleratorsKeepMarkedLettersAndGiveTheFirstFreeLetter) {
  DialogA d(v);
  d.zakazaneZnaky = {QLatin1Char('N')};
  auto* label = new QLabel(QStringLiteral("Název"), &d);
  label->setBuddy(new QLineEdit(&d));
  auto* noBuddy = new QLabel(QStringLiteral("Popis"), &d);
  auto* ok = new QPushButton(QStringLiteral("&Ok"), &d);
  auto* storno = new QPushButton(QStringLiteral("Storno"), &d);
  auto* check = new QCheckBox(QStringLiteral("Odeslat"), &d);
  auto* radio = new QRadioButton(QStringLiteral("Škoda"), &d);
  auto* digits = new QPushButton(QStringLiteral("123"), &d);
  auto* tabs = new QTabWidget(&d);
  tabs->addTab(new QWidget, QStringLiteral("Obecné"));
  tabs->addTab(new QWidget, QStringLiteral("Ostatní"));
  d.show();

  struct Pripad {
    QString skutecny, ocekavany;
  };
  const Pripad pripady[] = {
      {label->text(), "Ná&zev"},        // N is forbidden, á is no letter A-Z
      {noBuddy->text(), "Popis"},       // a label without a control is left alone
      {ok->text(), "&Ok"},              // already marked: O taken in the first pass
      {storno->text(), "&Storno"},
      {check->text(), "O&deslat"},      // O taken
      {radio->text(), "Š&koda"},        // Š is no letter A-Z
      {digits->text(), "123"},          // nothing to mark
      {tabs->tabText(0), "O&becné"},
      {tabs->tabText(1), "Os&tatní"},   // O, S taken
  };
  for (const Pripad& p : pripady) EXPECT_EQ(p.skutecny, p.ocekavany);
  EXPECT_EQ(d.Pole, (QSet<QChar>{'O', 'Z', 'S', 'D', 'K', 'B', 'T'}));
}

TEST_F(FormBase, PopupMenuGroupsActionsByCategory) {
  DialogA d(v);
  auto akce = [&](const char* text, const char* kategorie) {
    auto* a = new QAction(QString::fromUtf8(text), &d);
    d.PridejAkci(a, QString::fromUtf8(kategorie));
    return a;
  };
  QAction* prvni = akce("První", "");
  akce("Tisk", "Tisk");  // names the submenu, is no item itself
  QAction* tiskA = akce("Tisk A", "Tisk");
  QAction* tiskB = akce("Tisk B", "Tisk");
  akce("Skrytá", TfrmPlgPredek_Korvel::kBezMenu);
  QAction* posledni = akce("Poslední", "");
  d.show();

  const QList<QAction*> items = d.PopupMenuEdit->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0], prvni);
  ASSERT_NE(items[1]->menu(), nullptr);
  EXPECT_EQ(items[1]->text(), QStringLiteral("Tisk"));
  EXPECT_EQ(items[1]->menu()->actions(), (QList<QAction*>{tiskA, tiskB}));
  EXPECT_EQ(items[2], posledni);
  EXPECT_TRUE(d.SpeedButtonAkce->isVisible());
}

TEST_F(FormBase, OnlyHiddenActionsHideTheActionButton) {
  DialogA d(v);
  d.PridejAkci(new QAction(QStringLiteral("Skrytá"), &d), TfrmPlgPredek_Korvel::kBezMenu);
  d.show();
  EXPECT_TRUE(d.PopupMenuEdit->actions().isEmpty());
  EXPECT_FALSE(d.SpeedButtonAkce->isVisible());
}

}  // namespace
