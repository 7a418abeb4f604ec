// The SQL change window and the automatic-import choice window as Qt widgets:
// thin views over TsqAlterForm and the import step, shown when the process runs
// a Qt application (the console views stay otherwise).
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <array>
#include <memory>
#include <string>

#include "framework/plgAlter.h"
#include "framework/plgAlterAutoImport.h"
#include "framework/qt/plgForm.h"
#include "framework/sqIcons.h"

class QAction;
class QMenu;

class TsqAlterOkno : public QDialog {
 public:
  explicit TsqAlterOkno(TsqAlterForm& form, QWidget* owner = nullptr);

  // Shows the model's nodes again (ticks, expansion) after it changed.
  void ObnovStrom();
  // The model's node of a tree item (-1 for none).
  int UzelPolozky(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* PolozkaUzlu(std::size_t uzel) const;

  void A_AltCExecute();
  void A_UnselAllExecute();
  void AExecute();
  void B_ZalClick();
  void ButtonProvestClick();
  // Controls as the model says while and after the scripts run.
  void PodleStavu();

  // Waits for "Provést" (true) or Storno / closing (false).
  bool CekejNaRozhodnuti();

  QLabel* Label1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPlainTextEdit* MemoSkript = nullptr;
  QFrame* PanelZaloha = nullptr;
  QLabel* lbZalohaInfo = nullptr;
  QPushButton* B_Zal = nullptr;
  QFrame* Bevel3 = nullptr;
  QLabel* Label3 = nullptr;
  QFrame* Bevel2 = nullptr;
  QLabel* lbVerze = nullptr;
  QPushButton* ButtonProvest = nullptr;
  QPushButton* ButtonStorno = nullptr;
  QMenu* PopupMenuTree = nullptr;
  QAction* A = nullptr;
  QAction* A_AltC = nullptr;
  QAction* A_UnselAll = nullptr;
  QAction* A_AltB = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void rozmisti();
  void Rozhodnuto(int vysledek);
  TsqAlterForm& form_;
  std::vector<QTreeWidgetItem*> polozky_;
  QEventLoop* cekani_ = nullptr;
  int rozhodnuti_ = -1;  // 1 "Provést", 0 Storno, -1 not yet
  bool synchronizuji_ = false;
};

// The view the change window's openers use in a windowed application.
class TsqAlterQtView : public TsqAlterView {
 public:
  void Zobraz(const TsqAlterForm& form) override;
  bool Potvrd(const Vodovi& vodovi, TsqAlterForm& form) override;
  void Zavri(const TsqAlterForm& form) override;
  void Maximum(int pocet) override;
  void PredSkriptem(int poradi, const std::string& skript) override;
  void PoSkriptu() override;

  TsqAlterOkno* Okno() const { return okno_; }

 private:
  QPointer<TsqAlterOkno> okno_;
};

// The choice of definition files to import: three check boxes as the step
// offers them.
class TfrmPlgAutoImport : public TfrmPlgPredek {
 public:
  TfrmPlgAutoImport(const std::string& caption, const std::string& info,
                    const std::array<TplgAutoImportVolba, 3>& volby, QWidget* owner = nullptr);
  // The boxes as the user left them.
  void Prevezmi(std::array<TplgAutoImportVolba, 3>& volby) const;

  QFrame* Bevel1 = nullptr;
  QLabel* lbInfo = nullptr;
  QFrame* Bevel2 = nullptr;
  QCheckBox* chbTiskForm = nullptr;
  QCheckBox* chbFiltry = nullptr;
  QCheckBox* chbOpisy = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bStorno = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Shows the choice window in a windowed application; an automatic
// installation and a process without windows keep the console's behaviour.
class TplgAutoImportQtView : public TplgAutoImportView {
 public:
  bool Vyber(const Vodovi& vodovi, const std::string& caption, const std::string& info,
             std::array<TplgAutoImportVolba, 3>& volby) override;
};

// The framework icon of a slot of TImageIndexes (the host's icon set when it
// has one, else a close standard icon of the style).
QIcon sqIkonaOkna(std::int32_t TImageIndexes::*slot, int velikost);

// Connects the change and import windows: from then on the openers show
// windows when the process runs a Qt application.
void sqPripojOknaQt();
