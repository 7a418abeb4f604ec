// The translations window's widgets over its model.
#include "framework/qt/frmPreklady.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iostream>

#include "framework/plgOknaKonzole.h"
#include "framework/qt/plgDialogSouboru.h"
#include "framework/qt/plgOkna.h"
#include "framework/ui/DBEditHE.h"

bool TDirectoryDialogHe::Execute(QWidget* owner) {
  TplgZadaniDialogu zadani;
  zadani.Druh = TplgDruhDialogu::Slozka;
  zadani.Jmeno = QStringLiteral("DirectoryDialogHe");
  zadani.Titulek = Title;
  zadani.Slozka = DirName;
  const QString slozka = plgVyberSouboru(owner, zadani);
  if (slozka.isEmpty()) return false;
  DirName = slozka;
  return true;
}

namespace {

// A panel with its caption above its control.
QWidget* Panel(QWidget* parent, const char* jmeno, QLabel*& popisek, const char* jmenoPopisku) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(jmeno));
  popisek = new QLabel(panel);
  popisek->setObjectName(QLatin1String(jmenoPopisku));
  auto* l = new QVBoxLayout(panel);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(popisek);
  return panel;
}

}  // namespace

TfrmPreklady::TfrmPreklady(TfrmPrekladyModel& model, const Vodovi& host, QWidget* owner)
    : TfrmPlgPredek(owner), model_(model), host_(host) {
  setObjectName(QStringLiteral("frmPreklady"));
  resize(520, 380);
  auto* hlavni = new QVBoxLayout(this);

  PanelHeslo = Panel(this, "PanelHeslo", lbHeslo, "lbHeslo");
  auto* radekHesla = new QHBoxLayout;
  EditHeslo = new QLineEdit(PanelHeslo);
  EditHeslo->setObjectName(QStringLiteral("EditHeslo"));
  EditHeslo->setEchoMode(QLineEdit::Password);
  EditHeslo->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  // No input method may learn or predict the password.
  EditHeslo->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                 Qt::ImhNoAutoUppercase);
  chbZobrazitHeslo = new QCheckBox(PanelHeslo);
  chbZobrazitHeslo->setObjectName(QStringLiteral("chbZobrazitHeslo"));
  radekHesla->addWidget(EditHeslo, 1);
  radekHesla->addWidget(chbZobrazitHeslo);
  static_cast<QVBoxLayout*>(PanelHeslo->layout())->addLayout(radekHesla);
  lbHeslo->setBuddy(EditHeslo);
  hlavni->addWidget(PanelHeslo);

  PanelCesta = Panel(this, "PanelCesta", lbCesta, "lbCesta");
  ceCesta = new TComboEditHE(PanelCesta);
  ceCesta->setObjectName(QStringLiteral("ceCesta"));
  PanelCesta->layout()->addWidget(ceCesta);
  lbCesta->setBuddy(ceCesta);
  hlavni->addWidget(PanelCesta);

  PanelVysledek = Panel(this, "PanelVysledek", lbVysledek, "lbVysledek");
  MemoVysledek = new TMemoHe(PanelVysledek);
  MemoVysledek->setObjectName(QStringLiteral("MemoVysledek"));
  MemoVysledek->setReadOnly(true);
  MemoVysledek->setLineWrapMode(QPlainTextEdit::NoWrap);
  PanelVysledek->layout()->addWidget(MemoVysledek);
  lbVysledek->setBuddy(MemoVysledek);
  hlavni->addWidget(PanelVysledek, 1);

  PanelButtons = new QWidget(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  bOK = new QPushButton(PanelButtons);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  bStorno = new QPushButton(PanelButtons);
  bStorno->setObjectName(QStringLiteral("bStorno"));
  auto* tlacitka = new QHBoxLayout(PanelButtons);
  tlacitka->setContentsMargins(0, 0, 0, 0);
  tlacitka->addStretch(1);
  tlacitka->addWidget(bOK);
  tlacitka->addWidget(bStorno);
  hlavni->addWidget(PanelButtons);

  setWindowTitle(plgQ(model_.Titulek()));
  bOK->setText(plgQ(model_.TitulekOK()));
  bStorno->setText(plgQ(model_.TitulekStorno()));
  lbHeslo->setText(plgQ(model_.TitulekHeslo()));
  chbZobrazitHeslo->setText(plgQ(model_.TitulekZobrazitHeslo()));
  lbCesta->setText(plgQ(model_.TitulekCesta()));
  lbVysledek->setText(plgQ(model_.TitulekVysledek()));

  connect(chbZobrazitHeslo, &QCheckBox::toggled, this, [this] { chbZobrazitHesloClick(); });
  connect(ceCesta, &TComboEditHE::ButtonClick, this, [this] { ceCestaButtonClick(); });
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  connect(bStorno, &QPushButton::clicked, this, &QDialog::reject);
  model_.PriRadku([this](const std::string& radek) {
    MemoVysledek->appendPlainText(plgQ(radek));
    // Each line shows while the next file is fetched; the user's input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
}

void TfrmPreklady::chbZobrazitHesloClick() {
  EditHeslo->setEchoMode(chbZobrazitHeslo->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmPreklady::ceCestaButtonClick() {
  TDirectoryDialogHe dialog;
  dialog.Title = plgQ(model_.TitulekDialoguSlozky());
  dialog.DirName = ceCesta->text();
  if (dialog.Execute(this)) ceCesta->setText(dialog.DirName);
}

void TfrmPreklady::bOKClick() {
  model_.NastavHeslo(plgS(EditHeslo->text()));
  if (model_.CestaViditelna()) model_.NastavCestu(plgS(ceCesta->text()));
  TfrmPrekladyModel::TPole pole;
  try {
    pole = model_.Potvrdit(host_);
  } catch (...) {
    // The fault belongs to the plug-in's error handling, outside the event loop.
    chyba_ = std::current_exception();
    reject();
    return;
  }
  if (model_.CestaViditelna()) ceCesta->setText(plgQ(model_.Cesta()));
  switch (pole) {
    case TfrmPrekladyModel::TPole::Heslo: EditHeslo->setFocus(); break;
    case TfrmPrekladyModel::TPole::Cesta: ceCesta->setFocus(); break;
    case TfrmPrekladyModel::TPole::Zadne:
      bOK->setVisible(model_.OKViditelne());
      bStorno->setText(plgQ(model_.TitulekStorno()));
      bStorno->setDefault(true);
      bStorno->setFocus();
      break;
  }
}

int TfrmPreklady::ShowModalEx() {
  PanelCesta->setVisible(model_.CestaViditelna());
  exec();
  if (chyba_) std::rethrow_exception(std::exchange(chyba_, nullptr));
  return model_.OKViditelne() ? 2 : 1;
}

int PrekladyOknemNeboKonzoli(TfrmPrekladyModel& model, const Vodovi& host) {
  if (!plgBeziOkenniAplikace()) return plgPrekladyKonzole(model, host, std::cout);
  TfrmPreklady okno(model, host, QApplication::activeWindow());
  return okno.ShowModalEx();
}
