// The format-choice window: layout as designed, buttons passed to the dialog's logic.
#include "export/qt/pfrVyberFormatuQt.h"

#include <QApplication>
#include <QVBoxLayout>

#include "framework/qt/plgOkna.h"

// Shows the two format choices in a modal window and carries the answer into form_, which holds
// the chosen index and the result of the click. Ok stores the index before it runs the logic and
// closes the window on mrOk alone, while Storno and closing the window share one path. The window
// keeps form_ by reference, so the form must outlive it.
TfrmVyberFormatuOkno::TfrmVyberFormatuOkno(TfrmVyberFormatu& form, QWidget* owner)
    : TfrmPlgPredek_Korvel(owner, form.Vodovi), form_(form) {
  setObjectName(QStringLiteral("frmVyberFormatu"));
  setWindowTitle(QStringLiteral("Výběr formátu"));
  setFixedSize(312, 213);

  rgVyber = new QGroupBox(this);
  rgVyber->setObjectName(QStringLiteral("rgVyber"));
  rgVyber->setGeometry(8, 8, 296, 153);
  auto* polozky = new QVBoxLayout(rgVyber);
  polozky->setAlignment(Qt::AlignTop);
  const QString texty[2] = {QStringLiteral("Global invoice Škoda"), QStringLiteral("Global inv. Škoda - fiktivní(1pol)")};
  for (int i = 0; i < 2; ++i) {
    rgVyberItems[i] = new QRadioButton(texty[i], rgVyber);
    rgVyberItems[i]->setObjectName(QStringLiteral("rgVyberItem%1").arg(i));
    polozky->addWidget(rgVyberItems[i]);
  }
  // An index other than 1 selects the first item, so one button is checked from the start.
  rgVyberItems[form.rgVyberItemIndex == 1 ? 1 : 0]->setChecked(true);

  Button2 = new QPushButton(QStringLiteral("Ok"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(128, 184, 75, 25);
  Button2->setDefault(true);
  Button1 = new QPushButton(QStringLiteral("Storno"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(216, 184, 75, 25);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfrmVyberFormatuOkno::Button1Click() {
  form_.Button1Click();
  // The base version is named explicitly because the override calls Button1Click; a plain reject()
  // would recurse without end.
  QDialog::reject();
}

void TfrmVyberFormatuOkno::Button2Click() {
  form_.rgVyberItemIndex = rgVyberItems[1]->isChecked() ? 1 : 0;
  form_.Button2Click();
  // A failure was shown by the host; the user may try again or cancel.
  if (form_.ModalResult == TfrmVyberFormatu::mrOk) accept();
}

void TfrmVyberFormatuOkno::reject() { Button1Click(); }

void VyberFormatuOknemNeboBez(TfrmVyberFormatu& form) {
  if (!plgBeziOkenniAplikace()) {
    VyberFormatuBezOkna(form);
    return;
  }
  TfrmVyberFormatuOkno okno(form, QApplication::activeWindow());
  okno.exec();
  // A window that ended without a result is passed on as a cancel.
  if (form.ModalResult == TfrmVyberFormatu::mrNone) form.Button1Click();
}
