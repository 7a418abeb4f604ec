// The installation window: a frameless white panel with the plug-in's logo,
// the title, the gauge and the current step, over the installation engine.
// It cannot be closed while the installation works; an automatic installation
// presses its button by itself.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <exception>
#include <memory>

#include "plugin/plgInstalace.h"

class TfrmInstalaceOkno : public QDialog {
 public:
  TfrmInstalaceOkno(const std::string& titulek, QWidget* owner = nullptr);

  // Runs the installation (the engine's bOKClick) and closes the window;
  // an error is kept for the caller of Spust.
  void bOKClick();
  // Shows the window modally for the engine; returns the modal result and
  // rethrows an error of the installation after the window closed.
  int Spust(TfrmInstalace& okno);
  void CoTestuji(const std::string& text);
  void Ukazatel(int pozice, int maximum);
  bool Pracuji() const { return okno_ && okno_->Pracuji(); }

  QFrame* Panel = nullptr;
  QLabel* ImageLogo = nullptr;
  QLabel* LabelPrihlaseni = nullptr;
  QFrame* PanelProcPruh = nullptr;
  QProgressBar* ProcPruh = nullptr;
  QLabel* LabelCoTestuji = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bStorno = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void rozmisti();
  TfrmInstalace* okno_ = nullptr;
  std::exception_ptr chyba_;
  bool byloOnActivate_ = false;
};

// The window as the installation's view.
class TplgInstalaceQtView : public TplgInstalaceView {
 public:
  ~TplgInstalaceQtView() override;
  void Zobraz(const std::string& titulek) override;
  void CoTestuji(const std::string& text) override;
  void Ukazatel(int pozice, int maximum) override;
  int Modalne(TfrmInstalace& okno) override;
  void PraceSkoncila() override;

 private:
  std::unique_ptr<TfrmInstalaceOkno> okno_;
};

// The window when the process runs a Qt application, else the console view
// on standard output.
std::unique_ptr<TplgInstalaceView> plgInstalaceOknoNeboKonzole();
