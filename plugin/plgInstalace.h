// Installation of the plug-in's database objects, opened from the host's
// browse of installed plug-ins (commands -1 and -3): the steps, the gauge,
// the registration in TabPluginInfo and the journal entries.
#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "framework/plgAlterAutoImport.h"
#include "framework/plgTxt.h"
#include "host/Vodovi.h"
#include "plugin/plgDefinice.h"
#include "plugin/plgExtAkce.h"
#include "plugin/plgExtAttr.h"

// The automatic import of this plug-in's definition files (SYSTEM beside the
// module, the database's legislation); view defaults to the console.
void AutomatickyImport(const Vodovi& vodovi, TplgAutoImportView* view = nullptr);

class TfrmInstalace;

// What the installation window shows.
class TplgInstalaceView {
 public:
  virtual ~TplgInstalaceView() = default;
  // The window appears with its title line.
  virtual void Zobraz(const std::string& titulek) = 0;
  // LabelCoTestuji: what runs now.
  virtual void CoTestuji(const std::string& text) = 0;
  virtual void Ukazatel(int pozice, int maximum) = 0;
  // Shows the window until it is closed and returns its modal result. The
  // console has no button to wait for: it presses "Spustit" at once.
  virtual int Modalne(TfrmInstalace& okno);
  // The installation stopped working (done or failed): the window may close.
  virtual void PraceSkoncila() {}
};

// Makes the view of the next installation; nullptr restores the console view
// on standard output. A windowed application installs its window here.
using TplgInstalaceViewFactory = std::unique_ptr<TplgInstalaceView> (*)();
void SetInstalaceViewFactory(TplgInstalaceViewFactory factory);

// Prints the title and one line per label change, with the gauge, to `out`.
std::unique_ptr<TplgInstalaceView> plgKonzolovyInstalaceView(std::ostream& out);

// The definitions the installation writes; the plug-in's own lists by default.
struct TplgDefiniceInstalace {
  std::span<const TplgExterniAtribut> Atributy = plgExterniAtributy();
  std::span<const TplgExtAkceDef> ExtAkce = plgExtAkceDefinice();
  std::span<const TplgZmenovySkript> ZmenoveSkripty = plgZmenoveSkripty();
};

enum TplgModalniVysledek { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TfrmInstalace {
 public:
  // Runs the installation for the host; automaticka: without user
  // interaction (command -3). Returns the window's modal result: mrOk after
  // a complete installation, mrCancel when a step failed. Errors inside a
  // step leave as EPlgError after the window is closed.
  static int ShowModalEx(const Vodovi& vodovi, bool automaticka);
  static int ShowModalEx(const Vodovi& vodovi, bool automaticka, TplgInstalaceView& view,
                         const TplgDefiniceInstalace& definice = {});

  TfrmInstalace(const Vodovi& vodovi, TplgInstalaceView& view, const TplgDefiniceInstalace& definice);

  static constexpr int MaxKroku = 12;
  using TAkce = bool (TfrmInstalace::*)();
  // Registers a step; a 13th raises "Chybny pocet kroku !!".
  void PridejKrok(TplgTxt nazev, TAkce akce);

  // The installation proper (the "Spustit" button): true when complete.
  bool bOKClick();

  const std::string& Titulek() const { return FTitulek; }
  const std::string& LabelCoTestuji() const { return FLabelCoTestuji; }
  int Pozice() const { return FPozice; }
  int Maximum() const { return FMaximum; }
  bool Pracuji() const { return FPracuji; }

 private:
  struct TplgKrokKontroly {
    std::string nazev;
    TAkce akce;
  };

  void NastavLabel(const std::string& text);
  void Posun();
  bool SpustKrok(std::size_t i);
  bool SpustRozsah(std::size_t od, std::size_t po);
  void RegisterPluginInfo(const std::string& verze, bool zmenyOK);
  std::string VerzeText() const;
  bool ProLegislativu(const TplgLegislativa& l) const;
  void Ukonci();

  // The steps.
  bool Krok01_ZmenoveSkripty();
  bool Krok02_ExtAtributy();
  bool Krok03_Tabulky();
  bool Krok04_Atributy();
  bool Krok05_UnikatniKlice();
  bool Krok06_IntegritniOmezeni();
  bool Krok07_CiziKlice();
  bool Krok08_Triggery();
  bool Krok09_Indexy();
  bool Krok10_PrehledyAkce();
  bool Krok11_UlozeneProcedury();
  bool Krok12_UzivatelskeFunkce();
  // Schema objects of the plug-in's own (none here): refuses a kind it cannot compare.
  bool ZadneVlastniObjekty(bool prazdne, const char* druh);


  Vodovi FVodovi;
  TplgInstalaceView& FView;
  TplgDefiniceInstalace FDefinice;
  std::vector<TplgKrokKontroly> FKroky;
  bool FPracuji = false;
  std::string FAktVerze = "000000000000";
  std::string FAktDB;
  std::vector<std::string> FDatabaze;
  int FLegislativa = 0;
  std::string FTitulek, FLabelCoTestuji;
  int FPozice = 0, FMaximum = 13;
  // eaBrowse attributes that name their browse by system name.
  struct TplgDPSNExtAttr {
    std::string Tabulka, Atribut, DPSN;
  };
  std::vector<TplgDPSNExtAttr> FDPSN;
};
