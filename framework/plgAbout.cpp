// Rows of the About window and their marks, from the plug-in's identity and
// the running host's versions.
#include "framework/plgAbout.h"

#include <clocale>
#include <cstdio>
#include <cwctype>
#include <locale.h>

#include "framework/plgTxt.h"
#include "framework/plgVerze.h"
#include "host/Text.h"

namespace {

// Fills the first "%s" of a text of the table.
std::string Vypln(std::string format, const std::string& hodnota) {
  // A text without the placeholder comes back unchanged.
  const std::size_t i = format.find("%s");
  if (i != std::string::npos) format.replace(i, 2, hodnota);
  return format;
}

// Upper case of a UTF-8 text by the Unicode tables of the C.UTF-8 locale
// ("Výrobce" -> "VÝROBCE"), whatever locale the process runs in.
std::string VelkaPismena(const std::string& text) {
  // Created on the first call and kept for the life of the process, so later calls reuse the
  // handle.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  std::u16string u = Utf8ToUtf16(text);
  // Works on single UTF-16 units and leaves surrogates alone, since half of a pair has no upper
  // case of its own. If the locale could not be created, only ASCII letters are changed.
  for (char16_t& c : u)
    if (c < 0xD800 || c > 0xDFFF)
      c = static_cast<char16_t>(utf8 ? towupper_l(c, utf8) : (c < 0x80 ? std::towupper(c) : c));
  return Utf16ToUtf8(u);
}

// Decimal number of a two-digit part, or the default when it is no number.
int CisloNeboVychozi(const std::string& s, int vychozi) {
  // One character that is no digit discards the whole part: "07" gives 7, but "7x" gives the
  // default. There is no overflow check, which is enough for the two-character parts passed in
  // here.
  if (s.empty()) return vychozi;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return vychozi;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The test keeps substr from throwing when the text ends before the part starts; a short text then
// gives short or empty parts.
std::string Cast(const std::string& s, std::size_t od, std::size_t delka) {
  return od < s.size() ? s.substr(od, delka) : std::string();
}

}  // namespace

std::string plgZobrazeniVerzeVDB(const std::string& v) {
  // For example "031200450006" gives "3.12.0045.0006": the first two parts lose their leading
  // zeros, the last two are copied as text.
  if (v == "000000000000") return plgTxt(100);
  return std::to_string(CisloNeboVychozi(Cast(v, 0, 2), 1)) + "." + std::to_string(CisloNeboVychozi(Cast(v, 2, 2), 0)) +
         "." + Cast(v, 4, 4) + "." + Cast(v, 8, 4);
}

TfrmAboutModel::TfrmAboutModel(TplgAboutUdaje udaje) : FUdaje(std::move(udaje)) {
  // Rows are built from the member, because the parameter has already been moved from.
  const TplgAboutUdaje& u = FUdaje;
  auto radek = [this](std::string nazev, std::string hodnota = {}, TplgZnackaRadku z = zrObycejny) {
    FRadky.push_back({std::move(nazev), std::move(hodnota), z});
  };
  // Equal versions meet the requirement; only a lower host version is marked.
  auto pod = [&u](std::uint64_t minimum) { return u.HostVersion < minimum ? zrVarovani : zrObycejny; };

  radek("PLUGIN", {}, zrHlavicka);
  radek(plgTxt(51), u.VerejneJmeno);
  radek(plgTxt(53), VerzeCtyrdilna(u.VerzePluginu) + " - UNICODE" + " 12.0" + " (beta)");
  radek(Vypln(plgTxt(55), "Vodovi"), VerzeCtyrdilna(static_cast<std::uint64_t>(u.MinimalniVerzeVodoviu)),
        pod(static_cast<std::uint64_t>(u.MinimalniVerzeVodoviu)));
  radek(plgTxt(99), u.NazevMinimalniVerzeSQLServeru,
        u.SQLServerVersion < u.MinimalniVerzeSQLServeru ? zrVarovani : zrObycejny);
  // The all-zero version is tested first, so it gets a plain row even when ZmenyOK is false.
  if (u.VerzeVDB == "000000000000")
    radek(plgTxt(101), plgTxt(100));
  else if (u.ZmenyOK)
    radek(plgTxt(101), plgZobrazeniVerzeVDB(u.VerzeVDB) + " (" + plgTxt(1) + ")");
  else
    radek(plgTxt(101), plgZobrazeniVerzeVDB(u.VerzeVDB) + " (ERROR)", zrVarovani);
  // A row with empty texts separates the blocks of the list.
  radek({});
  radek(VelkaPismena(plgTxt(54)), {}, zrHlavicka);
  radek(plgTxt(54), u.CopyrightVyrobce);
  radek(plgTxt(119), u.PartnerIdentification);
  radek({});
  radek("PLUGIN (SYS)", {}, zrHlavicka);
  radek("ClassID", u.ClassID);
  radek("SysName", u.SystemoveJmeno);
  radek("ClassName", u.ClassName);
  radek(plgTxt(114), u.Identifikator.empty() ? plgTxt(115) : u.Identifikator);
  // SlozkaRadku finds the path row by this mark, not by its position, so rows can be added above
  // it.
  radek(plgTxt(102), u.CestaModulu, zrUmisteni);
  radek({});
  radek(plgTxt(56), {}, zrHlavicka);
  char uroven[32];
  std::snprintf(uroven, sizeof uroven, "%.1f", static_cast<double>(u.InterfaceLevel));
  radek(plgTxt(53), VerzeCtyrdilna(plgVerzeJadra) + " - UNICODE" + " 12.0" + " / DUvEdured3 / " + uroven);
  // Checked against the framework's own minimum, apart from the plug-in's minimum above, so either
  // row can be marked without the other.
  radek(Vypln(plgTxt(55), "Vodovi"), VerzeCtyrdilna(plgMinimalniVerzeVodoviuJadra), pod(plgMinimalniVerzeVodoviuJadra));
  radek(plgTxt(171), plgTxt(84));
}

std::string TfrmAboutModel::Titulek() const { return plgTxt(49) + " [" + FUdaje.VerejneJmeno + "]"; }

std::string TfrmAboutModel::TitulekStrany(TStrana s) const {
  // The leading digit equals the shortcut tag that StranaZkratky takes, so the two must change
  // together.
  switch (s) {
    case stInfo: return "1 - " + plgTxt(97);
    case stLogo: return "2 - " + plgTxt(116);
    case stTechPopis: return "3 - " + plgTxt(98);
    case stHistorieVerzi: return "4 - " + plgTxt(120);
  }
  return {};
}

bool TfrmAboutModel::StranaViditelna(TStrana s) const {
  // The information and logo pages stay visible in any case, even when the logo data is empty.
  if (s == stTechPopis) return !FUdaje.TechnickyPopis.empty();
  if (s == stHistorieVerzi) return !FUdaje.HistorieVerzi.empty();
  return true;
}

std::string TfrmAboutModel::TitulekKopirovat() const { return plgTxt(50); }
std::string TfrmAboutModel::TitulekSloupceNazev() const { return plgTxt(51); }
std::string TfrmAboutModel::TitulekSloupceHodnota() const { return plgTxt(52); }

int TfrmAboutModel::StranaZkratky(int tag) const {
  if (tag < 1 || tag > 4) return -1;
  // Tags start at 1 and pages at 0, so tag 1 returns 0, a valid page; callers must test for -1.
  // Tag 3 gives 2, or -1 when the technical description is empty.
  const auto s = static_cast<TStrana>(tag - 1);
  return StranaViditelna(s) ? s : -1;
}

std::string TfrmAboutModel::TextSchranky() const {
  std::string t;
  for (std::size_t i = 0; i < FRadky.size(); ++i) {
    // Separator rows are copied too, each as a line holding just a tab.
    if (i) t += "\r\n";
    t += FRadky[i].Nazev + "\t" + FRadky[i].Hodnota;
  }
  return t;
}

std::string TfrmAboutModel::SlozkaRadku(std::size_t i) const {
  if (i >= FRadky.size() || FRadky[i].Znacka != zrUmisteni) return {};
  const std::string& cesta = FRadky[i].Hodnota;
  const std::size_t lomitko = cesta.rfind('/');
  // "/opt/a/b.so" gives "/opt/a", "/b.so" keeps the root "/", and a path without a slash gives an
  // empty text.
  return lomitko == std::string::npos ? std::string() : cesta.substr(0, lomitko == 0 ? 1 : lomitko);
}
