// The format-choice window through TfrmVyberFormatu::go: its layout, the two
// choices, cancelling, and a failing store that keeps the window open.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "GuiTestSupport.h"
#include "export/qt/pfrVyberFormatuQt.h"
#include "export/qt/plgOknaQt.h"
#include "testing/ScriptedVodovi.h"

namespace {

class FormatDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    plgPripojOknaQt();
    host_->CurrentRecordKeyValue = Variant(5);
  }
  void TearDown() override { SetVyberFormatuDialog({}); }
  ComPtr<ScriptedVodovi> host_ = ScriptedVodovi::create();
  Vodovi v{host_.get()};
};

TEST_F(FormatDialog, LaidOutAsDesigned) {
  QString caption, radio0, radio1, ok, storno;
  QRect group, okRect, stornoRect;
  bool firstChecked = false;
  WhenModal([&](QWidget* m) {
    caption = m->windowTitle();
    group = m->findChild<QGroupBox*>("rgVyber")->geometry();
    radio0 = m->findChild<QRadioButton*>("rgVyberItem0")->text();
    radio1 = m->findChild<QRadioButton*>("rgVyberItem1")->text();
    firstChecked = m->findChild<QRadioButton*>("rgVyberItem0")->isChecked();
    auto* b2 = m->findChild<QPushButton*>("Button2");
    auto* b1 = m->findChild<QPushButton*>("Button1");
    ok = b2->text(), storno = b1->text();
    okRect = b2->geometry(), stornoRect = b1->geometry();
    b1->click();
  });
  TfrmVyberFormatu::go(5, v);
  EXPECT_EQ(caption, QStringLiteral("Výběr formátu"));
  EXPECT_EQ(group, QRect(8, 8, 296, 153));
  EXPECT_EQ(okRect, QRect(128, 184, 75, 25));
  EXPECT_EQ(stornoRect, QRect(216, 184, 75, 25));
  EXPECT_TRUE(firstChecked);
  // Captions as designed, with the accelerators the dialog base gives them.
  EXPECT_EQ(radio0, QStringLiteral("&Global invoice Škoda"));
  EXPECT_EQ(radio1, QStringLiteral("G&lobal inv. Škoda - fiktivní(1pol)"));
  EXPECT_EQ(ok, QStringLiteral("&Ok"));
  EXPECT_EQ(storno, QStringLiteral("&Storno"));
}

TEST_F(FormatDialog, EachWayOutGivesItsResultAndBatch) {
  enum class Konec { Prvni, Druha, Storno, Zavreni };
  struct Pripad {
    Konec konec;
    bool vysledek;
    std::vector<std::string> sql;
  };
  const Pripad pripady[] = {
      {Konec::Prvni, true, {TfrmVyberFormatu::VyberBatch(5, false)}},
      {Konec::Druha, true, {TfrmVyberFormatu::VyberBatch(5, true)}},
      {Konec::Storno, false, {}},
      {Konec::Zavreni, false, {}},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(static_cast<int>(p.konec));
    host_->clearLog();
    WhenModal([&](QWidget* m) {
      switch (p.konec) {
        case Konec::Prvni: m->findChild<QPushButton*>("Button2")->click(); break;
        case Konec::Druha:
          m->findChild<QRadioButton*>("rgVyberItem1")->setChecked(true);
          m->findChild<QPushButton*>("Button2")->click();
          break;
        case Konec::Storno: m->findChild<QPushButton*>("Button1")->click(); break;
        case Konec::Zavreni: m->close(); break;
      }
    });
    EXPECT_EQ(TfrmVyberFormatu::go(5, v), p.vysledek);
    EXPECT_EQ(host_->runSqlLog(), p.sql);
  }
}

TEST_F(FormatDialog, AFailedStoreIsShownAndTheDialogStaysOpen) {
  host_->failRunSql(ScriptedVodovi::any(), "Nenalezena organizace dokladu");
  bool stillOpen = false;
  WhenModal([&](QWidget* m) {
    m->findChild<QPushButton*>("Button2")->click();
    stillOpen = m->isVisible();
    m->findChild<QPushButton*>("Button1")->click();
  });
  EXPECT_FALSE(TfrmVyberFormatu::go(5, v));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(host_->errors(), std::vector<std::string>{"Nenalezena organizace dokladu"});
}

TEST_F(FormatDialog, WithoutTheCurrentDocumentNothingIsStored) {
  host_->CurrentRecordKeyValue = Variant::null();
  WhenModal([&](QWidget* m) {
    m->findChild<QPushButton*>("Button2")->click();
    m->findChild<QPushButton*>("Button1")->click();
  });
  EXPECT_FALSE(TfrmVyberFormatu::go(5, v));
  EXPECT_TRUE(host_->runSqlLog().empty());
  EXPECT_EQ(host_->errors(), std::vector<std::string>{"Nenalezen doklad! Je puštěno nad dokladem?"});
}

}  // namespace
