// The maker's dialog base: keeps the host, gives captions keyboard accelerators
// by itself, remembers the window placement per dialog class while the module
// is loaded, and offers the dialog's actions in a pop-up menu behind a small
// button at the bottom-left corner.
#pragma once

#include <QList>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <memory>
#include <string>

#include "framework/qt/NapojPlg.h"
#include "framework/qt/plgForm.h"
#include "host/Vodovi.h"

class QAction;
class QPushButton;

// One remembered window placement.
class TPrvekHistorie {
 public:
  explicit TPrvekHistorie(const QWidget& AForm);
  void NactiSe(QWidget& AForm) const;

  bool IsMax = false;
  int hLeft = 0, hTop = 0, hHeight = 0, hWidth = 0;
};

// The placement remembered for a dialog class; nullptr when none is.
const TPrvekHistorie* plgHistorieFormulare(const std::string& trida);
// Forgets every remembered placement (for tests).
void plgSmazHistoriiFormularu();

class TfrmPlgPredek_Korvel : public TfrmPlgPredek {
 public:
  // The category of an action that never appears in the pop-up menu.
  static constexpr const char* kBezMenu = "NO_PopupMenu";

  TfrmPlgPredek_Korvel(QWidget* AOwner, const ::Vodovi& aVodovi);

  // Adds an action to the form's action list; its category groups it into a
  // submenu of the pop-up menu (empty: a top-level item).
  void PridejAkci(QAction* akce, const QString& kategorie = {});
  const QList<QAction*>& ActionListEdit() const { return akce_; }

  // Gives the focus to ButtonOK (so the control being edited finishes its
  // input) and answers whether the dialog's data are complete (its lookup
  // connectors included); false keeps the dialog open.
  virtual bool Validace(QPushButton* ButtonOK);
  // The form's own settings made on every show; the base empties the action
  // button's caption.
  virtual void NastaveniCtiOznamu();
  // Accelerators for the captions of labels with a buddy, tab pages, buttons,
  // check boxes and radio buttons: a letter already marked with "&" is kept
  // and taken; every caption without one gets the first free letter A-Z.
  void doplnLabely();

  ::Vodovi Vodovi;
  QSet<QChar> Pole;           // accelerator letters used on this form
  QSet<QChar> zakazaneZnaky;  // letters that never become accelerators
  bool SaveHistory = true;    // store the placement when the window closes
  // The dialog's lookup connectors, filled each time it is shown.
  std::unique_ptr<TNapoj> napojovatko;

  QToolButton* SpeedButtonAkce = nullptr;
  QMenu* PopupMenuEdit = nullptr;

 protected:
  void FormCreate() override;
  void PoZobrazeni() override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The key of this form's class in the placement history.
  std::string TridaFormulare() const;

 private:
  void postavMenu();
  QList<QAction*> akce_;
};
