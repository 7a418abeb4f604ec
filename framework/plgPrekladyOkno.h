// What the translations window shows and does, without any widgets: captions,
// the password and folder it was given, validation of OK, sending the
// plug-in's texts (it has none) or fetching the language archives from the
// translation portal, and the result lines. Windows and console views bind to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/wsTranslationPortal.h"
#include "host/Vodovi.h"

// Send the plug-in's texts to the portal, or fetch language files from it.
enum TplgSmerPrenosuHlasek { sphNaWeb, sphDoDLL };

// Opens a portal session; the default is the HTTP client (GetwsSoap).
using TplgOtevriPortal = std::function<std::unique_ptr<wsTranslationPortal::wsSoap>(
    const wsTranslationPortal::TwsNastaveni& nastaveni, const std::string& userAgent)>;

// Fetches every language file of the plug-in: Login (system name, password
// as given, API version 2); then, followed by Logoff in any case, GetLanguages
// and for each language in the portal's order the line "PubName (ID)", the
// archive (VodoviClassicPluginLangDll) written unchanged to
// folder/<system name>Lng<ID>.zip (replaced atomically), the line
// "<file> (<n> bytes)" and an empty line. Each line goes to `radek` as soon as
// it is known. Portal faults are not caught: they leave as EPlgError, after
// Logoff when Login had succeeded.
void plgStahniJazykoveSoubory(wsTranslationPortal::wsSoap& portal, const std::string& systemoveJmeno,
                              const std::string& heslo, const std::string& slozka,
                              const std::function<void(const std::string&)>& radek);

class TfrmPrekladyModel {
 public:
  // The control that gets the focus after a refused OK.
  enum class TPole { Zadne, Heslo, Cesta };

  TfrmPrekladyModel(TplgSmerPrenosuHlasek smer, std::string systemoveJmeno, std::string slozkaModulu,
                    wsTranslationPortal::TwsNastaveni portal, TplgOtevriPortal otevri = {});

  TplgSmerPrenosuHlasek Smer() const { return FSmerPrenosu; }

  // Captions (texts of the table in the user's languages).
  std::string Titulek() const { return FSystemoveJmeno; }
  std::string TitulekHeslo() const;         // "Heslo:"
  std::string TitulekZobrazitHeslo() const;  // "Zobrazit heslo"
  std::string TitulekCesta() const;         // "Adresář pro uložení jazykových DLL:"
  std::string TitulekVysledek() const;      // "Výsledek:"
  std::string TitulekDialoguSlozky() const;  // the folder dialog's title
  std::string TitulekOK() const;
  std::string TitulekStorno() const;  // "Storno", "Zavřít" once the work is done

  // The folder panel exists only for fetching.
  bool CestaViditelna() const { return FSmerPrenosu == sphDoDLL; }
  // Folders offered in the folder combo: the plug-in module's own.
  std::vector<std::string> NabidkaSlozek() const { return {FSlozkaModulu}; }
  bool OKViditelne() const { return !FHotovo; }

  // The password as typed; it is kept only in memory and only here.
  void NastavHeslo(std::string heslo) { FHeslo = std::move(heslo); }
  bool HesloZadano() const { return !FHeslo.empty(); }
  void NastavCestu(std::string cesta) { FCesta = std::move(cesta); }
  const std::string& Cesta() const { return FCesta; }

  // Result memo; `priRadku` hears each line as it is added.
  const std::vector<std::string>& Vysledek() const { return FVysledek; }
  void PriRadku(std::function<void(const std::string&)> f) { FPriRadku = std::move(f); }

  // OK: an empty password (after trimming) shows text 168 through the host's
  // error box; fetching also trims the folder in place and refuses an empty
  // one (text 169) or one that does not exist (text 170). A refusal changes
  // nothing else and names the control for the focus. Otherwise the work is
  // done, OK disappears and Storno becomes "Zavřít". Portal faults leave as
  // EPlgError for the plug-in's error handling.
  TPole Potvrdit(const Vodovi& host);

 private:
  void Pridej(const std::string& radek);

  TplgSmerPrenosuHlasek FSmerPrenosu;
  std::string FSystemoveJmeno;
  std::string FSlozkaModulu;
  wsTranslationPortal::TwsNastaveni FPortal;
  TplgOtevriPortal FOtevri;
  std::string FHeslo;
  std::string FCesta;
  std::vector<std::string> FVysledek;
  std::function<void(const std::string&)> FPriRadku;
  bool FHotovo = false;
};
