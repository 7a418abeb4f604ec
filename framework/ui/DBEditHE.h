// Vodovi-styled edit controls on Qt widgets: the host's look (tinted focus,
// parent colour when read-only), its keys (Delete to NULL, Ctrl+Enter for the
// button, Ctrl+D for today) and number normalisation. The data-aware ones bind
// to a field of a record (framework/plgZaznam.h); the field must outlive them.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/DBEditHEPravidla.h"
#include "framework/plgZaznam.h"

class QRadioButton;
class QButtonGroup;

// How a control reports an error the user made (a wrong expression): by
// default a warning box after the current event; tests put their own here.
using TplgHlaseniChyby = std::function<void(QWidget* ovladac, const QString& zprava)>;
void plgNastavHlaseniChyby(TplgHlaseniChyby h);
void plgHlasChybu(QWidget* ovladac, const QString& zprava);

// The user's number format (decimal separator of the default locale).
TFormatCisla plgFormatCisla();

// A control's link to one field: tells the control when the value changes.
class TDatovySpoj {
 public:
  explicit TDatovySpoj(std::function<void()> zmena) : zmena_(std::move(zmena)) {}
  ~TDatovySpoj() { Odpoj(); }
  TDatovySpoj(const TDatovySpoj&) = delete;
  TDatovySpoj& operator=(const TDatovySpoj&) = delete;

  void Pripoj(TPlgPole* pole);
  void Odpoj();
  TPlgPole* Pole() const { return pole_; }
  bool LzeMenit() const { return pole_ && pole_->LzeMenit(); }

 private:
  std::function<void()> zmena_;
  TPlgPole* pole_ = nullptr;
  int id_ = 0;
};

// The colour rule: disabled or read-only controls take the parent's colour,
// the focused editable one the tooltip background, others the window colour.
void plgPouzijBarvu(QWidget* ovladac, bool readOnly);

// Hint of a control: CR-separated lines, shown as its tooltip.
void plgNastavHint(QWidget* ovladac, const std::string& hint);
std::string plgHint(const QWidget* ovladac);

// Keeps the height of an auto-sized control at its size hint; CheckAutoSize
// computes it anew after a change of font or scaling.
void plgCheckAutoSize(QWidget* ovladac, bool autoSize);

// An edit with an ellipsis button.
class TComboEditHE : public QLineEdit {
  Q_OBJECT
 public:
  explicit TComboEditHE(QWidget* parent = nullptr);

  bool AutoHint() const { return autoHint_; }
  void SetAutoHint(bool a);
  QString DefaultHint() const { return defaultHint_; }
  void SetDefaultHint(const QString& h);
  bool AlwaysEnable() const { return alwaysEnable_; }
  void SetAlwaysEnable(bool a) { alwaysEnable_ = a; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool a);
  void CheckAutoSize() { plgCheckAutoSize(this, autoSize_); }
  QKeySequence ClickKey() const { return clickKey_; }
  QAction* Tlacitko() const { return tlacitko_; }
  int SirkaTlacitka() const;
  bool FBylClickKey = false;

 signals:
  // The button was pressed (by mouse or by the click key).
  void ButtonClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ObnovAutoHint();
  bool autoHint_ = true;
  bool alwaysEnable_ = false;
  bool autoSize_ = true;
  QString defaultHint_;
  QKeySequence clickKey_{Qt::CTRL | Qt::Key_Return};
  QAction* tlacitko_;
};

class TMemoHe : public QPlainTextEdit {
 public:
  explicit TMemoHe(QWidget* parent = nullptr);
};

// An edit for numbers; on leaving a changed text is normalised.
class TRxCalcEditHe : public QLineEdit {
 public:
  explicit TRxCalcEditHe(QWidget* parent = nullptr);
  QString DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& f) { displayFormat_ = f; }
  void SetAutoSize(bool a);
  void CheckAutoSize() { plgCheckAutoSize(this, autoSize_); }
  QString FOldValue;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QString displayFormat_;
  bool autoSize_ = true;
};

// An edit for dates (d.M.yyyy) with a calendar button; Ctrl+D gives today.
class TDateEditHE : public QLineEdit {
  Q_OBJECT
 public:
  explicit TDateEditHE(QWidget* parent = nullptr);
  QDate Date() const;
  void SetDate(const QDate& d);
  QKeySequence ShortCutToday{Qt::CTRL | Qt::Key_D};
  bool CheckOnExit = true;
  void SetAutoSize(bool a);
  void CheckAutoSize() { plgCheckAutoSize(this, autoSize_); }
  // Today as the control sees it (tests pin it).
  std::function<QDate()> Dnes = [] { return QDate::currentDate(); };

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // The calendar shown as a dialog with an empty title.
  void UkazKalendar();
  // The exit check: a text that is no date is reported and keeps the focus.
  bool KontrolaPriOdchodu();

 private:
  bool autoSize_ = true;
};

// Reads a date as the date edits write it (d.M.yyyy, also with a two-digit year).
std::optional<QDate> plgCtiDatum(const QString& text);
QString plgTextDatumu(const QDate& d);

class TDBEditHE : public QLineEdit {
 public:
  explicit TDBEditHE(QWidget* parent = nullptr);
  void SetField(TPlgPole* pole);
  TPlgPole* Field() const { return spoj_.Pole(); }
  TTypeChar TypeChar = TTypeChar::tcAll;

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ZobrazPole();
  void ZapisPole();
  TDatovySpoj spoj_;
};

class TDBMemoHE : public QPlainTextEdit {
 public:
  explicit TDBMemoHE(QWidget* parent = nullptr);
  void SetField(TPlgPole* pole);
  TPlgPole* Field() const { return spoj_.Pole(); }
  int MaxXChars = 0;
  int MaxYChars = 0;
  bool DoubleClickLargeMemo = true;

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ZobrazPole();
  TDatovySpoj spoj_;
};

class TDBCheckBoxHe : public QCheckBox {
 public:
  explicit TDBCheckBoxHe(const QString& text = {}, QWidget* parent = nullptr);
  void SetField(TPlgPole* pole);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r) { readOnly_ = r; }

 protected:
  void nextCheckState() override;

 private:
  void ZobrazPole();
  bool readOnly_ = false;
  TDatovySpoj spoj_;
};

class TDBRadioGroupHe : public QGroupBox {
 public:
  explicit TDBRadioGroupHe(const QString& title = {}, QWidget* parent = nullptr);
  // Captions and the field values they stand for.
  void SetItems(const QStringList& popisy, const std::vector<std::string>& hodnoty);
  void SetField(TPlgPole* pole);
  int ItemIndex() const;
  bool AutoFill = true;

 private:
  void ZobrazPole();
  QButtonGroup* skupina_;
  std::vector<std::string> hodnoty_;
  TDatovySpoj spoj_;
};

// An editable combo box over a field; Delete clears the field to NULL.
class TDBComboBoxHe : public QComboBox {
 public:
  explicit TDBComboBoxHe(QWidget* parent = nullptr);
  void SetField(TPlgPole* pole);
  TPlgPole* Field() const { return spoj_.Pole(); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  bool NullEnabled() const { return nullEnabled_; }
  void SetNullEnabled(bool n);
  QString DeleteHint() const { return deleteHint_; }
  void SetDeleteHint(const QString& h);
  bool AutoFill = true;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  virtual void Zmena();
  virtual void ZobrazPole();
  TDatovySpoj spoj_;
  bool readOnly_ = false;

 private:
  bool nullEnabled_ = true;
  QString deleteHint_;
};

// A combo box that computes: an arithmetic expression is evaluated exactly and
// written per its rounding rule; Ctrl+Enter computes in place and keeps history.
class TDBComboBoxHeCalc : public TDBComboBoxHe {
 public:
  explicit TDBComboBoxHeCalc(QWidget* parent = nullptr);
  TRounded Rounding = TRounded::rNone;
  // Shared history of expressions (set by the form), newest first; may be null.
  QStringList* HistoryCalc = nullptr;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void Zmena() override {}
  void ZobrazPole() override;

 private:
  void Vybrano();
};

// A combo box choosing a key from a list; the field holds the key.
class TDBLookUpComboHE : public QComboBox {
 public:
  explicit TDBLookUpComboHE(QWidget* parent = nullptr);
  // The list: keys and the texts shown for them.
  void SetList(const std::vector<std::pair<std::string, QString>>& polozky);
  void SetField(TPlgPole* pole);
  TPlgPole* Field() const { return spoj_.Pole(); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool r);
  bool NullEnabled() const { return nullEnabled_; }
  void SetNullEnabled(bool n);
  QString DeleteHint() const { return deleteHint_; }
  void SetDeleteHint(const QString& h);
  bool DisplayEmptyEnabled() const { return displayEmptyEnabled_; }
  void SetDisplayEmptyEnabled(bool e);
  // The text shown while the field has no value (in force only while enabled).
  QString DisplayEmpty() const { return displayEmptyEnabled_ ? displayEmpty_ : QString(); }
  void SetDisplayEmpty(const QString& t);
  void SetAutoSize(bool a);
  void CheckAutoSize() { plgCheckAutoSize(this, autoSize_); }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ZobrazPole();
  void Zmena();
  std::vector<std::string> klice_;
  TDatovySpoj spoj_;
  bool readOnly_ = false;
  bool nullEnabled_ = true;
  bool displayEmptyEnabled_ = true;
  bool autoSize_ = true;
  bool zobrazuji_ = false;
  QString deleteHint_;
  QString displayEmpty_;
};

class TRxDBCalcEditHe : public QLineEdit {
 public:
  explicit TRxDBCalcEditHe(QWidget* parent = nullptr);
  void SetField(TPlgPole* pole);
  TPlgPole* Field() const { return spoj_.Pole(); }
  bool EmptyIfNull = false;
  void SetAutoSize(bool a);
  void CheckAutoSize() { plgCheckAutoSize(this, autoSize_); }
  QString FOldValue;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void ZobrazPole();
  TDatovySpoj spoj_;
  bool autoSize_ = true;
};

class TRxDBComboEditHE : public QLineEdit {
  Q_OBJECT
 public:
  explicit TRxDBComboEditHE(QWidget* parent = nullptr);
  void SetField(TPlgPole* pole);
  TPlgPole* Field() const { return spoj_.Pole(); }
  bool DeleteEnabled = true;
  bool NullIfEmpty = true;
  TTypeChar TypeChar = TTypeChar::tcAll;
  // Whether the user may type into the box, or only use the button.
  bool DirectInput = true;
  bool AlwaysEnable = false;
  QString DefaultHint;
  QKeySequence ClickKey{Qt::CTRL | Qt::Key_Return};
  bool FBylClickKey = false;
  void SetAutoSize(bool a);
  void CheckAutoSize() { plgCheckAutoSize(this, autoSize_); }
  int SirkaTlacitka() const;

 signals:
  void ButtonClick();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void ZobrazPole();
  void ObnovHint();
  TDatovySpoj spoj_;
  QAction* tlacitko_;
  bool autoSize_ = true;
};

class TDBDateEditHE : public TDateEditHE {
 public:
  explicit TDBDateEditHE(QWidget* parent = nullptr);
  void SetField(TPlgPole* pole);
  TPlgPole* Field() const { return spoj_.Pole(); }
  bool FillMonthYear = false;
  int FDoplnMesic = 0;
  int FDoplnRok = 0;

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ZobrazPole();
  TDatovySpoj spoj_;
};

// Completes a typed day with a month and year: "5" or "5." with month 3 and
// year 2025 gives 5.3.2025; a typed month (number or Czech name) is kept and
// the year defaults to `rokDnes`. nullopt when the parts make no date.
std::optional<QDate> plgDoplnDatum(const QString& text, int mesic, int rok, int rokDnes);
