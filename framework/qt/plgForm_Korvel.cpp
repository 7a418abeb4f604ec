// The maker's dialog base: placement history, accelerators and the action menu.
#include "framework/qt/plgForm_Korvel.h"

#include <QAction>
#include <QCheckBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTabWidget>
#include <functional>
#include <map>
#include <typeinfo>

namespace {

// One per module, sorted by the form's class name.
std::map<std::string, TPrvekHistorie>& SeznamHistorie() {
  static std::map<std::string, TPrvekHistorie> seznam;
  return seznam;
}

// A caption that may carry an accelerator, with its way back into the control.
struct Popisek {
  QString text;
  std::function<void(const QString&)> zapis;
};

// Collects the captions doplnLabely works on, in findChildren order, so of two captions wanting
// the same letter the earlier one gets it. A label without a buddy is left out, as its accelerator
// would have no control to focus. The setters hold raw pointers and tab indexes: use the list at
// once, before controls or tabs change.
std::vector<Popisek> popiskyFormulare(QWidget& form) {
  std::vector<Popisek> p;
  for (QWidget* w : form.findChildren<QWidget*>()) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->buddy()) p.push_back({l->text(), [l](const QString& t) { l->setText(t); }});
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        p.push_back({tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); }});
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
      p.push_back({b->text(), [b](const QString& t) { b->setText(t); }});
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
      p.push_back({c->text(), [c](const QString& t) { c->setText(t); }});
    } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
      p.push_back({r->text(), [r](const QString& t) { r->setText(t); }});
    }
  }
  return p;
}

// Expects an upper-cased character; accented letters such as Á fall outside the range.
bool jePismenoAZ(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

}  // namespace

TPrvekHistorie::TPrvekHistorie(const QWidget& AForm)
    : IsMax(AForm.isMaximized()),
      hLeft(AForm.geometry().left()),
      hTop(AForm.geometry().top()),
      hHeight(AForm.height()),
      hWidth(AForm.width()) {}

// A maximised placement restores only the state; its stored numbers are not used.
void TPrvekHistorie::NactiSe(QWidget& AForm) const {
  if (IsMax) {
    AForm.setWindowState(AForm.windowState() | Qt::WindowMaximized);
    return;
  }
  AForm.setGeometry(hLeft, hTop, hWidth, hHeight);
}

// The pointer leads into the map: a later hide of the same class overwrites the entry in place,
// and plgSmazHistoriiFormularu leaves it dangling.
const TPrvekHistorie* plgHistorieFormulare(const std::string& trida) {
  auto it = SeznamHistorie().find(trida);
  return it == SeznamHistorie().end() ? nullptr : &it->second;
}

void plgSmazHistoriiFormularu() { SeznamHistorie().clear(); }

TfrmPlgPredek_Korvel::TfrmPlgPredek_Korvel(QWidget* AOwner, const ::Vodovi& aVodovi)
    : TfrmPlgPredek(AOwner), Vodovi(aVodovi) {
  napojovatko = std::make_unique<TNapoj>(Vodovi, this);
  // The code alignment the connectors need comes from the host's globals.
  HGlob().NactiHGlob(Vodovi);
  setWindowTitle(QStringLiteral("frmPlgPredek_Korvel"));
  SpeedButtonAkce = new QToolButton(this);
  SpeedButtonAkce->setObjectName(QStringLiteral("SpeedButtonAkce"));
  SpeedButtonAkce->setAutoRaise(true);
  SpeedButtonAkce->setFixedSize(23, 22);
  SpeedButtonAkce->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
  // Clicking the button must not take the focus from the control being edited.
  SpeedButtonAkce->setFocusPolicy(Qt::NoFocus);
  PopupMenuEdit = new QMenu(this);
  PopupMenuEdit->setObjectName(QStringLiteral("PopupMenuEdit"));
  QObject::connect(SpeedButtonAkce, &QToolButton::clicked, this, [this] { PopupMenuEdit->popup(QCursor::pos()); });
}

// An action without a parent becomes the dialog's own; one with a parent stays with its owner. Add
// actions before the first show, because the menu is built once, in FormCreate.
void TfrmPlgPredek_Korvel::PridejAkci(QAction* akce, const QString& kategorie) {
  akce->setProperty("Category", kategorie);
  if (!akce->parent()) akce->setParent(this);
  addAction(akce);  // its shortcut works while the dialog is active
  akce_.push_back(akce);
}

// Gives the most derived class only once construction is over; within a constructor it would name
// the class being constructed.
std::string TfrmPlgPredek_Korvel::TridaFormulare() const { return typeid(*this).name(); }

// Runs before the base centres the window, so the centring already counts with the restored size.
// It also sets SaveHistory again: a descendant that wants it off must clear it after the inherited
// call.
void TfrmPlgPredek_Korvel::FormCreate() {
  SaveHistory = true;
  if (const TPrvekHistorie* h = plgHistorieFormulare(TridaFormulare())) h->NactiSe(*this);
  postavMenu();
}

// Groups only neighbouring actions: categories "", X, X, X give one plain item and a submenu
// titled by the first X holding the other two. X returning after another category opens a second
// submenu.
void TfrmPlgPredek_Korvel::postavMenu() {
  PopupMenuEdit->clear();
  QMenu* podmenu = nullptr;
  QString kategorie;
  for (QAction* a : akce_) {
    const QString k = a->property("Category").toString();
    // Skipped before the category is compared, so a hidden action does not split the group around
    // it.
    if (k == QLatin1String(kBezMenu)) continue;
    if (k != kategorie) {
      if (podmenu) PopupMenuEdit->addMenu(podmenu);
      podmenu = nullptr;
      kategorie = k;
      if (!k.isEmpty()) {
        // The first action of a category names its submenu.
        podmenu = new QMenu(a->text(), PopupMenuEdit);
        continue;
      }
    }
    (podmenu ? podmenu : PopupMenuEdit)->addAction(a);
  }
  // The loop attaches a submenu only when the category changes, so the last one is still waiting
  // here.
  if (podmenu) PopupMenuEdit->addMenu(podmenu);
  SpeedButtonAkce->setVisible(!PopupMenuEdit->actions().isEmpty());
}

void TfrmPlgPredek_Korvel::PoZobrazeni() {
  NastaveniCtiOznamu();
  napojovatko->UpdateAndNaplnAll(true, false, false);
  doplnLabely();
}

void TfrmPlgPredek_Korvel::NastaveniCtiOznamu() { SpeedButtonAkce->setText(QString()); }

bool TfrmPlgPredek_Korvel::Validace(QPushButton* ButtonOK) {
  if (ButtonOK && ButtonOK->isEnabled() && ButtonOK->isVisible() && ButtonOK->focusPolicy() != Qt::NoFocus)
    ButtonOK->setFocus();
  return napojovatko->AllDataOK();
}

void TfrmPlgPredek_Korvel::doplnLabely() {
  std::vector<Popisek> popisky = popiskyFormulare(*this);
  Pole.clear();
  // Marked letters are gathered from all captions first, so an unmarked caption cannot take a
  // letter marked further on. With "Název" and "&Nový", N is taken and á is outside A-Z, so the
  // first becomes "Ná&zev".
  for (const Popisek& p : popisky) {
    const qsizetype amp = p.text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp < p.text.size() - 1) Pole.insert(p.text.at(amp + 1).toUpper());
  }
  for (Popisek& p : popisky) {
    // Letters given on an earlier show are kept this way; a caption with no free letter stays
    // unmarked.
    if (p.text.contains(QLatin1Char('&'))) continue;
    for (qsizetype i = 0; i < p.text.size(); ++i) {
      const QChar c = p.text.at(i).toUpper();
      if (!jePismenoAZ(c) || Pole.contains(c) || zakazaneZnaky.contains(c)) continue;
      Pole.insert(c);
      p.zapis(p.text.left(i) + QLatin1Char('&') + p.text.mid(i));
      break;
    }
  }
}

void TfrmPlgPredek_Korvel::hideEvent(QHideEvent* event) {
  // Spontaneous hides come from the window system, such as minimising, and are not a close.
  if (SaveHistory && !event->spontaneous()) SeznamHistorie().insert_or_assign(TridaFormulare(), TPrvekHistorie(*this));
  TfrmPlgPredek::hideEvent(event);
}

void TfrmPlgPredek_Korvel::resizeEvent(QResizeEvent* event) {
  SpeedButtonAkce->move(0, height() - SpeedButtonAkce->height());
  TfrmPlgPredek::resizeEvent(event);
}
