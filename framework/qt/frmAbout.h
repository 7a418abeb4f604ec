// The About window: a view over TfrmAboutModel with its four pages, the
// information list drawn by the rows' marks (bold headers, red warnings),
// copying the list, the page shortcuts and opening the module's folder.
#pragma once

#include <QUrl>
#include <functional>

#include "framework/plgAbout.h"
#include "framework/qt/plgForm.h"
#include "host/Vodovi.h"

class QAction;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TfrmAbout : public TfrmPlgPredek {
 public:
  explicit TfrmAbout(const TfrmAboutModel& model, QWidget* aOwner = nullptr);

  // Shows the first page and the window modally; returns the modal result.
  int ShowModalEx();

  // Opens a folder in the system's file browser (QDesktopServices by default).
  std::function<bool(const QUrl&)> OtevriSlozku;

  void bCopyClick();
  // Tag 1-4: information, logo, technical description, version history;
  // a hidden page is not selected.
  void A_Zalozka_X_Execute(int tag);
  void LV_InfoDblClick();
  // Ctrl+C and Ctrl+Insert on the information page copy the list; true when
  // the key was consumed.
  bool FormKeyDown(const QKeyEvent& key);

  QPushButton* bOK = nullptr;
  QTabWidget* PageControlMain = nullptr;
  QWidget* tsInfo = nullptr;
  QWidget* tsLogo = nullptr;
  QWidget* tsTechPopis = nullptr;
  QWidget* tsHistorieVerzi = nullptr;
  QWidget* PaintBoxInfo = nullptr;
  QTreeWidget* LV_Info = nullptr;
  QPushButton* bCopy = nullptr;
  QLabel* ImageLogoAbout = nullptr;
  QPlainTextEdit* MemoTechPopis = nullptr;
  QPlainTextEdit* MemoHistorieVerzi = nullptr;
  QAction* A_Zalozka[4] = {};

 protected:
  // Keyboard preview: the window sees every key of its controls first.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Napln();
  void NastavFonty();

  const TfrmAboutModel& model_;
};

// The About window when the process runs a Qt application, else its console
// view on standard output.
void AboutOknemNeboKonzoli(const TfrmAboutModel& model, const Vodovi& host);
