// The translations window over its model: what OK refuses and where the focus
// goes, the password masked until its check box is ticked, the folder dialog,
// a download from the local portal into the memo and the folder, and a
// refused login leaving the window as the error.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GuiTestSupport.h"
#include "framework/qt/frmPreklady.h"
#include "framework/ui/DBEditHE.h"
#include "host/PlgError.h"
#include "portal/LocalPortal.h"
#include "testing/ScriptedVodovi.h"

namespace {

namespace fs = std::filesystem;
using testportal::LocalPortal;

const std::string kHeslo = "Okno-Heslo-41c7";

std::string Obsah(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Waits for a modal file dialog over the window and hands it to `answer`.
void WhenFileDialog(std::function<void(QFileDialog*)> answer, int triesLeft = 1000) {
  QTimer::singleShot(10, [answer, triesLeft] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      answer(d);
      return;
    }
    if (triesLeft > 0) WhenFileDialog(answer, triesLeft - 1);
  });
}

class PrekladyOknoQt : public ::testing::Test {
 protected:
  void SetUp() override {
    cil_ = fs::temp_directory_path() / ("preklady-okno-" + std::to_string(getpid()));
    fs::remove_all(cil_);
    fs::create_directories(cil_);
  }
  void TearDown() override { fs::remove_all(cil_); }

  TfrmPrekladyModel Model(TplgSmerPrenosuHlasek smer) {
    wsTranslationPortal::TwsNastaveni n;
    n.Adresa = portal_.Adresa();
    n.JmennyProstor = LocalPortal::kNamespace;
    n.PovolitHttp = true;  // the loopback test portal
    return TfrmPrekladyModel(smer, "PlugKorvelFakturyExp", cil_.string(), n);
  }

  // Fills the window as a user would, presses OK and reads what it shows.
  struct Stav {
    QString stornoText;
    bool okVisible = true;
    QWidget* focus = nullptr;
    QStringList memo;
  };
  Stav Potvrd(TfrmPreklady& okno, const QString& heslo, const QString& slozka) {
    okno.EditHeslo->setText(heslo);
    okno.ceCesta->setText(slozka);
    okno.bOK->click();
    return {okno.bStorno->text(), okno.bOK->isVisibleTo(&okno), okno.focusWidget(),
            okno.MemoVysledek->toPlainText().split(QLatin1Char('\n'))};
  }

  LocalPortal portal_{kHeslo,
                      {{5, "DE", "Deutsch", std::string("PK\x03\x04\x00\xff", 6) + "de"},
                       {1, "EN", "English", "en-archive"}}};
  fs::path cil_;
  ComPtr<ScriptedVodovi> host_ = ScriptedVodovi::create();
  Vodovi vodovi_{host_.get()};
};

TEST_F(PrekladyOknoQt, CaptionsAndTheFolderOnlyForFetching) {
  TfrmPrekladyModel m = Model(sphDoDLL);
  TfrmPreklady okno(m, vodovi_);
  EXPECT_EQ(okno.windowTitle(), QStringLiteral("PlugKorvelFakturyExp"));
  EXPECT_EQ(okno.lbHeslo->text(), QStringLiteral("Heslo:"));
  EXPECT_EQ(okno.chbZobrazitHeslo->text(), QStringLiteral("Zobrazit heslo"));
  EXPECT_EQ(okno.lbCesta->text(), QStringLiteral("Adresář pro uložení jazykových DLL:"));
  EXPECT_EQ(okno.lbVysledek->text(), QStringLiteral("Výsledek:"));
  EXPECT_EQ(okno.bOK->text(), QStringLiteral("OK"));
  EXPECT_EQ(okno.bStorno->text(), QStringLiteral("Storno"));
  EXPECT_TRUE(okno.EditHeslo->text().isEmpty());
  EXPECT_TRUE(okno.ceCesta->text().isEmpty());
  EXPECT_TRUE(okno.MemoVysledek->isReadOnly());

  bool cestaViditelna[2] = {};
  int i = 0;
  for (TplgSmerPrenosuHlasek smer : {sphDoDLL, sphNaWeb}) {
    TfrmPrekladyModel model = Model(smer);
    TfrmPreklady o(model, vodovi_);
    WhenModal([&, k = i](QWidget* w) {
      cestaViditelna[k] = w->findChild<QWidget*>(QStringLiteral("PanelCesta"))->isVisible();
      w->findChild<QPushButton*>(QStringLiteral("bStorno"))->click();
    });
    EXPECT_EQ(o.ShowModalEx(), 2);
    ++i;
  }
  EXPECT_TRUE(cestaViditelna[0]);
  EXPECT_FALSE(cestaViditelna[1]);
}

TEST_F(PrekladyOknoQt, PasswordIsMaskedUnlessShown) {
  TfrmPrekladyModel m = Model(sphDoDLL);
  TfrmPreklady okno(m, vodovi_);
  okno.EditHeslo->setText(QString::fromStdString(kHeslo));
  EXPECT_EQ(okno.EditHeslo->echoMode(), QLineEdit::Password);
  EXPECT_EQ(okno.EditHeslo->displayText(), QString(static_cast<int>(kHeslo.size()), QLatin1Char('*')));
  okno.chbZobrazitHeslo->click();
  EXPECT_EQ(okno.EditHeslo->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(okno.EditHeslo->displayText(), QString::fromStdString(kHeslo));
  okno.chbZobrazitHeslo->click();
  EXPECT_EQ(okno.EditHeslo->echoMode(), QLineEdit::Password);
}

TEST_F(PrekladyOknoQt, RefusedOkShowsTheReasonAndFocusesTheField) {
  struct Pripad {
    const char* nazev;
    QString heslo, slozka;
    const char* chyba;
    bool naHeslo;
  };
  const QString chybi = QString::fromStdString((cil_ / "chybi").string());
  const Pripad pripady[] = {
      {"blank password", QStringLiteral("  "), QString::fromStdString(cil_.string()), "Není zadáno heslo!", true},
      {"no folder", QStringLiteral("x"), QStringLiteral("   "), "Není zadán adresář pro uložení jazykových DLL!",
       false},
      {"missing folder", QStringLiteral("x"), chybi, "Adresář pro uložení jazykových DLL neexistuje!", false},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    host_->clearLog();
    TfrmPrekladyModel m = Model(sphDoDLL);
    TfrmPreklady okno(m, vodovi_);
    okno.show();
    const Stav s = Potvrd(okno, p.heslo, p.slozka);
    EXPECT_EQ(host_->errors(), std::vector<std::string>{p.chyba});
    EXPECT_EQ(s.focus, p.naHeslo ? static_cast<QWidget*>(okno.EditHeslo) : okno.ceCesta);
    EXPECT_TRUE(s.okVisible);
    EXPECT_EQ(s.stornoText, QStringLiteral("Storno"));
    EXPECT_TRUE(okno.MemoVysledek->toPlainText().isEmpty());
  }
  EXPECT_TRUE(portal_.Operace().empty());
  EXPECT_TRUE(fs::is_empty(cil_));
}

TEST_F(PrekladyOknoQt, FolderDialogStartsInTheTypedFolderAndReplacesIt) {
  fs::create_directories(cil_ / "vybrana");
  TfrmPrekladyModel m = Model(sphDoDLL);
  TfrmPreklady okno(m, vodovi_);
  okno.show();
  okno.ceCesta->setText(QString::fromStdString(cil_.string()));
  QString titulek, start;
  WhenFileDialog([&](QFileDialog* d) {
    titulek = d->windowTitle();
    start = d->directory().absolutePath();
    d->setDirectory(QString::fromStdString(cil_.string()));
    // The folder's name typed into the dialog's name field. selectFile leaves that field alone
    // while it has the focus, which the window system decides.
    auto* jmeno = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(jmeno, nullptr);
    jmeno->setText(QStringLiteral("vybrana"));
    static_cast<QDialog*>(d)->accept();  // as the dialog's Choose button does
  });
  okno.ceCesta->Tlacitko()->trigger();
  EXPECT_EQ(titulek, QStringLiteral("Adresář pro uložení jazykových DLL"));
  EXPECT_EQ(start, QString::fromStdString(cil_.string()));
  EXPECT_EQ(okno.ceCesta->text(), QString::fromStdString((cil_ / "vybrana").string()));
}

TEST_F(PrekladyOknoQt, DownloadFillsTheMemoAndWritesTheArchives) {
  TfrmPrekladyModel m = Model(sphDoDLL);
  TfrmPreklady okno(m, vodovi_);
  Stav s;
  WhenModal([&](QWidget*) {
    s = Potvrd(okno, QString::fromStdString(kHeslo), QStringLiteral("  ") + QString::fromStdString(cil_.string()));
    okno.bStorno->click();
  });
  EXPECT_EQ(okno.ShowModalEx(), 1);

  const QString de = QString::fromStdString((cil_ / "PlugKorvelFakturyExpLng5.zip").string());
  const QString en = QString::fromStdString((cil_ / "PlugKorvelFakturyExpLng1.zip").string());
  EXPECT_EQ(s.memo, QStringList({QStringLiteral("Deutsch (5)"), de + QStringLiteral(" (8 bytes)"), QString(),
                                 QStringLiteral("English (1)"), en + QStringLiteral(" (10 bytes)"), QString()}));
  EXPECT_EQ(Obsah(cil_ / "PlugKorvelFakturyExpLng5.zip"), std::string("PK\x03\x04\x00\xff", 6) + "de");
  EXPECT_EQ(Obsah(cil_ / "PlugKorvelFakturyExpLng1.zip"), "en-archive");
  EXPECT_FALSE(s.okVisible);
  EXPECT_EQ(s.stornoText, QStringLiteral("Zavřít"));
  EXPECT_EQ(okno.ceCesta->text(), QString::fromStdString(cil_.string()));  // trimmed in place
  EXPECT_EQ(portal_.Operace(),
            (std::vector<std::string>{"Login", "GetLanguages", "GetLanguageFile", "GetLanguageFile", "Logoff"}));
  EXPECT_TRUE(host_->errors().empty());
}

// One Return in the folder box confirms the window, as in its other boxes:
// the box offers no completion pop-up that would take the key first.
TEST_F(PrekladyOknoQt, OneReturnInTheFolderBoxConfirms) {
  TfrmPrekladyModel m = Model(sphDoDLL);
  TfrmPreklady okno(m, vodovi_);
  bool okVisible = true, popup = true;
  WhenModal([&](QWidget*) {
    okno.activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(&okno));
    okno.EditHeslo->setText(QString::fromStdString(kHeslo));
    okno.ceCesta->clear();
    okno.ceCesta->setFocus();
    QTest::keyClicks(okno.ceCesta, QString::fromStdString(cil_.string()));
    popup = QApplication::activePopupWidget() != nullptr;
    // As the window system does: an open pop-up takes the keys.
    QWidget* cil = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : okno.ceCesta;
    QTest::keyClick(cil, Qt::Key_Return);
    okVisible = okno.bOK->isVisibleTo(&okno);
    okno.bStorno->click();
  });
  EXPECT_EQ(okno.ShowModalEx(), 1);
  EXPECT_FALSE(popup);
  EXPECT_FALSE(okVisible) << "the download did not start";
  EXPECT_TRUE(fs::exists(cil_ / "PlugKorvelFakturyExpLng5.zip"));
}

TEST_F(PrekladyOknoQt, RefusedLoginClosesTheWindowAndLeavesAsTheError) {
  TfrmPrekladyModel m = Model(sphDoDLL);
  TfrmPreklady okno(m, vodovi_);
  WhenModal([&](QWidget*) { Potvrd(okno, QStringLiteral("spatne-heslo"), QString::fromStdString(cil_.string())); });
  EXPECT_THROW(okno.ShowModalEx(), EPlgError);
  EXPECT_FALSE(okno.isVisible());
  EXPECT_EQ(portal_.Operace(), std::vector<std::string>{"Login"});
  EXPECT_TRUE(fs::is_empty(cil_));
}

}  // namespace
