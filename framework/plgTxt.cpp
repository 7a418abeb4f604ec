// Lookup of framework texts by number, through the current text source, and
// the mapping of error numbers to texts.
#include "framework/plgTxt.h"

#include "host/PlgError.h"

namespace {

TplgZdrojTextu g_zdroj = nullptr;  // nullptr: Czech only

// Digits only, so that signs, blanks or hexadecimal forms are never mistaken
// for a text number; ten digits already exceed every external number.
bool JeCeleCislo(const std::string& s, std::uint64_t& cislo) {
  if (s.empty() || s.size() > 10) return false;
  cislo = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    cislo = cislo * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

}  // namespace

const TplgHlaska& plgHlaska(TplgTxt n) {
  if (n < 0 || n > plgPosledniText) throw EPlgError("Neplatné číslo textu pluginu: " + std::to_string(n));
  return plgTabulkaTextu[static_cast<std::size_t>(n)];
}

std::string plgTxt(TplgTxt n) {
  const TplgHlaska& h = plgHlaska(n);
  if (n == 0) return {};  // entry 0 is empty whatever a language library says
  if (g_zdroj) return g_zdroj(h);
  return std::string(h.H);
}

std::string plgTxtCesky(TplgTxt n) { return std::string(plgHlaska(n).H); }

std::string plgCisloTextu(TplgTxt n) { return std::to_string(plgHlaska(n).W); }

std::string plgTxtFromText(const std::string& s) {
  std::uint64_t cislo = 0;
  if (!JeCeleCislo(s, cislo) || cislo <= plgZakladCislaTextu) return s;
  if (cislo > plgZakladCislaTextu + plgPosledniText) return s;
  std::string text = plgTxt(static_cast<TplgTxt>(cislo - plgZakladCislaTextu));
  return text.empty() ? s : text;
}

std::string plgMapujHlasku(const std::string& message) { return plgTxtFromText(message); }

std::string_view plgTxtGUID(TplgTxt n) { return plgHlaska(n).GUID; }

void plgNastavZdrojTextu(TplgZdrojTextu zdroj) { g_zdroj = zdroj; }
