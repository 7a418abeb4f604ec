// The installation steps: change scripts, user attributes, the schema checks
// (this plug-in defines no schema objects of its own), browses and actions
// with their texts.
#include <cstdio>
#include <filesystem>

#include "framework/plgAlter.h"
#include "framework/plgAlterZurnal.h"
#include "framework/plgPreklady.h"
#include "host/PlgError.h"
#include "plugin/plgAkce.h"
#include "framework/plgFormat.h"
#include "plugin/plgInstalace.h"
#include "plugin/plgInstalaceDavky.h"
#include "plugin/plgInstalaceSql.h"
#include "plugin/plgKonfig.h"
#include "framework/plgVerze.h"

namespace {

// A result without rows counts as a missing column, just like the answer 0.
bool maSloupec(const Vodovi& vodovi, const std::string& tabulka, const std::string& sloupec) {
  HeQuery q = vodovi.OpenQuery(plgDotazSloupecExistuje(tabulka, sloupec));
  return !q.AtEnd() && q.FieldValueAt(0).asInt() == 1;
}

// The installation loops read their lists from index 1, so element 0 is a placeholder. A list of
// size 0 or 1 therefore defines nothing.
template <class T>
bool jenPrvekNula(std::span<const T> seznam) {
  return seznam.size() <= 1;
}

// Languages whose texts the host keeps: Czech, Slovak (built in) and every
// language with a library beside the plug-in.
std::vector<int> kandidatiJazyku() {
  std::vector<int> jazyky{1};
  for (int j = 2; j < 256; ++j) {
    if (j == 4) {
      jazyky.push_back(4);
      continue;
    }
    const std::string dll = plgJmenoJazykoveDLL(j);
    std::error_code ec;
    // The error_code overload answers false for a missing or unreadable path instead of throwing,
    // so such a language is skipped.
    if (!dll.empty() && std::filesystem::is_regular_file(plgSlozkaPluginu() + dll, ec)) jazyky.push_back(j);
  }
  return jazyky;
}

// Sets the languages back to the user's when the texts are collected.
class ZpetJazykyUzivatele {
 public:
  // Keeps a reference, so the Vodovi object must outlive this guard.
  explicit ZpetJazykyUzivatele(const Vodovi& v) : v_(v) {}
  ~ZpetJazykyUzivatele() {
    // The destructor also runs while another exception unwinds the stack. An exception leaving it
    // would end the program, so a failed restore is swallowed.
    try {
      plgSetLanguages(v_, -2, -2);
    } catch (...) {
    }
  }
  ZpetJazykyUzivatele(const ZpetJazykyUzivatele&) = delete;
  ZpetJazykyUzivatele& operator=(const ZpetJazykyUzivatele&) = delete;

 private:
  const Vodovi& v_;
};

}  // namespace

bool TfrmInstalace::Krok01_ZmenoveSkripty() {
  // Versions are twelve-digit texts, so comparing them as strings orders them as numbers. All
  // zeros, the initial value of FAktVerze, means there is nothing to upgrade from, and the trigger
  // bookkeeping is skipped too.
  if (!(FAktVerze > "000000000000")) return true;
  // Must run before the change scripts: afterwards a trigger that a script enabled could no longer
  // be told from one that was enabled all along.
  FVodovi.RunSQL(plgSqlZaznamZakazanychTriggeru());

  std::vector<std::string> skripty;
  std::string novaVerze = FAktVerze;
  for (std::size_t i = 1; const TplgZmenovySkript* z = plgPrvek(FDefinice.ZmenoveSkripty, i); ++i) {
    const std::string verze = VerzeDvanactimistna(z->PlatiOd);
    // With 000000000200 installed, a script for 000000000200 is skipped and one for 000000000201
    // is taken.
    if (!(verze > FAktVerze)) continue;
    // The conversion of own tables to UNICODE has nothing to convert here:
    // there are no own tables.
    const std::string sql = z->Skript == "UNICODE" ? std::string() : z->Skript;
    // Each script registers its own version after its COMMIT, with ZmenyOK 0, so an interrupted
    // upgrade resumes behind the last registered script. The list must ascend: the guard in a
    // batch refuses a version not above the registered one, and novaVerze takes the last script's
    // version, not the highest.
    skripty.push_back(plgDavkaZmenovehoSkriptu(verze, sql) + "\r" + plgRegisterPluginInfoSql(verze, false));
    novaVerze = verze;
  }
  if (!skripty.empty()) {
    const std::size_t pocet = skripty.size();
    const std::string nadpis =
        plgFormat(plgTxt(32), {FAktVerze, VerzeDvanactimistna(plgVerzePluginu)});
    // Leaving here keeps the recorded trigger list in the database, and the next run works with it
    // instead of recording a new one.
    if (!SqAlterAktualizace(FVodovi, PluginKonfig(), nadpis, skripty)) return false;
    ZapisDoZurnalu(FVodovi, PluginKonfig(), 0, 8, plgFormat("%s " + plgTxt(33), {novaVerze, static_cast<int>(pocet)}));
  }

  // Change scripts may enable triggers that were disabled before: disable
  // them again, then forget them.
  std::vector<std::pair<std::string, std::string>> povolene;
  {
    // The rows are copied first and the query ends with this block, so no result set is open while
    // the triggers are being disabled.
    HeQuery q = FVodovi.OpenQuery(plgDotazPovolenychZakazanychTriggeru());
    while (!q.AtEnd()) {
      povolene.emplace_back(q.FieldValueAt(0).asText(), q.FieldValueAt(1).asText());
      q.Next();
    }
  }
  for (const auto& [tabulka, trigger] : povolene) {
    const std::string prikaz = plgSqlZakazTrigger(tabulka, trigger);
    try {
      FVodovi.RunSQL(prikaz);
    } catch (const EPlgError& e) {
      // An error without an HRESULT is reported with number 0.
      const long cislo = e.hresult() ? static_cast<long>(*e.hresult()) : 0L;
      throw EPlgError("Chyba prikazu: \"" + prikaz + "\", Cislo: " + std::to_string(cislo) + ", Hlaska: " + e.what());
    }
  }
  // Reached when every trigger was disabled again. The list is recorded only into an empty table,
  // so without this the next upgrade would reuse the old one.
  FVodovi.RunSQL(plgSqlVyprazdniZakazaneTriggery());
  return true;
}

bool TfrmInstalace::Krok02_ExtAtributy() {
  TplgVolitelneSloupce sloupce;
  // These columns are probed because a batch naming a column that the table lacks would fail as a
  // whole.
  sloupce.HromadneZmenyAtr = maSloupec(FVodovi, "TabUzivAtr", "HromadneZmenyAtr");
  sloupce.JeKonverzeSQLSkript = maSloupec(FVodovi, "TabUzivAtr", "JeKonverzeSQLSkript");
  sloupce.GenerujVazbu = maSloupec(FVodovi, "TabUzivAtr", "GenerujVazbu");

  TplgDavkyZmen davky;
  davky.Skupina(plgTxt(92));
  for (std::size_t i = 1; const TplgExterniAtribut* a = plgPrvek(FDefinice.Atributy, i); ++i) {
    if (!ProLegislativu(a->Legislativa)) continue;
    // The browse number is not looked up yet. The attribute's batch writes NULL for it, and
    // Krok10_PrehledyAkce fills it in from FDPSN.
    if (a->TypExtAtr == eaBrowse && !a->ExtEd_BrowseDPSN.empty())
      FDPSN.push_back(TplgDPSNExtAttr{a->JmenoTabulky, a->JmenoSys, a->ExtEd_BrowseDPSN});
    davky.Davka(plgFormat(plgTxt(93), {a->JmenoTabulky, a->JmenoSys}), "$EXATR$", plgDavkaAtributu(*a, sloupce));
  }
  // Skupina does not raise the count, so 0 means that no attribute applies to this legislation,
  // although the lists already hold the group heading.
  if (davky.PocetDavek() == 0) return true;
  if (!SqAlterObjekty(FVodovi, PluginKonfig(), davky.Objekty(), davky.Skripty())) return false;
  FVodovi.ReloadTableDefinitions();
  return true;
}

// Returns true or throws, never false, so a caller may ignore the result.
bool TfrmInstalace::ZadneVlastniObjekty(bool prazdne, const char* druh) {
  if (prazdne) return true;
  throw EPlgError(std::string("Kontrola ") + druh + " pluginu není v této verzi k dispozici.");
}

// The plug-in has no own tables: nothing to compare for steps 3 to 9 but the
// table triggers of its trigger list.
bool TfrmInstalace::Krok03_Tabulky() { return true; }
bool TfrmInstalace::Krok04_Atributy() { return true; }
bool TfrmInstalace::Krok05_UnikatniKlice() { return true; }
bool TfrmInstalace::Krok06_IntegritniOmezeni() { return true; }
bool TfrmInstalace::Krok07_CiziKlice() { return true; }
bool TfrmInstalace::Krok08_Triggery() { return ZadneVlastniObjekty(jenPrvekNula(plgExterniTriggery()), "triggerů"); }
bool TfrmInstalace::Krok09_Indexy() { return true; }
bool TfrmInstalace::Krok11_UlozeneProcedury() {
  return ZadneVlastniObjekty(jenPrvekNula(plgUlozeneProcedury()), "uložených procedur");
}
bool TfrmInstalace::Krok12_UzivatelskeFunkce() {
  return ZadneVlastniObjekty(jenPrvekNula(plgUzivatelskeFunkce()), "uživatelských funkcí");
}

// Gathers actions, texts, the group, the custom script and browse numbers in one list and runs
// them with a single call at the end. An exception during gathering therefore leaves this step's
// batches unrun.
bool TfrmInstalace::Krok10_PrehledyAkce() {
  const TPluginKonfigBase& k = PluginKonfig();
  ZadneVlastniObjekty(jenPrvekNula(plgVychoziBrowse()), "výchozích přehledů");
  TplgDavkyZmen davky;

  bool skupinaAkci = false;
  for (std::size_t i = 1; const TplgExtAkceDef* d = plgPrvek(FDefinice.ExtAkce, i); ++i) {
    if (d->BrowseID == 0 || !d->DMAkceClass || !ProLegislativu(d->Legislativa)) continue;
    // The heading is added with the first action that passes the filter, so a plug-in without
    // usable actions shows no empty group.
    if (!skupinaAkci) {
      davky.Skupina(plgTxt(89));
      skupinaAkci = true;
    }
    std::string skript;
    {
      auto akce = d->DMAkceClass->CreateTab(FVodovi, *d);
      // The action itself supplies its registration script when run with this GUID; plgDavkaExtKom
      // then wraps the script in a transaction.
      skript = akce->SpustAkci(plgGUIDRegistracniSkript);
    }
    davky.Davka(plgFormat(plgTxt(90), {d->BrowseID}), "$AKCE$", plgDavkaExtKom(d->BrowseID, skript));
  }

  // The framework's texts that the host keeps among its external messages,
  // in every language that can be loaded.
  std::vector<TplgExtHlaska> hlasky;
  {
    // The block ends before the next headings are read with plgTxt. Otherwise they would come out
    // in the last language loaded.
    ZpetJazykyUzivatele zpet(FVodovi);
    for (int jazyk : kandidatiJazyku()) {
      if (!plgSetLanguages(FVodovi, jazyk, -1)) continue;
      for (TplgTxt n = 1; n <= plgPosledniText; ++n) {
        const std::string_view guid = plgTxtGUID(n);
        // TabExtHlasky is keyed by GUID and language, so a text without a GUID cannot be stored
        // there.
        if (guid.empty()) continue;
        // The boundary is inclusive: 5049999 still belongs to "Vodovi Core", 5050000 to the
        // plug-in's public name.
        const std::string skupina =
            plgHlaska(n).W <= 5049999 ? std::string("Vodovi Core") : k.PluginVerejneJmeno();
        hlasky.push_back(TplgExtHlaska{std::string(guid), jazyk, plgTxt(n), skupina});
      }
    }
  }
  const std::vector<std::string> davkyHlasek = plgDavkyHlasek(hlasky);
  if (!davkyHlasek.empty()) {
    davky.Skupina(plgTxt(117));
    for (const std::string& d : davkyHlasek) davky.Davka(plgTxt(118), "$HLASKY$", d);
  }

  davky.Skupina(plgTxt(136));
  // The cut to 30 characters must match the one in plgDavkaAtributu, or the attributes would name
  // a group that is not in TabSkupinaExt.
  davky.Davka(plgTxt(137), "$HLASKY$", plgDavkaSkupinyExt(plgPrvnichZnaku(k.PluginVerejneJmeno(), 30)));

  const std::string vlastni = PluginKonfig().VlastniInstalacniSkript();
  if (!vlastni.empty()) {
    davky.Skupina(plgTxt(138));
    davky.Davka(plgTxt(138), "$VLASTNI$", vlastni);
  }

  // Attributes that name their browse by system name get its number.
  for (const TplgDPSNExtAttr& d : FDPSN) {
    // Runs while the batches are still being gathered, so the browse must already exist; one that
    // the custom script above would create is not found yet.
    HeQuery q = FVodovi.OpenQuery("SELECT Cislo FROM TabObecnyPrehled WHERE NazevSys=" + plgSqlN(d.DPSN));
    if (q.AtEnd() || q.FieldValueAt(0).isNullOrEmpty())
      throw EPlgError(plgFormat("Obecný přehled %s pro atribut %s.%s neexistuje!", {d.DPSN, d.Tabulka, d.Atribut}));
    const std::int64_t cislo = q.FieldValueAt(0).asInt();
    // Replaces the NULL that Krok02_ExtAtributy stored for this attribute.
    davky.Davka(plgFormat(plgTxt(93), {d.Tabulka, d.Atribut}), "$EXATR$",
                "UPDATE TabUzivAtr SET ExtEd_BrowseID=" + std::to_string(cislo) + " WHERE NazevTabulkySys=" +
                    plgSqlN(d.Tabulka) + " AND NazevAtrSys=" + plgSqlN(d.Atribut));
  }

  return SqAlterObjekty(FVodovi, PluginKonfig(), davky.Objekty(), davky.Skripty());
}
