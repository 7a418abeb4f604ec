// The styled data controls driven as a user drives them: focus colours, keys
// (Delete to NULL, Ctrl+Enter, Ctrl+D), hints, number normalisation and the
// computing combo box, each bound to a field of a record where it is data-aware.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "framework/ui/DBEditHE.h"
#include "tests/frameworkui/QtProstredi.h"

namespace {

// A window with a parent colour of its own, a neighbour to move the focus to,
// and a record; errors the controls report are collected.
class Okno : public testing::Test {
 protected:
  void SetUp() override {
    okno_ = std::make_unique<QWidget>();
    QPalette p = okno_->palette();
    p.setColor(QPalette::Window, QColor(10, 200, 30));
    okno_->setPalette(p);
    rozlozeni_ = new QVBoxLayout(okno_.get());
    soused_ = new QLineEdit(okno_.get());
    rozlozeni_->addWidget(soused_);
    plgNastavHlaseniChyby([this](QWidget*, const QString& z) { chyby_ << z; });
  }
  void TearDown() override {
    // closing the window is no leaving of its controls: nothing is reported
    const auto pred = chyby_.size();
    okno_.reset();
    QApplication::processEvents();
    EXPECT_EQ(chyby_.size(), pred);
    plgNastavHlaseniChyby(nullptr);
  }

  template <class T, class... A>
  T* Pridej(A&&... a) {
    auto* w = new T(std::forward<A>(a)..., okno_.get());
    rozlozeni_->addWidget(w);
    return w;
  }

  void Ukaz() {
    okno_->show();
    okno_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(okno_.get()));
  }

  void Fokus(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
  }
  void Opust() { Fokus(soused_); }

  static QColor Pozadi(const QWidget* w) { return w->palette().color(QPalette::Base); }
  static QColor InfoBk() { return QApplication::palette().color(QPalette::ToolTipBase); }
  static QColor OknoBarva() { return QApplication::palette().color(QPalette::Base); }
  QColor Rodic() const { return okno_->palette().color(QPalette::Window); }

  std::unique_ptr<QWidget> okno_;
  QVBoxLayout* rozlozeni_ = nullptr;
  QLineEdit* soused_ = nullptr;
  QStringList chyby_;
  TPlgZaznam zaznam_;
};

struct Barvy {
  const char* trida;
  std::function<QWidget*(Okno&)> vytvor;
  std::function<void(QWidget*, bool)> readOnly;
};

class BarvyOvladacu : public Okno {
 public:
  using Okno::Pridej;
};

TEST_F(BarvyOvladacu, FocusedEditableTintedReadOnlyAndDisabledTakeTheParentsColour) {
  auto ro = [](auto* w, bool r) { w->setReadOnly(r); };
  const std::vector<Barvy> tridy = {
      {"TComboEditHE", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TComboEditHE>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QLineEdit*>(w), r); }},
      {"TMemoHe", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TMemoHe>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QPlainTextEdit*>(w), r); }},
      {"TRxCalcEditHe", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TRxCalcEditHe>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QLineEdit*>(w), r); }},
      {"TDateEditHE", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TDateEditHE>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QLineEdit*>(w), r); }},
      {"TDBEditHE", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TDBEditHE>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QLineEdit*>(w), r); }},
      {"TDBMemoHE", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TDBMemoHE>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QPlainTextEdit*>(w), r); }},
      {"TRxDBCalcEditHe", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TRxDBCalcEditHe>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QLineEdit*>(w), r); }},
      {"TRxDBComboEditHE", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TRxDBComboEditHE>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QLineEdit*>(w), r); }},
      {"TDBDateEditHE", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TDBDateEditHE>(); },
       [ro](QWidget* w, bool r) { ro(static_cast<QLineEdit*>(w), r); }},
      {"TDBComboBoxHe", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TDBComboBoxHe>(); },
       [](QWidget* w, bool r) { static_cast<TDBComboBoxHe*>(w)->SetReadOnly(r); }},
      {"TDBComboBoxHeCalc", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TDBComboBoxHeCalc>(); },
       [](QWidget* w, bool r) { static_cast<TDBComboBoxHeCalc*>(w)->SetReadOnly(r); }},
      {"TDBLookUpComboHE", [](Okno& o) { return static_cast<BarvyOvladacu&>(o).Pridej<TDBLookUpComboHE>(); },
       [](QWidget* w, bool r) { static_cast<TDBLookUpComboHE*>(w)->SetReadOnly(r); }},
  };
  std::vector<QWidget*> ovladace;
  for (const auto& t : tridy) ovladace.push_back(t.vytvor(*this));
  Ukaz();
  for (size_t i = 0; i < tridy.size(); ++i) {
    SCOPED_TRACE(tridy[i].trida);
    QWidget* w = ovladace[i];
    Opust();
    EXPECT_EQ(Pozadi(w), OknoBarva());
    Fokus(w);
    ASSERT_TRUE(w->hasFocus());
    EXPECT_EQ(Pozadi(w), InfoBk());
    tridy[i].readOnly(w, true);
    EXPECT_EQ(Pozadi(w), Rodic());  // at once, still focused
    tridy[i].readOnly(w, false);
    EXPECT_EQ(Pozadi(w), InfoBk());
    Opust();
    EXPECT_EQ(Pozadi(w), OknoBarva());
    w->setEnabled(false);
    EXPECT_EQ(Pozadi(w), Rodic());
    w->setEnabled(true);
    EXPECT_EQ(Pozadi(w), OknoBarva());
  }
}

TEST_F(Okno, CheckBoxTakesTheButtonFaceColour) {
  auto* c = Pridej<TDBCheckBoxHe>(QStringLiteral("Aktivn\u00ed"));
  EXPECT_EQ(c->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

struct Mazani {
  const char* nazev;
  bool nullEnabled, readOnly, poleReadOnly;
  bool klavesnice;  // the keypad's decimal key instead of Delete
  bool vymazano;
};

const Mazani kMazani[] = {
    {"bound modifiable", true, false, false, false, true},
    {"keypad decimal key", true, false, false, true, true},
    {"read-only control", true, true, false, false, false},
    {"read-only field", true, false, true, false, false},
    {"null not enabled", false, false, false, false, false},
};

void StiskniMazani(QWidget* w, bool klavesnice) {
  if (klavesnice)
    QTest::keyClick(w, Qt::Key_Comma, Qt::KeypadModifier);
  else
    QTest::keyClick(w, Qt::Key_Delete);
}

TEST_F(Okno, DeleteInTheLookupComboClearsAModifiableFieldAndIsAlwaysSwallowed) {
  TPlgPole& pole = zaznam_.PridejPole("Stat", TTypPole::Text);
  auto* w = Pridej<TDBLookUpComboHE>();
  w->SetList({{"CZ", QStringLiteral("\u010cesko")}, {"SK", QStringLiteral("Slovensko")}});
  w->SetField(&pole);
  Ukaz();
  for (const auto& p : kMazani) {
    SCOPED_TRACE(p.nazev);
    pole.NastavReadOnly(false);
    pole.NastavEditText("SK");
    EXPECT_EQ(w->currentText(), QStringLiteral("Slovensko"));
    w->SetNullEnabled(p.nullEnabled);
    w->SetReadOnly(p.readOnly);
    pole.NastavReadOnly(p.poleReadOnly);
    Fokus(w);
    StiskniMazani(w, p.klavesnice);
    EXPECT_EQ(pole.JeNull(), p.vymazano);
    EXPECT_EQ(w->currentIndex(), p.vymazano ? -1 : 1);
  }
}

TEST_F(Okno, DeleteInTheComboBoxClearsTheFieldInsteadOfEditingText) {
  TPlgPole& pole = zaznam_.PridejPole("Nazev", TTypPole::Text);
  auto* w = Pridej<TDBComboBoxHe>();
  w->SetField(&pole);
  Ukaz();
  for (const auto& p : kMazani) {
    SCOPED_TRACE(p.nazev);
    pole.NastavReadOnly(false);
    pole.NastavEditText("Korvel");
    w->SetNullEnabled(p.nullEnabled);
    w->SetReadOnly(p.readOnly);
    pole.NastavReadOnly(p.poleReadOnly);
    Fokus(w);
    w->lineEdit()->setCursorPosition(0);
    StiskniMazani(w, p.klavesnice);
    EXPECT_EQ(pole.JeNull(), p.vymazano);
    EXPECT_EQ(w->currentText(), p.vymazano ? QString() : QStringLiteral("Korvel"));  // no character deleted
  }
}

TEST_F(Okno, ComboBoxWritesTheFieldOnEveryChange) {
  TPlgPole& pole = zaznam_.PridejPole("Nazev", TTypPole::Text);
  auto* w = Pridej<TDBComboBoxHe>();
  w->SetField(&pole);
  Ukaz();
  Fokus(w);
  QTest::keyClicks(w, QStringLiteral("Ab"));
  EXPECT_EQ(pole.EditText(), "Ab");
  pole.NastavEditText("Jiny");
  EXPECT_EQ(w->currentText(), QStringLiteral("Jiny"));
}

TEST_F(Okno, ComboEditDeleteEmptiesOnlyWithoutDirectTyping) {
  TPlgPole& pole = zaznam_.PridejPole("Kod", TTypPole::Text);
  auto* w = Pridej<TRxDBComboEditHE>();
  w->SetField(&pole);
  Ukaz();
  struct {
    bool directInput;
    const char* text;
  } const pripady[] = {{false, ""}, {true, "BC"}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.directInput);
    pole.NastavEditText("ABC");
    w->DirectInput = p.directInput;
    Fokus(w);
    w->setCursorPosition(0);
    QTest::keyClick(w, Qt::Key_Delete);
    EXPECT_EQ(w->text().toStdString(), p.text);
    Opust();
    EXPECT_EQ(pole.EditText(), p.text);  // an emptied text leaves the field NULL
    EXPECT_EQ(pole.JeNull(), std::string(p.text).empty());
  }
}

TEST_F(Okno, DeleteHintStandsFirstWhileNullIsEnabled) {
  auto* w = Pridej<TDBLookUpComboHE>();
  plgNastavHint(w, "K");
  w->SetDeleteHint(QStringLiteral("D"));
  EXPECT_EQ(plgHint(w), "D\rK");
  EXPECT_EQ(w->toolTip(), QStringLiteral("D\nK"));
  w->SetNullEnabled(false);
  EXPECT_EQ(plgHint(w), "K");
  w->SetDeleteHint(QStringLiteral("E"));
  EXPECT_EQ(plgHint(w), "K");
  w->SetNullEnabled(true);
  EXPECT_EQ(plgHint(w), "E\rK");

  auto* c = Pridej<TDBComboBoxHe>();
  plgNastavHint(c, "K");
  c->SetDeleteHint(QStringLiteral("Del = NULL"));
  c->SetDeleteHint(QStringLiteral("Smazat"));
  EXPECT_EQ(plgHint(c), "Smazat\rK");
}

TEST_F(Okno, CtrlEnterRunsTheButtonUnlessReadOnlyAndNeverReachesTheText) {
  auto* w = Pridej<TComboEditHE>();
  Ukaz();
  struct {
    bool readOnly, alwaysEnable, klik;
  } const pripady[] = {{false, false, true}, {true, false, false}, {true, true, true}, {false, true, true}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(testing::Message() << "read-only " << p.readOnly << " always " << p.alwaysEnable);
    w->setText(QStringLiteral("C:\\Export"));
    w->setReadOnly(p.readOnly);
    w->SetAlwaysEnable(p.alwaysEnable);
    QSignalSpy kliky(w, &TComboEditHE::ButtonClick);
    QSignalSpy enter(w, &QLineEdit::returnPressed);
    Fokus(w);
    QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(kliky.count(), p.klik ? 1 : 0);
    EXPECT_EQ(enter.count(), 0);
    EXPECT_FALSE(w->FBylClickKey);
    EXPECT_EQ(w->text(), QStringLiteral("C:\\Export"));
  }
}

TEST_F(Okno, AutoHintShowsATextTooWideForTheBox) {
  auto* w = Pridej<TComboEditHE>();
  w->SetDefaultHint(QStringLiteral("Slo\u017eka exportu"));
  w->setFixedWidth(100);
  Ukaz();
  const int misto = 100 - w->SirkaTlacitka();
  QString dlouhy = QStringLiteral("C:\\Export");
  while (w->fontMetrics().horizontalAdvance(dlouhy) <= misto) dlouhy += QStringLiteral("\\Podslo\u017eka");
  w->setText(dlouhy);
  EXPECT_EQ(plgHint(w), dlouhy.toStdString() + "\r[Slo\u017eka exportu]");
  w->setText(QStringLiteral("C:"));
  EXPECT_EQ(plgHint(w), "Slo\u017eka exportu");
  w->SetAutoHint(false);
  w->setText(dlouhy);
  EXPECT_EQ(plgHint(w), "Slo\u017eka exportu");
}

TEST_F(Okno, ComboEditHintIsTheDefaultForItsOwnName) {
  auto* w = Pridej<TRxDBComboEditHE>();
  w->setObjectName(QStringLiteral("edCisloOrg"));
  w->DefaultHint = QStringLiteral("Organizace");
  w->setText(QStringLiteral("edCisloOrg"));
  EXPECT_EQ(plgHint(w), "Organizace");
  w->setText(QStringLiteral("12"));
  EXPECT_EQ(plgHint(w), "Organizace");
}

TEST_F(Okno, NumeralsOnlySwallowsPunctuationAndLetters) {
  TPlgPole& pole = zaznam_.PridejPole("Ico", TTypPole::Text);
  auto* e = Pridej<TDBEditHE>();
  e->TypeChar = TTypeChar::tcNumerals;
  e->SetField(&pole);
  auto* c = Pridej<TRxDBComboEditHE>();
  c->TypeChar = TTypeChar::tcNumerals;
  Ukaz();
  for (QLineEdit* w : {static_cast<QLineEdit*>(e), static_cast<QLineEdit*>(c)}) {
    Fokus(w);
    QTest::keyClicks(w, QStringLiteral("12 a,3/4:"));
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
    QTest::keyClicks(w, QStringLiteral("5"));
    EXPECT_EQ(w->text(), QStringLiteral("12345"));
  }
  Opust();
  EXPECT_EQ(pole.EditText(), "12345");
}

TEST_F(Okno, LookupShowsAndClearsByTheEmptyText) {
  TPlgPole& pole = zaznam_.PridejPole("Stat", TTypPole::Text);
  auto* w = Pridej<TDBLookUpComboHE>();
  w->SetList({{"", QStringLiteral("(\u017e\u00e1dn\u00fd)")}, {"CZ", QStringLiteral("\u010cesko")}});
  w->SetDisplayEmpty(QStringLiteral("(\u017e\u00e1dn\u00fd)"));
  w->SetField(&pole);
  EXPECT_EQ(w->DisplayEmpty(), QStringLiteral("(\u017e\u00e1dn\u00fd)"));
  w->SetDisplayEmptyEnabled(false);
  EXPECT_EQ(w->DisplayEmpty(), QString());
  w->SetDisplayEmptyEnabled(true);
  pole.NastavEditText("CZ");
  w->setCurrentIndex(0);  // the user picks the empty entry
  EXPECT_TRUE(pole.JeNull());
  w->setCurrentIndex(1);
  EXPECT_EQ(pole.EditText(), "CZ");
  Ukaz();
  Fokus(w);
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(pole.EditText(), "CZ");
}

TEST_F(Okno, CalcEditShowsNullAsZeroOrEmpty) {
  TPlgPole& pole = zaznam_.PridejPole("Mnozstvi", TTypPole::Cislo);
  auto* w = Pridej<TRxDBCalcEditHe>();
  w->SetField(&pole);
  EXPECT_EQ(w->text(), QStringLiteral("0"));
  w->EmptyIfNull = true;
  pole.Vymaz();
  EXPECT_EQ(w->text(), QString());
  pole.NastavEditText("2.5");
  EXPECT_EQ(w->text(), QStringLiteral("2,5"));
  // With a display format the field shows exactly its decimals.
  pole.NastavDisplayFormat("0.000");
  pole.NastavEditText("1.25");
  EXPECT_EQ(w->text(), QStringLiteral("1,250"));
}

TEST_F(Okno, TodayKeyPutsTodaysDateUnlessReadOnly) {
  const QDate dnes(2026, 12, 14);
  TPlgPole& pole = zaznam_.PridejPole("DatPorizeni", TTypPole::DatumCas);
  auto* plain = Pridej<TDateEditHE>();
  plain->Dnes = [dnes] { return dnes; };
  auto* db = Pridej<TDBDateEditHE>();
  db->Dnes = [dnes] { return dnes; };
  db->SetField(&pole);
  Ukaz();
  struct {
    bool readOnly, poleReadOnly;
    const char* plainText;
    bool poleNastaveno;
  } const pripady[] = {{false, false, "14.12.2026", true}, {true, false, "", false}, {false, true, "14.12.2026", false}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(testing::Message() << p.readOnly << p.poleReadOnly);
    plain->clear();
    pole.NastavReadOnly(false);
    pole.Vymaz();
    pole.NastavReadOnly(p.poleReadOnly);
    plain->setReadOnly(p.readOnly);
    db->setReadOnly(p.readOnly);
    Fokus(plain);
    QTest::keyClick(plain, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(plain->text().toStdString(), p.plainText);
    Fokus(db);
    QTest::keyClick(db, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(pole.JeNull(), !p.poleNastaveno);
    if (p.poleNastaveno) {
      EXPECT_EQ(db->text(), QStringLiteral("14.12.2026"));
    }
    Opust();
  }
}

TEST(plgDoplnDatum, CompletesADayWithTheGivenMonthAndYear) {
  struct {
    const char* text;
    QDate datum;
  } const pripady[] = {
      {"5", QDate(2025, 3, 5)},         {"5.", QDate(2025, 3, 5)},        {"5.7", QDate(2026, 7, 5)},
      {"5.7.24", QDate(2024, 7, 5)},    {"5. kv\u011bten", QDate(2026, 5, 5)}, {"5 \u010dervence 2023", QDate(2023, 7, 5)},
      {"31", QDate(2025, 3, 31)},       {"32", QDate()},                  {"x", QDate()},                   {"5.13", QDate()},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.text);
    auto d = plgDoplnDatum(QString::fromUtf8(p.text), 3, 2025, 2026);
    EXPECT_EQ(d.value_or(QDate()), p.datum);
  }
}

TEST_F(Okno, DateEditCompletesMonthAndYearOnLeaving) {
  TPlgPole& pole = zaznam_.PridejPole("DatSplat", TTypPole::DatumCas);
  auto* w = Pridej<TDBDateEditHE>();
  w->SetField(&pole);
  w->Dnes = [] { return QDate(2026, 12, 14); };
  w->FillMonthYear = true;
  w->FDoplnMesic = 3;
  w->FDoplnRok = 2025;
  Ukaz();
  Fokus(w);
  QTest::keyClicks(w, QStringLiteral("5"));
  Opust();
  EXPECT_EQ(w->text(), QStringLiteral("5.3.2025"));
  EXPECT_EQ(pole.EditText(), "5.3.2025");
  EXPECT_TRUE(chyby_.isEmpty());

  w->FillMonthYear = false;
  Fokus(w);
  w->clear();
  QTest::keyClicks(w, QStringLiteral("7"));
  Opust();
  ASSERT_EQ(chyby_.size(), 1);
  EXPECT_EQ(chyby_[0], QStringLiteral("'7' nen\u00ed platn\u00e9 datum"));
  EXPECT_EQ(pole.EditText(), "5.3.2025");
  QApplication::processEvents();
  EXPECT_TRUE(w->hasFocus());
}

struct Normalizace {
  const char* format;
  const char* psano;
  const char* zobrazeno;
};

TEST_F(Okno, CalcEditNormalisesAChangedNumberOnLeaving) {
  auto* w = Pridej<TRxCalcEditHe>();
  Ukaz();
  const Normalizace pripady[] = {
      {"0.00", "1 234,567", "1234,57"}, {"", "1 234,567", "1234,567"}, {"0.00", "", "0"},
      {"#,##0.000", "2,5", "2,5"},      {"0.00", "abc", "abc"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(std::string(p.format) + " / " + p.psano);
    w->SetDisplayFormat(QString::fromUtf8(p.format));
    w->setText(QStringLiteral("9"));
    Fokus(w);
    w->clear();
    QTest::keyClicks(w, QString::fromUtf8(p.psano));
    Opust();
    EXPECT_EQ(w->text().toStdString(), p.zobrazeno);
  }
  // an unchanged text stays as it is
  w->setText(QStringLiteral("1,23456"));
  Fokus(w);
  Opust();
  EXPECT_EQ(w->text(), QStringLiteral("1,23456"));
}

TEST_F(Okno, DataAwareCalcEditWritesTheRoundedNumber) {
  TPlgPole& pole = zaznam_.PridejPole("Cena", TTypPole::Cislo);
  pole.NastavDisplayFormat("#,##0.00");
  auto* w = Pridej<TRxDBCalcEditHe>();
  w->SetField(&pole);
  Ukaz();
  Fokus(w);
  w->clear();
  QTest::keyClicks(w, QStringLiteral("1 234,565"));
  Opust();
  EXPECT_EQ(w->text(), QStringLiteral("1234,57"));
  EXPECT_EQ(pole.Hodnota().asDecimal(), Decimal::parseOrThrow("1234.57"));
}

TEST_F(Okno, MemoLimitsLinesAndLineLengthAndSelectsAll) {
  TPlgPole& pole = zaznam_.PridejPole("Poznamka", TTypPole::Text);
  auto* w = Pridej<TDBMemoHE>();
  w->SetField(&pole);
  w->MaxXChars = 3;
  w->MaxYChars = 2;
  Ukaz();
  Fokus(w);
  QTest::keyClicks(w, QStringLiteral("abcd"));
  QTest::keyClick(w, Qt::Key_Return);
  QTest::keyClicks(w, QStringLiteral("xy"));
  QTest::keyClick(w, Qt::Key_Return);
  QTest::keyClicks(w, QStringLiteral("z"));
  EXPECT_EQ(w->toPlainText(), QStringLiteral("abc\nxyz"));
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w->textCursor().selectedText().size(), 7);
  Opust();
  EXPECT_EQ(pole.EditText(), "abc\nxyz");
}

class Kalkulacka : public Okno {
 protected:
  void SetUp() override {
    Okno::SetUp();
    pole_ = &zaznam_.PridejPole("Mnozstvi", TTypPole::Cislo);
    w_ = Pridej<TDBComboBoxHeCalc>();
    w_->SetField(pole_);
    Ukaz();
  }
  void Napis(const QString& text) {
    Fokus(w_);
    w_->lineEdit()->selectAll();
    QTest::keyClick(w_, Qt::Key_Backspace);
    QTest::keyClicks(w_, text);
  }
  TPlgPole* pole_ = nullptr;
  TDBComboBoxHeCalc* w_ = nullptr;
};

struct Vypocet {
  TRounded r;
  const char* vyraz;
  const char* text;
  const char* pole;
};

TEST_F(Kalkulacka, EvaluatesOnLeavingAndWritesPerRounding) {
  using R = TRounded;
  const Vypocet pripady[] = {
      {R::rNone, "1+2*3", "7", "7"},           {R::rNone, "(1,5+1)/4", "0,625", "0.625"},
      {R::rCloInt2, "0,3", "1", "1"},          {R::rCloInt2, "5/2", "3", "3"},
      {R::rFloorInt, "2,9", "2", "2"},         {R::rCloFloat, "10/3", "3,33", "3.33"},
      {R::rCloFloat2, "1,005", "1,01", "1.01"}, {R::rCloHmot001, "0,001", "0,001", "0.001"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.vyraz);
    w_->Rounding = p.r;
    Napis(QString::fromUtf8(p.vyraz));
    Opust();
    EXPECT_EQ(w_->currentText().toStdString(), p.text);
    EXPECT_EQ(pole_->EditText(), p.pole);
  }
  EXPECT_TRUE(chyby_.isEmpty());
}

TEST_F(Kalkulacka, AWrongExpressionIsReportedAndKeepsTheFocus) {
  pole_->NastavEditText("4");
  Napis(QStringLiteral("2*(3"));
  Opust();
  ASSERT_EQ(chyby_.size(), 1);
  EXPECT_EQ(chyby_[0], QStringLiteral("Chybn\u00fd vstup !"));
  EXPECT_EQ(pole_->EditText(), "4");
  QApplication::processEvents();
  EXPECT_TRUE(w_->hasFocus());
}

TEST_F(Kalkulacka, AnEmptyTextClearsTheFieldOrWritesZero) {
  pole_->NastavEditText("4");
  Napis(QString());
  Opust();
  EXPECT_TRUE(pole_->JeNull());
  w_->SetNullEnabled(false);
  Napis(QString());
  Opust();
  EXPECT_EQ(w_->currentText(), QStringLiteral("0"));
  EXPECT_EQ(pole_->EditText(), "0");
}

TEST_F(Kalkulacka, DeleteEditsTheTextAndTheFieldWaitsForLeaving) {
  pole_->NastavEditText("123");
  Fokus(w_);
  EXPECT_EQ(w_->currentText(), QStringLiteral("123"));
  w_->lineEdit()->setCursorPosition(0);
  QTest::keyClick(w_, Qt::Key_Delete);
  EXPECT_EQ(w_->currentText(), QStringLiteral("23"));
  EXPECT_EQ(pole_->EditText(), "123");
  Opust();
  EXPECT_EQ(pole_->EditText(), "23");
}

TEST_F(Kalkulacka, CtrlEnterComputesInPlaceAndKeepsTenExpressions) {
  QStringList historie;
  for (int i = 0; i < 10; ++i) historie << QString::number(i);
  w_->HistoryCalc = &historie;
  w_->Rounding = TRounded::rCloFloat2;
  Napis(QStringLiteral("2/3"));
  EXPECT_EQ(w_->count(), 10);
  QTest::keyClick(w_, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(w_->currentText(), QStringLiteral("0,67"));
  ASSERT_EQ(historie.size(), 10);
  EXPECT_EQ(historie.front(), QStringLiteral("2/3"));
  EXPECT_EQ(historie.back(), QStringLiteral("8"));
  EXPECT_EQ(w_->itemText(0), QStringLiteral("2/3"));
  EXPECT_EQ(w_->count(), 10);
  EXPECT_TRUE(pole_->JeNull());  // written only on leaving
  // choosing from the list shows the field's value again
  pole_->NastavEditText("5");
  w_->setCurrentIndex(0);
  emit w_->activated(0);
  EXPECT_EQ(w_->currentText(), QStringLiteral("5"));
}

TEST_F(Okno, CheckBoxAndRadioGroupWriteTheirFieldUnlessReadOnly) {
  TPlgPole& aktivni = zaznam_.PridejPole("Aktivni", TTypPole::Logicke);
  TPlgPole& format = zaznam_.PridejPole("Format", TTypPole::Cele);
  auto* c = Pridej<TDBCheckBoxHe>(QStringLiteral("Aktivn\u00ed"));
  c->SetField(&aktivni);
  auto* r = Pridej<TDBRadioGroupHe>(QStringLiteral("Form\u00e1t"));
  r->SetItems({QStringLiteral("Fiktivn\u00ed"), QStringLiteral("B\u011b\u017en\u00fd")}, {"0", "8"});
  r->SetField(&format);
  Ukaz();
  c->click();
  EXPECT_TRUE(aktivni.Hodnota().asBool());
  c->SetReadOnly(true);
  c->click();
  EXPECT_TRUE(c->isChecked());
  EXPECT_TRUE(aktivni.Hodnota().asBool());

  auto tlacitka = r->findChildren<QRadioButton*>();
  ASSERT_EQ(tlacitka.size(), 2);
  tlacitka[1]->click();
  EXPECT_EQ(format.EditText(), "8");
  format.NastavEditText("0");
  EXPECT_EQ(r->ItemIndex(), 0);
  format.NastavReadOnly(true);
  tlacitka[1]->click();
  EXPECT_EQ(format.EditText(), "0");
  EXPECT_EQ(r->ItemIndex(), 0);
}

TEST_F(Okno, CheckAutoSizeFollowsTheFont) {
  auto* w = Pridej<TComboEditHE>();
  const int vyska = w->height();
  QFont f = w->font();
  f.setPointSizeF(f.pointSizeF() * 2);
  w->setFont(f);
  w->CheckAutoSize();
  EXPECT_GT(w->height(), vyska);
  EXPECT_EQ(w->height(), w->sizeHint().height());
}

}  // namespace
