// The SQL change window's behaviour, independent of how it is drawn.
#include "framework/plgAlterForm.h"

#include <algorithm>
#include <cctype>

#include "framework/plgAlterAutomaticky.h"
#include "framework/plgTxt.h"
#include "framework/plgFormat.h"
#include "framework/plgVerze.h"

namespace {

// Holds the state of the change window and runs its scripts, with no drawing of its own. The
// constructor fills the texts and builds the tree; ticking changes only node states, and
// ButtonProvestClick applies them to the caller's script list just before running it. FormActivate
// is to be asked first, since it tells whether the run starts without a question. The outcome is
// left in FVysledek or leaves as an exception.
std::string velkymi(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string spoj(const std::vector<std::string>& radky) {
  std::string s;
  for (std::size_t i = 0; i < radky.size(); ++i) {
    if (i) s += "\r\n";
    s += radky[i];
  }
  return s;
}

}  // namespace

std::string sqVerzeSUnicode(const TPluginKonfigBase& k) { return VerzeCtyrdilna(k.PluginVerze()) + " - UNICODE" + " 12.0"; }

TsqAlterForm::TsqAlterForm(const Vodovi& aVodovi, const TPluginKonfigBase& k, const TsqAlterTabulky* tabulky, const TsqAlterObjekty* objekty,
                           std::vector<std::string>& xsl, const std::string& pomText, bool testujGermany)
    : FVodovi(aVodovi), FXSL(xsl), FTestujGermany(testujGermany) {
  Label3 = plgTxt(40);
  LbZalohaInfo = plgTxt(41);
  BZal = plgTxt(42);
  ButtonStorno = plgTxt(2);
  ButtonProvest = plgTxt(43);
  ACaption = plgTxt(44);
  Caption = plgTxt(39);
  Label1 = pomText.empty() ? plgTxt(36) : pomText;
  LbVerze = sqVerzeSUnicode(k);
  // Item nodes point at the script lists inside tabulky and objekty, which is why those must
  // outlive the form.
  FUzly = sqPostavStrom(k.PluginSystemoveJmeno(), tabulky, objekty);
}

void TsqAlterForm::A_AltCExecute() {
  FStavy = true;
  bool nejaky = false;
  // The index is tested before it is decremented, so the loop reaches node 0 and copes with an
  // empty tree without unsigned wrap-around.
  for (std::size_t i = FUzly.size(); i-- > 0;) {
    if (FUzly[i].Stav == TsqStav::Zadny) continue;
    nejaky = true;
    for (int r = FUzly[i].Rodic; r != sqBezRodice; r = FUzly[static_cast<std::size_t>(r)].Rodic)
      FUzly[static_cast<std::size_t>(r)].Rozbaleny = true;
  }
  if (nejaky) FUnselAll = true;
}

void TsqAlterForm::PrepniStav(std::size_t uzel) {
  // Clicks count only once the boxes are shown, and only on nodes that carry a state.
  if (!FStavy || uzel >= FUzly.size() || FUzly[uzel].Stav == TsqStav::Zadny) return;
  TsqStav& s = FUzly[uzel].Stav;
  s = s == TsqStav::iiChecked ? TsqStav::iiNotChecked : TsqStav::iiChecked;
}

void TsqAlterForm::A_UnselAllExecute() {
  if (!FUnselAll) return;
  for (TsqUzel& u : FUzly)
    if (u.Stav != TsqStav::Zadny) u.Stav = TsqStav::iiNotChecked;
}

bool TsqAlterForm::AEnabled(std::size_t uzel) const {
  return uzel < FUzly.size() && FUzly[uzel].Data == TsqData::Skript;
}

void TsqAlterForm::AExecute(std::size_t uzel) const {
  if (AEnabled(uzel)) FVodovi.ShowWarning(spoj(*FUzly[uzel].Skript));
}

void TsqAlterForm::B_ZalClick() const {
  std::string databaze;
  {
    HeQuery q = FVodovi.OpenQuery("SELECT DB_NAME()");
    if (!q.AtEnd()) databaze = q.FieldValueAt(0).asText();
  }
  FVodovi.RunHostFunction(138, plgFormat("#TabZalohy.database_name=%s", {plgSqlN(databaze)}));
}

bool TsqAlterForm::FormActivate() {
  if (FByloOnActivate) return false;
  // Set before the tests, so a second activation returns false and cannot start the scripts again.
  FByloOnActivate = true;
  if (AutomatickaInstalace()) return true;
  if (!FTestujGermany) return false;
  // substr shortens without throwing when the code has under four characters; "asdt12" is compared
  // as "ASDT".
  const std::string kod = velkymi(FVodovi.InstallationCode().substr(0, 4));
  return kod == "ASDT" || kod == "ASDE";
}

void TsqAlterForm::ButtonProvestClick(TsqAlterPrubeh& prubeh) {
  FTreeEnabled = FProvestEnabled = FStornoEnabled = false;
  FPanelZaloha = false;
  FBezim = true;
  // Releases the tree and Storno only. The run button and the backup panel stay off, so after a
  // failure the window can just be cancelled.
  auto uvolni = [this] {
    FBezim = false;
    FTreeEnabled = true;
    FStornoEnabled = true;
  };
  try {
    if (FStavy)
      for (const TsqUzel& u : FUzly) {
        if (u.Stav != TsqStav::iiNotChecked || !u.Skript || u.Skript->empty()) continue;
        // Matched by text: an unticked node removes at most one entry, so of two equal scripts one
        // remains.
        auto it = std::find(FXSL.begin(), FXSL.end(), u.Skript->front());
        if (it != FXSL.end()) FXSL.erase(it);
      }
    // Counted after the removal: five scripts with two removed report 3.
    prubeh.Maximum(static_cast<int>(FXSL.size()));
    for (std::size_t i = 0; i < FXSL.size(); ++i) {
      prubeh.PredSkriptem(static_cast<int>(i) + 1, FXSL[i]);
      FVodovi.RunSQL(FXSL[i]);
      prubeh.PoSkriptu();
    }
  } catch (const EsqTichePreruseni&) {
    // Caught ahead of the general handler, which would pass it on to the caller as an error.
    uvolni();
    FVysledek = TsqModalniVysledek::Cancel;
    return;
  } catch (...) {
    uvolni();
    throw;
  }
  uvolni();
  FVysledek = TsqModalniVysledek::Ok;
}
