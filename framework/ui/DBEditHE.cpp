// Vodovi-styled edit controls: each widget adds only the host's behaviour to
// its Qt base; the rules themselves live in framework/DBEditHEPravidla.
#include "framework/ui/DBEditHE.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "host/PlgError.h"

namespace {

// Builds edit, memo, check, radio, combo, number and date controls, many of them bound to a field
// whose value they show and write back. A bound control gives its ZobrazPole to a TDatovySpoj,
// which runs it on attaching a field and registers it as the field's listener. The edits and memos
// write when the focus leaves, once JeOdchod has told a departure from a pop-up or a switch of
// windows; check boxes, radio groups and the plain combos write as the user changes them. Refused
// values are reported through plgHlasChybu, and several controls then ask for the focus back by
// VratFokus. Colour, hint and height come from helpers shared by the controls.
TplgHlaseniChyby& HlaseniChyby() {
  static TplgHlaseniChyby h;
  return h;
}

std::string U8(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The button of an edit: a small picture with a symbol on it.
QIcon IkonaTlacitka(const QString& symbol) {
  QPixmap p(16, 16);
  // A new pixmap holds undefined pixels, so it is cleared before the symbol is drawn.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QApplication::palette().color(QPalette::ButtonText));
  g.drawText(p.rect(), Qt::AlignCenter, symbol);
  return QIcon(p);
}

// Gives the width of the first button that counts as visible inside the edit, or 0 without one.
// Visibility is asked relative to the edit, so the answer holds even before the window is shown.
int SirkaTlacitkaEditu(const QLineEdit* edit) {
  for (const QToolButton* b : edit->findChildren<QToolButton*>())
    if (b->isVisibleTo(edit)) return b->width();
  return 0;
}

// Compares the first key combination of the shortcut. The keypad's Enter counts as Return and the
// keypad flag is dropped, so Ctrl with either Enter key matches Ctrl+Return. An empty shortcut
// matches no key.
bool JeKlavesa(const QKeyEvent* e, const QKeySequence& zkratka) {
  if (zkratka.isEmpty()) return false;
  int klavesa = e->key() == Qt::Key_Enter ? Qt::Key_Return : e->key();
  const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
  return QKeyCombination(mod, static_cast<Qt::Key>(klavesa)) == zkratka[0];
}

// Delete or the numeric keypad's decimal key: the keys that clear to NULL.
bool JeMazaciKlavesa(const QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete) return true;
  // Without the keypad flag a period or comma is an ordinary typed character.
  return (e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma);
}

// The character a key event types, or 0 for none.
char32_t PsanyZnak(const QKeyEvent* e) {
  const QString t = e->text();
  if (t.isEmpty()) return 0;
  // Conversion to UCS-4 joins surrogate pairs, so a character outside the basic plane is tested as
  // a whole. Of a longer text the first character counts.
  const auto u = t.toUcs4();
  return u.isEmpty() ? 0 : static_cast<char32_t>(u.front());
}

// Edit texts of fields carry "." as the decimal separator; the user's the local one.
std::string ZLokalnihoCisla(const QString& text) {
  const TFormatCisla f = plgFormatCisla();
  QString s = text;
  // Besides the plain space, the no-break space (0xA0) and the narrow no-break space (0x202F) go,
  // as locales use them between thousands. With a decimal comma "1 234,5" becomes "1234.5".
  s.remove(' ').remove(QChar(0xA0)).remove(QChar(0x202F));
  if (f.DesetinnyOddelovac != ".") s.replace(Q(f.DesetinnyOddelovac), ".");
  return U8(s);
}

QString DoLokalnihoCisla(const TPlgPole& pole) {
  // NULL gives an empty text, which keeps it apart from a stored zero.
  if (pole.JeNull()) return {};
  return Q(NejkratsiText(pole.Hodnota().asDecimal(), plgFormatCisla()));
}

// Reads a field's edit text back; a wrong value is reported and refused.
bool ZapisDoPole(QWidget* ovladac, TPlgPole& pole, const std::string& text) {
  // The result tells the caller whether it may drop its modified mark. Exceptions other than
  // EPlgError pass through to the caller.
  try {
    pole.NastavEditText(text);
    return true;
  } catch (const EPlgError& e) {
    plgHlasChybu(ovladac, QString::fromUtf8(e.what()));
    return false;
  }
}

// A control that reports an error keeps the focus.
void VratFokus(QWidget* w) {
  // Callers are often in the middle of a focus change, so the return waits for the event loop. By
  // then the control may be deleted, hidden or disabled, which the guarded pointer and the tests
  // cover.
  QPointer<QWidget> p(w);
  QTimer::singleShot(0, w, [p] {
    if (p && p->isEnabled() && p->isVisible()) p->setFocus();
  });
}

// The dynamic property that keeps the hint as it was given. The tool tip has its line ends
// changed, so plgHint reads from here.
const char* kHint = "plgHint";

// Whether losing the focus is leaving the control: not when only the window
// loses activation or a pop-up (the control's own list) opens, and not while
// the window goes away.
bool JeOdchod(const QFocusEvent* e, const QWidget* w) {
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return false;
  // A control whose tab page was switched away is left too (its window is still shown):
  // what was typed into it must reach its field.
  return w->isVisible() || w->window()->isVisible();
}

void PridejDeleteHint(QWidget* w, const QString& novy, const QString& stary) {
  plgNastavHint(w, PridejRadekHintu(plgHint(w), U8(novy), U8(stary)));
}

// A control that may be cleared to NULL says so by a line of its hint.
void ZmenNullEnabled(QWidget* w, bool& nullEnabled, bool n, const QString& deleteHint) {
  // Without this test a repeated call with true would ask for the hint line a second time.
  if (n == nullEnabled) return;
  nullEnabled = n;
  if (n)
    PridejDeleteHint(w, deleteHint, deleteHint);
  else
    plgNastavHint(w, OdeberRadekHintu(plgHint(w), U8(deleteHint)));
}

void ZmenDeleteHint(QWidget* w, bool nullEnabled, QString& deleteHint, const QString& h) {
  if (h == deleteHint) return;
  // While clearing is off the new text is just stored, and ZmenNullEnabled uses it later. The old
  // text is needed here to find its line, so deleteHint is overwritten afterwards.
  if (nullEnabled) PridejDeleteHint(w, h, deleteHint);
  deleteHint = h;
}

// Keeps a control's background in step with its focus, enabled and read-only
// state; the control owns it and needs no event handlers of its own for it.
class TBarvaPodleStavu : public QObject {
 public:
  // Runs from a control's constructor, so the class recorded is the one under construction at that
  // moment and not one derived from it. The read-only state is asked through a function because
  // the combo boxes keep it in a flag of their own.
  TBarvaPodleStavu(QWidget* ovladac, std::function<bool()> jenCteni)
      : QObject(ovladac), ovladac_(ovladac), trida_(ovladac->metaObject()), jenCteni_(std::move(jenCteni)) {
    ovladac->installEventFilter(this);
    plgPouzijBarvu(ovladac_, jenCteni_());
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // A control being destroyed (down to a plain widget) still loses its
    // focus; its own state is gone by then.
    if (!ovladac_->metaObject()->inherits(trida_)) return false;
    switch (e->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::EnabledChange:
      case QEvent::ReadOnlyChange: plgPouzijBarvu(ovladac_, jenCteni_()); break;
      default: break;
    }
    // The filter just watches: false lets the event go on to the control.
    return false;
  }

 private:
  QWidget* ovladac_;
  const QMetaObject* trida_;  // the control's class when it was made
  std::function<bool()> jenCteni_;
};

// For controls whose Qt base has isReadOnly(); QComboBox has none, so the combo boxes create the
// filter with their own flag.
template <class Edit>
void BarvaPodleStavu(Edit* edit) {
  new TBarvaPodleStavu(edit, [edit] { return edit->isReadOnly(); });
}

}  // namespace

// An empty function brings the message box back, since plgHlasChybu tests the handler before
// calling it.
void plgNastavHlaseniChyby(TplgHlaseniChyby h) { HlaseniChyby() = std::move(h); }

void plgHlasChybu(QWidget* ovladac, const QString& zprava) {
  // A handler is called at once, still inside the event that found the error.
  if (HlaseniChyby()) {
    HlaseniChyby()(ovladac, zprava);
    return;
  }
  QPointer<QWidget> p(ovladac);
  // The box runs an event loop of its own, so it is opened later and not from within a focus or
  // key handler. If the control is gone by then, the box has no parent.
  QTimer::singleShot(0, [p, zprava] { QMessageBox::warning(p ? p->window() : nullptr, QString(), zprava); });
}

TFormatCisla plgFormatCisla() {
  // The default locale is read at each call, so a changed locale applies from the next conversion
  // on.
  const QLocale l;
  return TFormatCisla{U8(l.decimalPoint()), U8(l.groupSeparator())};
}

void TDatovySpoj::Pripoj(TPlgPole* pole) {
  // The old listener must go first, because id_ is about to be overwritten and could not be
  // removed later. zmena_ runs for a null field as well, which lets the control empty itself.
  Odpoj();
  pole_ = pole;
  if (pole_) id_ = pole_->PridejPosluchace(zmena_);
  zmena_();
}

// May be called repeatedly. It does not run zmena_, so the control goes on showing the last value
// until the next Pripoj.
void TDatovySpoj::Odpoj() {
  if (pole_) pole_->OdeberPosluchace(id_);
  pole_ = nullptr;
}

void plgPouzijBarvu(QWidget* ovladac, bool readOnly) {
  // Colours are taken from the application's palette for this kind of widget and not from the
  // control's own, whose Base colour earlier calls have replaced.
  const QPalette aplikace = QApplication::palette(ovladac);
  QColor barva;
  switch (BarvaOvladace(ovladac->isEnabled(), readOnly, ovladac->hasFocus())) {
    // The control blends into its parent; without a parent the application's window colour serves.
    case TBarvaOvladace::Rodic:
      barva = ovladac->parentWidget() ? ovladac->parentWidget()->palette().color(QPalette::Window)
                                      : aplikace.color(QPalette::Window);
      break;
    case TBarvaOvladace::InfoBk: barva = aplikace.color(QPalette::ToolTipBase); break;
    case TBarvaOvladace::Okno: barva = aplikace.color(QPalette::Base); break;
  }
  QPalette p = ovladac->palette();
  // Setting a palette causes an event and a repaint, so an unchanged colour ends here. The
  // attribute test still lets the first call through, after which the control has a palette of its
  // own.
  if (p.color(QPalette::Base) == barva && ovladac->testAttribute(Qt::WA_SetPalette)) return;
  p.setColor(QPalette::Base, barva);
  ovladac->setPalette(p);
}

void plgNastavHint(QWidget* ovladac, const std::string& hint) {
  ovladac->setProperty(kHint, Q(hint));
  QString zobrazeny = Q(hint);
  // The pair CR LF is replaced first, or it would give two line breaks instead of one.
  zobrazeny.replace("\r\n", "\n").replace('\r', '\n');
  ovladac->setToolTip(zobrazeny);
}

std::string plgHint(const QWidget* ovladac) { return U8(ovladac->property(kHint).toString()); }

void plgCheckAutoSize(QWidget* ovladac, bool autoSize) {
  if (!autoSize) return;
  // An earlier call has fixed the height, so both limits are opened before the new one is set.
  ovladac->setMinimumHeight(0);
  ovladac->setMaximumHeight(QWIDGETSIZE_MAX);
  ovladac->setFixedHeight(ovladac->sizeHint().height());
}

// ---- TComboEditHE

TComboEditHE::TComboEditHE(QWidget* parent) : QLineEdit(parent) {
  tlacitko_ = addAction(IkonaTlacitka(QStringLiteral("\u2026")), QLineEdit::TrailingPosition);
  connect(tlacitko_, &QAction::triggered, this, [this] {
    // The same condition stands in keyPressEvent and changeEvent. Keep them alike, or the button
    // and the click key would behave differently.
    if (!isReadOnly() || alwaysEnable_) emit ButtonClick();
  });
  connect(this, &QLineEdit::textChanged, this, [this] { ObnovAutoHint(); });
  BarvaPodleStavu(this);
  CheckAutoSize();
}

void TComboEditHE::SetAutoHint(bool a) {
  autoHint_ = a;
  // Switching the automatic hint off leaves the last computed hint in place, because ObnovAutoHint
  // then returns at once.
  ObnovAutoHint();
}

void TComboEditHE::SetDefaultHint(const QString& h) {
  defaultHint_ = h;
  // With the automatic hint on, the default text is one input of the rule; with it off, it is the
  // hint itself.
  if (autoHint_)
    ObnovAutoHint();
  else
    plgNastavHint(this, U8(h));
}

void TComboEditHE::SetAutoSize(bool a) {
  autoSize_ = a;
  CheckAutoSize();
}

int TComboEditHE::SirkaTlacitka() const { return SirkaTlacitkaEditu(this); }

void TComboEditHE::ObnovAutoHint() {
  if (!autoHint_) return;
  // The rule gets the text's width in pixels along with the widths of the control and the button,
  // so it has to run after a resize too and not just after a change of text.
  const QString t = text();
  plgNastavHint(this, ::AutoHint(U8(t), fontMetrics().horizontalAdvance(t), width(), SirkaTlacitka(), U8(defaultHint_)));
}

void TComboEditHE::keyPressEvent(QKeyEvent* e) {
  if (JeKlavesa(e, clickKey_)) {
    // The click key runs the button and its Enter never reaches the text.
    FBylClickKey = true;
    if (!isReadOnly() || alwaysEnable_) emit ButtonClick();
    // Directly connected slots of ButtonClick run inside the emit, so while the flag is up they
    // can tell the key from a mouse click.
    FBylClickKey = false;
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void TComboEditHE::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ReadOnlyChange) {
    tlacitko_->setEnabled(!isReadOnly() || alwaysEnable_);
  } else if (e->type() == QEvent::FontChange) {
    // A new font changes the size hint, while the fixed height would stay as it was.
    CheckAutoSize();
  }
}

void TComboEditHE::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  ObnovAutoHint();
}

// ---- TMemoHe

TMemoHe::TMemoHe(QWidget* parent) : QPlainTextEdit(parent) { BarvaPodleStavu(this); }

// ---- TRxCalcEditHe

TRxCalcEditHe::TRxCalcEditHe(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight);
  BarvaPodleStavu(this);
  CheckAutoSize();
}

void TRxCalcEditHe::SetAutoSize(bool a) {
  autoSize_ = a;
  CheckAutoSize();
}

void TRxCalcEditHe::focusInEvent(QFocusEvent* e) {
  // Remembers the text on entry, so that focusOutEvent leaves a number alone when the user merely
  // passes through.
  FOldValue = text();
  QLineEdit::focusInEvent(e);
}

void TRxCalcEditHe::focusOutEvent(QFocusEvent* e) {
  if (JeOdchod(e, this) && isEnabled() && text() != FOldValue) {
    // Without a result from the rule the text stays as typed.
    if (auto n = NormalizujCisloKalkulacky(U8(text()), U8(displayFormat_), plgFormatCisla())) setText(Q(*n));
  }
  QLineEdit::focusOutEvent(e);
}

// ---- TDateEditHE

std::optional<QDate> plgCtiDatum(const QString& text) {
  // Day and month take one or two digits and the year two or four; blanks may follow the dots. A
  // year of three digits does not match.
  static const QRegularExpression vzor(QStringLiteral(R"(^\s*(\d{1,2})\.\s*(\d{1,2})\.\s*(\d{4}|\d{2})\s*$)"));
  const auto m = vzor.match(text);
  if (!m.hasMatch()) return std::nullopt;
  int rok = m.captured(3).toInt();
  // Two-digit years split at 50: "1.2.49" is 2049 and "1.2.50" is 1950.
  if (m.captured(3).size() == 2) rok += rok < 50 ? 2000 : 1900;
  const QDate d(rok, m.captured(2).toInt(), m.captured(1).toInt());
  // The pattern lets "31.2.2024" through; the calendar test here refuses it.
  if (!d.isValid()) return std::nullopt;
  return d;
}

// Writes no leading zeros, as in 5.3.2024, a form that plgCtiDatum reads back. An invalid date
// gives an empty text, so SetDate with one clears the edit.
QString plgTextDatumu(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("d.M.yyyy")) : QString(); }

TDateEditHE::TDateEditHE(QWidget* parent) : QLineEdit(parent) {
  QAction* kalendar = addAction(IkonaTlacitka(QStringLiteral("\u25A6")), QLineEdit::TrailingPosition);
  connect(kalendar, &QAction::triggered, this, [this] { UkazKalendar(); });
  BarvaPodleStavu(this);
  CheckAutoSize();
}

// An empty text and an unreadable one both give an invalid date; a caller that must tell them
// apart has to look at the text, as KontrolaPriOdchodu does.
QDate TDateEditHE::Date() const { return plgCtiDatum(text()).value_or(QDate()); }

void TDateEditHE::SetDate(const QDate& d) { setText(plgTextDatumu(d)); }

void TDateEditHE::SetAutoSize(bool a) {
  autoSize_ = a;
  CheckAutoSize();
}

void TDateEditHE::UkazKalendar() {
  if (isReadOnly()) return;
  QDialog dialog(this);
  dialog.setWindowTitle(QString());
  auto* kalendar = new QCalendarWidget(&dialog);
  auto* rozlozeni = new QVBoxLayout(&dialog);
  rozlozeni->addWidget(kalendar);
  const QDate d = Date();
  // An empty or unreadable text opens the calendar on today.
  kalendar->setSelectedDate(d.isValid() ? d : Dnes());
  // Enter or a double click on a day accepts the dialog. Closing it in another way leaves the text
  // as it was.
  connect(kalendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
  if (dialog.exec() == QDialog::Accepted) {
    SetDate(kalendar->selectedDate());
    // setText resets the modified flag, so a picked date is marked by hand; TDBDateEditHE writes
    // its field just for a modified text.
    setModified(true);
  }
}

bool TDateEditHE::KontrolaPriOdchodu() {
  // Passes when checking is off, when the text is blank or when it reads as a date. On false the
  // error is already reported, and TDBDateEditHE then leaves its field alone.
  if (!CheckOnExit || text().trimmed().isEmpty() || plgCtiDatum(text())) return true;
  // The return of the focus is queued ahead of the message.
  VratFokus(this);
  plgHlasChybu(this, QStringLiteral("'%1' nen\u00ed platn\u00e9 datum").arg(text()));
  return false;
}

void TDateEditHE::focusOutEvent(QFocusEvent* e) {
  if (JeOdchod(e, this)) KontrolaPriOdchodu();
  QLineEdit::focusOutEvent(e);
}

void TDateEditHE::keyPressEvent(QKeyEvent* e) {
  if (JeKlavesa(e, ShortCutToday)) {
    if (!isReadOnly()) {
      SetDate(Dnes());
      setModified(true);
    }
    // The key is consumed even in a read-only edit, where it changes nothing.
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

// ---- TDBEditHE

TDBEditHE::TDBEditHE(QWidget* parent) : QLineEdit(parent), spoj_([this] { ZobrazPole(); }) {
  BarvaPodleStavu(this);
}

void TDBEditHE::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

void TDBEditHE::ZobrazPole() {
  const QString t = Field() ? Q(Field()->EditText()) : QString();
  // Setting a text moves the cursor to the end and drops the undo history, so an equal text is not
  // set again.
  if (t != text()) setText(t);
  // The text now matches the field, so nothing waits to be written.
  setModified(false);
}

void TDBEditHE::ZapisPole() {
  // An unmodified text is not written, so passing through leaves the field untouched. The use of
  // Field() below relies on LzeMenit() being false when no field is attached.
  if (!isModified() || !spoj_.LzeMenit() || isReadOnly()) return;
  if (ZapisDoPole(this, *Field(), U8(text())))
    setModified(false);
  else
    VratFokus(this);
}

void TDBEditHE::focusOutEvent(QFocusEvent* e) {
  if (JeOdchod(e, this)) ZapisPole();
  QLineEdit::focusOutEvent(e);
}

void TDBEditHE::keyPressEvent(QKeyEvent* e) {
  // Characters below 0x20, such as Backspace, skip the filter so that editing keys go on working.
  // A printable one must suit both TypeChar and the field.
  if (const char32_t z = PsanyZnak(e); z >= 0x20) {
    if (!PovolenyZnak(z, TypeChar) || (Field() && !Field()->JePlatnyZnak(z))) {
      QApplication::beep();
      e->accept();
      return;
    }
  }
  // Written before the base class sees the key, so slots of returnPressed find the field up to
  // date.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ZapisPole();
  QLineEdit::keyPressEvent(e);
}

// ---- TDBMemoHE

TDBMemoHE::TDBMemoHE(QWidget* parent) : QPlainTextEdit(parent), spoj_([this] { ZobrazPole(); }) {
  BarvaPodleStavu(this);
}

void TDBMemoHE::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

void TDBMemoHE::ZobrazPole() {
  const QString t = Field() ? Q(Field()->EditText()) : QString();
  if (t != toPlainText()) setPlainText(t);
  document()->setModified(false);
}

void TDBMemoHE::focusOutEvent(QFocusEvent* e) {
  if (JeOdchod(e, this) && document()->isModified() && spoj_.LzeMenit() && !isReadOnly()) {
    // A refused text stays marked as modified, so the next departure tries it again.
    if (ZapisDoPole(this, *Field(), U8(toPlainText()))) document()->setModified(false);
  }
  QPlainTextEdit::focusOutEvent(e);
}

void TDBMemoHE::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_A && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
    selectAll();
    e->accept();
    return;
  }
  char32_t z = PsanyZnak(e);
  // Both Enter keys reach the rule as one and the same character, whatever text the event carries.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) z = U'\r';
  // With neither limit above zero no key is checked. Otherwise the rule gets the number of text
  // blocks, the cursor's block counted from 0 and its length; a wrapped line still counts as one
  // block.
  if (z != 0 && (MaxXChars > 0 || MaxYChars > 0)) {
    const QTextCursor c = textCursor();
    if (KontrolaZnakuMemo(z, MaxXChars, MaxYChars, document()->blockCount(), c.blockNumber(),
                          static_cast<int>(c.block().text().size())) == TMemoZnak::SpolknoutSPipnutim) {
      QApplication::beep();
      e->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(e);
}

// ---- TDBCheckBoxHe

TDBCheckBoxHe::TDBCheckBoxHe(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), spoj_([this] { ZobrazPole(); }) {
  QPalette p = palette();
  p.setColor(QPalette::Window, QApplication::palette(this).color(QPalette::Button));
  setPalette(p);
}

void TDBCheckBoxHe::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

void TDBCheckBoxHe::ZobrazPole() {
  const TPlgPole* pole = spoj_.Pole();
  // setChecked does not pass through nextCheckState, so showing a value does not write it back.
  // NULL and a missing field both show as unchecked.
  setChecked(pole && !pole->JeNull() && pole->Hodnota().asBool());
}

void TDBCheckBoxHe::nextCheckState() {
  // Without a field this works as a plain check box. With a field that may not change, the click
  // is dropped before the mark moves.
  if (readOnly_ || (spoj_.Pole() && !spoj_.LzeMenit())) return;
  QCheckBox::nextCheckState();
  if (spoj_.Pole()) spoj_.Pole()->NastavHodnotu(Variant(isChecked()));
}

// ---- TDBRadioGroupHe

TDBRadioGroupHe::TDBRadioGroupHe(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), skupina_(new QButtonGroup(this)), spoj_([this] { ZobrazPole(); }) {
  new QVBoxLayout(this);
  connect(skupina_, &QButtonGroup::idClicked, this, [this](int id) {
    // The clicked button is already checked when the signal comes, so a click that may not be
    // stored is undone by showing the field's value again. The signal comes from user clicks and
    // not from setChecked, so ZobrazPole does not trigger a write.
    if (spoj_.LzeMenit() && id >= 0 && static_cast<size_t>(id) < hodnoty_.size())
      ZapisDoPole(this, *spoj_.Pole(), hodnoty_[static_cast<size_t>(id)]);
    else
      ZobrazPole();
  });
}

// popisy[i] is the caption and hodnoty[i] the stored text of the same choice. hodnoty must be at
// least as long as popisy, because ZobrazPole indexes it by the button's id.
void TDBRadioGroupHe::SetItems(const QStringList& popisy, const std::vector<std::string>& hodnoty) {
  // A deleted button leaves both the layout and the group by itself.
  for (QAbstractButton* b : skupina_->buttons()) delete b;
  hodnoty_ = hodnoty;
  for (int i = 0; i < popisy.size(); ++i) {
    auto* b = new QRadioButton(popisy[i], this);
    layout()->addWidget(b);
    // The explicit id is the index into hodnoty_; ids assigned by the group would be negative.
    skupina_->addButton(b, i);
  }
  ZobrazPole();
}

void TDBRadioGroupHe::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

int TDBRadioGroupHe::ItemIndex() const { return skupina_->checkedId(); }

void TDBRadioGroupHe::ZobrazPole() {
  const std::string hodnota = spoj_.Pole() ? spoj_.Pole()->EditText() : std::string();
  // An exclusive group does not let its checked button be unchecked, so it is opened while NULL or
  // an unknown value clears the buttons.
  skupina_->setExclusive(false);
  for (QAbstractButton* b : skupina_->buttons()) {
    const int id = skupina_->id(b);
    b->setChecked(spoj_.Pole() && !spoj_.Pole()->JeNull() && hodnoty_[static_cast<size_t>(id)] == hodnota);
  }
  skupina_->setExclusive(true);
}

// ---- TDBComboBoxHe

TDBComboBoxHe::TDBComboBoxHe(QWidget* parent) : QComboBox(parent), spoj_([this] { ZobrazPole(); }) {
  setEditable(true);
  // A completer would add text the user has not typed, and Zmena passes each changed text on to
  // the field.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  connect(this, &QComboBox::editTextChanged, this, [this] { Zmena(); });
  new TBarvaPodleStavu(this, [this] { return readOnly_; });
}

void TDBComboBoxHe::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

void TDBComboBoxHe::SetReadOnly(bool r) {
  readOnly_ = r;
  // QComboBox has no read-only state and gets no ReadOnlyChange event, so the line edit is set and
  // the colour renewed by hand.
  if (lineEdit()) lineEdit()->setReadOnly(r);
  plgPouzijBarvu(this, readOnly_);
}

void TDBComboBoxHe::SetNullEnabled(bool n) { ZmenNullEnabled(this, nullEnabled_, n, deleteHint_); }

void TDBComboBoxHe::SetDeleteHint(const QString& h) { ZmenDeleteHint(this, nullEnabled_, deleteHint_, h); }

void TDBComboBoxHe::ZobrazPole() {
  const QString t = spoj_.Pole() ? Q(spoj_.Pole()->EditText()) : QString();
  if (t != currentText()) {
    // Blocked, or editTextChanged would send the shown text back to the field through Zmena.
    const QSignalBlocker ticho(this);
    setEditText(t);
  }
}

void TDBComboBoxHe::Zmena() {
  if (!spoj_.LzeMenit() || readOnly_) return;
  try {
    spoj_.Pole()->NastavEditText(U8(currentText()));
  } catch (const EPlgError&) {
    // a half-typed number: the field keeps its value until the text reads
  }
}

void TDBComboBoxHe::keyPressEvent(QKeyEvent* e) {
  // Delete here acts on the whole field and not on one character. It is consumed even when
  // clearing is not allowed.
  if (JeMazaciKlavesa(e)) {
    if (nullEnabled_ && spoj_.LzeMenit() && !readOnly_) {
      spoj_.Pole()->Vymaz();
      Zmena();
    }
    e->accept();
    return;
  }
  if (const char32_t z = PsanyZnak(e); z >= 0x20 && spoj_.Pole() && !spoj_.Pole()->JePlatnyZnak(z)) {
    QApplication::beep();
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
}

// ---- TDBComboBoxHeCalc

TDBComboBoxHeCalc::TDBComboBoxHeCalc(QWidget* parent) : TDBComboBoxHe(parent) {
  SetNullEnabled(true);
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] { Vybrano(); });
}

void TDBComboBoxHeCalc::ZobrazPole() {
  // Shows the number with local separators, whereas the base class shows the field's edit text.
  // focusOutEvent converts it back before writing.
  const QString t = spoj_.Pole() ? DoLokalnihoCisla(*spoj_.Pole()) : QString();
  if (t != currentText()) {
    const QSignalBlocker ticho(this);
    setEditText(t);
  }
}

void TDBComboBoxHeCalc::focusInEvent(QFocusEvent* e) {
  if (HistoryCalc) {
    const QSignalBlocker ticho(this);
    // clear() empties the edit line together with the list, so the text is kept and put back. The
    // list is filled again at each entry, as the history is held by pointer and may have changed
    // meanwhile.
    const QString t = currentText();
    clear();
    addItems(*HistoryCalc);
    setEditText(t);
  }
  if (TPlgPole* pole = spoj_.Pole()) {
    const TFormatCisla f = plgFormatCisla();
    // A field with a set of permitted characters gets brackets, operators and the decimal
    // separator added, so that an expression can be typed, and loses the thousands separator. The
    // set is changed in the field itself and stays so after the control is left; adding just the
    // missing characters keeps it from growing at each entry.
    std::u32string znaky = pole->PlatneZnaky().value_or(U"");
    if (pole->PlatneZnaky()) {
      for (char32_t c : QString::fromStdString("()*+-/" + f.DesetinnyOddelovac).toStdU32String())
        if (znaky.find(c) == std::u32string::npos) znaky.push_back(c);
      for (char32_t c : Q(f.TisicovyOddelovac).toStdU32String()) std::erase(znaky, c);
      pole->NastavPlatneZnaky(znaky);
    }
    if (!pole->JeNull()) ZobrazPole();
  }
  TDBComboBoxHe::focusInEvent(e);
}

void TDBComboBoxHeCalc::keyPressEvent(QKeyEvent* e) {
  if (JeKlavesa(e, QKeySequence(Qt::CTRL | Qt::Key_Return))) {
    e->accept();  // computed on release
    return;
  }
  // Delete edits the text like any other key: the field is written on leaving.
  if (const char32_t z = PsanyZnak(e); z >= 0x20 && spoj_.Pole() && !spoj_.Pole()->JePlatnyZnak(z)) {
    QApplication::beep();
    e->accept();
    return;
  }
  // Goes past TDBComboBoxHe, whose handling of Delete would clear the field at once.
  QComboBox::keyPressEvent(e);
}

void TDBComboBoxHeCalc::keyReleaseEvent(QKeyEvent* e) {
  const QString text = currentText();
  // Without a field the control still computes; a field that may not change or a read-only control
  // stops it.
  if (!JeKlavesa(e, QKeySequence(Qt::CTRL | Qt::Key_Return)) || text.trimmed().isEmpty() ||
      (spoj_.Pole() && !spoj_.LzeMenit()) || readOnly_) {
    QComboBox::keyReleaseEvent(e);
    return;
  }
  e->accept();
  if (HistoryCalc && !HistoryCalc->contains(text)) {
    const QSignalBlocker ticho(this);
    HistoryCalc->prepend(text);
    insertItem(0, text);
    // The newest expression is first and ten are kept. With ten stored, the new one makes eleven
    // and the oldest leaves both the history and the list, which keeps their rows alike.
    if (HistoryCalc->size() > 10) {
      HistoryCalc->removeLast();
      removeItem(count() - 1);
    }
    // Changing the list can change the edit line, so the expression is put back.
    setEditText(text);
  }
  try {
    const TFormatCisla f = plgFormatCisla();
    // With signals blocked the result is just displayed; the field gets it when the control is
    // left. After an error the expression remains for correction.
    const QSignalBlocker ticho(this);
    setEditText(Q(ZapisPodleZaokrouhleni(VyhodnotVyraz(U8(text), f), Rounding, f)));
  } catch (const EPlgError& chyba) {
    plgHlasChybu(this, QString::fromUtf8(chyba.what()));
  }
}

void TDBComboBoxHeCalc::focusOutEvent(QFocusEvent* e) {
  TPlgPole* pole = spoj_.Pole();
  if (JeOdchod(e, this) && !readOnly_ && (!pole || pole->LzeMenit())) {
    const TFormatCisla f = plgFormatCisla();
    const QString text = currentText();
    // Ends in one of three ways: the computed number, "0" for a blank text where NULL is not
    // enabled, or no value, which clears the field.
    std::optional<QString> zapis;
    if (!text.trimmed().isEmpty()) {
      try {
        zapis = Q(ZapisPodleZaokrouhleni(VyhodnotVyraz(U8(text), f), Rounding, f));
      } catch (const EPlgError& chyba) {
        // A faulty expression returns before the write, so the field keeps its value and the text
        // stays for the user to correct.
        VratFokus(this);
        plgHlasChybu(this, QString::fromUtf8(chyba.what()));
        QComboBox::focusOutEvent(e);
        return;
      }
    } else if (!NullEnabled()) {
      zapis = QStringLiteral("0");
    }
    {
      // Blocked, or Zmena would send the text with local separators to the field before the
      // conversion below.
      const QSignalBlocker ticho(this);
      setEditText(zapis.value_or(QString()));
    }
    // A numeric field expects "." as the decimal separator, so its text goes through
    // ZLokalnihoCisla; other fields get the text as shown.
    if (pole) {
      if (!zapis)
        pole->Vymaz();
      else
        ZapisDoPole(this, *pole, pole->JeCiselne() ? ZLokalnihoCisla(*zapis) : U8(*zapis));
    }
  }
  TDBComboBoxHe::focusOutEvent(e);
}

void TDBComboBoxHeCalc::Vybrano() {
  // Choosing from the list shows the field's value again; the field itself
  // changes only when the control is left.
  ZobrazPole();
  if (lineEdit()) lineEdit()->selectAll();
}

// ---- TDBLookUpComboHE

TDBLookUpComboHE::TDBLookUpComboHE(QWidget* parent) : QComboBox(parent), spoj_([this] { ZobrazPole(); }) {
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
    // zobrazuji_ marks row changes made by the program. Without it SetList and ZobrazPole would
    // write to the field while they are showing it.
    if (!zobrazuji_) Zmena();
  });
  new TBarvaPodleStavu(this, [this] { return readOnly_; });
  CheckAutoSize();
}

void TDBLookUpComboHE::SetList(const std::vector<std::pair<std::string, QString>>& polozky) {
  // clear() and the first addItem move the current row while the keys are still incomplete, so
  // changes are ignored until the list is whole. klice_[i] belongs to row i; ZobrazPole then finds
  // the row by the field's key.
  zobrazuji_ = true;
  clear();
  klice_.clear();
  for (const auto& [klic, popis] : polozky) {
    klice_.push_back(klic);
    addItem(popis);
  }
  zobrazuji_ = false;
  ZobrazPole();
}

void TDBLookUpComboHE::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

void TDBLookUpComboHE::SetReadOnly(bool r) {
  readOnly_ = r;
  plgPouzijBarvu(this, readOnly_);
}

void TDBLookUpComboHE::SetNullEnabled(bool n) { ZmenNullEnabled(this, nullEnabled_, n, deleteHint_); }

void TDBLookUpComboHE::SetDeleteHint(const QString& h) { ZmenDeleteHint(this, nullEnabled_, deleteHint_, h); }

void TDBLookUpComboHE::SetDisplayEmptyEnabled(bool e) {
  displayEmptyEnabled_ = e;
  // Qt shows the placeholder while no row is current, which is how ZobrazPole presents NULL.
  setPlaceholderText(DisplayEmpty());
}

void TDBLookUpComboHE::SetDisplayEmpty(const QString& t) {
  displayEmpty_ = t;
  setPlaceholderText(DisplayEmpty());
}

void TDBLookUpComboHE::SetAutoSize(bool a) {
  autoSize_ = a;
  CheckAutoSize();
}

void TDBLookUpComboHE::ZobrazPole() {
  zobrazuji_ = true;
  // Stays -1 without a field, for NULL and for a key missing from the list. The loop runs to the
  // end, so of equal keys the last row is chosen.
  int index = -1;
  if (spoj_.Pole() && !spoj_.Pole()->JeNull()) {
    const std::string klic = spoj_.Pole()->EditText();
    for (size_t i = 0; i < klice_.size(); ++i)
      if (klice_[i] == klic) index = static_cast<int>(i);
  }
  setCurrentIndex(index);
  zobrazuji_ = false;
}

void TDBLookUpComboHE::Zmena() {
  TPlgPole* pole = spoj_.Pole();
  // The row has already moved when this runs, so a change that is not allowed is undone by showing
  // the field again.
  if (!pole || !spoj_.LzeMenit() || readOnly_) {
    ZobrazPole();
    return;
  }
  const int i = currentIndex();
  // No row, or a row captioned like the empty text, clears the field where NULL is enabled. Where
  // it is not, such a row is written by its key like the others, and having no row writes nothing.
  if ((i < 0 || currentText() == DisplayEmpty()) && nullEnabled_) {
    pole->Vymaz();
  } else if (i >= 0) {
    ZapisDoPole(this, *pole, klice_[static_cast<size_t>(i)]);
  }
}

void TDBLookUpComboHE::keyPressEvent(QKeyEvent* e) {
  if (JeMazaciKlavesa(e)) {
    if (nullEnabled_ && spoj_.LzeMenit() && !readOnly_) {
      spoj_.Pole()->Vymaz();
      Zmena();
    }
    e->accept();
    return;
  }
  const int k = e->key();
  if (k == Qt::Key_Escape) {
    e->accept();  // Escape keeps the value
    return;
  }
  // A read-only list lets just Tab and Shift+Tab through, so arrows and letters cannot move to
  // another row.
  if (readOnly_ && k != Qt::Key_Tab && k != Qt::Key_Backtab) {
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
}

// ---- TRxDBCalcEditHe

TRxDBCalcEditHe::TRxDBCalcEditHe(QWidget* parent) : QLineEdit(parent), spoj_([this] { ZobrazPole(); }) {
  setAlignment(Qt::AlignRight);
  BarvaPodleStavu(this);
  CheckAutoSize();
}

void TRxDBCalcEditHe::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

void TRxDBCalcEditHe::SetAutoSize(bool a) {
  autoSize_ = a;
  CheckAutoSize();
}

void TRxDBCalcEditHe::ZobrazPole() {
  const TPlgPole* pole = spoj_.Pole();
  QString t;
  if (pole) {
    if (pole->JeNull())
      t = EmptyIfNull ? QString() : QStringLiteral("0");
    else  // the platform's display text: the field's display format decides the decimals
      t = Q(TextPodleFormatu(pole->Hodnota().asDecimal(), pole->DisplayFormat(), plgFormatCisla()));
  }
  setText(t);
  setModified(false);
}

void TRxDBCalcEditHe::focusInEvent(QFocusEvent* e) {
  // The display format may show fewer decimals than the field holds, so writing back an untouched
  // text could round the stored value. focusOutEvent compares with this copy to prevent that.
  FOldValue = text();
  QLineEdit::focusInEvent(e);
}

void TRxDBCalcEditHe::focusOutEvent(QFocusEvent* e) {
  TPlgPole* pole = spoj_.Pole();
  if (JeOdchod(e, this) && pole && pole->JeCiselne() && !isReadOnly() && text() != FOldValue) {
    // The normalised text is placed in the edit first and the field is then written from it.
    // Without a result neither of them changes.
    if (auto n = NormalizujCisloKalkulacky(U8(text()), pole->DisplayFormat(), plgFormatCisla())) {
      setText(Q(*n));
      if (pole->LzeMenit()) ZapisDoPole(this, *pole, ZLokalnihoCisla(text()));
    }
  }
  QLineEdit::focusOutEvent(e);
}

// ---- TRxDBComboEditHE

TRxDBComboEditHE::TRxDBComboEditHE(QWidget* parent) : QLineEdit(parent), spoj_([this] { ZobrazPole(); }) {
  tlacitko_ = addAction(IkonaTlacitka(QStringLiteral("\u2026")), QLineEdit::TrailingPosition);
  connect(tlacitko_, &QAction::triggered, this, [this] {
    if (!isReadOnly() || AlwaysEnable) emit ButtonClick();
  });
  connect(this, &QLineEdit::textChanged, this, [this] { ObnovHint(); });
  BarvaPodleStavu(this);
  CheckAutoSize();
}

void TRxDBComboEditHE::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

void TRxDBComboEditHE::SetAutoSize(bool a) {
  autoSize_ = a;
  CheckAutoSize();
}

int TRxDBComboEditHE::SirkaTlacitka() const { return SirkaTlacitkaEditu(this); }

void TRxDBComboEditHE::ZobrazPole() {
  const QString t = Field() ? Q(Field()->EditText()) : QString();
  if (t != text()) setText(t);
  setModified(false);
}

void TRxDBComboEditHE::ObnovHint() {
  const QString t = text();
  // A text equal to the widget's object name is not treated as content, so just the default hint
  // is shown.
  if (t == objectName() && !t.isEmpty()) {
    plgNastavHint(this, U8(DefaultHint));
    return;
  }
  plgNastavHint(this, AutoHint(U8(t), fontMetrics().horizontalAdvance(t), width(), SirkaTlacitka(), U8(DefaultHint)));
}

void TRxDBComboEditHE::focusOutEvent(QFocusEvent* e) {
  TPlgPole* pole = spoj_.Pole();
  if (JeOdchod(e, this) && pole && spoj_.LzeMenit() && !isReadOnly()) {
    // Tested before isModified(), so a blank text clears the field even if the user typed nothing.
    // A field that is already NULL is left alone.
    if (NullIfEmpty && text().trimmed().isEmpty()) {
      if (!pole->JeNull()) pole->Vymaz();
    } else if (isModified()) {
      if (ZapisDoPole(this, *pole, U8(text())))
        setModified(false);
      else
        VratFokus(this);
    }
  }
  QLineEdit::focusOutEvent(e);
}

void TRxDBComboEditHE::keyPressEvent(QKeyEvent* e) {
  if (JeKlavesa(e, ClickKey)) {
    FBylClickKey = true;
    if (!isReadOnly() || AlwaysEnable) emit ButtonClick();
    FBylClickKey = false;
    e->accept();
    return;
  }
  if (JeMazaciKlavesa(e) && DeleteEnabled && !DirectInput) {
    if (spoj_.LzeMenit() && !isReadOnly()) {
      clear();
      // Nothing goes to the field yet; the mark makes focusOutEvent write the empty text.
      setModified(true);
    }
    e->accept();
    return;
  }
  if (const char32_t z = PsanyZnak(e); z >= 0x20) {
    // With DirectInput off no printable character is let in; TypeChar matters just when it is on.
    if (!DirectInput || !PovolenyZnak(z, TypeChar)) {
      QApplication::beep();
      e->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void TRxDBComboEditHE::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ReadOnlyChange) {
    tlacitko_->setEnabled(!isReadOnly() || AlwaysEnable);
  }
}

// ---- TDBDateEditHE

std::optional<QDate> plgDoplnDatum(const QString& text, int mesic, int rok, int rokDnes) {
  // Dots, blanks, slashes and hyphens separate the parts. With mesic 3, rok 2024 and rokDnes 2025,
  // "5" gives 5.3.2024, "5.4" gives 5.4.2025 and "5/4/49" gives 5.4.2049: the preset year goes
  // with the preset month, while a typed month takes the current year.
  const QStringList casti = text.split(QRegularExpression(QStringLiteral(R"([.\s/-]+)")), Qt::SkipEmptyParts);
  if (casti.isEmpty() || casti.size() > 3) return std::nullopt;
  bool ok = false;
  const int den = casti[0].toInt(&ok);
  if (!ok) return std::nullopt;
  int m = mesic, r = rok;
  if (casti.size() >= 2) {
    m = casti[1].toInt(&ok);
    if (!ok) {
      // Zero means no month found yet and also ends the outer loop on a match. Czech names are
      // tried in long and short form, inflected and standalone, so both "5. března" and "5 březen"
      // work, in upper or lower case.
      m = 0;
      const QLocale cesky(QLocale::Czech);
      for (int i = 1; i <= 12 && m == 0; ++i)
        for (const QString& jmeno : {cesky.monthName(i, QLocale::LongFormat), cesky.monthName(i, QLocale::ShortFormat),
                                     cesky.standaloneMonthName(i, QLocale::LongFormat),
                                     cesky.standaloneMonthName(i, QLocale::ShortFormat)})
          if (jmeno.compare(casti[1], Qt::CaseInsensitive) == 0) m = i;
      if (m == 0) return std::nullopt;
    }
    r = rokDnes;
    if (casti.size() == 3) {
      r = casti[2].toInt(&ok);
      if (!ok) return std::nullopt;
      // The number of digits decides, not the value: "49" becomes 2049, while "0049" stays the
      // year 49.
      if (casti[2].size() <= 2) r += r < 50 ? 2000 : 1900;
    }
  }
  const QDate d(r, m, den);
  if (!d.isValid()) return std::nullopt;
  return d;
}

TDBDateEditHE::TDBDateEditHE(QWidget* parent) : TDateEditHE(parent), spoj_([this] { ZobrazPole(); }) {}

void TDBDateEditHE::SetField(TPlgPole* pole) { spoj_.Pripoj(pole); }

void TDBDateEditHE::ZobrazPole() {
  const TPlgPole* pole = spoj_.Pole();
  QString t;
  if (pole && !pole->JeNull()) {
    const DateTime d = pole->Hodnota().asDate();
    t = plgTextDatumu(QDate(d.year, d.month, d.day));
  }
  if (t != text()) setText(t);
  setModified(false);
}

void TDBDateEditHE::focusOutEvent(QFocusEvent* e) {
  if (!JeOdchod(e, this)) {
    QLineEdit::focusOutEvent(e);
    return;
  }
  // Completion has to precede the check, because "5" alone is no date for KontrolaPriOdchodu.
  if (CheckOnExit && FillMonthYear && FDoplnMesic > 0 && FDoplnRok > 0) {
    auto d = plgDoplnDatum(text(), FDoplnMesic, FDoplnRok, Dnes().year());
    if (!d) d = plgCtiDatum(text());
    // A text already in full form is not set again, so passing through does not mark it as
    // modified.
    if (d && plgTextDatumu(*d) != text()) {
      SetDate(*d);
      setModified(true);
    }
  }
  if (KontrolaPriOdchodu()) {
    TPlgPole* pole = spoj_.Pole();
    if (pole && isModified() && spoj_.LzeMenit() && !isReadOnly()) {
      // A blank text gives an invalid date and so clears the field; a valid one is stored with its
      // time parts at zero.
      const QDate d = Date();
      if (d.isValid())
        pole->NastavDatumCas(DateTime{d.year(), d.month(), d.day(), 0, 0, 0, 0});
      else
        pole->Vymaz();
      setModified(false);
    }
  }
  // Calls QLineEdit directly, since the handler of TDateEditHE would run the check again and
  // report a wrong date twice.
  QLineEdit::focusOutEvent(e);
}

void TDBDateEditHE::keyPressEvent(QKeyEvent* e) {
  // Has to come before the base class, which answers the same key by changing the text alone. Here
  // the date goes straight to the field, and the text follows through the field's listener.
  if (JeKlavesa(e, ShortCutToday)) {
    if (spoj_.LzeMenit() && !isReadOnly()) {
      const QDate d = Dnes();
      spoj_.Pole()->NastavDatumCas(DateTime{d.year(), d.month(), d.day(), 0, 0, 0, 0});
    }
    e->accept();
    return;
  }
  TDateEditHE::keyPressEvent(e);
}
