// Text lookup of the four kinds of active language and the conversion of a
// language library's 8-bit texts from their Windows code page to UTF-8.
#include "framework/plgPrekladyJazyky.h"

#include <dlfcn.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/Text.h"

namespace {

// glibc knows most Windows code pages as "CP<n>", a few only as "WINDOWS-<n>".
// Code page 0 is the system ANSI code page, which for this plug-in's users is
// Central European; 65001 is UTF-8.
iconv_t OtevriPrevod(std::uint32_t cp) {
  if (cp == 0) cp = plgKodovaStrankaA;
  if (cp == 65001) return iconv_open("UTF-8", "UTF-8");
  for (const char* predpona : {"CP", "WINDOWS-"}) {
    std::string jmeno = predpona + std::to_string(cp);
    iconv_t cd = iconv_open("UTF-8", jmeno.c_str());
    if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
  }
  return reinterpret_cast<iconv_t>(-1);
}

}  // namespace

std::optional<std::string> plgTextZKodoveStranky(std::string_view text, std::uint32_t cp) {
  iconv_t cd = OtevriPrevod(cp);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

  std::string vysledek;
  std::vector<char> buffer(text.size() * 4 + 16);
  char* vstup = const_cast<char*>(text.data());
  size_t zbyva = text.size();
  while (zbyva > 0) {
    char* vystup = buffer.data();
    size_t misto = buffer.size();
    size_t r = iconv(cd, &vstup, &zbyva, &vystup, &misto);
    vysledek.append(buffer.data(), static_cast<size_t>(vystup - buffer.data()));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An undefined or cut-off byte: mark it and go on with the next one.
      vysledek += "\xEF\xBF\xBD";
      ++vstup;
      --zbyva;
    }
  }
  iconv_close(cd);
  return vysledek;
}

TplgAktivniJazyk::~TplgAktivniJazyk() {
  if (FHandle_JazykDLL) dlclose(FHandle_JazykDLL);
}

std::string TplgJazykPrekladHlasekA::CtiOznam(TplgTxt AHlaska) const {
  const char* text = FPreklad(plgHlaska(AHlaska).W);
  if (!text) return {};
  return plgTextZKodoveStranky(text, plgKodovaStrankaA).value_or(std::string());
}

std::string TplgJazykPrekladHlasekW::CtiOznam(TplgTxt AHlaska) const {
  const char16_t* text = FPreklad(plgHlaska(AHlaska).W);
  if (!text) return {};
  return Utf16ToUtf8(std::u16string_view(text));
}

std::string TplgJazykPrekladHlasekCP::CtiOznam(TplgTxt AHlaska) const {
  std::uint32_t cp = 0;
  const char* text = FPreklad(plgHlaska(AHlaska).W, &cp);
  if (!text) return {};
  return plgTextZKodoveStranky(text, cp).value_or(std::string());
}

std::string TplgJazykPrekladHlasek04::CtiOznam(TplgTxt AHlaska) const { return std::string(plgHlaska(AHlaska).SK); }
