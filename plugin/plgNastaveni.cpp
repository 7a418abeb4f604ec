// Reading the installation's settings file.
#include "plugin/plgNastaveni.h"

#include <charconv>
#include <cstdint>
#include <fstream>

#include "framework/plgPreklady.h"
#include "host/PlgError.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgModul.h"

namespace {

std::string Orizni(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

std::string plgSouborNastaveni(const std::string& slozkaRegistrace) {
  std::string s = slozkaRegistrace;
  if (!s.empty() && s.back() != '/') s += '/';
  return s + PluginKonfig().PluginProgID() + ".settings";
}

TplgNastaveni plgNactiNastaveni(const std::string& soubor) {
  TplgNastaveni vse;
  wsTranslationPortal::TwsNastaveni& n = vse.Portal;
  std::ifstream f(soubor);
  if (!f) return vse;
  std::string radek;
  for (int cislo = 1; std::getline(f, radek); ++cislo) {
    radek = Orizni(radek);
    if (radek.empty() || radek[0] == '#') continue;
    const std::size_t rovnitko = radek.find('=');
    std::string klic = Orizni(radek.substr(0, rovnitko));
    const std::string hodnota = rovnitko == std::string::npos ? std::string() : Orizni(radek.substr(rovnitko + 1));
    const std::string kde = "Nastavení " + soubor + ", řádek " + std::to_string(cislo);
    // A bound is a whole number from 1 up; anything else would quietly lift it.
    auto cislo64 = [&](std::uint64_t max) {
      std::uint64_t v = 0;
      const auto [p, ec] = std::from_chars(hodnota.data(), hodnota.data() + hodnota.size(), v);
      if (ec != std::errc() || p != hodnota.data() + hodnota.size() || v < 1 || v > max)
        throw EPlgError(kde + ": " + klic + " musí být celé číslo od 1 do " + std::to_string(max) + ".");
      return v;
    };
    const long kMaxSekund = 86400;
    if (rovnitko == std::string::npos)
      klic.clear();
    if (klic == "TranslationPortalAddress")
      n.Adresa = hodnota;
    else if (klic == "TranslationPortalNamespace")
      n.JmennyProstor = hodnota;
    else if (klic == "TranslationPortalAllowHttp") {
      if (hodnota != "0" && hodnota != "1") throw EPlgError(kde + ": TranslationPortalAllowHttp musí být 0 nebo 1.");
      n.PovolitHttp = hodnota == "1";
    } else if (klic == "TranslationPortalMaxResponseBytes")
      n.MaxOdpovedBajtu = cislo64(std::uint64_t{1} << 40);
    else if (klic == "TranslationPortalTimeoutSeconds")
      n.LhutaSekund = static_cast<long>(cislo64(kMaxSekund));
    else if (klic == "TranslationPortalLowSpeedLimit")
      n.MinRychlostBajtuZaSekundu = static_cast<long>(cislo64(std::uint64_t{1} << 30));
    else if (klic == "TranslationPortalLowSpeedSeconds")
      n.MinRychlostSekund = static_cast<long>(cislo64(kMaxSekund));
    else if (klic == "AttachmentMaxBytes")
      vse.MaxPrilohaBajtu = cislo64(std::uint64_t{1} << 40);
    else
      throw EPlgError(kde + ": očekává se TranslationPortalAddress=..., TranslationPortalNamespace=..., "
                            "TranslationPortalAllowHttp=..., TranslationPortalMaxResponseBytes=..., "
                            "TranslationPortalTimeoutSeconds=..., TranslationPortalLowSpeedLimit=..., "
                            "TranslationPortalLowSpeedSeconds=... nebo AttachmentMaxBytes=...");
  }
  return vse;
}

wsTranslationPortal::TwsNastaveni plgNactiNastaveniPortalu(const std::string& soubor) {
  return plgNactiNastaveni(soubor).Portal;
}

TplgNastaveni plgNastaveni() {
  // The registry folder is found from the module's path; the folder alone is enough.
  return plgNactiNastaveni(plgSouborNastaveni(plgSlozkaRegistrace(plgSlozkaPluginu())));
}

wsTranslationPortal::TwsNastaveni plgNastaveniPortalu() { return plgNastaveni().Portal; }
