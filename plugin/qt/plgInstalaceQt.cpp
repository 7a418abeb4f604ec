// The installation window: layout, gauge colour, the refused close while the
// installation works and the automatic press of "Spustit".
#include "plugin/qt/plgInstalaceQt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QTimer>
#include <iostream>

#include "framework/plgAlterAutomaticky.h"
#include "framework/plgTxt.h"
#include "framework/qt/plgOkna.h"
#include "plugin/plgKonfig.h"

namespace {

constexpr int kSirka = 401, kVyska = 257;

// Colours are kept as the host keeps them: 0x00BBGGRR.
QColor barvaHostitele(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace

TfrmInstalaceOkno::TfrmInstalaceOkno(const std::string& titulek, QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmInstalace"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowTitle(plgQ(titulek));

  Panel = new QFrame(this);
  Panel->setObjectName(QStringLiteral("Panel1"));
  Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel->setLineWidth(1);
  Panel->setAutoFillBackground(true);
  QPalette bila = Panel->palette();
  bila.setColor(QPalette::Window, Qt::white);
  Panel->setPalette(bila);

  const TPluginKonfigBase& k = PluginKonfig();
  std::uint32_t barva = 0x949110;
  ImageLogo = new QLabel(Panel);
  ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
  ImageLogo->setAlignment(Qt::AlignCenter);
  const std::vector<std::uint8_t> logo = k.GetPluginLogo();
  QImage obraz;
  if (!logo.empty() && obraz.loadFromData(logo.data(), static_cast<int>(logo.size()))) {
    ImageLogo->setPixmap(QPixmap::fromImage(obraz));
    if (k.GetPluginProgressBarColor() != 0xFFFFFF) barva = k.GetPluginProgressBarColor();
  } else {
    ImageLogo->hide();
  }

  LabelPrihlaseni = new QLabel(plgQ(titulek), Panel);
  LabelPrihlaseni->setObjectName(QStringLiteral("LabelPrihlaseni"));
  LabelPrihlaseni->setAlignment(Qt::AlignCenter);
  QFont tucne = LabelPrihlaseni->font();
  tucne.setBold(true);
  LabelPrihlaseni->setFont(tucne);

  PanelProcPruh = new QFrame(Panel);
  PanelProcPruh->setObjectName(QStringLiteral("PanelProcPruh"));
  PanelProcPruh->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ProcPruh = new QProgressBar(PanelProcPruh);
  ProcPruh->setObjectName(QStringLiteral("ProcPruh"));
  ProcPruh->setRange(0, 13);
  ProcPruh->setValue(0);
  ProcPruh->setTextVisible(false);
  QPalette pruh = ProcPruh->palette();
  pruh.setColor(QPalette::Highlight, barvaHostitele(barva));
  ProcPruh->setPalette(pruh);

  LabelCoTestuji = new QLabel(Panel);
  LabelCoTestuji->setObjectName(QStringLiteral("LabelCoTestuji"));
  LabelCoTestuji->setAlignment(Qt::AlignCenter);

  bOK = new QPushButton(plgQ(plgTxt(19)), Panel);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  bStorno = new QPushButton(plgQ(plgTxt(2)), Panel);
  bStorno->setObjectName(QStringLiteral("bStorno"));
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  connect(bStorno, &QPushButton::clicked, this, [this] { reject(); });
  rozmisti();
}

void TfrmInstalaceOkno::rozmisti() {
  // Wide enough for the longest label; the size stays fixed.
  const int okraj = 16;
  int sirka = kSirka;
  for (const QLabel* l : {LabelPrihlaseni, LabelCoTestuji})
    sirka = std::max(sirka, QFontMetrics(l->font()).horizontalAdvance(l->text()) + 2 * okraj + 4);
  setFixedSize(sirka, kVyska);
  Panel->setGeometry(0, 0, sirka, kVyska);
  const int vnitrni = sirka - 2 * okraj;
  int y = 12;
  if (!ImageLogo->isHidden()) {
    const QSize logo = ImageLogo->pixmap().size().boundedTo(QSize(vnitrni, 90));
    ImageLogo->setGeometry((sirka - logo.width()) / 2, y, logo.width(), logo.height());
    y += logo.height() + 8;
  } else {
    y = 60;
  }
  LabelPrihlaseni->setGeometry(okraj, y, vnitrni, 20);
  PanelProcPruh->setGeometry(okraj, 140, vnitrni, 22);
  ProcPruh->setGeometry(2, 2, vnitrni - 4, 18);
  LabelCoTestuji->setGeometry(okraj, 172, vnitrni, 20);
  bOK->setGeometry(sirka - okraj - 2 * 88 - 8, 216, 88, 25);
  bStorno->setGeometry(sirka - okraj - 88, 216, 88, 25);
}

void TfrmInstalaceOkno::CoTestuji(const std::string& text) {
  LabelCoTestuji->setText(plgQ(text));
  if (QFontMetrics(LabelCoTestuji->font()).horizontalAdvance(LabelCoTestuji->text()) + 36 > width()) rozmisti();
  // The installation runs on this thread: let the window repaint.
  QApplication::processEvents();
}

void TfrmInstalaceOkno::Ukazatel(int pozice, int maximum) {
  ProcPruh->setRange(0, maximum);
  ProcPruh->setValue(std::min(pozice, maximum));
  QApplication::processEvents();
}

void TfrmInstalaceOkno::bOKClick() {
  if (!okno_ || okno_->Pracuji() || !bOK->isEnabled()) return;
  bOK->setEnabled(false);
  bStorno->setEnabled(false);
  bool hotovo = false;
  try {
    hotovo = okno_->bOKClick();
  } catch (...) {
    chyba_ = std::current_exception();
  }
  bStorno->setEnabled(true);
  done(hotovo ? mrOk : mrCancel);
}

int TfrmInstalaceOkno::Spust(TfrmInstalace& okno) {
  okno_ = &okno;
  chyba_ = nullptr;
  const int vysledek = exec();
  okno_ = nullptr;
  if (chyba_) std::rethrow_exception(chyba_);
  // Closed before the installation started: the cancel button's result.
  return vysledek == mrOk ? mrOk : mrCancel;
}

void TfrmInstalaceOkno::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (byloOnActivate_) return;
  byloOnActivate_ = true;
  // Posted, so the window is on the screen before the installation starts.
  if (AutomatickaInstalace()) QTimer::singleShot(0, this, [this] { bOK->click(); });
}

void TfrmInstalaceOkno::closeEvent(QCloseEvent* event) {
  if (Pracuji()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmInstalaceOkno::reject() {
  if (Pracuji()) return;
  done(mrCancel);
}

TplgInstalaceQtView::~TplgInstalaceQtView() = default;

void TplgInstalaceQtView::Zobraz(const std::string& titulek) {
  okno_ = std::make_unique<TfrmInstalaceOkno>(titulek, QApplication::activeModalWidget());
}

void TplgInstalaceQtView::CoTestuji(const std::string& text) {
  if (okno_) okno_->CoTestuji(text);
}

void TplgInstalaceQtView::Ukazatel(int pozice, int maximum) {
  if (okno_) okno_->Ukazatel(pozice, maximum);
}

int TplgInstalaceQtView::Modalne(TfrmInstalace& okno) {
  if (!okno_) return TplgInstalaceView::Modalne(okno);
  return okno_->Spust(okno);
}

void TplgInstalaceQtView::PraceSkoncila() {
  if (okno_) okno_->bStorno->setEnabled(true);
}

std::unique_ptr<TplgInstalaceView> plgInstalaceOknoNeboKonzole() {
  if (plgBeziOkenniAplikace()) return std::make_unique<TplgInstalaceQtView>();
  return plgKonzolovyInstalaceView(std::cout);
}
