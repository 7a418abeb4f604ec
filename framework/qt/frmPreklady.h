// The translations window: a view over TfrmPrekladyModel with the password
// edit and its show check box, the folder edit with the folder dialog, the
// result memo and OK/Storno. A portal fault closes the window and leaves
// ShowModalEx as the error it was, for the plug-in's error handling.
#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "framework/plgPrekladyOkno.h"
#include "framework/qt/plgForm.h"
#include "host/Vodovi.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TComboEditHE;
class TMemoHe;

// The folder dialog: a file dialog picking folders, titled `Title`, starting
// in `DirName`; on success `DirName` holds the chosen folder.
class TDirectoryDialogHe {
 public:
  QString DirName;
  QString Title;
  bool Execute(QWidget* owner);
};

class TfrmPreklady : public TfrmPlgPredek {
 public:
  TfrmPreklady(TfrmPrekladyModel& model, const Vodovi& host, QWidget* owner = nullptr);

  // Shows the window modally: 1 when the work was done, 2 when it was closed
  // without. A portal fault is rethrown here after the window closed.
  int ShowModalEx();

  void bOKClick();
  void chbZobrazitHesloClick();
  void ceCestaButtonClick();

  QWidget* PanelHeslo = nullptr;
  QLabel* lbHeslo = nullptr;
  QLineEdit* EditHeslo = nullptr;
  QCheckBox* chbZobrazitHeslo = nullptr;
  QWidget* PanelCesta = nullptr;
  QLabel* lbCesta = nullptr;
  TComboEditHE* ceCesta = nullptr;
  QWidget* PanelVysledek = nullptr;
  QLabel* lbVysledek = nullptr;
  TMemoHe* MemoVysledek = nullptr;
  QWidget* PanelButtons = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bStorno = nullptr;

 private:
  TfrmPrekladyModel& model_;
  const Vodovi& host_;
  std::exception_ptr chyba_;
};

// The translations window when the process runs a Qt application, else its
// console view on standard output.
int PrekladyOknemNeboKonzoli(TfrmPrekladyModel& model, const Vodovi& host);
