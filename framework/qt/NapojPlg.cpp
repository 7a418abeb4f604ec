// Lookup connectors on Qt widgets: the control wrappers, the standard
// connector with its lookups, picks and series, the special connectors, and
// the collection with one factory per code list.
#include "framework/qt/NapojPlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <optional>
#include <stdexcept>

#include "framework/PomFunkZaklad.h"
#include "framework/ui/DBEditHE.h"

namespace {

// The control's read-only state was set by a connector's look, not by its form.
constexpr const char* kVzhledRO = "plgNapojVzhledRO";
constexpr const char* kStorno = "plgStorno";
constexpr const char* kPredOK = "EditProFocusPredButtonOK";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string U8(const QString& s) { return s.toStdString(); }

bool StejneBezVelikosti(const std::string& a, const std::string& b) {
  return QString::compare(Q(a), Q(b), Qt::CaseInsensitive) == 0;
}

// Focus leaves for a control of the same window (not a window switch or a menu).
bool OdchodVOkne(QEvent* e) {
  const auto r = static_cast<QFocusEvent*>(e)->reason();
  return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason;
}

bool PresneModifikatory(QKeyEvent* k, Qt::KeyboardModifiers m) {
  return (k->modifiers() & ~Qt::KeypadModifier) == m;
}

// The next control after `od` in the dialog's tab order (wrapping around)
// that can take the focus and stops on Tab.
void FokusZa(QWidget* form, QWidget* od) {
  if (!od) return;
  for (QWidget* w = od->nextInFocusChain(); w && w != od; w = w->nextInFocusChain()) {
    if (form && w != form && !form->isAncestorOf(w)) continue;
    if (!w->isEnabled() || !w->isVisible() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (w->objectName() == QLatin1String(kPredOK)) continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
}

std::string Sloupec(const Variant& v) { return v.isNullOrEmpty() ? std::string() : v.asText(); }

}  // namespace

// A failing step of a user's action (a host call that failed) ends the step and
// is shown by the host; it never leaves the window's event handling.
void plgNapojKrok(TObjNapoj* o, const std::function<void()>& krok) {
  try {
    krok();
  } catch (const std::exception& e) {
    if (o && o->Vodovi) {
      try {
        o->Vodovi.ShowError(e.what());
      } catch (const std::exception&) {
        // the host cannot show it either
      }
    }
  }
}

void plgOznacStorno(QAbstractButton* b) { b->setProperty(kStorno, true); }

// --- wrappers ---------------------------------------------------------------------

QString TLabelN::Text() const {
  if (auto* l = qobject_cast<QLabel*>(FControl.data())) return l->text();
  return FControl ? FControl->property("text").toString() : QString();
}

void TLabelN::SetText(const QString& t) {
  if (auto* l = qobject_cast<QLabel*>(FControl.data()))
    l->setText(t);
  else if (FControl)
    FControl->setProperty("text", t);
}

bool TWinContrN::Enabled() const { return FControl && FControl->isEnabled(); }

bool TWinContrN::ReadOnly() const {
  if (auto* e = qobject_cast<QLineEdit*>(FControl.data()))
    return e->isReadOnly() && !e->property(kVzhledRO).toBool();
  return FControl && FControl->property("readOnly").toBool();
}

void TWinContrN::SetReadOnly(bool r) {
  if (auto* e = qobject_cast<QLineEdit*>(FControl.data())) {
    e->setProperty(kVzhledRO, false);
    e->setReadOnly(r);
  } else if (FControl) {
    FControl->setProperty("readOnly", r);
  }
}

QString TWinContrN::Hint() const { return FControl ? Q(plgHint(FControl)) : QString(); }

void TWinContrN::SetHint(const QString& h) {
  if (FControl) plgNastavHint(FControl, U8(h));
}

bool TWinContrN::TabStop() const { return FControl && (FControl->focusPolicy() & Qt::TabFocus); }

void TWinContrN::SetTabStop(bool t) {
  if (!FControl) return;
  const Qt::FocusPolicy p = FControl->focusPolicy();
  FControl->setFocusPolicy(t ? static_cast<Qt::FocusPolicy>(p | Qt::TabFocus | Qt::ClickFocus)
                             : static_cast<Qt::FocusPolicy>((p & ~Qt::TabFocus) | Qt::ClickFocus));
}

bool TWinContrN::CanFocus() const {
  return FControl && FControl->isEnabled() && FControl->isVisible() && FControl->focusPolicy() != Qt::NoFocus;
}

void TWinContrN::SetFocus() {
  if (FControl) FControl->setFocus(Qt::OtherFocusReason);
}

TComboContrN::TComboContrN(TObjNapoj* aObjNapoj, QWidget* aControl) : TWinContrN(aObjNapoj, aControl) {
  if (TComboEditHE* c = Combo()) {
    c->installEventFilter(this);
    QObject::connect(c, &TComboEditHE::ButtonClick, this, [this] {
      if (OnButtonClick) plgNapojKrok(FObjNapoj, OnButtonClick);
    });
    QObject::connect(c, &QLineEdit::textChanged, this, [this] {
      if (!zmenaProgramem_ && OnChange) plgNapojKrok(FObjNapoj, OnChange);
    });
  }
}

TComboContrN::~TComboContrN() {
  if (FControl) FControl->removeEventFilter(this);
}

TComboEditHE* TComboContrN::Combo() const { return qobject_cast<TComboEditHE*>(FControl.data()); }

QString TComboContrN::Text() const {
  const TComboEditHE* c = Combo();
  if (!c) return {};
  return c->inputMask().isEmpty() ? c->text() : c->displayText();
}

void TComboContrN::SetText(const QString& t) {
  TComboEditHE* c = Combo();
  if (!c) return;
  zmenaProgramem_ = true;
  c->setText(t);
  zmenaProgramem_ = false;
  // A filled-in value is read from its beginning, as an edit shows it, also
  // in the box the focus has just moved into.
  c->setCursorPosition(0);
}

void TComboContrN::SetPopupMenu(QMenu* m) {
  if (Combo()) popup_ = m;
}

QString TComboContrN::EditMask() const { return Combo() ? Combo()->inputMask() : QString(); }

void TComboContrN::SetEditMask(const QString& m) {
  if (TComboEditHE* c = Combo()) {
    zmenaProgramem_ = true;
    c->setInputMask(m);
    zmenaProgramem_ = false;
  }
}

void TComboContrN::SetVzhledRO(bool ro) {
  TComboEditHE* c = Combo();
  if (!c) return;
  if (ro && !c->isReadOnly()) {
    c->setReadOnly(true);
    c->setProperty(kVzhledRO, true);
  } else if (!ro && c->property(kVzhledRO).toBool()) {
    c->setProperty(kVzhledRO, false);
    c->setReadOnly(false);
  }
  plgPouzijBarvu(c, c->isReadOnly() || !c->isEnabled());
}

bool TComboContrN::eventFilter(QObject* o, QEvent* e) {
  if (o != FControl) return false;
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      bool zpracovano = false;
      if (OnKeyDown) plgNapojKrok(FObjNapoj, [&] { zpracovano = OnKeyDown(k); });
      if (zpracovano) return true;
      if (k->text() == QStringLiteral("\n") && OnKeyPress && OnKeyPress(k)) return true;
      break;
    }
    case QEvent::FocusOut:
      if (OdchodVOkne(e) && OnExit) plgNapojKrok(FObjNapoj, OnExit);
      break;
    case QEvent::ContextMenu:
      if (popup_) {
        popup_->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

QString TEditContrN::Text() const {
  if (auto* e = qobject_cast<QLineEdit*>(FControl.data())) return e->text();
  return FControl ? FControl->property("text").toString() : QString();
}

void TEditContrN::SetText(const QString& t) {
  if (auto* e = qobject_cast<QLineEdit*>(FControl.data())) {
    e->setText(t);
    e->setCursorPosition(0);
  } else if (FControl)
    FControl->setProperty("text", t);
}

TCalcContrN::TCalcContrN(TObjNapoj* aObjNapoj, QWidget* aControl) : TWinContrN(aObjNapoj, aControl) {
  if (auto* e = qobject_cast<QLineEdit*>(FControl.data())) {
    e->installEventFilter(this);
    QObject::connect(e, &QLineEdit::textChanged, this, [this] {
      if (!zmenaProgramem_ && OnChange) plgNapojKrok(FObjNapoj, OnChange);
    });
  }
}

Variant TCalcContrN::Value() const {
  const std::string t = TrimText(U8(Text()));
  if (t.empty()) return Variant::null();
  std::string bezMezer;
  for (char c : t)
    if (c != ' ') bezMezer += c;
  const TTextNumber n = TryTextToNumber(bezMezer, "");
  return n.ok ? Variant(n.value) : Variant::null();
}

void TCalcContrN::SetValue(const Variant& v) {
  auto* e = qobject_cast<QLineEdit*>(FControl.data());
  if (!e) return;
  zmenaProgramem_ = true;
  e->setText(v.isNullOrEmpty() ? QString() : Q(v.asDecimal().normalized().toString()));
  zmenaProgramem_ = false;
}

QString TCalcContrN::Text() const {
  auto* e = qobject_cast<QLineEdit*>(FControl.data());
  return e ? e->text() : QString();
}

QColor TCalcContrN::Color() const {
  return FControl ? FControl->palette().color(FControl->backgroundRole()) : QColor();
}

bool TCalcContrN::eventFilter(QObject* o, QEvent* e) {
  if (o == FControl && e->type() == QEvent::FocusOut && OdchodVOkne(e) && OnExit) plgNapojKrok(FObjNapoj, OnExit);
  return false;
}

// --- TObjNapoj ----------------------------------------------------------------------

TObjNapoj::TObjNapoj(const ::Vodovi& aVodovi, bool aNapojovatko, QWidget* aForm, std::string aHlavniTabulka,
                     int aBrowse, TGetWhereSys aDoplnujiciUQWhereSys, const std::string& aWhereSys,
                     std::string aTitulekPrenos, TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos,
                     TLocalField* aFieldID)
    : Vodovi(aVodovi),
      form(aForm),
      napojovatko(aNapojovatko),
      FwhereSys(plgUlozWhereSys(aWhereSys)),
      FtitulekPrenos(std::move(aTitulekPrenos)),
      fieldID(aFieldID),
      browse(aBrowse),
      GetWhereSys(std::move(aGetWhereSys)),
      DoplnujiciUQWhereSys(std::move(aDoplnujiciUQWhereSys)),
      GetTitulekPrenos(std::move(aGetTitulekPrenos)),
      HlavniTabulka(std::move(aHlavniTabulka)) {
  fieldID->ObjectNapojTab = this;
}

// A given key is never touched here: its owner may already have freed it.
TObjNapoj::~TObjNapoj() {
  if (fieldID->autoDestroy) delete fieldID;
}

void TObjNapoj::update(bool WithProcZmena) { fieldID->updateData(WithProcZmena); }

bool TObjNapoj::IsRO() { return fieldID->isRO(); }

void TObjNapoj::RefocusControl(TWinContrN* c) {
  if (!c) return;
  if (c->CanFocus()) {
    c->SetFocus();
  } else if (!IsRO()) {
    fieldID->clear(false);
    napln(true);
  }
}

TNapojFiltr TObjNapoj::Filtr() {
  TNapojFiltr f;
  f.FwhereSys = FwhereSys;
  if (GetWhereSys) f.GetWhereSys = GetWhereSys(*this);
  if (DoplnujiciUQWhereSys) f.Doplnujici = DoplnujiciUQWhereSys(*this);
  return f;
}

std::string TObjNapoj::Titulek() { return GetTitulekPrenos ? GetTitulekPrenos(*this) : FtitulekPrenos; }

bool TObjNapoj::DialogSeZavira() {
  if (fieldID->isRO()) return true;
  if (form) {
    const int mr = form->property("ModalResult").toInt();
    if (mr == 2 || mr == 3) return true;  // Cancel, Abort
  }
  if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
    if (b->property(kStorno).toBool()) return true;
    if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget()))
      if (box->buttonRole(b) == QDialogButtonBox::RejectRole) return true;
  }
  return false;
}

// --- TObjNapojStandard -------------------------------------------------------------

TObjNapojStandard::TObjNapojStandard(const ::Vodovi& aVodovi, QWidget* aForm, const std::string& aHlavniTabulka,
                                     int aBrowse, TGetWhereSys aDoplnujiciUQWhereSys, const std::string& aWhereSys,
                                     const std::string& aTitulekPrenos, const std::string& aSysNazevKey,
                                     TLocalField* aField_ID, TGetWhereSys aGetWhereSys,
                                     TGetTitulekPrenos aGetTitulekPrenos, TGetWhereSys aGetSoftWhereProPrenos)
    : TObjNapoj(aVodovi, true, aForm, aHlavniTabulka, aBrowse, std::move(aDoplnujiciUQWhereSys), aWhereSys,
                aTitulekPrenos, std::move(aGetWhereSys), std::move(aGetTitulekPrenos), aField_ID),
      KeyIsInt(StejneBezVelikosti(TrimText(aSysNazevKey), "ID")),
      SysNazevKey(TrimText(aSysNazevKey)),
      GetSoftWhereProPrenos(std::move(aGetSoftWhereProPrenos)) {
  TObjNapoj::update(false);
}

TObjNapojStandard::~TObjNapojStandard() = default;

TObjNapojStandard& TObjNapojStandard::AddCombo(QWidget* aCombo, const std::string& aSysNazev,
                                               TZarovnani aZarovnani) {
  int i = 0;
  while (i < kSloty && ComboX[i]) ++i;
  if (i == kSloty || !aCombo) return *this;
  SysNazevComboX[i] = TrimText(aSysNazev);
  ZarovnaniComboX[i] = aZarovnani;
  ComboX[i] = std::make_unique<TComboContrN>(this, aCombo);
  TComboContrN* c = ComboX[i].get();
  c->OnButtonClick = [this, i] { ComboPick(i); };
  c->OnChange = [this, c] {
    if (!c->FHintIsInit) {
      c->FHintIsInit = true;
      if (TComboEditHE* e = c->Combo()) {
        const QString hint =
            QStringLiteral("%1 = %2").arg(QStringLiteral("Návazný číselník"),
                                          e->ClickKey().toString(QKeySequence::NativeText)) +
            QLatin1Char('\r') +
            QStringLiteral("%1 = %2").arg(QStringLiteral("Vymazat"), QKeySequence(Qt::CTRL | Qt::Key_Delete)
                                                                         .toString(QKeySequence::NativeText));
        e->SetDefaultHint(hint);
      }
    }
    ComboTextChanged(c);
  };
  c->OnExit = [this, i] { ComboExit(i); };
  c->OnKeyPress = [](QKeyEvent*) { return true; };  // a typed line feed never reaches the text
  c->OnKeyDown = [this, i, c](QKeyEvent* k) {
    if ((k->key() == Qt::Key_Delete) && PresneModifikatory(k, Qt::ControlModifier)) {
      if (!IsRO()) {
        if (TComboEditHE* e = c->Combo()) e->clear();  // typing's change clears the choice
      }
      return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        PresneModifikatory(k, Qt::ControlModifier | Qt::ShiftModifier)) {
      FFiltrovatNaLike = true;
      plgNapojKrok(this, [this, i] { ComboPick(i); });
      FFiltrovatNaLike = false;
      return true;
    }
    return false;
  };
  CaptionFromHost(aCombo);
  AplikujVzhled(i);
  return *this;
}

TObjNapojStandard& TObjNapojStandard::AddROEdit(QWidget* aEdit, const std::string& aSysNazev) {
  int i = 0;
  while (i < kSloty && EditX[i]) ++i;
  if (i == kSloty || !aEdit) return *this;
  SysNazevEditX[i] = TrimText(aSysNazev);
  EditX[i] = std::make_unique<TEditContrN>(this, aEdit);
  CaptionFromHost(aEdit);
  if (auto* e = qobject_cast<QLineEdit*>(aEdit)) {
    e->setReadOnly(true);
    plgPouzijBarvu(e, true);
  }
  EditX[i]->SetTabStop(false);
  return *this;
}

TObjNapojStandard& TObjNapojStandard::AddLabel(QWidget* aLabel, const std::string& aSysNazev) {
  int i = 0;
  while (i < kSloty && LabelX[i]) ++i;
  if (i == kSloty || !aLabel) return *this;
  SysNazevLabelX[i] = TrimText(aSysNazev);
  LabelX[i] = std::make_unique<TLabelN>(this, aLabel);
  return *this;
}

TObjNapojStandard& TObjNapojStandard::SetCombo1AsRada(const std::string& aRada_Tabulka, int aRada_Browse,
                                                      const std::string& aRada_WhereSys,
                                                      const std::string& aRada_SysNazev,
                                                      TGetWhereSys aRada_GetWhereSys) {
  Rada_HlavniTabulka = aRada_Tabulka;
  Rada_Browse = aRada_Browse;
  Rada_WhereSys = aRada_WhereSys;
  Rada_GetWhereSys = std::move(aRada_GetWhereSys);
  Rada_SysNazev = TrimText(aRada_SysNazev).empty() ? SysNazevComboX[0] : TrimText(aRada_SysNazev);
  return *this;
}

void TObjNapojStandard::CaptionFromHost(QWidget* control) {
  if (!Vodovi || !control) return;
  QString text;
  std::function<void(const QString&)> zapis;
  if (auto* cb = qobject_cast<QCheckBox*>(control); cb && !cb->text().trimmed().isEmpty()) {
    text = cb->text();
    zapis = [cb](const QString& t) { cb->setText(t); };
  } else if (form) {
    for (QLabel* l : form->findChildren<QLabel*>()) {
      if (l->buddy() != control) continue;
      text = l->text();
      zapis = [l](const QString& t) { l->setText(t); };
      break;
    }
  }
  if (!zapis) return;
  text = text.trimmed().remove(QLatin1Char(':')).remove(QLatin1Char('&'));
  const std::string odpoved = Vodovi.ColumnCaption(HlavniTabulka + "." + U8(text));
  if (!TrimText(odpoved).empty()) zapis(Q(odpoved));
}

bool TObjNapojStandard::ComboJeRO(int i) const {
  const TComboContrN* c = ComboX[i].get();
  if (!c) return true;
  return fieldID->isRO() || !c->Enabled() || c->ReadOnly();
}

void TObjNapojStandard::AplikujVzhled(int i) {
  if (ComboX[i]) ComboX[i]->SetVzhledRO(ComboJeRO(i));
}

bool TObjNapojStandard::IsRO() {
  for (int i = 0; i < kSloty; ++i)
    if (ComboX[i] && !ComboJeRO(i)) return false;
  return true;
}

void TObjNapojStandard::update(bool WithProcZmena) {
  TObjNapoj::update(WithProcZmena);
  for (int i = 0; i < kSloty; ++i) AplikujVzhled(i);
}

void TObjNapojStandard::VymazOvladace() {
  for (int i = 0; i < kSloty; ++i) {
    if (ComboX[i]) ComboX[i]->SetText({});
    if (EditX[i]) EditX[i]->SetText({});
    if (LabelX[i]) LabelX[i]->SetText({});
  }
}

void TObjNapojStandard::VyplnRadek(const std::vector<Variant>& hodnoty) {
  size_t k = 0;
  const auto dalsi = [&] { return k < hodnoty.size() ? Q(Sloupec(hodnoty[k++])) : QString(); };
  for (int i = 0; i < kSloty; ++i)
    if (ComboX[i]) ComboX[i]->SetText(dalsi());
  for (int i = 0; i < kSloty; ++i)
    if (EditX[i]) EditX[i]->SetText(dalsi());
  for (int i = 0; i < kSloty; ++i)
    if (LabelX[i]) LabelX[i]->SetText(dalsi());
}

void TObjNapojStandard::napln(bool sFiltrem) {
  if (fieldID->isNull() || TrimText(fieldID->AsString()).empty()) {
    ComboTextChanged(nullptr);
    return;
  }
  std::vector<std::string> sloupce;
  for (int i = 0; i < kSloty; ++i)
    if (ComboX[i]) sloupce.push_back(SysNazevComboX[i]);
  for (int i = 0; i < kSloty; ++i)
    if (EditX[i]) sloupce.push_back(SysNazevEditX[i]);
  for (int i = 0; i < kSloty; ++i)
    if (LabelX[i]) sloupce.push_back(SysNazevLabelX[i]);
  if (sloupce.empty()) return;
  const std::string suffix = Filtr().Suffix(sFiltrem && !IsRO());
  HeQuery q = Vodovi.OpenQuery(plgNaplnSql(sloupce, HlavniTabulka, SysNazevKey, fieldID->AsString(), KeyIsInt, suffix));
  if (q.AtEnd()) {
    VymazOvladace();
    return;
  }
  std::vector<Variant> hodnoty;
  for (size_t k = 0; k < sloupce.size(); ++k) hodnoty.push_back(q.FieldValueAt(static_cast<int>(k)));
  VyplnRadek(hodnoty);
  PoNaplneni();
}

void TObjNapojStandard::ComboTextChanged(TComboContrN* c) {
  for (int j = 0; j < kSloty; ++j) {
    if (!ComboX[j] || ComboX[j].get() == c) continue;
    if (JeRada() && j == 0 && c != nullptr) continue;  // the series stays while its members change
    ComboX[j]->SetText({});
  }
  for (int j = 0; j < kSloty; ++j) {
    if (EditX[j]) EditX[j]->SetText({});
    if (LabelX[j]) LabelX[j]->SetText({});
  }
  fieldID->clear(true);
}

bool TObjNapojStandard::dataOK() {
  if (!fieldID->isNull()) return true;
  for (int i = 0; i < kSloty; ++i) {
    if (ComboX[i] && !ComboX[i]->Text().trimmed().isEmpty()) {
      RefocusControl(ComboX[i].get());
      return false;
    }
  }
  if (Povinny && !IsRO()) {
    for (int i = 0; i < kSloty; ++i)
      if (ComboX[i] && !ComboJeRO(i)) {
        RefocusControl(ComboX[i].get());
        break;
      }
    return false;
  }
  return true;
}

void TObjNapojStandard::nextControl() {
  QWidget* od = nullptr;
  for (int i = kSloty - 1; i >= 0 && !od; --i)
    if (EditX[i]) od = EditX[i]->FControl;
  for (int i = kSloty - 1; i >= 0 && !od; --i)
    if (ComboX[i]) od = ComboX[i]->FControl;
  FokusZa(form, od);
}

void TObjNapojStandard::ZamerNaDalsi(QWidget* od) { FokusZa(form, od); }

int TObjNapojStandard::KontrolaKlice(const std::string& hodnota) {
  std::string podminka;
  if (KeyIsInt) {
    const TTextNumber n = TryTextToNumber(hodnota, "");
    podminka = "X.ID=" + std::to_string(n.ok ? n.value.truncate(0).toInt64() : 0);
  } else {
    podminka = "X." + SysNazevKey + "=" + SqlUnicodeQuote(hodnota);
  }
  return plgKontrolaBlokace(Vodovi, HlavniTabulka, podminka, 0);
}

void TObjNapojStandard::ComboExit(int i) {
  if (!ComboX[i] || !fieldID->isNull()) return;  // a chosen key stands
  if (JeRada() && i == 0)
    RadaExit();
  else
    Vyhledej(i, SysNazevComboX[i]);
}

void TObjNapojStandard::Vyhledej(int i, const std::string& sloupec) {
  TComboContrN* c = ComboX[i].get();
  const std::string T = U8(c->Text());
  const std::string N = ZarovnejText(T, ZarovnaniComboX[i]);
  c->SetText(Q(N));
  if (TrimText(N).empty()) return;
  std::string filtr = Filtr().Suffix(true);
  if (JeRada() && i != 0 && !ComboX[0]->Text().trimmed().isEmpty())
    filtr += " AND " + HlavniTabulka + "." + SysNazevComboX[0] + "=" + SqlUnicodeQuote(U8(ComboX[0]->Text()));
  HeQuery q = Vodovi.OpenQuery(plgDavkaVyhledani(SysNazevKey, HlavniTabulka, sloupec, T, N, ZarovnaniComboX[i], filtr));
  if (q.RecordCount() == 1) {
    const std::string klic = Sloupec(q.FieldValueAt(0));
    if (KontrolaKlice(klic) != 2) {
      fieldID->SetAsString(klic);
      nextControl();
    } else {
      RefocusControl(c);
    }
    return;
  }
  // Nothing, or more than one: never guess.
  c->SetText(Q(T));
  if (!DialogSeZavira()) ComboPick(i);
}

void TObjNapojStandard::ComboPick(int i) {
  if (!ComboX[i]) return;
  if (JeRada() && i == 0) {
    RadaPick();
    return;
  }
  TComboContrN* c = ComboX[i].get();
  const std::string T = U8(c->Text());
  if (fieldID->isNull()) c->SetText(Q(ZarovnejText(T, ZarovnaniComboX[i])));
  std::string filtr = Filtr().F();
  if (JeRada() && i != 0 && !ComboX[0]->Text().trimmed().isEmpty())
    filtr = JoinWithSeparator(filtr,
                              HlavniTabulka + "." + SysNazevComboX[0] + "=" + SqlUnicodeQuote(U8(ComboX[0]->Text())),
                              " AND ");
  Variant start(U8(c->Text()));
  Variant klic = fieldID->isNull() ? Variant::null() : fieldID->AsVariant();
  const bool vybrano = Vodovi.PickFromBrowse(browse, SysNazevComboX[i], SysNazevKey, start, klic, filtr, Titulek(),
                                             false, false, ComboJeRO(i), PickMode());
  if (vybrano && KontrolaKlice(Sloupec(klic)) != 2) {
    fieldID->SetAsString(Sloupec(klic));
    nextControl();
    return;
  }
  c->SetText(Q(T));
  RefocusControl(c);
}

std::string TObjNapojStandard::RadaFiltr() { return Rada_GetWhereSys ? Rada_GetWhereSys(*this) : Rada_WhereSys; }

void TObjNapojStandard::RadaExit() {
  TComboContrN* c = ComboX[0].get();
  const std::string T = U8(c->Text());
  const std::string N = ZarovnejText(T, ZarovnaniComboX[0]);
  c->SetText(Q(N));
  if (TrimText(N).empty()) return;
  const std::string S = RadaFiltr();
  const std::string suffix = TrimText(S).empty() ? std::string() : " AND " + S;
  HeQuery q = Vodovi.OpenQuery(
      plgDavkaVyhledani(Rada_SysNazev, Rada_HlavniTabulka, Rada_SysNazev, T, N, ZarovnaniComboX[0], suffix));
  if (q.RecordCount() == 1) {
    const std::string rada = Sloupec(q.FieldValueAt(0));
    if (plgKontrolaBlokace(Vodovi, Rada_HlavniTabulka, "X." + Rada_SysNazev + "=" + SqlUnicodeQuote(rada), 0) != 2)
      c->SetText(Q(rada));
    else
      RefocusControl(c);
    return;
  }
  c->SetText(Q(T));
  if (!DialogSeZavira()) RadaPick();
}

void TObjNapojStandard::RadaPick() {
  TComboContrN* c = ComboX[0].get();
  const std::string T = U8(c->Text());
  const std::string S = RadaFiltr();
  Variant start(T);
  Variant klic(std::string{});
  const bool vybrano = Vodovi.PickFromBrowse(Rada_Browse, Rada_SysNazev, "", start, klic, S, "", false, false,
                                             ComboJeRO(0), 1);
  const std::string rada = Sloupec(start);
  if (vybrano &&
      plgKontrolaBlokace(Vodovi, Rada_HlavniTabulka, "X." + Rada_SysNazev + "=" + SqlUnicodeQuote(rada), 0) != 2) {
    ComboTextChanged(c);
    c->SetText(Q(rada));
    ZamerNaDalsi(c->FControl);
    return;
  }
  c->SetText(Q(T));
  RefocusControl(c);
}

// --- stock cards and their variants ---------------------------------------------------

TObjNapojKmenZbozi::~TObjNapojKmenZbozi() = default;

void TObjNapojKmenZbozi::InitZbytek(QAbstractButton* aBtnZmenaVari, TJakZobrazitVarianty aZobrazVarianty) {
  BtnZmenaVari = aBtnZmenaVari;
  ZobrazVarianty = aZobrazVarianty;
  MenuVarianty = new QMenu(form);
  ItemZmenaVarianty = MenuVarianty->addAction(QStringLiteral("Změna varianty"));
  QObject::connect(ItemZmenaVarianty, &QAction::triggered, MenuVarianty,
                   [this] { plgNapojKrok(this, [this] { ZmenaVarianty(); }); });
  QObject::connect(MenuVarianty, &QMenu::aboutToShow, MenuVarianty,
                   [this] { plgNapojKrok(this, [this] { ObnovVarianty(); }); });
  for (auto& c : ComboX)
    if (c) c->SetPopupMenu(MenuVarianty);
  if (BtnZmenaVari) {
    BtnZmenaVari->setText(QStringLiteral("Změna varianty"));
    BtnZmenaVari->setEnabled(false);
    QObject::connect(BtnZmenaVari, &QAbstractButton::clicked, MenuVarianty,
                     [this] { plgNapojKrok(this, [this] { ZmenaVarianty(); }); });
  }
}

void TObjNapojKmenZbozi::ResetOwnFields() {
  BtnZmenaVari = nullptr;
  MenuVarianty = nullptr;
  ItemZmenaVarianty = nullptr;
}

void TObjNapojKmenZbozi::ObnovVarianty() {
  if (!ItemZmenaVarianty) return;
  const bool viditelna =
      !fieldID->isNull() && ((ZobrazVarianty == TJakZobrazitVarianty::jzvAno && !IsRO()) ||
                             ZobrazVarianty == TJakZobrazitVarianty::jzvAnoVzdy);
  bool povolena = false;
  if (viditelna) {
    const std::string id = std::to_string(fieldID->AsInteger());
    HeQuery q = Vodovi.OpenQuery("IF EXISTS(SELECT * FROM TabKmenZbozi KZ WHERE KZ.ID<>" + id +
                                 " AND KZ.IDKusovnik=(SELECT KZ2.IDKusovnik FROM TabKmenZbozi KZ2 WHERE KZ2.ID=" + id +
                                 ")) SELECT 1 ELSE SELECT 0");
    povolena = !q.AtEnd() && q.FieldValueAt(0).asInt() == 1;
  }
  ItemZmenaVarianty->setVisible(viditelna);
  ItemZmenaVarianty->setEnabled(viditelna && povolena);
  if (BtnZmenaVari) BtnZmenaVari->setEnabled(viditelna && povolena);
}

void TObjNapojKmenZbozi::ComboTextChanged(TComboContrN* c) {
  TObjNapojStandard::ComboTextChanged(c);
  if (BtnZmenaVari) BtnZmenaVari->setEnabled(false);
}

void TObjNapojKmenZbozi::ZmenaVarianty() {
  if (fieldID->isNull()) return;
  const std::string id = std::to_string(fieldID->AsInteger());
  const std::string filtr = JoinWithSeparator(
      Filtr().F(),
      "TabKmenZbozi.IDKusovnik=(SELECT KZ.IDKusovnik FROM TabKmenZbozi KZ WHERE KZ.ID=" + id +
          " AND KZ.montaz=TabKmenZbozi.montaz)",
      " AND ");
  Variant start(fieldID->AsInteger());
  Variant klic(std::string{});
  const bool ro = ComboJeRO(0) && ZobrazVarianty != TJakZobrazitVarianty::jzvAnoVzdy;
  if (Vodovi.PickFromBrowse(browse, "ID", "", start, klic, filtr, "", false, false, ro, 1)) {
    const TTextNumber n = TryTextToNumber(Sloupec(start), "");
    if (n.ok) fieldID->SetAsInteger(n.value.truncate(0).toInt64());
  }
}

// --- number control -----------------------------------------------------------------

TObjectFloat::TObjectFloat(const ::Vodovi& aVodovi, QWidget* aForm, QWidget* aCislo, TLocalField* aField)
    : TObjNapoj(aVodovi, false, aForm, "", 0, {}, "", "", {}, {}, aField),
      Cislo(std::make_unique<TCalcContrN>(this, aCislo)) {
  Cislo->OnExit = [this] { fieldID->SetAsVariant(Cislo->Value()); };
  TObjNapoj::update(false);
}

void TObjectFloat::update(bool WithProcZmena) {
  TObjNapoj::update(WithProcZmena);
  Cislo->SetValue(fieldID->AsVariant());
}

void TObjectFloat::napln(bool) { Cislo->SetValue(fieldID->AsVariant()); }

// --- cost centre by number or name ------------------------------------------------------

TObjectStromAllIn1::TObjectStromAllIn1(const ::Vodovi& aVodovi, QWidget* aForm, int aBrowse,
                                       const std::string& aWhereSys, const std::string& aTitulekPrenos,
                                       QWidget* aCombo, TLocalField* aField, TGetWhereSys aGetWhereSys,
                                       TGetTitulekPrenos aGetTitulekPrenos)
    : TObjNapojStandard(aVodovi, aForm, "TabStrom", aBrowse, {}, aWhereSys, aTitulekPrenos, "Cislo", aField,
                        std::move(aGetWhereSys), std::move(aGetTitulekPrenos)) {
  AddCombo(aCombo, "Cislo", TZarovnani::zrTrimOnly);
  if (ComboX[0]) ComboX[0]->OnExit = [this] { ZkusVyhledat(); };
}

bool TObjectStromAllIn1::VstupJeCislo(const std::string& text) {
  const std::string t = TrimText(text);
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

void TObjectStromAllIn1::ZkusVyhledat() {
  if (!ComboX[0] || !fieldID->isNull()) return;
  Vyhledej(0, VstupJeCislo(U8(ComboX[0]->Text())) ? "Cislo" : "Nazev");
}

int TObjectStromAllIn1::KontrolaKlice(const std::string& hodnota) {
  return plgKontrolaBlokace(Vodovi, "TabStrom", "X.Cislo=" + SqlUnicodeQuote(hodnota), Vodovi.CurrentPeriodID());
}

// --- payroll period -------------------------------------------------------------------

TObjectMzdObd::TObjectMzdObd(const ::Vodovi& aVodovi, QWidget* aForm, int aBrowse, const std::string& aWhereSys,
                             const std::string& aTitulekPrenos, QWidget* aCombo, TLocalField* aField,
                             TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos)
    : TObjNapoj(aVodovi, true, aForm, "TabMzdObd", aBrowse, {}, aWhereSys, aTitulekPrenos, std::move(aGetWhereSys),
                std::move(aGetTitulekPrenos), aField),
      Combo(std::make_unique<TComboContrN>(this, aCombo)) {
  // "MM \ YYYY": two digits, the literal " \ ", four digits, blanks as spaces.
  Combo->SetEditMask(QStringLiteral("99 \\\\ 9999; "));
  Combo->OnButtonClick = [this] { Pick(); };
  Combo->OnExit = [this] { Exit(); };
  Combo->OnChange = [this] { fieldID->clear(true); };
  Combo->OnKeyPress = [](QKeyEvent*) { return true; };
  Combo->OnKeyDown = [this](QKeyEvent* k) {
    if (k->key() == Qt::Key_Delete && PresneModifikatory(k, Qt::ControlModifier)) {
      if (!IsRO()) {
        if (TComboEditHE* e = Combo->Combo()) e->clear();
      }
      return true;
    }
    return false;
  };
  TObjNapoj::update(false);
}

bool TObjectMzdObd::IsRO() { return fieldID->isRO() || !Combo->Enabled() || Combo->ReadOnly(); }

void TObjectMzdObd::update(bool WithProcZmena) {
  TObjNapoj::update(WithProcZmena);
  Combo->SetVzhledRO(IsRO());
}

void TObjectMzdObd::napln(bool sFiltrem) {
  if (fieldID->isNull()) {
    Combo->SetText({});
    return;
  }
  HeQuery q = Vodovi.OpenQuery("SELECT Mesic,Rok FROM TabMzdObd WHERE IdObdobi=" +
                               std::to_string(fieldID->AsInteger()) + " " + Filtr().Suffix(sFiltrem && !IsRO()));
  if (q.AtEnd()) {
    Combo->SetText({});
    return;
  }
  Combo->SetText(QStringLiteral("%1 \\ %2")
                     .arg(static_cast<int>(q.FieldValueAt(0).asInt()), 2, 10, QLatin1Char(' '))
                     .arg(static_cast<int>(q.FieldValueAt(1).asInt())));
}

void TObjectMzdObd::Exit() {
  if (!fieldID->isNull()) return;
  const TMesicRok mr = plgMesicRok(U8(Combo->Text()));
  if (!mr.zadano) return;
  HeQuery q = Vodovi.OpenQuery("SELECT TOP 2 IdObdobi FROM TabMzdObd WHERE Mesic=" + std::to_string(mr.mesic) +
                               " AND Rok=" + std::to_string(mr.rok) + " " + Filtr().Suffix(true));
  if (q.RecordCount() == 1) {
    fieldID->SetAsInteger(q.FieldValueAt(0).asInt());
    FokusZa(form, Combo->FControl);
    return;
  }
  if (!DialogSeZavira()) Pick();
}

void TObjectMzdObd::Pick() {
  const TMesicRok mr = plgMesicRok(U8(Combo->Text()));
  Variant mesic(mr.mesic), rok(mr.rok);
  if (!Vodovi.PickFromBrowse(browse, "Mesic", "Rok", mesic, rok, Filtr().F(), Titulek(), false, false, IsRO(), 2)) {
    RefocusControl(Combo.get());
    return;
  }
  const auto cele = [](const Variant& v) {
    const TTextNumber n = TryTextToNumber(Sloupec(v), "");
    return n.ok ? n.value.truncate(0).toInt64() : 0;
  };
  HeQuery q = Vodovi.OpenQuery("SELECT IdObdobi FROM TabMzdObd WHERE Rok=" + std::to_string(cele(rok)) +
                               " AND Mesic=" + std::to_string(cele(mesic)));
  if (!q.AtEnd()) {
    fieldID->SetAsInteger(q.FieldValueAt(0).asInt());
    FokusZa(form, Combo->FControl);
  }
}

bool TObjectMzdObd::dataOK() {
  if (!fieldID->isNull() || Combo->Text() == QLatin1String(kPrazdnyText) || Combo->Text().trimmed().isEmpty())
    return true;
  RefocusControl(Combo.get());
  return false;
}

// --- routing steps (their controls) -------------------------------------------------------

TObjectPrPostup::TObjectPrPostup(const ::Vodovi& aVodovi, QWidget* aForm, int aBrowse, QWidget* aDoklad,
                                 QWidget* aOperace, QWidget* aAlternativa, QWidget* aNazev, TLocalField* aField,
                                 TLocalField* aFieldAlt)
    : TObjNapoj(aVodovi, true, aForm, "TabPrPostup", aBrowse, {}, "IDOdchylkyDo IS NULL", "", {}, {}, aField),
      Doklad(std::make_unique<TComboContrN>(this, aDoklad)),
      Operace(std::make_unique<TComboContrN>(this, aOperace)),
      Alternativa(std::make_unique<TComboContrN>(this, aAlternativa)),
      Nazev(std::make_unique<TEditContrN>(this, aNazev)),
      fieldAlt(aFieldAlt) {}

TObjectPrPostup::~TObjectPrPostup() {
  if (fieldAlt && fieldAlt->autoDestroy) delete fieldAlt;
}

Variant TObjectPrPostup::getData(int ix) {
  switch (ix) {
    case 0: return Variant(U8(Doklad->Text()));
    case 1: return Variant(U8(Operace->Text()));
    case 2: return Variant(U8(Alternativa->Text()));
    case 3: return Variant(U8(Nazev->Text()));
    default: return Variant::null();
  }
}

TObjectPlanPrPostup::TObjectPlanPrPostup(const ::Vodovi& aVodovi, QWidget* aForm, int aBrowse, QWidget* aDoklad,
                                         QWidget* aOperace, QWidget* aNazev, TLocalField* aField)
    : TObjNapoj(aVodovi, true, aForm, "TabPlanPrPostup", aBrowse, {}, "", "", {}, {}, aField),
      Doklad(std::make_unique<TComboContrN>(this, aDoklad)),
      Operace(std::make_unique<TComboContrN>(this, aOperace)),
      Nazev(std::make_unique<TEditContrN>(this, aNazev)) {}

Variant TObjectPlanPrPostup::getData(int ix) {
  switch (ix) {
    case 0: return Variant(U8(Doklad->Text()));
    case 1: return Variant(U8(Operace->Text()));
    case 2: return Variant(U8(Nazev->Text()));
    default: return Variant::null();
  }
}

// --- TNapoj --------------------------------------------------------------------------

TNapoj::TNapoj(const ::Vodovi& aVodovi, QWidget* aForm) : Vodovi(aVodovi), form(aForm) {}

TNapoj::~TNapoj() { ClearSeznam(); }

TObjNapoj* TNapoj::Add(TObjNapoj* n) {
  seznam.emplace_back(n);
  return n;
}

void TNapoj::ClearSeznam() {
  // Newest first: a later connector may refer to an earlier one's key.
  while (!seznam.empty()) seznam.pop_back();
}

TObjNapoj* TNapoj::GetObjNapojeniAtr(const std::string& atr) const {
  for (const auto& n : seznam)
    if (StejneBezVelikosti(n->fieldID->fieldName, atr)) return n.get();
  return nullptr;
}

TObjNapoj* TNapoj::GetObjNapojeniField(const TLocalField* LField) const {
  for (const auto& n : seznam)
    if (n->fieldID == LField) return n.get();
  return nullptr;
}

namespace {
template <class Shoda>
void ProKazdy(const std::vector<std::unique_ptr<TObjNapoj>>& seznam, Shoda shoda, bool UpdatovatFloatField,
              bool WithProcZmena, std::optional<bool> naplnSFiltrem) {
  for (const auto& n : seznam) {
    if (!shoda(*n)) continue;
    if (n->napojovatko || UpdatovatFloatField) n->update(WithProcZmena);
    if (naplnSFiltrem) n->napln(*naplnSFiltrem);
  }
}
}  // namespace

void TNapoj::UpdateAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena) {
  ProKazdy(seznam, [&](TObjNapoj& n) { return StejneBezVelikosti(n.fieldID->fieldName, atr); }, UpdatovatFloatField,
           WithProcZmena, std::nullopt);
}

void TNapoj::UpdateField(const TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena) {
  ProKazdy(seznam, [&](TObjNapoj& n) { return n.fieldID == LField; }, UpdatovatFloatField, WithProcZmena,
           std::nullopt);
}

void TNapoj::UpdateAll(bool UpdatovatFloatField, bool WithProcZmena) {
  ProKazdy(seznam, [](TObjNapoj&) { return true; }, UpdatovatFloatField, WithProcZmena, std::nullopt);
}

void TNapoj::UpdateAndNaplnAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena,
                               bool naplnSFiltrem) {
  ProKazdy(seznam, [&](TObjNapoj& n) { return StejneBezVelikosti(n.fieldID->fieldName, atr); }, UpdatovatFloatField,
           WithProcZmena, naplnSFiltrem);
}

void TNapoj::UpdateAndNaplnField(const TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena,
                                 bool naplnSFiltrem) {
  ProKazdy(seznam, [&](TObjNapoj& n) { return n.fieldID == LField; }, UpdatovatFloatField, WithProcZmena,
           naplnSFiltrem);
}

void TNapoj::UpdateAndNaplnAll(bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem) {
  ProKazdy(seznam, [](TObjNapoj&) { return true; }, UpdatovatFloatField, WithProcZmena, naplnSFiltrem);
}

bool TNapoj::AllDataOK() {
  for (const auto& n : seznam) {
    if (n->dataOK()) continue;
    Vodovi.ShowWarning("Údaje nejsou korektně zadány.");
    return false;
  }
  return true;
}

// --- the members -------------------------------------------------------------------

namespace {

struct TComboClena {
  const char* Sloupec;
  TZarovnani Zarovnani;
};

struct TClen {
  const char* Jmeno;
  const char* Tabulka;
  const char* Klic;
  std::vector<TComboClena> Comba;
  std::vector<const char*> Edity;
  std::vector<const char*> Labely;
  const char* RadaTabulka;  // nullptr: no series
  int RadaBrowse;
  const char* RadaSloupec;  // empty: the first combo's column
};

const TClen kClenove[] = {
    {"CisOrg", "TabCisOrg", "ID", {{"CisloOrg", TZarovnani::zrNumber}, {"Firma", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"Strom", "TabStrom", "Cislo", {{"Cislo", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"CisZam", "TabCisZam", "ID", {{"Cislo", TZarovnani::zrNumber}, {"Prijmeni", TZarovnani::zrNic}}, {"Jmeno"}, {}, nullptr, 0, ""},
    {"KmenZbozi", "TabKmenZbozi", "ID", {{"SkupZbo", TZarovnani::zrTrimOnly}, {"RegCis", TZarovnani::zrRegCis}, {"Nazev1", TZarovnani::zrNic}}, {}, {"MJEvidence"}, "TabSkupinyZbozi", 15, ""},
    {"KatVyrDokum", "TabKatVyrDokum", "ID", {{"Kategorie", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"Postup_text", "TabPostup", "Operace", {{"Operace", TZarovnani::zrOperace}}, {}, {}, nullptr, 0, ""},
    {"Zakazka", "TabZakazka", "ID", {{"CisloZakazky", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"ZakazModif", "TabZakazModif", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"TarH", "TabTarH", "ID", {{"Tarif", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"CKoop", "TabCKoop", "ID", {{"Rada", TZarovnani::zrTrimOnly}, {"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {"KodMJ"}, {}, "TabRadyCKoop", 11149, ""},
    {"CPraco", "TabCPraco", "ID", {{"IDTabStrom", TZarovnani::zrTrimOnly}, {"Pracoviste", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, "TabStrom", 11006, "Cislo"},
    {"CSmeny", "TabCSmeny", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"Prikaz", "TabPrikaz", "ID", {{"Rada", TZarovnani::zrTrimOnly}, {"Prikaz", TZarovnani::zrNumber}}, {"EvidJednotka"}, {}, "TabRadyPrikazu", 11089, ""},
    {"CZavad_Kod", "TabCZavad", "Kod", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"CZavad_ID", "TabCZavad", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"CZmeny", "TabCZmeny", "ID", {{"Rada", TZarovnani::zrTrimOnly}, {"CisZmeny", TZarovnani::zrTrimOnly}, {"Navrh", TZarovnani::zrNic}}, {}, {}, "TabRadyZmen", 11085, ""},
    {"CisNC", "TabCisNC", "CenovaUroven", {{"CenovaUroven", TZarovnani::zrNumber}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"TypPostup", "TabTypPostup", "Cislo", {{"Cislo", TZarovnani::zrNumber}}, {}, {}, nullptr, 0, ""},
    {"SchvalRole", "TabSchvalovaciRole", "ID", {{"JmenoRole", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"SkPlanu", "TabSkPlanu", "Skupina", {{"Skupina", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"BarCodeZbo", "TabBarCodeZbo", "BarCode", {{"BarCode", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"RadyZmen", "TabRadyZmen", "Rada", {{"Rada", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"RadyZakazModif", "TabRadyZakazModif", "Rada", {{"Rada", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"RadyPrikazu", "TabRadyPrikazu", "Rada", {{"Rada", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"RadyPlanu", "TabRadyPlanu", "Rada", {{"Rada", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"RadyOdchylek", "TabRadyOdchylek", "Rada", {{"Rada", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"RadyKoopObj", "TabRadyKoopObj", "Rada", {{"Rada", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"RadyCKoop", "TabRadyCKoop", "Rada", {{"Rada", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"RadyVariant", "TabRadyVariant", "Rada", {{"Rada", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"COdchylek", "TabCOdchylek", "ID", {{"Rada", TZarovnani::zrTrimOnly}, {"Odchylka", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, "TabRadyOdchylek", 11097, ""},
    {"SkupZbo", "TabSkupinyZbozi", "SkupZbo", {{"SkupZbo", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"CisMzSl", "TabCisMzSl", "ID", {{"CisloMzSl", TZarovnani::zrTrimOnly}, {"NazevMS", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"CisOPN", "TabCisOPN", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {"KodMJ"}, nullptr, 0, ""},
    {"MaKar", "TabMaKar", "ID", {{"CisloMaj", TZarovnani::zrTrimOnly}, {"Nazev1", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"Meny", "TabKodMen", "Kod", {{"Kod", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"MJ", "TabMJ", "Kod", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"KoopObj", "TabKoopObj", "ID", {{"Rada", TZarovnani::zrTrimOnly}, {"Cislo", TZarovnani::zrNumber}}, {}, {}, "TabRadyKoopObj", 11142, ""},
    {"PolKoopObj", "TabPolKoopObj", "ID", {{"Polozka", TZarovnani::zrNumber}}, {}, {}, nullptr, 0, ""},
    {"CisObr", "TabCisObr", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"CVariant", "TabCVariant", "ID", {{"Rada", TZarovnani::zrTrimOnly}, {"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, "TabRadyVariant", 11160, ""},
    {"PlanKalend", "TabPlanKalendare", "ID", {{"Oznaceni", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"PlanPrikaz", "TabPlanPrikaz", "ID", {{"ID", TZarovnani::zrNumber}}, {}, {}, nullptr, 0, ""},
    {"CisStroju", "TabCisStroju", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"CVzorcuSpotMat", "TabCVzorcuSpotMat", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"VyrCisPrKV", "TabVyrCisPrKV", "ID", {{"VyrCislo", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"VyrCisPrikaz_ID", "TabVyrCisPrikaz", "ID", {{"VyrCislo", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"VyrCisPrikaz_VyrCislo", "TabVyrCisPrikaz", "VyrCislo", {{"VyrCislo", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"VyrCS", "TabVyrCS", "ID", {{"Nazev1", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"VyrProfese", "TabVyrProfese", "ID", {{"Profese", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"DruhDZ", "TabDruhDokZbo", "RadaDokladu", {{"RadaDokladu", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"CKalkVzor", "TabCKalkVzor", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"UKod", "TabUKod", "ID", {{"ID", TZarovnani::zrNumber}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"Umisteni", "TabUmisteni", "ID", {{"Kod", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"DICOrg", "TabDICOrg", "DIC", {{"DIC", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"FormaUhrady", "TabFormaUhrady", "FormaUhrady", {{"FormaUhrady", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"FormaDopravy", "TabFormaDopravy", "FormaDopravy", {{"FormaDopravy", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"CisKOs", "TabCisKOs", "ID", {{"Cislo", TZarovnani::zrNumber}, {"Prijmeni", TZarovnani::zrNic}}, {"Jmeno"}, {}, nullptr, 0, ""},
    {"DokZbo_ParZnak", "TabDokladyZbozi", "ID", {{"ParovaciZnak", TZarovnani::zrTrimOnly}}, {}, {}, nullptr, 0, ""},
    {"NOkruh", "TabNakladovyOkruh", "ID", {{"Cislo", TZarovnani::zrTrimOnly}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
    {"FormDef", "TabFormDef", "ID", {{"ID", TZarovnani::zrNumber}, {"Nazev", TZarovnani::zrNic}}, {}, {}, nullptr, 0, ""},
};

const TClen& Clen(const char* jmeno) {
  for (const TClen& c : kClenove)
    if (std::string(c.Jmeno) == jmeno) return c;
  throw std::logic_error(std::string("unknown connector member ") + jmeno);
}

}  // namespace

TLocalField* TNapoj::poleDB(const std::string& field_Name, TplgDataSource* DataSource, TProcZmena procZmena) {
  return new TLocalField(field_Name, DataSource, std::move(procZmena));
}

template <class T>
T* TNapoj::postav(const char* clen, QWidget* aForm, int aBrowse, const std::string& whereSys,
                  const std::string& titulekPrenos, const std::vector<QWidget*>& ovladace, TLocalField* field,
                  TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {
  const TClen& c = Clen(clen);
  auto* n = new T(Vodovi, aForm, c.Tabulka, aBrowse, {}, whereSys, titulekPrenos, c.Klic, field,
                  std::move(GetWhereSys), std::move(GetTitulekPrenos));
  Add(n);
  size_t k = 0;
  for (const TComboClena& cb : c.Comba) {
    QWidget* w = k < ovladace.size() ? ovladace[k] : nullptr;
    ++k;
    n->AddCombo(w, cb.Sloupec, cb.Zarovnani);
  }
  for (const char* e : c.Edity) n->AddROEdit(k < ovladace.size() ? ovladace[k++] : nullptr, e);
  for (const char* l : c.Labely) n->AddLabel(k < ovladace.size() ? ovladace[k++] : nullptr, l);
  if (c.RadaTabulka) n->SetCombo1AsRada(c.RadaTabulka, c.RadaBrowse, "", c.RadaSloupec);
  n->ResetOwnFields();
  return n;
}

#define NAPOJ_DEF(M, PARAMS, LIST)                                                                              \
  TObjNapojStandard* TNapoj::napoj_##M##DB(QWidget* form, int browse, const std::string& whereSys,              \
                                           const std::string& titulekPrenos, PARAMS, const std::string& field_Name, \
                                           TplgDataSource* DataSource, TProcZmena procZmena,                   \
                                           TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {     \
    return postav(#M, form, browse, whereSys, titulekPrenos, {LIST},                                           \
                  poleDB(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),                \
                  std::move(GetTitulekPrenos));                                                                \
  }                                                                                                            \
  TObjNapojStandard* TNapoj::napoj_##M##Fr(QWidget* form, int browse, const std::string& whereSys,              \
                                           const std::string& titulekPrenos, PARAMS, TLocalField* fieldID,      \
                                           TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {     \
    return postav(#M, form, browse, whereSys, titulekPrenos, {LIST}, fieldID, std::move(GetWhereSys),          \
                  std::move(GetTitulekPrenos));                                                                \
  }
#define P1 QWidget* c1
#define P2 QWidget *c1, QWidget *c2
#define P3 QWidget *c1, QWidget *c2, QWidget *c3
#define P4 QWidget *c1, QWidget *c2, QWidget *c3, QWidget *c4
#define NAPOJ_1(M) NAPOJ_DEF(M, P1, c1)
#define NAPOJ_2(M) NAPOJ_DEF(M, P2, c1 COMMA c2)
#define NAPOJ_3(M) NAPOJ_DEF(M, P3, c1 COMMA c2 COMMA c3)
#define NAPOJ_4(M) NAPOJ_DEF(M, P4, c1 COMMA c2 COMMA c3 COMMA c4)
#define COMMA ,
#include "framework/qt/NapojClenove.inc"
#undef NAPOJ_1
#undef NAPOJ_2
#undef NAPOJ_3
#undef NAPOJ_4
#undef COMMA
#undef P1
#undef P2
#undef P3
#undef P4
#undef NAPOJ_DEF

TObjNapojKmenZbozi* TNapoj::napoj_KmenZboziDB(QWidget* form, int browse, const std::string& whereSys,
                                              const std::string& titulekPrenos, QWidget* cbSkupZbo,
                                              QWidget* cbRegCis, QWidget* cbNazev1, QWidget* lblMJEvidence,
                                              const std::string& field_Name, TplgDataSource* DataSource,
                                              TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                              TGetTitulekPrenos GetTitulekPrenos, QAbstractButton* BtnZmenaVari,
                                              TJakZobrazitVarianty ZobrazVarianty) {
  return napoj_KmenZboziFr(form, browse, whereSys, titulekPrenos, cbSkupZbo, cbRegCis, cbNazev1, lblMJEvidence,
                           poleDB(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),
                           std::move(GetTitulekPrenos), BtnZmenaVari, ZobrazVarianty);
}

TObjNapojKmenZbozi* TNapoj::napoj_KmenZboziFr(QWidget* form, int browse, const std::string& whereSys,
                                              const std::string& titulekPrenos, QWidget* cbSkupZbo,
                                              QWidget* cbRegCis, QWidget* cbNazev1, QWidget* lblMJEvidence,
                                              TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                              TGetTitulekPrenos GetTitulekPrenos, QAbstractButton* BtnZmenaVari,
                                              TJakZobrazitVarianty ZobrazVarianty) {
  auto* n = postav<TObjNapojKmenZbozi>("KmenZbozi", form, browse, whereSys, titulekPrenos,
                                       {cbSkupZbo, cbRegCis, cbNazev1, lblMJEvidence}, fieldID,
                                       std::move(GetWhereSys), std::move(GetTitulekPrenos));
  n->InitZbytek(BtnZmenaVari, ZobrazVarianty);
  return n;
}

TObjNapojZakazModif* TNapoj::napoj_ZakazModifDB(QWidget* form, int browse, const std::string& whereSys,
                                                const std::string& titulekPrenos, QWidget* cbKod, QWidget* cbNazev,
                                                const std::string& field_Name, TplgDataSource* DataSource,
                                                TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                                TGetTitulekPrenos GetTitulekPrenos,
                                                std::function<int()> GetIDKmeneZbozi) {
  return napoj_ZakazModifFr(form, browse, whereSys, titulekPrenos, cbKod, cbNazev,
                            poleDB(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),
                            std::move(GetTitulekPrenos), std::move(GetIDKmeneZbozi));
}

TObjNapojZakazModif* TNapoj::napoj_ZakazModifFr(QWidget* form, int browse, const std::string& whereSys,
                                                const std::string& titulekPrenos, QWidget* cbKod, QWidget* cbNazev,
                                                TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                                TGetTitulekPrenos GetTitulekPrenos,
                                                std::function<int()> GetIDKmeneZbozi) {
  auto* n = postav<TObjNapojZakazModif>("ZakazModif", form, browse, whereSys, titulekPrenos, {cbKod, cbNazev},
                                        fieldID, std::move(GetWhereSys), std::move(GetTitulekPrenos));
  n->GetIDKmeneZbozi = std::move(GetIDKmeneZbozi);
  return n;
}

TObjNapojStandard* TNapoj::napoj_CPracoDB(QWidget* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, QWidget* cbIDTabStrom,
                                          QWidget* cbPracoviste, QWidget* cbNazev, const std::string& field_Name,
                                          TplgDataSource* DataSource, TProcZmena procZmena,
                                          TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos,
                                          TGetWhereSys GetWhereSysStrediska) {
  return napoj_CPracoFr(form, browse, whereSys, titulekPrenos, cbIDTabStrom, cbPracoviste, cbNazev,
                        poleDB(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),
                        std::move(GetTitulekPrenos), std::move(GetWhereSysStrediska));
}

TObjNapojStandard* TNapoj::napoj_CPracoFr(QWidget* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, QWidget* cbIDTabStrom,
                                          QWidget* cbPracoviste, QWidget* cbNazev, TLocalField* fieldID,
                                          TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos,
                                          TGetWhereSys GetWhereSysStrediska) {
  auto* n = postav("CPraco", form, browse, whereSys, titulekPrenos, {cbIDTabStrom, cbPracoviste, cbNazev}, fieldID,
                   std::move(GetWhereSys), std::move(GetTitulekPrenos));
  n->Rada_GetWhereSys = std::move(GetWhereSysStrediska);
  return n;
}

TObjNapojStandard* TNapoj::napoj_CZmenyDB(QWidget* form, int browse, const std::string& whereSys,
                                          const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                          QWidget* cbRada, QWidget* cbCisZmeny, QWidget* cbNavrh,
                                          const std::string& field_Name, TplgDataSource* DataSource,
                                          TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                          TGetTitulekPrenos GetTitulekPrenos) {
  return napoj_CZmenyFr(form, browse, whereSys, Rada_WhereSys, titulekPrenos, cbRada, cbCisZmeny, cbNavrh,
                        poleDB(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),
                        std::move(GetTitulekPrenos));
}

TObjNapojStandard* TNapoj::napoj_CZmenyFr(QWidget* form, int browse, const std::string& whereSys,
                                          const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                          QWidget* cbRada, QWidget* cbCisZmeny, QWidget* cbNavrh,
                                          TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                          TGetTitulekPrenos GetTitulekPrenos) {
  auto* n = postav("CZmeny", form, browse, whereSys, titulekPrenos, {cbRada, cbCisZmeny, cbNavrh}, fieldID,
                   std::move(GetWhereSys), std::move(GetTitulekPrenos));
  n->Rada_WhereSys = Rada_WhereSys;
  return n;
}

TObjectFloat* TNapoj::napoj_floatDB(QWidget* form, QWidget* Cislo, const std::string& field_Name,
                                    TplgDataSource* DataSource, TProcZmena procZmena) {
  auto* n = new TObjectFloat(Vodovi, form, Cislo, poleDB(field_Name, DataSource, std::move(procZmena)));
  Add(n);
  return n;
}

TObjectStromAllIn1* TNapoj::napoj_StromAllIn1DB(QWidget* form, int browse, const std::string& whereSys,
                                                const std::string& titulekPrenos, QWidget* cbStrom,
                                                const std::string& field_Name, TplgDataSource* DataSource,
                                                TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                                TGetTitulekPrenos GetTitulekPrenos) {
  return napoj_StromAllIn1Fr(form, browse, whereSys, titulekPrenos, cbStrom,
                             poleDB(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),
                             std::move(GetTitulekPrenos));
}

TObjectStromAllIn1* TNapoj::napoj_StromAllIn1Fr(QWidget* form, int browse, const std::string& whereSys,
                                                const std::string& titulekPrenos, QWidget* cbStrom,
                                                TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                                TGetTitulekPrenos GetTitulekPrenos) {
  auto* n = new TObjectStromAllIn1(Vodovi, form, browse, whereSys, titulekPrenos, cbStrom, fieldID,
                                   std::move(GetWhereSys), std::move(GetTitulekPrenos));
  Add(n);
  return n;
}

TObjectMzdObd* TNapoj::napoj_MzdObdDB(QWidget* form, int browse, const std::string& whereSys,
                                      const std::string& titulekPrenos, QWidget* cbObdobi,
                                      const std::string& field_Name, TplgDataSource* DataSource,
                                      TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                      TGetTitulekPrenos GetTitulekPrenos) {
  return napoj_MzdObdFr(form, browse, whereSys, titulekPrenos, cbObdobi,
                        poleDB(field_Name, DataSource, std::move(procZmena)), std::move(GetWhereSys),
                        std::move(GetTitulekPrenos));
}

TObjectMzdObd* TNapoj::napoj_MzdObdFr(QWidget* form, int browse, const std::string& whereSys,
                                      const std::string& titulekPrenos, QWidget* cbObdobi, TLocalField* fieldID,
                                      TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos) {
  auto* n = new TObjectMzdObd(Vodovi, form, browse, whereSys, titulekPrenos, cbObdobi, fieldID,
                              std::move(GetWhereSys), std::move(GetTitulekPrenos));
  Add(n);
  return n;
}
