// The plain dialog base of the plug-in's windows: centred on its monitor's work
// area when shown, designed size limits of 800 x 600 removed, and minimising
// the dialog minimises the application's main window instead.
#pragma once

#include <QDialog>

class TfrmPlgPredek : public QDialog {
 public:
  explicit TfrmPlgPredek(QWidget* aOwner = nullptr);

  // Centres the window on the work area of its monitor (the primary screen's
  // when it has none).
  void FormShow();
  // A maximum height of exactly 600 or width of exactly 800 is the form
  // designer's default, not a wish of the dialog: no limit then.
  void OdstranNavrhoveLimity();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Called once, right before the window is shown the first time, when the
  // descendant has built all its controls (what a designed form has at creation).
  virtual void FormCreate() {}
  // Every time the window is shown, after the centring.
  virtual void PoZobrazeni() {}

 private:
  bool vytvoreno_ = false;
};
