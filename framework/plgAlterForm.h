// The SQL change window without its widgets: its texts, the tree, choosing
// items (Alt+C, ticking, unticking all), showing a script, the backup command,
// the automatic start and running the remaining scripts through the host.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "framework/plgAlterStrom.h"
#include "framework/plgAlterVstup.h"
#include "framework/plgKonfigBase.h"
#include "host/Vodovi.h"

enum class TsqModalniVysledek { Zadny, Ok, Cancel };

// The silent abort of a running script list: no message, the window closes
// with Cancel.
class EsqTichePreruseni : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// What the window shows while the scripts run.
class TsqAlterPrubeh {
 public:
  virtual ~TsqAlterPrubeh() = default;
  virtual void Maximum(int pocet) = 0;
  // Before script `poradi` (from 1) runs; the memo shows it.
  virtual void PredSkriptem(int poradi, const std::string& skript) = 0;
  // After it ran; the memo is cleared.
  virtual void PoSkriptu() {}
};

class TsqAlterForm {
 public:
  // xsl: the caller's list of scripts, changed in place (unticked scripts are
  // removed). tabulky and objekty may be null; they must outlive the window.
  // k: the plug-in whose tree and version the window shows.
  TsqAlterForm(const Vodovi& aVodovi, const TPluginKonfigBase& k, const TsqAlterTabulky* tabulky, const TsqAlterObjekty* objekty,
               std::vector<std::string>& xsl, const std::string& pomText, bool testujGermany);

  // Texts of the window.
  std::string Caption, Label1, Label3, LbZalohaInfo, BZal, ButtonStorno, ButtonProvest, ACaption, LbVerze;

  const std::vector<TsqUzel>& Uzly() const { return FUzly; }
  const std::vector<std::string>& Skripty() const { return FXSL; }
  // The tree shows tick boxes (after Alt+C).
  bool ZobrazujeStavy() const { return FStavy; }

  // Alt+C: shows the tick boxes and expands the ancestors of every item.
  void A_AltCExecute();
  // A click on a node's tick box.
  void PrepniStav(std::size_t uzel);
  bool A_UnselAllEnabled() const { return FUnselAll; }
  void A_UnselAllExecute();
  // "Ukaž SQL skript" for the selected node.
  bool AEnabled(std::size_t uzel) const;
  void AExecute(std::size_t uzel) const;
  // Backup: the host's function 138 for the current database.
  void B_ZalClick() const;

  // The first activation: true when the window starts the scripts by itself
  // (automatic installation, or the installation code test when allowed).
  bool FormActivate();

  // Runs every remaining script in order. A failing script leaves its error
  // to the caller with the window ready to be cancelled; a silent abort
  // closes the window with Cancel.
  void ButtonProvestClick(TsqAlterPrubeh& prubeh);
  void ButtonStornoClick() { FVysledek = TsqModalniVysledek::Cancel; }

  bool Bezi() const { return FBezim; }
  // Closing is refused while scripts run.
  bool MuzeZavrit() const { return !FBezim; }
  TsqModalniVysledek ModalResult() const { return FVysledek; }
  // Controls that a failure leaves disabled.
  bool TreeEnabled() const { return FTreeEnabled; }
  bool ButtonProvestEnabled() const { return FProvestEnabled; }
  bool ButtonStornoEnabled() const { return FStornoEnabled; }
  bool PanelZalohaVisible() const { return FPanelZaloha; }

 private:
  Vodovi FVodovi;
  std::vector<std::string>& FXSL;
  bool FBezim = false;
  bool FTestujGermany = false;
  bool FByloOnActivate = false;
  std::vector<TsqUzel> FUzly;
  bool FStavy = false;
  bool FUnselAll = false;
  bool FTreeEnabled = true, FProvestEnabled = true, FStornoEnabled = true, FPanelZaloha = true;
  TsqModalniVysledek FVysledek = TsqModalniVysledek::Zadny;
};

// The version line of the window: four-part version, " - UNICODE", " 12.0".
std::string sqVerzeSUnicode(const TPluginKonfigBase& k);
