// The record editor window: creation, captions and accelerators, showing,
// closing with the save question, moving through the browse, window size.
#include "framework/qt/plgEdit.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>
#include <iterator>

#include "framework/plgFormat.h"
#include "framework/plgTxt.h"
#include "framework/qt/NapojPlg.h"
#include "framework/qt/plgOkna.h"
#include "framework/ui/DBEditHE.h"
#include "framework/ui/plgDmGlob.h"
#include "host/PlgError.h"

namespace {

// An icon of the 20 x 20 list (24-pixel images), or the style's stand-in.
QIcon IkonaSady(std::int32_t TImageIndexes::*slot, QStyle::StandardPixmap nahradni) {
  // The index is read through the member pointer at each call. A missing data module, a negative
  // index or an image the list cannot deliver all fall through to the style's icon, so the caller
  // gets an icon in each case.
  if (TDataModuleGlobPLG* dm = plgDataModuleGlob()) {
    const int i = dm->FIdx.*slot;
    TPlgBitmap b;
    if (i >= 0 && dm->ImageList20_20->GetBitmap_He(i, &b, true)) return QIcon(QPixmap::fromImage(b.SPruhlednosti()));
  }
  return QApplication::style()->standardIcon(nahradni);
}

// The result guards the index c - 'A' into Pole, so only the 26 plain letters pass. An accented
// capital such as Č is refused; it would point far outside the array.
bool JePismenoAZ(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

// The text a caption-bearing control shows, and how to set it.
bool CtiPopisek(QObject* o, QString& text) {
  // Only a label with a buddy counts as a caption: without one an accelerator would lead nowhere.
  // On false the text stays as the caller had it.
  if (auto* l = qobject_cast<QLabel*>(o)) {
    if (!l->buddy()) return false;
    text = l->text();
  } else if (auto* c = dynamic_cast<TDBCheckBoxHe*>(o)) {
    text = c->text();
  } else if (auto* r = dynamic_cast<TDBRadioGroupHe*>(o)) {
    text = r->title();
  } else {
    return false;
  }
  return true;
}

// Sets the text without the buddy test, so it relies on CtiPopisek having accepted the same object
// first.
void PisPopisek(QObject* o, const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(o))
    l->setText(text);
  else if (auto* c = dynamic_cast<TDBCheckBoxHe*>(o))
    c->setText(text);
  else if (auto* r = dynamic_cast<TDBRadioGroupHe*>(o))
    r->setTitle(text);
}

// The frames among the descendants of `o`, those inside a frame before it.
void SesbirejFrames(QObject* o, std::vector<TFramePLG*>& frames) {
  // Going down before adding gives the inner-first order: a frame A that holds a frame B yields B,
  // A. Validation, opening and closing of the frames later run in this order.
  const auto pridej = [&frames](QObject* c) {
    SesbirejFrames(c, frames);
    if (auto* f = dynamic_cast<TFramePLG*>(c)) frames.push_back(f);
  };
  // Pages in their order (the page stack does not keep it among its children).
  if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
    for (int i = 0; i < tabs->count(); ++i) pridej(tabs->widget(i));
    return;
  }
  for (QObject* c : o->children()) pridej(c);
}

// "value=caption" lines separated by CR; the value NULL stands for empty.
std::vector<std::pair<std::string, QString>> Konverze(const std::string& seznam) {
  // Example: "NULL=none\rA=Yes" gives ("", "none") and ("A", "Yes"). Only the first '=' splits, so
  // "A=x=y" gives "x=y" as the caption. A line without '=' is skipped, and a CR at the very end
  // adds nothing.
  std::vector<std::pair<std::string, QString>> polozky;
  std::size_t zacatek = 0;
  while (zacatek < seznam.size()) {
    std::size_t konec = seznam.find('\r', zacatek);
    if (konec == std::string::npos) konec = seznam.size();
    const std::string radek = seznam.substr(zacatek, konec - zacatek);
    const std::size_t rovno = radek.find('=');
    if (rovno != std::string::npos) {
      std::string hodnota = radek.substr(0, rovno);
      if (hodnota == "NULL") hodnota.clear();
      polozky.emplace_back(hodnota, plgQ(radek.substr(rovno + 1)));
    }
    zacatek = konec + 1;
  }
  return polozky;
}

}  // namespace

// ---------------------------------------------------------------- creation

TfrmPlgEditor::TfrmPlgEditor(QWidget* AOwner, const ::Vodovi& AVodovi, TplgZdrojEditace& AAkcePrehledu,
                             TplgEditovanyZaznam& ADataSource)
    : TfrmPlgPredek(AOwner), DataSourceEdit(ADataSource), FAkcePrehledu(AAkcePrehledu), FVodovi(AVodovi) {
  setObjectName(QStringLiteral("frmPlgEditor"));
  setWindowTitle(QStringLiteral("frmPlgEditor"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setMaximumSize(1280, 768);
  resize(398, 346);

  auto* hlavni = new QVBoxLayout(this);
  hlavni->setContentsMargins(0, 0, 0, 0);
  hlavni->setSpacing(0);

  ToolBarEdit = new QToolBar(this);
  ToolBarEdit->setObjectName(QStringLiteral("ToolBarEdit"));
  ToolBarEdit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ToolBarEdit->setIconSize(QSize(20, 20));
  hlavni->addWidget(ToolBarEdit);

  A_Prior = new QAction(QStringLiteral("<--"), this);
  A_Prior->setObjectName(QStringLiteral("A_Prior"));
  A_Prior->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
  A_Next = new QAction(QStringLiteral("-->"), this);
  A_Next->setObjectName(QStringLiteral("A_Next"));
  A_Next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  for (QAction* a : {A_Prior, A_Next}) {
    // The actions belong to the window as well as to the toolbar, so their shortcuts work wherever
    // the focus is inside the editor.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    ToolBarEdit->addAction(a);
    // An exception must not leave a slot and travel through Qt's event loop. What ProvedPosun lets
    // out, such as a failed save rethrown by UkonceniEditace, is therefore reported here and the
    // editor stays open.
    connect(a, &QAction::triggered, this, [this, a] {
      try {
        ProvedPosun(a);
      } catch (const std::exception& e) {
        FVodovi.ShowError(e.what());
      }
    });
  }
  if (QWidget* w = ToolBarEdit->widgetForAction(A_Prior)) w->setObjectName(QStringLiteral("TBPrior"));
  if (QWidget* w = ToolBarEdit->widgetForAction(A_Next)) w->setObjectName(QStringLiteral("TBNext"));

  PopupMenuEdit = new QMenu(this);
  PopupMenuEdit->setObjectName(QStringLiteral("PopupMenuEdit"));
  miOriginalniVelikost = PopupMenuEdit->addAction(QStringLiteral("Původní velikost"));
  miOriginalniVelikost->setObjectName(QStringLiteral("miOriginalniVelikost"));
  connect(miOriginalniVelikost, &QAction::triggered, this, [this] { miOriginalniVelikostClick(); });

  tbAkce = new QToolButton(ToolBarEdit);
  tbAkce->setObjectName(QStringLiteral("tbAkce"));
  tbAkce->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tbAkce->setAutoRaise(true);
  // A button that takes no focus leaves it in the data control, so opening the menu does not set
  // off that control's exit handling.
  tbAkce->setFocusPolicy(Qt::NoFocus);
  ToolBarEdit->addWidget(tbAkce);
  connect(tbAkce, &QToolButton::clicked, this, [this] { PopupMenuEdit->popup(QCursor::pos()); });

  PageControlEdit = new QTabWidget(this);
  PageControlEdit->setObjectName(QStringLiteral("PageControlEdit"));
  PageControlEdit->setFocusPolicy(Qt::NoFocus);
  TabSheetEdit1 = new QWidget(PageControlEdit);
  TabSheetEdit1->setObjectName(QStringLiteral("TabSheetEdit1"));
  PageControlEdit->addTab(TabSheetEdit1, QStringLiteral("TabSheetEdit1"));
  connect(PageControlEdit, &QTabWidget::currentChanged, this, [this] { PageControlEditChange(); });
  hlavni->addWidget(PageControlEdit, 1);

  PanelEdit = new QWidget(this);
  PanelEdit->setObjectName(QStringLiteral("PanelEdit"));
  PanelEdit->setFixedHeight(35);
  hlavni->addWidget(PanelEdit);
  // The hidden edit sits just before ButtonOK in the tab order: the last data
  // control's exit handling always runs before the button is reached.
  EditProFocusPredButtonOK = new QLineEdit(PanelEdit);
  EditProFocusPredButtonOK->setObjectName(QStringLiteral("EditProFocusPredButtonOK"));
  EditProFocusPredButtonOK->setFixedWidth(0);
  EditProFocusPredButtonOK->setFrame(false);
  ButtonOK = new QPushButton(PanelEdit);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonStorno = new QPushButton(PanelEdit);
  ButtonStorno->setObjectName(QStringLiteral("ButtonStorno"));
  // The cancel button: a lookup connector left for it opens no browse.
  plgOznacStorno(ButtonStorno);
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonStorno, &QPushButton::clicked, this, &QDialog::reject);
  // The signal covers the whole application, so ZmenaFocusu also hears of focus moves in other
  // windows and tells them apart by comparing widget pointers. The connection is kept so that the
  // destructor can cut it first.
  sledovaniFocusu_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget* stary, QWidget* novy) { ZmenaFocusu(stary, novy); });
}

TfrmPlgEditor::~TfrmPlgEditor() {
  // The focus moves while the window's widgets go: no longer this editor's business.
  QObject::disconnect(sledovaniFocusu_);
  // The override cursor belongs to the application, not to this window, and would stay on after
  // the editor is gone.
  VychoziKurzor();
  // Matters when the editor is deleted without BeforeDestruction, for instance when
  // AfterConstruction throws inside CreateEditor. The child frames still exist here, since Qt
  // deletes children in the base destructor, and they must not keep a pointer to an editor that is
  // going.
  if (!zniceno_)
    for (TFramePLG* f : FSeznamFrames) f->EditForm = nullptr;
}

void TfrmPlgEditor::TUvolneni::operator()(TfrmPlgEditor* e) const {
  if (!e) return;
  try {
    // Must come before delete: once the destructor of this class runs, the virtual FormDestroy
    // would resolve to the version here and a descendant's override would be passed over.
    e->BeforeDestruction();
  } catch (...) {
    // Closing down reports its own errors; nothing may stop the window's release.
  }
  delete e;
}

void TfrmPlgEditor::FormCreate() {
  FByloInherited = true;
  // The form designer's default limits are no wish of the editor.
  if (maximumHeight() == 768) setMaximumHeight(QWIDGETSIZE_MAX);
  if (maximumWidth() == 1024 || maximumWidth() == 1280) setMaximumWidth(QWIDGETSIZE_MAX);
  A_Prior->setText(QString());
  A_Next->setText(QString());
  A_Prior->setIcon(IkonaSady(&TImageIndexes::iiDBPrior, QStyle::SP_ArrowLeft));
  A_Next->setIcon(IkonaSady(&TImageIndexes::iiDBNext, QStyle::SP_ArrowRight));
  PovolNavigaci();
  // The list is filled just once, here. A frame that a descendant creates after calling the
  // inherited FormCreate is not in it and would get none of the calls for opening, validation and
  // closing.
  FSeznamFrames.clear();
  SesbirejFrames(this, FSeznamFrames);
  for (TFramePLG* f : FSeznamFrames) {
    // The link is set before the call, so a frame can already reach its editor in
    // OnCreateEditForm.
    f->EditForm = this;
    f->OnCreateEditForm();
  }
}

void TfrmPlgEditor::AfterConstruction() {
  // The same check guards each overridable step: the flag is cleared, the base version sets it,
  // and if it is still false the descendant did not call the inherited method. This reports the
  // omission but does not make up for the skipped work.
  FByloInherited = false;
  FormCreate();
  InicializaceEditoru();
  if (!FByloInherited) FVodovi.ShowError("plgEdit - Není voláno inherited ve FormCreate!");
}

void TfrmPlgEditor::PovolNavigaci() {
  // Moving needs an existing row and at least two rows in the browse. A new row, or a browse with
  // just one, leaves both actions off.
  bool povolit = false;
  if (!NovaVeta()) {
    try {
      povolit = FVodovi.BrowseCursor().RecordCount() > 1;
    } catch (const std::exception&) {
      povolit = false;  // a host without a browse cursor has nowhere to move
    }
  }
  A_Prior->setEnabled(povolit);
  A_Next->setEnabled(povolit);
}

void TfrmPlgEditor::InicializaceEditoru() {
  // The order of these steps matters. Captions and pages are completed first, the tab order is
  // closed next, and only then is the first control looked for. Run a second time, PripravZalozky
  // would number the tabs twice.
  PripravZalozky();
  Pole.fill(false);
  DoplnPopisky(this);

  TlacitkaNaKonecPoradi();
  // The focus chain is a ring, so the walk ends when it returns to the window. The window is not
  // shown yet, hence isVisibleTo, which asks whether a control would appear with it. Controls on
  // pages that are not current are thus passed over.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) && w->width() != 0 &&
        w != EditProFocusPredButtonOK) {
      w->setFocus();
      break;
    }

  FReadOnlyStr = plgTxt(14);
  miOriginalniVelikost->setText(plgQ(FVodovi.HostText(11820)));
  tbAkce->setText(plgQ(FVodovi.HostText(8921)));
  tbAkce->setIcon(IkonaSady(&TImageIndexes::iiPopupMenu, QStyle::SP_TitleBarUnshadeButton));
  tbAkce->setVisible(!PopupMenuEdit->actions().isEmpty());
  // Only an empty caption is filled, so one set by a descendant survives. The caption of
  // ButtonStorno is written again by NastavTlacitka whenever the title is set.
  if (ButtonOK->text().isEmpty()) ButtonOK->setText(plgQ(plgTxt(1)));
  if (ButtonStorno->text().isEmpty()) ButtonStorno->setText(plgQ(plgTxt(2)));

  NastavConstraints();
  FormShow();  // centred on its monitor
  // Taken after centring and before the stored placement is loaded. Swapped with NactiRozmeryOkna,
  // the stored placement would pass for the original one, and the menu's return to the original
  // size would have nothing to return to.
  FOriginal = Umisteni();
  // The key depends on the name NazevTridy returns. A descendant that does not override it uses
  // the base name, and a changed name no longer finds sizes stored under the old one.
  FKlicProRozmeryOkna = plgKlicRozmeruOkna(FVodovi, NazevTridy());
  NactiRozmeryOkna();
}

void TfrmPlgEditor::PripravZalozky() {
  // Each shortcut is Alt with a single digit, so at most nine pages are numbered; a tenth keeps
  // its plain caption and has no shortcut.
  const int pocet = std::min(PageControlEdit->count(), 9);
  for (int i = 0; i < pocet; ++i) {
    const int cislo = i + 1;
    // The third page, "Address", becomes "3 - Address".
    PageControlEdit->setTabText(i, QStringLiteral("%1 - %2").arg(cislo).arg(PageControlEdit->tabText(i)));
    // The page's Alt shortcut works while the editor is active, without a menu entry.
    auto* a = new QAction(QStringLiteral("Zalozka %1").arg(cislo), this);
    a->setObjectName(QStringLiteral("Alt%1").arg(cislo));
    a->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + cislo)));
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, a] {
      const QString jmeno = a->objectName();
      // The page number is read back from the object name: in "Alt3" the character at index 3 is
      // '3', which gives Zalozka(3). The length test protects at(3) should the action be renamed.
      if (jmeno.size() >= 4 && jmeno.at(3).isDigit()) Zalozka(jmeno.at(3).digitValue());
    });
  }
}

void TfrmPlgEditor::Zalozka(int cislo) {
  if (cislo < 1 || cislo > 9 || cislo > PageControlEdit->count()) return;
  // The shortcut of a hidden page does nothing, so a page hidden by a descendant cannot be opened
  // by keyboard.
  if (!PageControlEdit->isTabVisible(cislo - 1)) return;
  PageControlEdit->setCurrentIndex(cislo - 1);
  // QTabWidget sends no change signal when the page is already current, so the direct call makes
  // the hook run in that case too.
  PageControlEditChange();
}

void TfrmPlgEditor::DoplnPopisky(QObject* vlastnik) {
  for (QObject* o : vlastnik->children()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
      // Nested tab controls are reset as well. The search for the first control to focus in
      // InicializaceEditoru therefore looks at first pages.
      if (tabs->count() > 0) tabs->setCurrentIndex(0);
    } else {
      DoplnPopisek(o);
    }
    DoplnPopisky(o);
  }
}

void TfrmPlgEditor::DoplnPopisek(QObject* o) {
  QString text;
  if (!CtiPopisek(o, text) || text.isEmpty()) return;
  if (!text.contains(QLatin1Char('&'))) {
    // Takes the first letter not used yet. With N taken, "Název" skips N, skips á because it is
    // not a plain letter, and becomes "Ná&zev". Pole is shared by the whole window, so letters do
    // not repeat across pages either. When no letter is free, the caption gets no accelerator.
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i).toUpper();
      if (!JePismenoAZ(c) || Pole[c.unicode() - 'A']) continue;
      Pole[c.unicode() - 'A'] = true;
      text.insert(i, QLatin1Char('&'));
      break;
    }
  }
  const bool radio = dynamic_cast<TDBRadioGroupHe*>(o) != nullptr;
  // A colon is added to labels, and two spaces on each side to radio group titles. Check boxes,
  // captions already ending in a colon and controls with the property Tag equal to 1 are left as
  // they are.
  if (!text.endsWith(QLatin1Char(':')) && o->property("Tag").toInt() != 1 && !dynamic_cast<TDBCheckBoxHe*>(o))
    text = radio ? QStringLiteral("  %1  ").arg(text) : text + QLatin1Char(':');
  PisPopisek(o, text);
}

// ---------------------------------------------------------------- window size

TplgUmisteniOkna TfrmPlgEditor::Umisteni() const { return {x(), y(), width(), height(), isMaximized()}; }

void TfrmPlgEditor::NactiRozmeryOkna() {
  FByloNactenoDB = false;
  // The original placement is the starting value, so with nothing stored the window stays where it
  // was designed, and UlozRozmeryOkna has something to compare with.
  FMem = FOriginal;
  try {
    if (std::optional<TplgUmisteniOkna> u = plgNactiRozmery(FVodovi, FKlicProRozmeryOkna, FOriginal)) {
      FByloNactenoDB = true;
      FMem = *u;
    }
    // Returns before the move and resize, so the normal geometry under the maximized window
    // remains the original one.
    if (FMem.Maximized) {
      setWindowState(windowState() | Qt::WindowMaximized);
      return;
    }
    setWindowState(windowState() & ~Qt::WindowMaximized);
    const QRect pamatovany(FMem.Left, FMem.Top, FMem.Width, FMem.Height);
    QRect oblast;
    const QList<QScreen*> obrazovky = QGuiApplication::screens();
    // The centre of the remembered rectangle decides which screen it belongs to. If that point
    // lies on no screen, for instance after a monitor was unplugged, the area of all screens
    // together is used.
    if (obrazovky.size() == 1) {
      oblast = obrazovky.front()->availableGeometry();
    } else if (QScreen* s = QGuiApplication::screenAt(pamatovany.center())) {
      oblast = s->availableGeometry();
    } else if (QScreen* p = QGuiApplication::primaryScreen()) {
      oblast = p->availableVirtualGeometry();
    }
    int left = FMem.Left, top = FMem.Top;
    if (!oblast.isNull()) {
      // Off the work area's left or top edge: onto it; beyond its far edge: where the form is now.
      if (left < oblast.left()) left = oblast.left();
      // QRect::right() is the last column inside, hence the + 1. On a work area from 0 to 1919 a
      // stored left of -30 becomes 0, 1900 stays, and 1920 or more falls back to the current
      // position.
      if (left >= oblast.right() + 1) left = x();
      if (top < oblast.top()) top = oblast.top();
      if (top >= oblast.bottom() + 1) top = y();
    }
    move(left, top);
    resize(FMem.Width, FMem.Height);
  } catch (const std::exception& e) {
    FVodovi.ShowError(e.what());
  }
}

void TfrmPlgEditor::UlozRozmeryOkna() {
  try {
    const TplgUmisteniOkna aktualni = Umisteni();
    // The decision weighs the present placement against the original and the remembered one, and
    // whether a row was loaded at the start. A failure is only reported, because this runs while
    // the editor is closing down.
    switch (plgCoZapsatRozmery(aktualni, FOriginal, FMem, FByloNactenoDB)) {
      case TplgZapisRozmeru::Ulozit:
        FVodovi.RunSQL(plgSqlUlozeniRozmeru(FKlicProRozmeryOkna, aktualni));
        break;
      case TplgZapisRozmeru::Smazat:
        FVodovi.RunSQL(plgSqlSmazaniRozmeru(FKlicProRozmeryOkna));
        break;
      case TplgZapisRozmeru::Nic:
        break;
    }
  } catch (const std::exception& e) {
    FVodovi.ShowError(e.what());
  }
}

void TfrmPlgEditor::miOriginalniVelikostClick() {
  // The maximized state is dropped first so that move and resize act on the normal geometry, and
  // it is set again only if the original had it. Nothing is written to the database here; that
  // happens on closing.
  setWindowState(windowState() & ~Qt::WindowMaximized);
  move(FOriginal.Left, FOriginal.Top);
  resize(FOriginal.Width, FOriginal.Height);
  if (FOriginal.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// The size at the moment of the call becomes the lower limit. A smaller stored size loaded later
// is therefore raised to it by resize().
void TfrmPlgEditor::NastavConstraints() { setMinimumSize(size()); }

// ---------------------------------------------------------------- showing

void TfrmPlgEditor::showEvent(QShowEvent* event) {
  // The placement was decided at creation (designed or stored): no centring here.
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored. Reopening the queries then would disturb a row being edited.
  if (event->spontaneous()) return;
  // Kept before NastavTitulek writes the window title, so that the read-only suffix is joined to
  // the plain caption and not to a title set earlier.
  FStaticCaption = plgS(windowTitle());
  try {
    FByloInherited = false;
    OpenAllQueries();
    if (!FByloInherited) FVodovi.ShowError("plgEdit - Není voláno inherited v OpenAllQueries!");
    NastavTitulek();
  } catch (const std::exception& e) {
    VychoziKurzor();
    OdemkniOkno();
    FVodovi.ShowError(e.what());
    return;
  }
  VychoziKurzor();
  OdemkniOkno();
}

void TfrmPlgEditor::OpenAllQueries() {
  FByloInherited = true;
  FTestovatOnChange = true;
  // Runs before the frames open and before the locking below, which asks LzeMenit again. A row
  // that is already unchangeable is left alone, so NastavReadOnly(false) never reaches it.
  if (DataSourceEdit.LzeMenit()) DataSourceEdit.NastavReadOnly(Blokovano());
  for (TFramePLG* f : FSeznamFrames) f->OpenAllQueries();
  // Comes after the frames. A box that a frame has made read-only itself is then not noted as
  // locked by the editor and is not opened for typing later.
  ZamkniOvladace(!LzeMenit());
}

void TfrmPlgEditor::TlacitkaNaKonecPoradi() {
  // The buttons are made with the window, before the descendant's frames, and
  // so came first in the focus chain: the editor opened with the focus on OK.
  QWidget* const konec[] = {EditProFocusPredButtonOK, ButtonOK, ButtonStorno};
  auto jeKonec = [&konec](QWidget* w) { return std::find(std::begin(konec), std::end(konec), w) != std::end(konec); };
  QWidget* posledni = nullptr;
  // Finds the last widget in the chain that is not one of the three. The loop below hangs the
  // hidden edit, OK and Storno behind it in that order.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if (!jeKonec(w)) posledni = w;
  if (!posledni) return;
  for (QWidget* w : konec) {
    QWidget::setTabOrder(posledni, w);
    posledni = w;
  }
}

void TfrmPlgEditor::ZamkniOvladace(bool zamknout) {
  // What the previous row locked is always released first, so moving from a locked row to a
  // changeable one gives the boxes back. A box deleted in the meantime reads as null through
  // QPointer and is skipped.
  for (const QPointer<QWidget>& w : zamceneOvladace_) {
    if (!w) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w.data())) e->setReadOnly(false);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w.data())) m->setReadOnly(false);
  }
  zamceneOvladace_.clear();
  if (!zamknout) return;
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    // Boxes that are already read-only are not noted. Otherwise the next release would make a box
    // editable that was designed not to be.
    if (e == EditProFocusPredButtonOK || e->isReadOnly()) continue;
    e->setReadOnly(true);
    zamceneOvladace_.emplace_back(e);
  }
  for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) {
    if (m->isReadOnly()) continue;
    m->setReadOnly(true);
    zamceneOvladace_.emplace_back(m);
  }
}

void TfrmPlgEditor::NastavTitulek() {
  const std::string pripona =
      LzeMenit() || FReadOnlyStr.empty() ? std::string() : plgFormat(" (%s)", {FReadOnlyStr});
  const std::string dynamicky = DynamickyTitulek();
  setWindowTitle(plgQ(plgFormat("%s%s", {dynamicky.empty() ? FStaticCaption : dynamicky, pripona})));
  NastavTlacitka();
}

void TfrmPlgEditor::NastavTlacitka() {
  // Enter presses the default button. With an unchangeable row OK is hidden, so that role passes
  // to Storno.
  if (LzeMenit()) {
    ButtonOK->setVisible(true);
    ButtonOK->setDefault(true);
    ButtonStorno->setDefault(false);
    ButtonStorno->setText(plgQ(plgTxt(2)));
  } else {
    ButtonOK->setVisible(false);
    ButtonOK->setDefault(false);
    ButtonStorno->setDefault(true);
    ButtonStorno->setText(plgQ(plgTxt(15)));
  }
}

bool TfrmPlgEditor::TestovatOnExit() const {
  QWidget* aktivni = focusWidget();
  // Exit tests are muted while UkonceniEditace runs, after the dialog was accepted, between
  // CloseAllQueries and the next opening, and when the focus has gone to OK or Storno. In the last
  // case the closing sequence does the checking.
  return !FTestujiDataSetState && result() == 0 && aktivni != ButtonOK && aktivni != ButtonStorno &&
         FTestovatOnChange;
}

// ---------------------------------------------------------------- closing

TplgVysledekEditoru TfrmPlgEditor::ShowModal() {
  return exec() == QDialog::Accepted ? TplgVysledekEditoru::OK : TplgVysledekEditoru::Storno;
}

// In QDialog accept(), reject() and the window's close button all end in done(), so the save
// question and the validation cannot be bypassed by the way of closing.
void TfrmPlgEditor::done(int r) {
  // Set by ProvedPosun when the new row could not be loaded. The former row is already saved or
  // dropped by then, so there is nothing to ask about.
  if (FUkoncitBezDotazu) {
    QDialog::done(QDialog::Rejected);
    return;
  }
  TModalResult vysledek = r == QDialog::Accepted ? TModalResult::mrOK : TModalResult::mrCancel;
  try {
    vysledek = UkonceniEditace(vysledek);
  } catch (const std::exception& e) {
    // The row could not be saved or dropped: the editor stays open with its data.
    FVodovi.ShowError(e.what());
    return;
  }
  if (vysledek == TModalResult::mrNone) return;
  // The result may differ from the button pressed: Storno followed by the answer to save ends as
  // Accepted.
  QDialog::done(vysledek == TModalResult::mrOK ? QDialog::Accepted : QDialog::Rejected);
}

TfrmPlgEditor::TModalResult TfrmPlgEditor::UkonceniEditace(TModalResult vysledek) {
  // The destructor lowers the flag on every way out, including an exception from Post or Cancel.
  struct Priznak {
    bool& b;
    explicit Priznak(bool& b) : b(b) { b = true; }
    ~Priznak() { b = false; }
  } testuji(FTestujiDataSetState);
  // Makes the control being edited run its exit handling before BylaZmena looks at the row. The
  // flag raised above keeps TestovatOnExit false meanwhile.
  VynutZmenuFocusu();
  if (LzeMenit()) {
    if (BylaZmena() && FDotazStorno && vysledek == TModalResult::mrCancel) {
      // Answer 6 turns the cancel into a save, which then has to pass Validace like a press of OK.
      // Answer 7 drops the changes, and any other value keeps the editor open.
      switch (FVodovi.AskYesNoCancel(plgTxt(3), 3)) {
        case 6: vysledek = TModalResult::mrOK; break;
        case 7: vysledek = TModalResult::mrCancel; break;
        default: vysledek = TModalResult::mrNone; break;
      }
    }
    if (vysledek == TModalResult::mrOK) {
      FByloInherited = false;
      if (!Validace()) vysledek = TModalResult::mrNone;
      if (!FByloInherited) FVodovi.ShowError("plgEdit - Není voláno inherited ve Validace!");
    } else if (vysledek == TModalResult::mrCancel) {
      FByloInherited = false;
      if (!ValidaceCancel()) vysledek = TModalResult::mrNone;
      if (!FByloInherited) FVodovi.ShowError("plgEdit - Není voláno inherited ve ValidaceCancel!");
    }
    if (vysledek == TModalResult::mrNone) return vysledek;
  } else {
    // An unchangeable row is never posted, even when OK was asked for, and it skips the question
    // and the validation.
    vysledek = TModalResult::mrCancel;
  }
  FByloInherited = false;
  CloseAllQueries();
  if (!FByloInherited) FVodovi.ShowError("plgEdit - Není voláno inherited v CloseAllQueries!");
  try {
    if (vysledek == TModalResult::mrOK)
      DataSourceEdit.Post();
    else
      DataSourceEdit.Cancel();
    FBylaZmenaNeDB = false;
  } catch (...) {
    // Takes back what CloseAllQueries did, so the user can go on with the same data. The exception
    // is passed on because the callers must not close the window or move to another row.
    OpenAllQueries();
    NastavTitulek();
    VychoziKurzor();
    OdemkniOkno();
    throw;
  }
  // On success repainting is still off and the wait cursor on. ProvedPosun gives them back once
  // the next row is in place, FormDestroy when the editor ends.
  return vysledek;
}

void TfrmPlgEditor::CloseAllQueries() {
  FByloInherited = true;
  ZamkniOkno();
  CekaciKurzor();
  FTestovatOnChange = false;
  for (TFramePLG* f : FSeznamFrames) f->CloseAllQueries();
}

bool TfrmPlgEditor::Validace() {
  FByloInherited = true;
  // The first frame that refuses ends the round, and the later ones are not asked. An override
  // should call this version before its own tests: returning false without it leaves
  // FByloInherited unset and brings up the error message.
  for (TFramePLG* f : FSeznamFrames)
    if (!f->Validace()) return false;
  return true;
}

bool TfrmPlgEditor::ValidaceCancel() {
  FByloInherited = true;
  for (TFramePLG* f : FSeznamFrames)
    if (!f->ValidaceCancel()) return false;
  return true;
}

bool TfrmPlgEditor::BylaZmena() const {
  const TplgEditovanyZaznam& z = DataSourceEdit;
  // A closed or unchangeable row counts as unchanged even with FBylaZmenaNeDB set.
  if (!z.LzeMenit() || z.Stav() == TplgEditovanyZaznam::TStav::Zavreno) return false;
  bool zmena = false;
  if (z.Modified())
    for (std::size_t i = 0; i < z.PocetPoli() && !zmena; ++i) {
      const TPlgPole& p = z.Pole(i);
      // While inserting there is no earlier value to compare with, so any field that is not null
      // counts as a change. For an existing row the browse's actions decide field by field.
      zmena = z.Stav() == TplgEditovanyZaznam::TStav::Vkladani ? !p.JeNull() : FAkcePrehledu.FieldWasChanged(p);
    }
  return zmena || FBylaZmenaNeDB;
}

// ---------------------------------------------------------------- moving

void TfrmPlgEditor::ProvedPosun(QAction* akce) {
  PovolNavigaci();
  if (!akce->isEnabled()) return;
  bool predchozi = true, dalsi = true;
  // Moving away is treated as a cancel: a changed row brings up the save question, and an answer
  // to save posts it before the move. When mrNone comes back, the editor stays on its row.
  const TModalResult vysledek = UkonceniEditace(TModalResult::mrCancel);
  if (vysledek == TModalResult::mrNone) return;
  bool uspech = false;
  A_Prior->setEnabled(false);
  A_Next->setEnabled(false);
  try {
    // The browse is refreshed after a save, before its cursor is asked for and moved.
    if (vysledek == TModalResult::mrOK) FAkcePrehledu.ObnovPrehled();
    HeQuery kurzor = FVodovi.BrowseCursor();
    if (akce == A_Prior) {
      kurzor.Prior();
      predchozi = !kurzor.AtStart();
    } else {
      kurzor.Next();
      dalsi = !kurzor.AtEnd();
    }
    FAkcePrehledu.NactiRadekDoZaznamu(kurzor.FieldValue("ID"));
    uspech = true;
  } catch (const std::exception& e) {
    FVodovi.ShowError(e.what());
  }
  if (uspech) {
    FTestujiDataSetState = false;
    FBylaZmenaNeDB = false;
    OpenAllQueries();
    NastavTitulek();
  } else {
    // The former row is finished and no new one was loaded, so the editor has nothing to edit. The
    // flag makes done() close without a question.
    FUkoncitBezDotazu = true;
  }
  VychoziKurzor();
  A_Prior->setEnabled(predchozi);
  A_Next->setEnabled(dalsi);
  OdemkniOkno();
  // Closing comes last, after the cursor and the repainting have been given back.
  if (!uspech) close();
}

// ---------------------------------------------------------------- controls

QString TfrmPlgEditor::GetEditCaption(QWidget* aControl) const {
  if (!aControl) return {};
  // The caption is found through the buddy link that SetLabelAndDBEdit sets: "&Name:" gives
  // "Name". A control without such a label gives an empty text.
  for (QLabel* l : window()->findChildren<QLabel*>())
    if (l->buddy() == aControl) {
      QString t = l->text();
      t.remove(QLatin1Char('&'));
      t.remove(QLatin1Char(':'));
      return t;
    }
  return {};
}

void TfrmPlgEditor::ChybneZadanoStr(QWidget* aControl, const QString& Textik, bool Fokusovat) {
  FVodovi.ShowError(plgFormat("%s \001%s\001 !", {plgTxt(4), plgS(Textik)}));
  if (Fokusovat && aControl) SetComponentFocus(aControl);
}

void TfrmPlgEditor::ChybneZadano(QWidget* aControl, bool Fokusovat) {
  ChybneZadanoStr(aControl, GetEditCaption(aControl), Fokusovat);
}

void TfrmPlgEditor::SetComponentFocus(QWidget* aControl) {
  if (!aControl) return;
  // Each tab page among the parents is made current, the innermost first.
  for (QWidget* w = aControl; w && w != this; w = w->parentWidget()) {
    QWidget* rodic = w->parentWidget();
    auto* zasobnik = qobject_cast<QStackedWidget*>(rodic);
    // Qt keeps the pages of a QTabWidget in an inner QStackedWidget, so a widget whose parent is
    // such a stack is itself the page to make current.
    if (!zasobnik) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(zasobnik->parentWidget())) tabs->setCurrentWidget(w);
  }
  if (aControl->isEnabled() && aControl->focusPolicy() != Qt::NoFocus) aControl->setFocus();
}

bool TfrmPlgEditor::TestujVyplnenost(QWidget* aControl, const TPlgPole* F) {
  // A missing field or a null value counts as empty, and so does a text such as " \t". A number 0
  // counts as filled, since only null is tested outside text fields.
  bool vyplneno = F && !F->JeNull();
  if (vyplneno && F->Typ() == TTypPole::Text)
    vyplneno = F->EditText().find_first_not_of(" \t\r\n") != std::string::npos;
  if (!vyplneno) ChybneZadano(aControl, true);
  return vyplneno;
}

void TfrmPlgEditor::VynutZmenuFocusu() {
  QWidget* mel = QApplication::focusWidget();
  // If the focus is in another window or nowhere, the control this window remembers as last
  // focused is used instead.
  if (!mel || mel->window() != this) mel = focusWidget();
  // ButtonStorno serves as the stopover because NastavTlacitka may hide OK but leaves Storno
  // visible. The focus then returns to where it was.
  ButtonStorno->setFocus();
  if (mel && mel != ButtonStorno) mel->setFocus();
}

void TfrmPlgEditor::SetLabelAndDBEdit(QLabel* aLabel, QWidget* aDBEdit, const std::string& aFName,
                                      const std::vector<QList<QWidget*>*>& aObjectList, int aLabelTag) {
  const std::optional<TplgPopisAtributu> popis = FAkcePrehledu.PopisAtributu(aFName);
  // Shown when the browse does not know the column; the control is still bound to the field. A
  // short caption that is asked for but empty gives way to the full one.
  QString titulek = QStringLiteral("???");
  if (popis)
    titulek = plgQ(aLabelTag == 2 && !popis->JmenoVerejneZkr.empty() ? popis->JmenoVerejneZkr : popis->JmenoVerejne);
  if (aLabel) {
    aLabel->setText(titulek);
    // DoplnPopisek and GetEditCaption both depend on this link. For the label to receive its
    // accelerator and colon, the binding has to be done by the end of FormCreate, before
    // InicializaceEditoru.
    aLabel->setBuddy(aDBEdit);
  }
  if (!aDBEdit) return;
  if (popis && !popis->Hint.empty()) plgNastavHint(aDBEdit, popis->Hint);
  TPlgPole* pole = DataSourceEdit.Pole(aFName);
  aDBEdit->setProperty("DataField", plgQ(aFName));
  // The first matching type wins, so a control class derived from another one in this chain must
  // be tested before its base.
  if (auto* c = dynamic_cast<TDBCheckBoxHe*>(aDBEdit)) {
    c->setText(titulek);
    c->SetField(pole);
  } else if (auto* r = dynamic_cast<TDBRadioGroupHe*>(aDBEdit)) {
    r->setTitle(titulek);
    r->SetField(pole);
  } else if (auto* l = dynamic_cast<TDBLookUpComboHE*>(aDBEdit)) {
    if (popis) l->SetList(Konverze(popis->Konverze));
    l->SetField(pole);
  } else if (auto* k = dynamic_cast<TDBComboBoxHe*>(aDBEdit)) {
    if (popis)
      for (const auto& [hodnota, text] : Konverze(popis->Konverze)) k->addItem(text, plgQ(hodnota));
    k->SetField(pole);
  } else if (auto* e = dynamic_cast<TDBEditHE*>(aDBEdit)) {
    e->SetField(pole);
  } else if (auto* m = dynamic_cast<TDBMemoHE*>(aDBEdit)) {
    m->SetField(pole);
  } else if (auto* n = dynamic_cast<TRxDBCalcEditHe*>(aDBEdit)) {
    n->SetField(pole);
  } else if (auto* d = dynamic_cast<TDBDateEditHE*>(aDBEdit)) {
    d->SetField(pole);
  } else if (auto* ce = dynamic_cast<TRxDBComboEditHE*>(aDBEdit)) {
    ce->SetField(pole);
  }
  for (QList<QWidget*>* seznam : aObjectList)
    if (seznam) seznam->append(aDBEdit);
}

void TfrmPlgEditor::ZmenaFocusu(QWidget* stary, QWidget* novy) {
  // Remembers whether the hidden edit was entered backwards. Shift+Tab from OK sets the flag and
  // the focus goes on to the previous control. Tab from the last data control leaves it false and
  // the focus goes to OK, or past it when OK is hidden or disabled.
  if (stary == ButtonOK || stary == ButtonStorno) FBylButtonOK = novy == EditProFocusPredButtonOK;
  if (novy != EditProFocusPredButtonOK) return;
  const bool zpet = FBylButtonOK;
  FBylButtonOK = false;
  if (zpet) {
    focusNextPrevChild(false);
  } else if (ButtonOK->isVisible() && ButtonOK->isEnabled()) {
    ButtonOK->setFocus(Qt::TabFocusReason);
  } else {
    focusNextPrevChild(true);
  }
}

// ---------------------------------------------------------------- closing down

void TfrmPlgEditor::BeforeDestruction() {
  // The flag makes a second call harmless and tells the destructor that the frames have already
  // been released.
  if (zniceno_) return;
  zniceno_ = true;
  FByloInherited = false;
  FormDestroy();
  if (!FByloInherited) FVodovi.ShowError("plgEdit - Není voláno inherited ve FormDestroy!");
}

void TfrmPlgEditor::FormDestroy() {
  FByloInherited = true;
  VychoziKurzor();
  for (TFramePLG* f : FSeznamFrames) {
    // The frame is told while its EditForm is still valid, and the link is cut right after.
    f->OnDestroyEditForm();
    f->EditForm = nullptr;
  }
  FSeznamFrames.clear();
  OdemkniOkno();
  UlozRozmeryOkna();
}

// ---------------------------------------------------------------- helpers

void TfrmPlgEditor::resizeEvent(QResizeEvent* event) {
  TfrmPlgPredek::resizeEvent(event);
  // Before the layout has given the panel a width, the window's own width stands in for it.
  RozmistiPanel(PanelEdit->width() > 0 ? PanelEdit->width() : width());
}

void TfrmPlgEditor::RozmistiPanel(int sirka) {
  // Positions count from the right edge. At a width of 398 OK spans 235 to 310 and Storno 316 to
  // 391, which leaves 7 pixels at the edge. The hidden edit sits at 234 with no width.
  ButtonOK->setGeometry(sirka - 163, 5, 75, 25);
  ButtonStorno->setGeometry(sirka - 82, 5, 75, 25);
  EditProFocusPredButtonOK->setGeometry(sirka - 164, 5, 0, 21);
}

void TfrmPlgEditor::ZamkniOkno() {
  // The lock does not nest: however often it is set, one OdemkniOkno turns repainting on again.
  if (zamceno_) return;
  zamceno_ = true;
  setUpdatesEnabled(false);
}

void TfrmPlgEditor::OdemkniOkno() {
  if (!zamceno_) return;
  zamceno_ = false;
  setUpdatesEnabled(true);
}

void TfrmPlgEditor::CekaciKurzor() {
  // Qt stacks override cursors, so the flag limits this editor to one entry. Without it repeated
  // calls would need as many restores.
  if (kurzor_ || !plgBeziOkenniAplikace()) return;
  kurzor_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfrmPlgEditor::VychoziKurzor() {
  // Restores only what this editor has set; otherwise it would remove an override cursor that
  // belongs to someone else.
  if (!kurzor_) return;
  kurzor_ = false;
  QApplication::restoreOverrideCursor();
}

bool plgEditorOknemMozny() { return plgBeziOkenniAplikace(); }

std::unique_ptr<TplgEditorZaznamu> plgEditorKonzole(TplgEditovanyZaznam& zaznam, const std::string& titulek) {
  return std::make_unique<TplgEditorSkriptem>(zaznam, titulek, std::vector<TplgEditorSkriptem::Krok>{},
                                              TplgVysledekEditoru::Storno, std::cout);
}
