// The result list's window over the model: building it, following the model's
// changes, saving, interrupting and closing.
#include "export/qt/frAkceListQt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "export/frAkceListConsole.h"
#include "framework/qt/plgDialogSouboru.h"

namespace {

constexpr int kSirkaPanelu = 100;

QIcon barevnaIkona(QColor barva, const QString& znak) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(barva);
  g.setPen(barva.darker(140));
  g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setBold(true);
  f.setPixelSize(11);
  g.setFont(f);
  g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, znak);
  return QIcon(p);
}

}  // namespace

QIcon AkceListIkona(int index) {
  QStyle* s = QApplication::style();
  switch (index) {
    case TAkceList::StOk: return barevnaIkona(QColor(0x2e, 0x8b, 0x2e), QStringLiteral("✓"));
    case TAkceList::StWarning: return barevnaIkona(QColor(0xe0, 0x9a, 0x00), QStringLiteral("!"));
    case TAkceList::StError: return barevnaIkona(QColor(0xcc, 0x22, 0x22), QStringLiteral("×"));
    case TAkceList::StRuning: return barevnaIkona(QColor(0x30, 0x6e, 0xc8), QStringLiteral("…"));
    case 4: return s->standardIcon(QStyle::SP_DialogSaveButton);
    case 5: return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 6: return s->standardIcon(QStyle::SP_FileDialogListView);
    default: return {};
  }
}

TAkceListUmisteni& AkceListUmisteni() {
  static TAkceListUmisteni umisteni;
  return umisteni;
}

// ---------------------------------------------------------------- status bar

TAkceListStatusBar::TAkceListStatusBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StatusBar1"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TAkceListStatusBar::sizeHint() const { return {3 * kSirkaPanelu, fontMetrics().height() + 8}; }

void TAkceListStatusBar::SetCounter(int panel, int value) {
  texty_[panel] = QString::number(value);
  update();
}

QColor TAkceListStatusBar::PanelColor(int panel) const {
  return panel == TAkceList::StError && texty_[panel] != QLatin1String("0") ? QColor(0xFF, 0, 0) : QColor(Qt::black);
}

void TAkceListStatusBar::paintEvent(QPaintEvent*) {
  QPainter g(this);
  for (int panel = 0; panel < 3; ++panel) {
    const QRect r(panel * kSirkaPanelu, 0, kSirkaPanelu, height());
    g.setPen(palette().color(QPalette::Mid));
    g.drawRect(r.adjusted(0, 0, -2, -1));
    // A zero counter shows its icon dimmed.
    const QIcon::Mode mode = texty_[panel] == QLatin1String("0") ? QIcon::Disabled : QIcon::Normal;
    AkceListIkona(panel).paint(&g, QRect(r.left() + 2, r.top() + (r.height() - 16) / 2, 16, 16), Qt::AlignCenter, mode);
    g.setPen(PanelColor(panel));
    g.drawText(QRect(r.left() + 20, r.top(), r.width() - 22, r.height()), Qt::AlignVCenter | Qt::AlignLeft, texty_[panel]);
  }
}

// ---------------------------------------------------------------- rows

void TAkceListRadky::Pripoj(const TAkceList* list) {
  beginResetModel();
  list_ = list;
  pocet_ = list ? static_cast<int>(list->Radky().size()) : 0;
  for (int stav = 0; stav < 4; ++stav) ikony_[stav] = AkceListIkona(stav);
  endResetModel();
}

void TAkceListRadky::Pridany(int firstRow, int count) {
  beginInsertRows({}, firstRow, firstRow + count - 1);
  pocet_ += count;
  endInsertRows();
}

void TAkceListRadky::Odebrany(int firstRow, int count) {
  beginRemoveRows({}, firstRow, firstRow + count - 1);
  pocet_ -= count;
  endRemoveRows();
}

int TAkceListRadky::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !list_ ? 0 : static_cast<int>(list_->Sloupce().size());
}

QVariant TAkceListRadky::data(const QModelIndex& index, int role) const {
  if (!list_ || !index.isValid() || index.row() >= pocet_) return {};
  const TAkceRadek& radek = list_->Radky()[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return index.column() < static_cast<int>(radek.Texty.size())
                 ? plgQ(radek.Texty[static_cast<std::size_t>(index.column())])
                 : QString();
    case Qt::DecorationRole:
      if (index.column() == 0 && radek.Stav >= 0 && radek.Stav < 4) return ikony_[radek.Stav];
      return {};
    case Qt::UserRole:
      return index.column() == 0 ? QVariant(radek.Stav) : QVariant();
    default:
      return {};
  }
}

QVariant TAkceListRadky::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!list_ || orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(list_->Sloupce().size()))
    return QAbstractTableModel::headerData(section, orientation, role);
  return plgQ(list_->Sloupce()[static_cast<std::size_t>(section)].Caption);
}

// ---------------------------------------------------------------- window

TfrmAkceList::TfrmAkceList(TAkceList& model) : QWidget(nullptr), model_(&model) {
  setObjectName(QStringLiteral("AkceList"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(490, 310);
  setWindowTitle(QStringLiteral("xxx"));

  auto* sloupec = new QVBoxLayout(this);
  sloupec->setContentsMargins(0, 0, 0, 0);
  sloupec->setSpacing(2);

  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setIconSize(QSize(16, 16));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  Ulozit1 = PopupMenu2->addAction(QStringLiteral("Uložit"));
  Ulozit1->setObjectName(QStringLiteral("Ulozit1"));
  PopupMenu2->setDefaultAction(Ulozit1);
  Uloitbezchybnpoloky1 = PopupMenu2->addAction(QStringLiteral("Uložit bezchybné položky"));
  Uloitbezchybnpoloky1->setObjectName(QStringLiteral("Uloitbezchybnpoloky1"));
  UlozitChybyUpoz1 = PopupMenu2->addAction(QStringLiteral("Uložit chyby a upozornění"));
  UlozitChybyUpoz1->setObjectName(QStringLiteral("UlozitChybyUpoz1"));
  UlozitChyby1 = PopupMenu2->addAction(QStringLiteral("Uložit chyby"));
  UlozitChyby1->setObjectName(QStringLiteral("UlozitChyby1"));
  connect(Ulozit1, &QAction::triggered, this, [this] { Ulozit1Click(); });
  connect(Uloitbezchybnpoloky1, &QAction::triggered, this, [this] { Uloitbezchybnpoloky1Click(); });
  connect(UlozitChybyUpoz1, &QAction::triggered, this, [this] { UlozitChybyUpoz1Click(); });
  connect(UlozitChyby1, &QAction::triggered, this, [this] { UlozitChyby1Click(); });

  tbSave = new QToolButton(ToolBar);
  tbSave->setObjectName(QStringLiteral("tbSave"));
  tbSave->setIcon(AkceListIkona(4));
  tbSave->setMenu(PopupMenu2);
  tbSave->setPopupMode(QToolButton::MenuButtonPopup);
  tbSave->setMinimumSize(126, 30);
  tbSave->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(tbSave, &QToolButton::clicked, this, [this] { Ulozit1Click(); });
  ToolBar->addWidget(tbSave);
  ToolBar->addSeparator();
  tbVypisovaniVysledku = new QToolButton(ToolBar);
  tbVypisovaniVysledku->setObjectName(QStringLiteral("tbVypisovaniVysledku"));
  tbVypisovaniVysledku->setIcon(AkceListIkona(5));
  tbVypisovaniVysledku->setMinimumSize(126, 30);
  tbVypisovaniVysledku->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(tbVypisovaniVysledku, &QToolButton::clicked, this, [this] { tbVypisovaniVysledkuClick(); });
  ToolBar->addWidget(tbVypisovaniVysledku);
  sloupec->addWidget(ToolBar);

  Seznam = new QStackedWidget(this);
  ListView1 = new QTreeView(Seznam);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  Radky = new TAkceListRadky(ListView1);
  ListView1->setModel(Radky);
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setUniformRowHeights(true);
  ListView1->setIconSize(QSize(16, 16));
  ListView1->header()->setStretchLastSection(false);
  ListView1->installEventFilter(this);
  LabelVypisIsDead = new QLabel(Seznam);
  LabelVypisIsDead->setObjectName(QStringLiteral("LabelVypisIsDead"));
  LabelVypisIsDead->setAlignment(Qt::AlignCenter);
  Seznam->addWidget(ListView1);
  Seznam->addWidget(LabelVypisIsDead);
  sloupec->addWidget(Seznam, 1);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(14);
  sloupec->addWidget(ProgressBar1);

  auto* spodek = new QHBoxLayout;
  spodek->setContentsMargins(0, 0, 4, 2);
  StatusBar1 = new TAkceListStatusBar(this);
  spodek->addWidget(StatusBar1, 1);
  ButtonOK = new QPushButton(QStringLiteral("Přerušit"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  spodek->addWidget(ButtonOK);
  sloupec->addLayout(spodek);

  // What the form sets when it is created, over the designed texts.
  Ulozit1->setText(QStringLiteral("Uložit"));
  UlozitChybyUpoz1->setText(QStringLiteral("Uložit chyby a upozornění"));
  UlozitChyby1->setText(QStringLiteral("Uložit chyby"));
  Uloitbezchybnpoloky1->setText(QStringLiteral("Uložit bezchybné položky"));
  tbVypisovaniVysledku->setText(QStringLiteral("Vypisování výsledku"));
  LabelVypisIsDead->setText(QStringLiteral("Vypisování je dočasně zakázáno."));
  tbSave->setText(QString());
  tbSave->setEnabled(false);

  VyberSouboru = [](QWidget* rodic) {
    TplgZadaniDialogu zadani;
    zadani.Druh = TplgDruhDialogu::Ulozit;
    zadani.Jmeno = QStringLiteral("SaveDialog1");
    zadani.Pripona = QStringLiteral("txt");
    zadani.Filtry = {QStringLiteral("TXT (*.txt)"), QStringLiteral("* (*)")};
    return plgVyberSouboru(rodic, zadani);
  };
}

TfrmAkceList::~TfrmAkceList() { WindowList.Povol(); }

void TfrmAkceList::Sestav() {
  const TAkceList& m = *model_;
  const TAkceListUmisteni& u = AkceListUmisteni();
  resize(u.Sirka, u.Vyska);
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  }
  if (u.Maximalizovano) setWindowState(windowState() | Qt::WindowMaximized);

  setWindowTitle(plgQ(m.Caption()));
  ProgressBar1->setRange(m.ProgresMin(), m.ProgresMax());
  ProgressBar1->setValue(m.ProgresPosition());
  ButtonOK->setText(plgQ(m.ButtonOKCaption()));
  ButtonOK->setEnabled(m.ButtonOKEnabled());

  Radky->Pripoj(&m);
  const auto& sloupce = m.Sloupce();
  for (int c = 0; c < static_cast<int>(sloupce.size()); ++c) {
    // A data column holds each entry's whole text but is never shown.
    if (sloupce[c].visible())
      ListView1->setColumnWidth(c, sloupce[c].Width);
    else
      ListView1->setColumnHidden(c, true);
  }
}

void TfrmAkceList::Odpoj() {
  model_ = nullptr;
  Radky->Pripoj(nullptr);
}

void TfrmAkceList::RowsAdded(int firstRow, int count) {
  if (count <= 0) return;
  Radky->Pridany(firstRow, count);
  scrollPending_ = true;
  UpdateCounters();
}

void TfrmAkceList::ScrollToLast() {
  if (!scrollPending_ || Seznam->currentWidget() != ListView1) return;
  scrollPending_ = false;
  ListView1->scrollToBottom();
}

void TfrmAkceList::RowsRemoved(int firstRow, int count) {
  if (count > 0) Radky->Odebrany(firstRow, count);
  UpdateCounters();
}

void TfrmAkceList::UpdateCounters() {
  for (int panel = 0; panel < 3; ++panel) StatusBar1->SetCounter(panel, model_->GetStatistiku(panel));
}

void TfrmAkceList::UpdateProgress() {
  ProgressBar1->setRange(model_->ProgresMin(), model_->ProgresMax());
  ProgressBar1->setValue(model_->ProgresPosition());
  // The paused state of the bar: the colour of a stopped run.
  if (model_->Paused()) ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: #d8b800; }"));
}

void TfrmAkceList::Finished() {
  ScrollToLast();
  ButtonOK->setText(QStringLiteral("OK"));
  ButtonOK->setEnabled(true);
  tbSave->setEnabled(true);
  tbVypisovaniVysledku->setEnabled(false);
}

void TfrmAkceList::ZobrazSeznam(bool zobrazit) {
  if (model_) model_->SetListHidden(!zobrazit);
  Seznam->setCurrentWidget(zobrazit ? static_cast<QWidget*>(ListView1) : LabelVypisIsDead);
  tbVypisovaniVysledku->setIcon(AkceListIkona(zobrazit ? 5 : 6));
  ScrollToLast();
}

void TfrmAkceList::tbVypisovaniVysledkuClick() {
  if (!model_ || model_->Finished()) return;
  ZobrazSeznam(model_->ListHidden());
}

void TfrmAkceList::ButtonOKClick() {
  if (!model_ || model_->Finished()) {
    close();
    return;
  }
  model_->ButtonOKClick();
}

void TfrmAkceList::uloz(const std::vector<int>& stavy) {
  if (!model_) return;
  const QString soubor = VyberSouboru(this);
  if (soubor.isEmpty()) return;
  try {
    model_->SaveListView(plgS(soubor), stavy, TAkceList::PopisStavu());
  } catch (const std::exception& e) {
    QMessageBox::critical(this, plgTitulekAplikace(), plgQ(e.what()));
  }
}

void TfrmAkceList::Ulozit1Click() { uloz({}); }
void TfrmAkceList::Uloitbezchybnpoloky1Click() { uloz({TAkceList::StOk}); }
void TfrmAkceList::UlozitChybyUpoz1Click() { uloz({TAkceList::StError, TAkceList::StWarning}); }
void TfrmAkceList::UlozitChyby1Click() { uloz({TAkceList::StError}); }

void TfrmAkceList::closeEvent(QCloseEvent* event) {
  if (model_ && !model_->FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  WindowList.Povol();
  TAkceListUmisteni& u = AkceListUmisteni();
  u.Maximalizovano = isMaximized();
  if (!u.Maximalizovano) u.Sirka = width(), u.Vyska = height();
  zavreno_ = true;
  if (PoZavreni) PoZavreni();
}

void TfrmAkceList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && model_ && model_->Finished()) {
    close();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ButtonOK->isEnabled()) {
    ButtonOK->animateClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TfrmAkceList::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl with the keypad "+" fits every shown column to its content; the data
  // columns stay hidden.
  if (watched == ListView1 && event->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::ControlModifier) && (k->modifiers() & Qt::KeypadModifier)) {
      for (int c = 0; c < ListView1->model()->columnCount(); ++c)
        if (!ListView1->isColumnHidden(c)) ListView1->resizeColumnToContents(c);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- view

// The window is deleted at once, never later: the host may unload the module
// right after its run, and a deferred deletion would run code that is gone.
TAkceListQtView::~TAkceListQtView() { delete okno_.data(); }

void TAkceListQtView::Created(const TAkceList& list) {
  // The model calls this from its constructor; it is never a const object.
  auto& model = const_cast<TAkceList&>(list);
  okno_ = new TfrmAkceList(model);
  okno_->Sestav();
  okno_->ZakazOstatniOkna();
  okno_->show();
  // The offscreen platform (tests, pictures) has no stacking to change.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) okno_->raise();
  okno_->activateWindow();
  QCoreApplication::processEvents();
}

void TAkceListQtView::RowsAdded(const TAkceList&, int firstRow, int count) {
  if (okno_) okno_->RowsAdded(firstRow, count);
}

void TAkceListQtView::RowsRemoved(const TAkceList&, int firstRow, int count) {
  if (okno_) okno_->RowsRemoved(firstRow, count);
}

void TAkceListQtView::ProgressChanged(const TAkceList&) {
  if (okno_) okno_->UpdateProgress();
}

void TAkceListQtView::CaptionChanged(const TAkceList& list) {
  if (okno_) okno_->setWindowTitle(plgQ(list.Caption()));
}

void TAkceListQtView::Finished(const TAkceList&) {
  if (okno_) okno_->Finished();
}

void TAkceListQtView::WaitForClose(TAkceList&) {
  if (!okno_ || okno_->Zavreno()) return;
  okno_->ZobrazSeznam(true);
  if (!okno_->isVisible()) okno_->show();
  QEventLoop smycka;
  okno_->PoZavreni = [&smycka] { smycka.quit(); };
  smycka.exec();
  if (okno_) okno_->PoZavreni = nullptr;
}

void TAkceListQtView::Closed(const TAkceList&) {
  if (!okno_) return;
  if (!okno_->Zavreno()) okno_->close();
  okno_->Odpoj();
  delete okno_.data();
}

void TAkceListQtView::breathe(int intervalMs) {
  if (lastBreath_.isValid() && lastBreath_.elapsed() < intervalMs) return;
  if (okno_) okno_->ScrollToLast();
  QCoreApplication::processEvents();
  lastBreath_.start();
}

void TAkceListQtView::ProcessMessages() { breathe(kShownIntervalMs); }

void TAkceListQtView::KeepShowingRun(const TAkceList&) { breathe(kHiddenIntervalMs); }

bool TAkceListQtView::ConfirmInterrupt(const TAkceList&) {
  QMessageBox otazka(QMessageBox::Question, plgTitulekAplikace() + QStringLiteral(" - Potvrzení"),
                     QStringLiteral("Přerušit akci ?"), QMessageBox::NoButton, okno_);
  otazka.setObjectName(QStringLiteral("PotvrzeniPreruseni"));
  QPushButton* ano = otazka.addButton(QStringLiteral("&Ano"), QMessageBox::YesRole);
  otazka.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
  otazka.addButton(QStringLiteral("&Storno"), QMessageBox::RejectRole);
  otazka.setDefaultButton(ano);
  otazka.exec();
  return otazka.clickedButton() == ano;
}

std::unique_ptr<TAkceListView> MakeAkceListOknoNeboKonzole() {
  if (plgBeziOkenniAplikace()) return std::make_unique<TAkceListQtView>();
  return MakeAkceListConsoleView();
}
