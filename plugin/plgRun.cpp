// Routing of a plug-in call.
#include "plugin/plgRun.h"

#include <cctype>

#include "host/PlgError.h"
#include "plugin/plgExtAkce.h"
#include "framework/plgFormat.h"
#include "plugin/plgInicializace.h"
#include "plugin/plgInstalace.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgKontrolaVerzi.h"
#include "plugin/plgSpravaPluginu.h"
#include "framework/plgVerze.h"
#include "plugin/plgUiAdopce.h"

namespace {

bool zacinaBezVelikosti(const std::string& s, const std::string& zacatek) {
  if (s.size() < zacatek.size()) return false;
  for (std::size_t i = 0; i < zacatek.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(zacatek[i])))
      return false;
  return true;
}

int celeCislo(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t konec = text.size();
  while (konec > i && text[konec - 1] == ' ') --konec;
  std::string s = text.substr(i, konec - i);
  std::size_t cislice = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  bool ok = s.size() > cislice && s.size() - cislice <= 10;
  for (std::size_t j = cislice; ok && j < s.size(); ++j) ok = s[j] >= '0' && s[j] <= '9';
  const long long n = ok ? std::stoll(s) : 0;
  if (!ok || n < INT32_MIN || n > INT32_MAX) throw EPlgError("'" + text + "' is not a valid integer value");
  return static_cast<int>(n);
}

// The procedure name is made of the system name and a GUID; anything else in
// it would not be a name the plug-in made.
bool jeJmenoProcedury(const std::string& s) {
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
  return true;
}

// The plug-in's own tables with browses (none): a lookup by table name fails.
PplgExtAkceDef najdiPodleTabulky(const std::string&) { return nullptr; }

void ladiciHak(const Vodovi& vodovi) {
  vodovi.DebugControllerName();
  // The table of debug controllers of this plug-in is empty.
  vodovi.ShowError("{Ladit} - Controller nenalezen!");
}

}  // namespace

void plgSpustExterniAkci(const Vodovi& vodovi, int extKomID) {
  const TPluginKonfigBase& k = PluginKonfig();
  std::string g;
  {
    HeQuery q = vodovi.OpenQuery(plgFormat(
        "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID=%d", {extKomID}));
    g = plgFormat("{%s}", {q.AtEnd() ? std::string() : q.FieldValueAt(0).asText()});
  }
  std::string procedura = "dbo.epx_" + k.PluginSystemoveJmeno() + "_" + g;
  std::erase_if(procedura, [](char c) { return c == '{' || c == '}' || c == '-'; });

  bool existuje = false;
  if (jeJmenoProcedury(procedura)) {
    HeQuery q = vodovi.OpenQuery("IF OBJECT_ID(" + plgSqlN(procedura) + ", N'P') IS NULL SELECT 0 ELSE SELECT 1");
    existuje = !q.AtEnd() && q.FieldValueAt(0).asInt() == 1;
  }

  std::string guidAkce;
  PplgExtAkceDef def = nullptr;
  if (existuje) {
    HeQuery q = vodovi.OpenQuery("EXEC " + procedura);
    guidAkce = q.FieldValueAt(0).asText();
    const std::string browse = q.FieldValueAt(1).asText();
    bool nalezeno = false;
    if (zacinaBezVelikosti(browse, "hvw_")) {
      def = najdiPodleTabulky(browse);
      nalezeno = def != nullptr;
    }
    if (!nalezeno) def = plgNajdiExtAkceProBrowse(celeCislo(browse));
  } else {
    guidAkce = g;
    const int browse = vodovi.BrowseNumber();
    if (browse > 99999) def = najdiPodleTabulky(vodovi.BrowseTableName());
    if (!def) def = plgNajdiExtAkceProBrowse(browse);
  }
  if (!def || !def->DMAkceClass) return;
  std::unique_ptr<TplgAkcePrehledu> akce = def->DMAkceClass->CreateTab(vodovi, *def);
  akce->SpustAkci(guidAkce);
}

void plgRunHostitele(const Vodovi& vodovi) {
  TPluginKonfigBase& k = PluginKonfig();

  TplgUiHostitele ui;
  ui.MainWindowHandle = vodovi.MainWindowHandle();
  ui.AppIconHandle = vodovi.AppIconHandle();
  ui.FontCharset = vodovi.UiFontCharset();
  ui.FontName = vodovi.UiFontName();
  ui.FontHeight = vodovi.UiFontHeight();
  plgUiAdopce().PrevezmiUi(ui);

  plgInicializaceFrameworku(vodovi);
  k.VlastniInicializacePluginu(vodovi);

  const bool spravaPluginu = vodovi.BrowseNumber() == plgBrowseSpravaPluginu;
  const int extAkce = vodovi.ExternalActionID();
  if (spravaPluginu) {
    switch (extAkce) {
      case -7: k.PluginUninstall(vodovi); return;
      case -6: plgOtevriOknoPrekladu(vodovi, sphDoDLL); return;
      case -5: plgOtevriOknoPrekladu(vodovi, sphNaWeb); return;
      case -2: plgOtevriOknoOPluginu(vodovi); return;
      default: break;
    }
  }

  plgKontrolaSQLServeru(vodovi, k);
  plgKontrolaVerzeVodoviu(vodovi, k);
  const TplgStavInstalace stav = plgNactiStavInstalace(vodovi, k);
  plgKontrolaNizsiVerze(stav, k);

  if (spravaPluginu && (extAkce == -1 || extAkce == -3)) {
    const int vysledek = TfrmInstalace::ShowModalEx(vodovi, extAkce == -3);
    // Nobody watches an automatic installation: one that stopped (its step
    // journalled as ERROR, ZmenyOK left 0) must not report success to the host.
    if (extAkce == -3 && vysledek != 1)
      plgKontrolaNainstalovano(TplgStavInstalace{VerzeDvanactimistna(plgVerzePluginu), false, TplgStavVerze::Aktualni},
                               k);
    return;
  }
  plgKontrolaNainstalovano(stav, k);

  switch (extAkce) {
    case -8: ladiciHak(vodovi); break;
    case 0: k.ExtKomIDJeRovnoNule(vodovi); break;
    case -4: k.PluginConfiguration(vodovi); break;
    default: plgSpustExterniAkci(vodovi, extAkce); break;
  }
}
