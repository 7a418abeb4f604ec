// The SQL change window and the import choice window: layout as designed, the
// tree over the model's nodes, ticking after Alt+C, the script memo while the
// scripts run, the backup panel and the painted header icon.
#include "framework/qt/plgAlterQt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <iostream>

#include "framework/plgAlterAutomaticky.h"
#include "framework/plgTxt.h"
#include "framework/qt/plgOkna.h"
#include "framework/ui/plgDmGlob.h"

namespace {

// Scripts are joined with CR; the memo and the console want line feeds.
QString radky(const std::string& text) {
  QString s = plgQ(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QFrame* bevel(QWidget* parent, const char* jmeno) {
  auto* b = new QFrame(parent);
  b->setObjectName(QLatin1String(jmeno));
  b->setFrameShape(QFrame::HLine);
  b->setFrameShadow(QFrame::Sunken);
  return b;
}

QStyle::StandardPixmap nahradniIkona(std::int32_t TImageIndexes::*slot) {
  if (slot == &TImageIndexes::iiDatabase || slot == &TImageIndexes::iiDatabaseExt) return QStyle::SP_DriveHDIcon;
  if (slot == &TImageIndexes::iiTabulka || slot == &TImageIndexes::iiSestavy) return QStyle::SP_FileDialogDetailedView;
  if (slot == &TImageIndexes::iiInfo) return QStyle::SP_MessageBoxInformation;
  if (slot == &TImageIndexes::iiLock) return QStyle::SP_VistaShield;
  if (slot == &TImageIndexes::iiDBChange) return QStyle::SP_BrowserReload;
  if (slot == &TImageIndexes::iiSystem) return QStyle::SP_ComputerIcon;
  if (slot == &TImageIndexes::iiStoredProc || slot == &TImageIndexes::iiTrigger) return QStyle::SP_FileIcon;
  return QStyle::SP_FileDialogContentsView;
}

std::int32_t TImageIndexes::*slotIkony(TsqIkona i) {
  switch (i) {
    case TsqIkona::iiDatabase: return &TImageIndexes::iiDatabase;
    case TsqIkona::iiTabulka: return &TImageIndexes::iiTabulka;
    case TsqIkona::iiAtribut: return &TImageIndexes::iiAtribut;
    case TsqIkona::iiTrigger: return &TImageIndexes::iiTrigger;
    case TsqIkona::iiChange: return &TImageIndexes::iiChange;
    case TsqIkona::iiInfo: return &TImageIndexes::iiInfo;
    case TsqIkona::iiSestavy: return &TImageIndexes::iiSestavy;
    case TsqIkona::iiSystem: return &TImageIndexes::iiSystem;
    case TsqIkona::iiDatabaseExt: return &TImageIndexes::iiDatabaseExt;
    case TsqIkona::iiChar: return &TImageIndexes::iiChar;
    case TsqIkona::iiStoredProc: return &TImageIndexes::iiStoredProc;
    case TsqIkona::iiLock: return &TImageIndexes::iiLock;
  }
  return &TImageIndexes::iiDatabase;
}

}  // namespace

QIcon sqIkonaOkna(std::int32_t TImageIndexes::*slot, int velikost) {
  TDataModuleGlobPLG* dm = plgDataModuleGlob();
  const TImageListHe* seznam = velikost >= 32 ? dm->ImageList32_32 : dm->ImageList16_16;
  const int i = dm->FIdx.*slot;
  if (i >= 0 && i < seznam->Count()) {
    QImage obraz = seznam->Obraz(i).convertToFormat(QImage::Format_ARGB32);
    // The lists keep transparency as the key colour.
    for (int y = 0; y < obraz.height(); ++y)
      for (int x = 0; x < obraz.width(); ++x)
        if (obraz.pixel(x, y) == plgKlicovaBarva) obraz.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(obraz));
  }
  return QApplication::style()->standardIcon(nahradniIkona(slot));
}

// ---------------------------------------------------------------- TsqAlterOkno

TsqAlterOkno::TsqAlterOkno(TsqAlterForm& form, QWidget* owner) : QDialog(owner), form_(form) {
  setObjectName(QStringLiteral("sqAlterForm"));
  setWindowTitle(plgQ(form.Caption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(450, 530);
  setMinimumSize(433, 462);

  Label1 = new QLabel(plgQ(form.Label1).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Bevel1 = bevel(this, "Bevel1");

  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setRootIsDecorated(false);
  TreeView1->setIndentation(19);
  TreeView1->setIconSize(QSize(16, 16));
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setTextVisible(false);
  ProgressBar->setRange(0, 0);
  ProgressBar->setValue(0);
  MemoSkript = new QPlainTextEdit(this);
  MemoSkript->setObjectName(QStringLiteral("MemoSkript"));
  MemoSkript->setReadOnly(true);
  MemoSkript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoSkript->setFocusPolicy(Qt::NoFocus);

  PanelZaloha = new QFrame(this);
  PanelZaloha->setObjectName(QStringLiteral("PanelZaloha"));
  PanelZaloha->setFrameShape(QFrame::NoFrame);
  PanelZaloha->setAutoFillBackground(true);
  lbZalohaInfo = new QLabel(plgQ(form.LbZalohaInfo), PanelZaloha);
  lbZalohaInfo->setObjectName(QStringLiteral("lbZalohaInfo"));
  lbZalohaInfo->setWordWrap(true);
  QFont tucne = font();
  tucne.setBold(true);
  lbZalohaInfo->setFont(tucne);
  lbZalohaInfo->setGeometry(0, 8, 430, 40);
  B_Zal = new QPushButton(plgQ(form.BZal), PanelZaloha);
  B_Zal->setObjectName(QStringLiteral("B_Zal"));
  B_Zal->setIcon(sqIkonaOkna(&TImageIndexes::iiBackup, 16));
  B_Zal->setGeometry(0, 56, 130, 25);

  Bevel3 = bevel(this, "Bevel3");
  Label3 = new QLabel(plgQ(form.Label3), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setWordWrap(true);
  Label3->setFont(tucne);
  Bevel2 = bevel(this, "Bevel2");
  lbVerze = new QLabel(plgQ(form.LbVerze), this);
  lbVerze->setObjectName(QStringLiteral("lbVerze"));
  ButtonProvest = new QPushButton(plgQ(form.ButtonProvest), this);
  ButtonProvest->setObjectName(QStringLiteral("ButtonProvest"));
  ButtonProvest->setDefault(true);
  ButtonStorno = new QPushButton(plgQ(form.ButtonStorno), this);
  ButtonStorno->setObjectName(QStringLiteral("ButtonStorno"));

  A = new QAction(plgQ(form.ACaption), this);
  A->setObjectName(QStringLiteral("A"));
  A_AltC = new QAction(this);
  A_AltC->setObjectName(QStringLiteral("A_AltC"));
  A_AltC->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
  A_UnselAll = new QAction(QStringLiteral("Odznač vše"), this);
  A_UnselAll->setObjectName(QStringLiteral("A_UnselAll"));
  A_UnselAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  A_UnselAll->setEnabled(false);
  A_UnselAll->setVisible(false);
  A_AltB = new QAction(this);
  A_AltB->setObjectName(QStringLiteral("A_AltB"));
  A_AltB->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
  for (QAction* a : {A, A_AltC, A_UnselAll, A_AltB}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  PopupMenuTree = new QMenu(this);
  PopupMenuTree->setObjectName(QStringLiteral("PopupMenuTree"));
  PopupMenuTree->addAction(A);  // M_SQL
  PopupMenuTree->addAction(A_UnselAll);  // Oznave1

  connect(A, &QAction::triggered, this, [this] { AExecute(); });
  connect(A_AltC, &QAction::triggered, this, [this] { A_AltCExecute(); });
  connect(A_UnselAll, &QAction::triggered, this, [this] { A_UnselAllExecute(); });
  connect(B_Zal, &QPushButton::clicked, this, [this] { B_ZalClick(); });
  connect(ButtonProvest, &QPushButton::clicked, this, [this] { ButtonProvestClick(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { reject(); });
  connect(TreeView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuTree->popup(TreeView1->viewport()->mapToGlobal(p)); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
    const int uzel = UzelPolozky(TreeView1->currentItem());
    A->setEnabled(uzel >= 0 && form_.AEnabled(static_cast<std::size_t>(uzel)));
  });
  // A click on a node's tick box toggles it in the model.
  connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (synchronizuji_) return;
    const int uzel = UzelPolozky(item);
    if (uzel < 0) return;
    const bool zaskrtnuto = item->checkState(0) == Qt::Checked;
    if (zaskrtnuto != (form_.Uzly()[static_cast<std::size_t>(uzel)].Stav == TsqStav::iiChecked))
      form_.PrepniStav(static_cast<std::size_t>(uzel));
    ObnovStrom();
  });

  // The tree from the model, parents before their children.
  const auto& uzly = form_.Uzly();
  polozky_.reserve(uzly.size());
  for (std::size_t i = 0; i < uzly.size(); ++i) {
    QTreeWidgetItem* item = uzly[i].Rodic == sqBezRodice
                                ? new QTreeWidgetItem(TreeView1)
                                : new QTreeWidgetItem(polozky_[static_cast<std::size_t>(uzly[i].Rodic)]);
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);  // until Alt+C
    item->setText(0, plgQ(uzly[i].Text));
    item->setIcon(0, sqIkonaOkna(slotIkony(uzly[i].Ikona), 16));
    item->setData(0, Qt::UserRole, static_cast<int>(i));
    if (uzly[i].Data == TsqData::Koren) {  // the root is drawn bold
      QFont f = TreeView1->font();
      f.setBold(true);
      item->setFont(0, f);
    }
    polozky_.push_back(item);
  }
  A->setEnabled(false);
  ObnovStrom();
  if (!polozky_.empty()) TreeView1->scrollToItem(polozky_.front());
  rozmisti();
}

int TsqAlterOkno::UzelPolozky(const QTreeWidgetItem* item) const {
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

QTreeWidgetItem* TsqAlterOkno::PolozkaUzlu(std::size_t uzel) const {
  return uzel < polozky_.size() ? polozky_[uzel] : nullptr;
}

void TsqAlterOkno::ObnovStrom() {
  synchronizuji_ = true;
  const auto& uzly = form_.Uzly();
  for (std::size_t i = 0; i < uzly.size() && i < polozky_.size(); ++i) {
    QTreeWidgetItem* item = polozky_[i];
    // Tick boxes stay hidden until Alt+C gives the tree its state images.
    if (form_.ZobrazujeStavy() && uzly[i].Stav != TsqStav::Zadny) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, uzly[i].Stav == TsqStav::iiChecked ? Qt::Checked : Qt::Unchecked);
    }
    if (uzly[i].Rozbaleny) item->setExpanded(true);
  }
  A_UnselAll->setEnabled(form_.A_UnselAllEnabled());
  A_UnselAll->setVisible(form_.A_UnselAllEnabled());
  synchronizuji_ = false;
}

void TsqAlterOkno::A_AltCExecute() {
  TreeView1->setUpdatesEnabled(false);
  form_.A_AltCExecute();
  ObnovStrom();
  TreeView1->setUpdatesEnabled(true);
  if (TreeView1->currentItem()) TreeView1->scrollToItem(TreeView1->currentItem());
}

void TsqAlterOkno::A_UnselAllExecute() {
  form_.A_UnselAllExecute();
  ObnovStrom();
}

void TsqAlterOkno::AExecute() {
  const int uzel = UzelPolozky(TreeView1->currentItem());
  if (uzel >= 0) form_.AExecute(static_cast<std::size_t>(uzel));
}

void TsqAlterOkno::B_ZalClick() { form_.B_ZalClick(); }

void TsqAlterOkno::Rozhodnuto(int vysledek) {
  // A click may come while the window is being shown, before the wait starts.
  if (cekani_)
    cekani_->exit(vysledek);
  else if (rozhodnuti_ < 0)
    rozhodnuti_ = vysledek;
}

void TsqAlterOkno::ButtonProvestClick() { Rozhodnuto(1); }

bool TsqAlterOkno::CekejNaRozhodnuti() {
  if (rozhodnuti_ < 0) {
    QEventLoop cekani;
    cekani_ = &cekani;
    rozhodnuti_ = cekani.exec();
    cekani_ = nullptr;
  }
  return rozhodnuti_ == 1;
}

void TsqAlterOkno::PodleStavu() {
  TreeView1->setEnabled(form_.TreeEnabled());
  ButtonProvest->setEnabled(form_.ButtonProvestEnabled());
  ButtonStorno->setEnabled(form_.ButtonStornoEnabled());
  B_Zal->setEnabled(form_.PanelZalohaVisible());
  PanelZaloha->setVisible(form_.PanelZalohaVisible());
}

void TsqAlterOkno::reject() {
  if (!form_.MuzeZavrit()) return;
  Rozhodnuto(0);
}

void TsqAlterOkno::closeEvent(QCloseEvent* event) {
  // The view hides the window when the opener is done with it.
  event->ignore();
  reject();
}

void TsqAlterOkno::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  sqIkonaOkna(&TImageIndexes::iiDBChange, 32).paint(&p, QRect(16, 8, 32, 32));
}

void TsqAlterOkno::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  rozmisti();
}

void TsqAlterOkno::rozmisti() {
  // Designed for 450 x 530: the tree takes the growth, the rest keeps to the
  // edges it is anchored to.
  const int w = width(), dy = height() - 530, dx = w - 450;
  Label1->setGeometry(64, 6, 366 + dx, 57);
  Bevel1->setGeometry(10, 68, 430 + dx, 2);
  TreeView1->setGeometry(10, 80, 430 + dx, 180 + dy);
  ProgressBar->setGeometry(10, 295 + dy, 430 + dx, 25);
  MemoSkript->setGeometry(10, 335 + dy, 430 + dx, 80);
  PanelZaloha->setGeometry(10, 295 + dy, 430 + dx, 120);
  lbZalohaInfo->setFixedWidth(430 + dx);
  Bevel3->setGeometry(10, 432 + dy, 430 + dx, 2);
  Label3->setGeometry(10, 445 + dy, 430 + dx, 40);
  Bevel2->setGeometry(10, 490 + dy, 430 + dx, 2);
  lbVerze->setGeometry(10, 500 + dy, 200, 25);
  ButtonProvest->setGeometry(230 + dx, 500 + dy, 100, 25);
  ButtonStorno->setGeometry(340 + dx, 500 + dy, 100, 25);
}

// -------------------------------------------------------------- TsqAlterQtView

void TsqAlterQtView::Zobraz(const TsqAlterForm& form) {
  // The window works on the form while it waits for the user.
  okno_ = new TsqAlterOkno(const_cast<TsqAlterForm&>(form), QApplication::activeModalWidget());
  okno_->setWindowModality(Qt::ApplicationModal);
  okno_->show();
  okno_->activateWindow();
  QApplication::processEvents();
}

bool TsqAlterQtView::Potvrd(const Vodovi&, TsqAlterForm&) { return okno_ && okno_->CekejNaRozhodnuti(); }

void TsqAlterQtView::Zavri(const TsqAlterForm&) {
  if (okno_) {
    okno_->hide();
    okno_->deleteLater();
  }
  okno_ = nullptr;
}

void TsqAlterQtView::Maximum(int pocet) {
  if (!okno_) return;
  okno_->PodleStavu();
  okno_->ProgressBar->setRange(0, pocet);
  okno_->ProgressBar->setValue(0);
  QApplication::processEvents();
}

void TsqAlterQtView::PredSkriptem(int poradi, const std::string& skript) {
  if (!okno_) return;
  okno_->ProgressBar->setValue(poradi);
  okno_->MemoSkript->setPlainText(radky(skript));
  QApplication::processEvents();
}

void TsqAlterQtView::PoSkriptu() {
  if (!okno_) return;
  okno_->MemoSkript->clear();
  okno_->PodleStavu();
}

// ----------------------------------------------------------- TfrmPlgAutoImport

TfrmPlgAutoImport::TfrmPlgAutoImport(const std::string& caption, const std::string& info,
                                     const std::array<TplgAutoImportVolba, 3>& volby, QWidget* owner)
    : TfrmPlgPredek(owner) {
  setObjectName(QStringLiteral("frmPlgAutoImport"));
  setWindowTitle(plgQ(caption));
  setFixedSize(410, 295);
  Bevel1 = bevel(this, "Bevel1");
  Bevel1->setGeometry(10, 125, 390, 2);
  lbInfo = new QLabel(plgQ(info), this);
  lbInfo->setObjectName(QStringLiteral("lbInfo"));
  lbInfo->setWordWrap(true);
  lbInfo->setGeometry(65, 10, 335, 110);
  QCheckBox** boxy[3] = {&chbTiskForm, &chbFiltry, &chbOpisy};
  const char* jmena[3] = {"chbTiskForm", "chbFiltry", "chbOpisy"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QCheckBox(plgQ(volby[static_cast<std::size_t>(i)].Text), this);
    b->setObjectName(QLatin1String(jmena[i]));
    b->setGeometry(65, 140 + 28 * i, 335, 22);
    b->setEnabled(volby[static_cast<std::size_t>(i)].Enabled);
    b->setChecked(volby[static_cast<std::size_t>(i)].Checked);
    b->setToolTip(plgQ(volby[static_cast<std::size_t>(i)].Hint));
    *boxy[i] = b;
  }
  Bevel2 = bevel(this, "Bevel2");
  Bevel2->setGeometry(10, 250, 390, 2);
  bOK = new QPushButton(plgQ(plgTxt(1)), this);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  bOK->setGeometry(230, 262, 80, 25);
  bStorno = new QPushButton(plgQ(plgTxt(2)), this);
  bStorno->setObjectName(QStringLiteral("bStorno"));
  bStorno->setGeometry(320, 262, 80, 25);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bStorno, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPlgAutoImport::Prevezmi(std::array<TplgAutoImportVolba, 3>& volby) const {
  const QCheckBox* boxy[3] = {chbTiskForm, chbFiltry, chbOpisy};
  for (std::size_t i = 0; i < 3; ++i) volby[i].Checked = boxy[i]->isChecked();
}

void TfrmPlgAutoImport::paintEvent(QPaintEvent* event) {
  TfrmPlgPredek::paintEvent(event);
  QPainter p(this);
  sqIkonaOkna(&TImageIndexes::iiDBChange, 32).paint(&p, QRect(16, 8, 32, 32));
}

bool TplgAutoImportQtView::Vyber(const Vodovi& vodovi, const std::string& caption, const std::string& info,
                                 std::array<TplgAutoImportVolba, 3>& volby) {
  if (!plgBeziOkenniAplikace() || AutomatickaInstalace())
    return plgKonzolovyAutoImportView().Vyber(vodovi, caption, info, volby);
  TfrmPlgAutoImport okno(caption, info, volby, QApplication::activeModalWidget());
  if (okno.exec() != QDialog::Accepted) return false;
  okno.Prevezmi(volby);
  return true;
}

// ------------------------------------------------------------------- hookup

namespace {

// Windows in a windowed application, the console on standard output otherwise.
class TsqAlterOknoNeboKonzole : public TsqAlterView {
 public:
  void Zobraz(const TsqAlterForm& form) override {
    aktivni_ = plgBeziOkenniAplikace() ? static_cast<TsqAlterView*>(&okna_) : konzole_.get();
    aktivni_->Zobraz(form);
  }
  bool Potvrd(const Vodovi& vodovi, TsqAlterForm& form) override { return aktivni_->Potvrd(vodovi, form); }
  void Zavri(const TsqAlterForm& form) override { aktivni_->Zavri(form); }
  void Maximum(int pocet) override { aktivni_->Maximum(pocet); }
  void PredSkriptem(int poradi, const std::string& skript) override { aktivni_->PredSkriptem(poradi, skript); }
  void PoSkriptu() override { aktivni_->PoSkriptu(); }

 private:
  TsqAlterQtView okna_;
  std::unique_ptr<TsqAlterView> konzole_ = sqKonzolovyView(std::cout);
  TsqAlterView* aktivni_ = konzole_.get();
};

}  // namespace

void sqPripojOknaQt() {
  static TsqAlterOknoNeboKonzole alter;
  static TplgAutoImportQtView autoImport;
  sqNastavView(&alter);
  plgNastavAutoImportView(&autoImport);
}
