// Reading the installation's settings file.
#include "plugin/plgNastaveni.h"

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

wsTranslationPortal::TwsNastaveni plgNactiNastaveniPortalu(const std::string& soubor) {
  wsTranslationPortal::TwsNastaveni n;
  std::ifstream f(soubor);
  if (!f) return n;
  std::string radek;
  for (int cislo = 1; std::getline(f, radek); ++cislo) {
    radek = Orizni(radek);
    if (radek.empty() || radek[0] == '#') continue;
    const std::size_t rovnitko = radek.find('=');
    const std::string klic = Orizni(radek.substr(0, rovnitko));
    const std::string hodnota = rovnitko == std::string::npos ? std::string() : Orizni(radek.substr(rovnitko + 1));
    if (rovnitko != std::string::npos && klic == "TranslationPortalAddress")
      n.Adresa = hodnota;
    else if (rovnitko != std::string::npos && klic == "TranslationPortalNamespace")
      n.JmennyProstor = hodnota;
    else
      throw EPlgError("Nastavení " + soubor + ", řádek " + std::to_string(cislo) +
                      ": očekává se TranslationPortalAddress=... nebo TranslationPortalNamespace=...");
  }
  return n;
}

wsTranslationPortal::TwsNastaveni plgNastaveniPortalu() {
  // The registry folder is found from the module's path; the folder alone is enough.
  return plgNactiNastaveniPortalu(plgSouborNastaveni(plgSlozkaRegistrace(plgSlozkaPluginu())));
}
