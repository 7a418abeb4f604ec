// Automatic import: finding the files, the newer-than-stored rule, the choice
// and the host's import, with the date of every handled kind recorded.
#include "framework/plgAlterAutoImport.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <tuple>

#include "framework/plgAlterAutomaticky.h"
#include "framework/plgAlterZurnal.h"
#include "framework/plgPreklady.h"
#include "framework/plgTxt.h"
#include "framework/plgFormat.h"

namespace {

// Offers definition files that are newer than the day stored for the plug-in, has the host import
// the chosen ones and stores their day. AutomatickyImport works on three pairs of kinds; for each,
// plgNovejsiSoubor finds the file names, reads the stored day and compares it with the file's. The
// view then decides, and each handled pair updates its column of TabPluginInfo. Both kinds of a
// pair share that column, so one date stands for the two files.
const char* sloupecDruhu(int druh) {
  switch (druh) {
    case aiFormulare: return "DatumDistribTiskForm";
    case aiFiltry:
    case aiFiltryN: return "DatumDistribFiltru";
    default: return "DatumDistribOpisu";
  }
}

int hostovskyDruh(int druh) { return druh == aiFormulare ? 1 : 2; }

// The error_code overload keeps a missing or unreachable path from throwing; a directory gives
// false too.
bool existuje(const std::string& soubor) {
  std::error_code ec;
  return std::filesystem::is_regular_file(soubor, ec);
}

// Tuples compare year, then month, then day, so 31 January 2024 sorts before 1 February 2024.
auto den(const DateTime& d) { return std::make_tuple(d.year, d.month, d.day); }

}  // namespace

std::string plgSouborAutoImportu(const TPluginKonfigBase& k, int druh, const std::string& slozka, int legislativa) {
  const std::string* cesky = nullptr;
  const std::string* jazyk = nullptr;
  const std::string* testovany = nullptr;
  switch (druh) {
    case aiFormulare: cesky = &k.FAutoImp_Formulare_Cesky, jazyk = &k.FAutoImp_Formulare_Jazyk; break;
    case aiFiltry: cesky = &k.FAutoImp_Filtry_Cesky, jazyk = &k.FAutoImp_Filtry_Jazyk; break;
    case aiFiltryN: cesky = &k.FAutoImp_FiltryN_Cesky, jazyk = &k.FAutoImp_FiltryN_Jazyk; break;
    case aiOpisy: cesky = &k.FAutoImp_Opisy_Cesky, jazyk = &k.FAutoImp_Opisy_Jazyk; break;
    case aiOpisyN: cesky = &k.FAutoImp_OpisyN_Cesky, jazyk = &k.FAutoImp_OpisyN_Jazyk; break;
    default: return {};
  }
  // The filters N and descriptions N go with the main file of their kind.
  testovany = druh == aiFiltryN ? &k.FAutoImp_Filtry_Cesky : druh == aiOpisyN ? &k.FAutoImp_Opisy_Cesky : cesky;
  // The N kinds are tested by their main file's name. If only the N name itself is empty, the
  // result is the bare folder, which plgDenZmenySouboru rejects because it is no regular file.
  if (testovany->empty()) return {};
  std::string soubor = slozka + *cesky;
  const int jazykLegislativy = legislativa == 1 ? 4 : legislativa == 2 ? 7 : 0;
  if (jazykLegislativy != 0 && !jazyk->empty()) {
    // The configured name is itself a format pattern that receives the language number: "F%d.x"
    // with legislation 1 gives "F4.x" in the folder. The folder goes in as an argument, so a
    // percent sign in it is not read as a format.
    const std::string jazykovy = plgFormat("%s" + *jazyk, {slozka, jazykLegislativy});
    if (existuje(jazykovy)) soubor = jazykovy;
  }
  return soubor;
}

std::string plgSlozkaAutoImportu() { return plgSlozkaPluginu() + "SYSTEM/"; }

std::optional<DateTime> plgDenZmenySouboru(const std::string& soubor) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(soubor, ec)) return std::nullopt;
  const auto cas = std::filesystem::last_write_time(soubor, ec);
  if (ec) return std::nullopt;
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it becomes a time_t.
  const std::time_t t =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(cas));
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  // The day is taken in local time and the time of day is zeroed. tm counts years from 1900 and
  // months from 0, so 124 and 2 mean March 2024.
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0, 0};
}

// File a has precedence: when both are newer, a is returned even if b was changed later.
std::string plgNovejsiSoubor(const Vodovi& vodovi, const TPluginKonfigBase& k, int a, int b,
                             const std::string& slozka, int legislativa) {
  const std::string souborA = plgSouborAutoImportu(k, a, slozka, legislativa);
  const std::string souborB = plgSouborAutoImportu(k, b, slozka, legislativa);
  if (souborA.empty() && souborB.empty()) return {};
  std::optional<DateTime> ulozeny;
  {
    HeQuery q = vodovi.OpenQuery(plgFormat("SELECT %s FROM TabPluginInfo WHERE NazevSys=%s",
                                           {sloupecDruhu(a), plgSqlN(k.PluginSystemoveJmeno())}));
    if (!q.AtEnd()) {
      const Variant v = q.FieldValueAt(0);
      // Stays unset for a missing row or an empty value, and then an existing file of whatever day
      // counts as newer.
      if (!v.isNullOrEmpty()) ulozeny = v.asDate().dateOnly();
    }
  }
  auto novejsi = [&](const std::string& soubor) {
    if (soubor.empty()) return false;
    const std::optional<DateTime> d = plgDenZmenySouboru(soubor);
    // Strictly later by day: with 5 March stored, a file changed on 5 March is not offered, one
    // from 6 March is. A file without a readable day is never newer.
    return d && (!ulozeny || den(*d) > den(*ulozeny));
  };
  if (novejsi(souborA)) return souborA;
  if (novejsi(souborB)) return souborB;
  return {};
}

namespace {

class KonzolovyAutoImportView : public TplgAutoImportView {
 public:
  bool Vyber(const Vodovi& vodovi, const std::string& caption, const std::string& info,
             std::array<TplgAutoImportVolba, 3>& volby) override {
    // The boxes are left as they came, so what was offered stays ticked and is imported.
    if (AutomatickaInstalace()) return true;
    std::string otazka = caption + "\r" + info;
    for (const auto& v : volby)
      if (v.Enabled) otazka += "\r- " + v.Text + ": " + v.Hint;
    return vodovi.AskYesNo(otazka, true);
  }
};

}  // namespace

TplgAutoImportView& plgKonzolovyAutoImportView() {
  static KonzolovyAutoImportView view;
  return view;
}

namespace {
TplgAutoImportView* g_autoImportView = nullptr;
}

TplgAutoImportView& plgAutoImportView() { return g_autoImportView ? *g_autoImportView : plgKonzolovyAutoImportView(); }

void plgNastavAutoImportView(TplgAutoImportView* view) { g_autoImportView = view; }

void AutomatickyImport(const Vodovi& vodovi, TplgAutoImportView& view, const std::string& slozka, int legislativa,
                       const TPluginKonfigBase& k) {
  // Forms have no second kind, so the pair repeats the first one to fit the same loop.
  static constexpr std::array<std::pair<int, int>, 3> pary{{{aiFormulare, aiFormulare},
                                                            {aiFiltry, aiFiltryN},
                                                            {aiOpisy, aiOpisyN}}};
  static constexpr std::array<TplgTxt, 3> texty{45, 46, 47};
  std::array<TplgAutoImportVolba, 3> volby;
  bool nejaky = false;
  for (std::size_t i = 0; i < pary.size(); ++i) {
    volby[i].Text = plgTxt(texty[i]);
    volby[i].Hint = plgNovejsiSoubor(vodovi, k, pary[i].first, pary[i].second, slozka, legislativa);
    volby[i].Enabled = volby[i].Checked = !volby[i].Hint.empty();
    nejaky = nejaky || volby[i].Enabled;
  }
  if (!nejaky) return;
  const std::string caption = plgFormat("Import - plugin %s", {k.PluginVerejneJmeno()});
  const std::string info = plgFormat(plgTxt(48), {k.PluginVerejneJmeno()});
  // Storno leaves before any date is written, so the same files are offered next time.
  if (!view.Vyber(vodovi, caption, info, volby)) return;

  for (std::size_t i = 0; i < pary.size(); ++i) {
    if (!volby[i].Enabled) continue;
    const auto [a, b] = pary[i];
    // Looked up again after the question, so the state of the files at import time counts; a file
    // that has vanished meanwhile is skipped.
    const std::string soubor = plgNovejsiSoubor(vodovi, k, a, b, slozka, legislativa);
    if (soubor.empty()) continue;
    const std::optional<DateTime> datum = plgDenZmenySouboru(soubor);
    if (volby[i].Checked) {
      // A failed import skips the update below, so the stored day stays and the file is offered
      // again.
      if (!vodovi.ImportDefinitionFile(hostovskyDruh(a), soubor)) continue;
    } else {
      // A declined file is logged and its day is still stored, so it is not offered again until it
      // changes on a later day.
      ZapisDoZurnalu(vodovi, k, 1, 55, volby[i].Text);
    }
    // Written as an unseparated date literal: 5 March 2024 gives '20240305'. NULL, for an
    // unreadable day, later counts as never imported.
    const std::string hodnota =
        datum ? plgFormat("'%.4d%.2d%.2d'", {datum->year, datum->month, datum->day}) : std::string("NULL");
    vodovi.RunSQL(plgFormat("UPDATE TabPluginInfo SET %s=%s WHERE NazevSys=%s",
                            {sloupecDruhu(a), hodnota, plgSqlN(k.PluginSystemoveJmeno())}));
  }
}
