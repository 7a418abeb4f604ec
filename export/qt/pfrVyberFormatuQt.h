// The format-choice dialog's window on the maker's dialog base: two radio
// items, "Ok" stores the choice on the buyer (the dialog stays open when that
// fails), "Storno" and closing the window cancel.
#pragma once

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "export/pfrVyberFormatuPredExportem.h"
#include "framework/qt/plgForm_Korvel.h"

class TfrmVyberFormatuOkno : public TfrmPlgPredek_Korvel {
 public:
  TfrmVyberFormatuOkno(TfrmVyberFormatu& form, QWidget* owner = nullptr);

  void Button1Click();  // "Storno"
  void Button2Click();  // "Ok"

  QGroupBox* rgVyber = nullptr;
  QRadioButton* rgVyberItems[2] = {nullptr, nullptr};
  QPushButton* Button2 = nullptr;  // "Ok"
  QPushButton* Button1 = nullptr;  // "Storno"

 protected:
  void reject() override;

 private:
  TfrmVyberFormatu& form_;
};

// Shows the window modally when the process runs a Qt application, else takes
// the scripted answer as before.
void VyberFormatuOknemNeboBez(TfrmVyberFormatu& form);
