// The four openers of the SQL change window, one per kind of change the
// installation prepares, and the view through which the window is shown.
// Each returns true exactly when every remaining script ran.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/plgAlterForm.h"
#include "framework/plgAlterVstup.h"
#include "host/Vodovi.h"

class TsqAlterView : public TsqAlterPrubeh {
 public:
  // The window appears with its texts and tree.
  virtual void Zobraz(const TsqAlterForm& form) = 0;
  // A user decides: true runs the scripts ("Provést"), false is Storno.
  // Not asked when the window starts by itself. Meanwhile the user may tick
  // items, show scripts and start the backup on the form.
  virtual bool Potvrd(const Vodovi& vodovi, TsqAlterForm& form) = 0;
  // The window closes (after the run, a failure or Storno).
  virtual void Zavri(const TsqAlterForm& /*form*/) {}
};

// The console view: prints the tree and every script as it runs to `out`;
// the user's decision is asked once through the host's AskYesNo.
std::unique_ptr<TsqAlterView> sqKonzolovyView(std::ostream& out);

// The view the openers use (tests replace it; nullptr restores the console
// view on standard output). Not owned.
void sqNastavView(TsqAlterView* view);

// The tree as text, one node a line, indented by depth; tick boxes once shown.
std::string sqStromJakoText(const TsqAlterForm& form);

// k: the plug-in whose objects change (its name heads the tree).
// Change scripts: the heading (text 32 filled) as the only table, Label1 text 36.
bool SqAlterAktualizace(const Vodovi& vodovi, const TPluginKonfigBase& k, const std::string& nadpis, std::vector<std::string>& skripty);
// Missing tables: Label1 text 36, CR, text 37; may start by installation code.
bool SqAlterChybejiciTabulky(const Vodovi& vodovi, const TPluginKonfigBase& k, const TsqAlterTabulky& tabulky,
                             std::vector<std::string>& skripty);
// Structure changes of tables and objects; may start by installation code.
bool SqAlterStruktura(const Vodovi& vodovi, const TPluginKonfigBase& k, const TsqAlterTabulky* tabulky, const TsqAlterObjekty* objekty,
                      std::vector<std::string>& skripty);
// Browses, actions, relations, attributes, texts: Label1 text 38; may start
// by installation code.
bool SqAlterObjekty(const Vodovi& vodovi, const TPluginKonfigBase& k, const TsqAlterObjekty& objekty, std::vector<std::string>& skripty);
