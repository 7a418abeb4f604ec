// The About window's widgets over its model.
#include "framework/qt/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iostream>

#include "framework/plgOknaKonzole.h"
#include "framework/qt/plgOkna.h"
#include "framework/ui/plgDmGlob.h"

namespace {

// The information icon of the shared 32-pixel list in its enabled look (the
// style's own when the host gives no such icon).
class TPaintBoxInfo : public QWidget {
 public:
  explicit TPaintBoxInfo(QWidget* parent) : QWidget(parent) { setFixedSize(32, 32); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), Obraz());
  }

 private:
  static QImage Obraz() {
    if (TDataModuleGlobPLG* dm = plgDataModuleGlob(); dm && dm->FIdx.iiInfo >= 0) {
      TPlgBitmap b;
      if (dm->ImageList32_32->GetBitmap_He(dm->FIdx.iiInfo, &b, true)) return b.SPruhlednosti();
    }
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32).toImage();
  }
};

QPlainTextEdit* Memo(QWidget* strana, const char* jmeno) {
  auto* memo = new QPlainTextEdit(strana);
  memo->setObjectName(QLatin1String(jmeno));
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  memo->setFont(f);
  (new QVBoxLayout(strana))->addWidget(memo);
  return memo;
}

}  // namespace

TfrmAbout::TfrmAbout(const TfrmAboutModel& model, QWidget* aOwner) : TfrmPlgPredek(aOwner), model_(model) {
  setObjectName(QStringLiteral("frmAbout"));
  resize(728, 530);
  OtevriSlozku = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  auto* hlavni = new QVBoxLayout(this);
  PageControlMain = new QTabWidget(this);
  PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
  hlavni->addWidget(PageControlMain, 1);

  tsInfo = new QWidget(PageControlMain);
  tsInfo->setObjectName(QStringLiteral("tsInfo"));
  PaintBoxInfo = new TPaintBoxInfo(tsInfo);
  PaintBoxInfo->setObjectName(QStringLiteral("PaintBoxInfo"));
  LV_Info = new QTreeWidget(tsInfo);
  LV_Info->setObjectName(QStringLiteral("LV_Info"));
  LV_Info->setColumnCount(2);
  LV_Info->setRootIsDecorated(false);
  LV_Info->setUniformRowHeights(true);
  LV_Info->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LV_Info->setSelectionBehavior(QAbstractItemView::SelectRows);
  LV_Info->setSelectionMode(QAbstractItemView::SingleSelection);
  LV_Info->setAllColumnsShowFocus(true);
  LV_Info->setColumnWidth(0, 200);
  LV_Info->setColumnWidth(1, 350);
  // The list's grid lines. An item styled by a style sheet loses the style's
  // selection background while keeping its white selected text: the selection
  // is styled too.
  LV_Info->setStyleSheet(QStringLiteral(
      "QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
      "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
  bCopy = new QPushButton(QStringLiteral("Copy"), tsInfo);
  bCopy->setObjectName(QStringLiteral("bCopy"));
  auto* info = new QHBoxLayout(tsInfo);
  auto* ikona = new QVBoxLayout;
  ikona->addWidget(PaintBoxInfo);
  ikona->addStretch(1);
  info->addLayout(ikona);
  auto* seznam = new QVBoxLayout;
  seznam->addWidget(LV_Info, 1);
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch(1);
  tlacitka->addWidget(bCopy);
  seznam->addLayout(tlacitka);
  info->addLayout(seznam, 1);

  tsLogo = new QWidget(PageControlMain);
  tsLogo->setObjectName(QStringLiteral("tsLogo"));
  ImageLogoAbout = new QLabel(tsLogo);
  ImageLogoAbout->setObjectName(QStringLiteral("ImageLogoAbout"));
  ImageLogoAbout->setAttribute(Qt::WA_TranslucentBackground);
  (new QVBoxLayout(tsLogo))->addWidget(ImageLogoAbout, 0, Qt::AlignCenter);

  tsTechPopis = new QWidget(PageControlMain);
  tsTechPopis->setObjectName(QStringLiteral("tsTechPopis"));
  MemoTechPopis = Memo(tsTechPopis, "MemoTechPopis");
  tsHistorieVerzi = new QWidget(PageControlMain);
  tsHistorieVerzi->setObjectName(QStringLiteral("tsHistorieVerzi"));
  MemoHistorieVerzi = Memo(tsHistorieVerzi, "MemoHistorieVerzi");
  for (QWidget* strana : {tsInfo, tsLogo, tsTechPopis, tsHistorieVerzi}) PageControlMain->addTab(strana, QString());

  bOK = new QPushButton(QStringLiteral("OK"), this);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  auto* dole = new QHBoxLayout;
  dole->addStretch(1);
  dole->addWidget(bOK);
  hlavni->addLayout(dole);

  for (int tag = 1; tag <= 4; ++tag) {
    QAction* a = new QAction(QString::number(tag), this);
    a->setObjectName(QStringLiteral("A_Zalozka%1").arg(tag));
    a->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + tag)));
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, tag] { A_Zalozka_X_Execute(tag); });
    addAction(a);
    A_Zalozka[tag - 1] = a;
  }

  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCopy, &QPushButton::clicked, this, [this] { bCopyClick(); });
  connect(LV_Info, &QTreeWidget::itemDoubleClicked, this, [this] { LV_InfoDblClick(); });
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  NastavFonty();
  Napln();
}

void TfrmAbout::NastavFonty() {
  // Fonts of the form designer's era give way to their successors when installed.
  if (LV_Info->font().family() != QLatin1String("MS Sans Serif")) return;
  for (const char* nahrada : {"Microsoft Sans Serif", "Tahoma"}) {
    if (!QFontDatabase::hasFamily(QLatin1String(nahrada))) continue;
    QFont f = LV_Info->font();
    f.setFamily(QLatin1String(nahrada));
    LV_Info->setFont(f);
    return;
  }
}

void TfrmAbout::Napln() {
  setWindowTitle(plgQ(model_.Titulek()));
  bCopy->setText(plgQ(model_.TitulekKopirovat()));
  for (int s = TfrmAboutModel::stInfo; s <= TfrmAboutModel::stHistorieVerzi; ++s) {
    const auto strana = static_cast<TfrmAboutModel::TStrana>(s);
    PageControlMain->setTabText(s, plgQ(model_.TitulekStrany(strana)));
    PageControlMain->setTabVisible(s, model_.StranaViditelna(strana));
  }
  LV_Info->setHeaderLabels({plgQ(model_.TitulekSloupceNazev()), plgQ(model_.TitulekSloupceHodnota())});

  LV_Info->setUpdatesEnabled(false);
  LV_Info->clear();
  for (const TplgAboutRadek& r : model_.Radky()) {
    auto* polozka = new QTreeWidgetItem(LV_Info, {plgQ(r.Nazev), plgQ(r.Hodnota)});
    polozka->setData(0, Qt::UserRole, static_cast<int>(r.Znacka));
    if (r.Znacka == zrHlavicka) {
      QFont f = LV_Info->font();
      f.setBold(true);
      for (int c = 0; c < 2; ++c) polozka->setFont(c, f);
    } else if (r.Znacka == zrVarovani) {
      for (int c = 0; c < 2; ++c) polozka->setForeground(c, QColor(Qt::red));
    } else if (r.Znacka == zrUmisteni) {
      polozka->setToolTip(1, plgQ(r.Hodnota));
    }
  }
  LV_Info->setUpdatesEnabled(true);

  MemoTechPopis->setPlainText(plgQ(model_.TechnickyPopis()));
  MemoHistorieVerzi->setPlainText(plgQ(model_.HistorieVerzi()));

  QPixmap logo;
  const std::vector<std::uint8_t>& data = model_.Logo();
  if (!data.empty() && logo.loadFromData(data.data(), static_cast<uint>(data.size()))) {
    ImageLogoAbout->setPixmap(logo);
    ImageLogoAbout->setFixedSize(logo.size());
  }
}

int TfrmAbout::ShowModalEx() {
  PageControlMain->setCurrentWidget(tsInfo);
  return exec();
}

void TfrmAbout::bCopyClick() { QGuiApplication::clipboard()->setText(plgQ(model_.TextSchranky())); }

void TfrmAbout::A_Zalozka_X_Execute(int tag) {
  const int strana = model_.StranaZkratky(tag);
  if (strana >= 0) PageControlMain->setCurrentIndex(strana);
}

void TfrmAbout::LV_InfoDblClick() {
  QTreeWidgetItem* polozka = LV_Info->currentItem();
  if (!polozka) return;
  const std::string slozka = model_.SlozkaRadku(static_cast<std::size_t>(LV_Info->indexOfTopLevelItem(polozka)));
  if (!slozka.empty() && OtevriSlozku) OtevriSlozku(QUrl::fromLocalFile(plgQ(slozka)));
}

bool TfrmAbout::FormKeyDown(const QKeyEvent& key) {
  if (PageControlMain->currentWidget() != tsInfo || !(key.modifiers() & Qt::ControlModifier)) return false;
  if (key.key() != Qt::Key_C && key.key() != Qt::Key_Insert) return false;
  bCopyClick();
  return true;
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<const QKeyEvent&>(*event))) return true;
  return TfrmPlgPredek::eventFilter(watched, event);
}

void AboutOknemNeboKonzoli(const TfrmAboutModel& model, const Vodovi&) {
  if (!plgBeziOkenniAplikace()) {
    plgAboutKonzole(model, std::cout);
    return;
  }
  TfrmAbout okno(model, QApplication::activeWindow());
  okno.ShowModalEx();
}
