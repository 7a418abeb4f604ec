// Version checks of the plug-in entry.
#include "plugin/plgKontrolaVerzi.h"

#include <algorithm>
#include <cctype>

#include "framework/plgTxt.h"
#include "host/PlgError.h"
#include "framework/plgFormat.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgSqlServer.h"
#include "framework/plgVerze.h"

namespace {

constexpr std::int64_t MinimumVodoviu2 = 0x20020150300;  // 2.0.2015.0300
constexpr std::int64_t MinimumVodoviu3 = 0x30020170300;  // 3.0.2017.0300

std::string mala(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string oznaceny(const char* format) { return std::string("\x01") + format + "\x01"; }

}  // namespace

void plgKontrolaSQLServeru(const Vodovi& vodovi, const TPluginKonfigBase& k) {
  if (vodovi.SQLServerVersion() >= k.FPluginMinimalniPozadovanaVerzeSQLServeru) return;
  throw EPlgError(plgFormat("%s (%s)\r\r" + plgTxt(105),
                            {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(),
                             plgNazevVerzeSQLServeru(k.FPluginMinimalniPozadovanaVerzeSQLServeru)}));
}

void plgKontrolaVerzeVodoviu(const Vodovi& vodovi, const TPluginKonfigBase& k) {
  const std::uint64_t verze = vodovi.HostVersion();
  const std::int64_t minimum = VerzeHlavniCast(verze) < "3"
                                   ? std::max(k.FPluginMinimalniPozadovanaVerzeVodoviu, MinimumVodoviu2)
                                   : std::max(k.FPluginMinimalniPozadovanaVerzeVodoviu_ver3, MinimumVodoviu3);
  if (verze >= static_cast<std::uint64_t>(minimum)) return;
  throw EPlgError(plgFormat("%s (%s)\r\r" + plgTxt(8), {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(),
                                                       VerzeCtyrdilna(static_cast<std::uint64_t>(minimum))}));
}

std::string plgDotazVerzeVDB(const TPluginKonfigBase& k) {
  return plgFormat(
      "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=%s)\r"
      "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys=%0:s\r"
      "ELSE\rSELECT %s, CAST(0 AS INT)",
      {plgSqlN(k.PluginSystemoveJmeno()), plgSqlN("000000000000")});
}

TplgStavInstalace plgNactiStavInstalace(const Vodovi& vodovi, const TPluginKonfigBase& k) {
  TplgStavInstalace s;
  HeQuery q = vodovi.OpenQuery(plgDotazVerzeVDB(k));
  if (!q.AtEnd()) {
    s.VerzeVDB = q.FieldValueAt(0).asText();
    const Variant ok = q.FieldValueAt(1);
    s.ZmenyOK = !ok.isNullOrEmpty() && ok.asInt() == 1;
  } else {
    s.VerzeVDB = "000000000000";
  }
  const std::string vlastni = VerzeDvanactimistna(plgVerzePluginu);
  if (mala(s.VerzeVDB) == mala(vlastni))
    s.Stav = TplgStavVerze::Aktualni;
  else if (s.VerzeVDB <= vlastni)
    s.Stav = TplgStavVerze::NutnaInstalace;
  else
    s.Stav = TplgStavVerze::VDatabaziVyssi;
  return s;
}

void plgKontrolaNizsiVerze(const TplgStavInstalace& s, const TPluginKonfigBase& k) {
  if (s.Stav != TplgStavVerze::VDatabaziVyssi) return;
  throw EPlgError(plgFormat("%s (%s)\r\r%s\r\r%s: %s\r%s: %s",
                            {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgTxt(59), plgTxt(57), s.VerzeVDB,
                             plgTxt(58), VerzeDvanactimistna(plgVerzePluginu)}));
}

void plgKontrolaNainstalovano(const TplgStavInstalace& s, const TPluginKonfigBase& k) {
  if (s.Stav == TplgStavVerze::NutnaInstalace)
    throw EPlgError(plgFormat("%s (%s)\r\r%s\r" + oznaceny("%s") + "\r\r%s: %s\r%s: %s",
                              {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgTxt(62), plgTxt(61), plgTxt(57),
                               s.VerzeVDB, plgTxt(58), VerzeDvanactimistna(plgVerzePluginu)}));
  if (!s.ZmenyOK)
    throw EPlgError(plgFormat("%s (%s)\r\r%s\r" + oznaceny("%s"),
                              {k.PluginVerejneJmeno(), k.PluginSystemoveJmeno(), plgTxt(63), plgTxt(61)}));
}
