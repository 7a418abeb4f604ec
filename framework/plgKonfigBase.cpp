// Construction checks and defaults of the plug-in identity record.
#include "framework/plgKonfigBase.h"

#include <cstdio>
#include <cstdlib>

#include "framework/plgTxt.h"
#include "framework/plgFormat.h"

namespace {

constexpr std::size_t MaxDelkaJmena = 30;
// The public name is stored shortened to 30 characters wherever the database
// keeps it; the check only guards against absurd lengths.
constexpr std::size_t MaxDelkaVerejnehoJmena = 100;

// The text so far fills the leading %s of the format, so each call appends one line that starts
// with CR and a dash.
void pridej(std::string& chyby, const char* format) { chyby = plgFormat(format, {chyby}); }

}  // namespace

// The order matters: defaults come first so that FillIdentity can override them, the check sees
// the final values, and the file names are derived last from the base names FillIdentity may have
// set. The GUID is zeroed so that one left unfilled is caught by the check.
void TPluginKonfigBase::Create() {
  FPluginClass_ID = GUID{};
  FPluginMinimalniPozadovanaVerzeSQLServeru = plgSqlServer2008SP1;
  FPluginPrefixTabulek = "Tab";
  FPluginJeVyzadovanRestartVodoviu = true;
  FillIdentity();
  const std::string chyby = plgKontrolaKonfigurace(*this);
  // This call ends the process, so the line below runs only for a configuration that passed the
  // check.
  if (!chyby.empty()) plgKonfiguraceSelhala(chyby);
  plgOdvodAutoImportJmena(*this);
}

void TPluginKonfigBase::PluginUninstall(const Vodovi& vodovi) { vodovi.ShowWarning(plgTxt(172)); }

// A name given by PluginJazykoveDLL wins; otherwise one is built from the system name and the
// language number, for example "AbcLng2.DLL" for "Abc" and 2.
std::string TPluginKonfigBase::PluginJazykoveDLL_Ext(int AJazyk) {
  std::string jmeno = PluginJazykoveDLL(AJazyk);
  if (!jmeno.empty()) return jmeno;
  return plgFormat("%sLng%d.DLL", {FPluginSystemoveJmeno, AJazyk});
}

// Collects every fault it finds instead of stopping at the first, so they can be corrected in one
// go. An empty result means the configuration passed.
std::string plgKontrolaKonfigurace(const TPluginKonfigBase& k) {
  std::string chyby;
  if (k.FPluginClass_ID == GUID{}) pridej(chyby, "%s\r- nevyplneno FPluginClass_ID (GUID pluginu)");
  if (k.FPluginSystemoveJmeno.empty())
    pridej(chyby, "%s\r- nevyplneno FPluginSystemoveJmeno");
  else if (plgDelkaZnaku(k.FPluginSystemoveJmeno) > MaxDelkaJmena)
    pridej(chyby, "%s\r- delka FPluginSystemoveJmeno muze byt max. 30 znaku");
  if (k.FPluginClassName.empty())
    pridej(chyby, "%s\r- nevyplneno FPluginClassName");
  else if (plgDelkaZnaku(k.FPluginClassName) > MaxDelkaJmena)
    pridej(chyby, "%s\r- delka FPluginClassName muze byt max. 30 znaku");
  const std::string verejne = k.GetPluginVerejneJmeno();
  if (verejne.empty())
    pridej(chyby, "%s\r- nevyplneno GetPluginVerejneJmeno");
  else if (plgDelkaZnaku(verejne) > MaxDelkaVerejnehoJmena)
    pridej(chyby, "%s\r- delka PluginVerejneJmeno muze byt max. 30 znaku");
  const std::string& prefix = k.FPluginPrefixTabulek;
  // The test for an empty prefix must stay first, because the next branch reads its first
  // character.
  if (prefix.empty())
    pridej(chyby, "%s\r- nevyplneno FPluginPrefixTabulek");
  else if (prefix[0] == 'V')
    pridej(chyby, "%s\r- FPluginPrefixTabulek nesmi zacinat na 'V'");
  else if (prefix.rfind("hvw_", 0) == 0)
    pridej(chyby, "%s\r- FPluginPrefixTabulek nesmi zacinat na 'hvw_'");
  // Either of the two version fields is enough; the fault is reported only when both are zero.
  if (k.FPluginMinimalniPozadovanaVerzeVodoviu == 0 && k.FPluginMinimalniPozadovanaVerzeVodoviu_ver3 == 0)
    pridej(chyby, "%s\r- nevyplneno FPluginMinimalniPozadovanaVerzeVodoviu[_ver3]");
  if (k.FPluginMinimalniPozadovanaVerzeSQLServeru == 0)
    pridej(chyby, "%s\r- nevyplneno FPluginMinimalniPozadovanaVerzeSQLServeru");
  else if (k.FPluginMinimalniPozadovanaVerzeSQLServeru < 0x09000000)
    pridej(chyby, "%s\r- FPluginMinimalniPozadovanaVerzeSQLServeru - MS SQL 2005 ci nizsi uz nelze");
  return chyby;
}

void plgKonfiguraceSelhala(const std::string& chyby) {
  // The plug-in cannot work with a broken identity: say why and stop the host
  // process before it uses the module any further.
  std::string text = "Chyby konfigurace\r" + chyby;
  // The messages separate lines with CR, which a terminal would show as lines written over each
  // other.
  for (char& c : text)
    if (c == '\r') c = '\n';
  std::fprintf(stderr, "Chyba: %s\n", text.c_str());
  std::fflush(stderr);
  // _Exit runs no destructors and no atexit handlers, and it need not flush open streams, hence
  // the explicit fflush before it.
  std::_Exit(EXIT_FAILURE);
}

// An empty base name leaves its group of fields untouched. The "%.2d" is stored as it stands, a
// place for a number to be formatted in later: base "Abc" gives "Abc%.2d.HFMX", which with 3
// becomes "Abc03.HFMX".
void plgOdvodAutoImportJmena(TPluginKonfigBase& k) {
  if (const std::string& b = k.FPluginAutoImp_FileName_Formulare; !b.empty()) {
    k.FAutoImp_Formulare_Cesky = b + ".HFMX";
    k.FAutoImp_Formulare_Jazyk = b + "%.2d.HFMX";
  }
  if (const std::string& b = k.FPluginAutoImp_FileName_Filtry; !b.empty()) {
    k.FAutoImp_Filtry_Cesky = b + ".HFLX";
    k.FAutoImp_FiltryN_Cesky = b + "N.HFLX";
    k.FAutoImp_Filtry_Jazyk = b + "%.2d.HFLX";
    k.FAutoImp_FiltryN_Jazyk = b + "N%.2d.HFLX";
  }
  if (const std::string& b = k.FPluginAutoImp_FileName_Opisy; !b.empty()) {
    k.FAutoImp_Opisy_Cesky = b + ".HDOX";
    k.FAutoImp_OpisyN_Cesky = b + "N.HDOX";
    k.FAutoImp_Opisy_Jazyk = b + "%.2d.HDOX";
    k.FAutoImp_OpisyN_Jazyk = b + "N%.2d.HDOX";
  }
}

std::string plgGuidToString(const GUID& g) {
  // The text has 38 characters and a terminating zero, so 40 bytes are enough.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

// Accepts hexadecimal digits in either case. The digits are gathered in a local array first, so
// out stays unchanged when false is returned.
bool plgStringToGuid(const std::string& text, GUID& out) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint8_t bytes[16];
  std::size_t b = 0;
  for (std::size_t i = 1; i < 37;) {
    // These are the places of the four dashes. Each group between them has an even number of
    // digits, so reading in pairs never runs across a dash, and the 32 digits fill exactly 16
    // bytes.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    int h = hex(text[i]), l = hex(text[i + 1]);
    if (h < 0 || l < 0) return false;
    bytes[b++] = static_cast<std::uint8_t>(h * 16 + l);
    i += 2;
  }
  // The numbers are put together by shifting, with the first byte as the highest, so the result
  // does not depend on the machine's byte order: "12345678" gives 0x12345678, which
  // plgGuidToString prints back the same way.
  out.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  // The last two groups are plain bytes and keep the order of the text.
  for (int i = 0; i < 8; ++i) out.Data4[i] = bytes[8 + i];
  return true;
}
