// Building the change window's tree from the installation's lists.
#include "framework/plgAlterStrom.h"

#include <array>
#include <cctype>
#include <utility>

namespace {

// Turns the installation's lists of tables and objects into one flat vector of nodes, in which
// each node names its parent by index. sqPostavStrom appends a parent before its children, so
// display order is vector order and a parent's index is the smaller one. Markers in the texts
// choose the icon and the grouping and are cut off before display. Both marker tests fold only the
// text to upper case, so the markers themselves must be written in capitals.
bool konciNa(const std::string& text, const std::string& znacka) {
  if (text.size() < znacka.size()) return false;
  const std::size_t start = text.size() - znacka.size();
  for (std::size_t i = 0; i < znacka.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[start + i])) != static_cast<unsigned char>(znacka[i]))
      return false;
  return true;
}

bool zacinaNa(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) return false;
  return true;
}

const std::string Trigger = "$TRIGGER$";
const std::string Prava = "$PRAVA$";

// Returns an index rather than a reference, because a later push_back may move the nodes.
int pridej(std::vector<TsqUzel>& uzly, TsqUzel uzel) {
  uzly.push_back(std::move(uzel));
  return static_cast<int>(uzly.size()) - 1;
}

// With prava set, the text must begin with the $PRAVA$ marker, since its length is cut off
// unchecked: "$PRAVA$abc" shows as "abc". The node keeps a pointer to p's script list, so p must
// not move or die while the tree is in use.
void pridejPolozku(std::vector<TsqUzel>& uzly, int rodic, const TsqAlterPolozka& p, bool prava) {
  TsqUzel u;
  u.Text = prava ? p.Text.substr(Prava.size()) : p.Text;
  u.Ikona = prava ? TsqIkona::iiLock : TsqIkona::iiChange;
  u.Rodic = rodic;
  u.Stav = TsqStav::iiChecked;
  u.Data = TsqData::Skript;
  u.Skript = &p.Skript;
  pridej(uzly, std::move(u));
}

}  // namespace

TsqZnacka sqZnackaPolozky(const std::string& text, std::string* bezZnacky) {
  static const std::array<std::pair<const char*, TsqZnacka>, 8> znacky{{
      {"$INFO$", TsqZnacka::Info},
      {"$VIEW$", TsqZnacka::View},
      {"$AKCE$", TsqZnacka::Akce},
      {"$VZTAH$", TsqZnacka::Vztah},
      {"$EXATR$", TsqZnacka::Exatr},
      {"$SOUDEK$", TsqZnacka::Soudek},
      {"$HLASKY$", TsqZnacka::Hlasky},
      {"$VLASTNI$", TsqZnacka::Vlastni},
  }};
  // No marker is the ending of another, so their order does not matter. "Orders$view$" gives View
  // and "Orders"; a marker elsewhere in the text is left alone.
  for (const auto& [znacka, druh] : znacky) {
    const std::string z(znacka);
    if (konciNa(text, z)) {
      if (bezZnacky) *bezZnacky = text.substr(0, text.size() - z.size());
      return druh;
    }
  }
  if (bezZnacky) *bezZnacky = text;
  return TsqZnacka::Zadna;
}

TsqIkona sqIkonaZnacky(TsqZnacka znacka) {
  switch (znacka) {
    case TsqZnacka::Info: return TsqIkona::iiInfo;
    case TsqZnacka::View: return TsqIkona::iiSestavy;
    case TsqZnacka::Akce:
    case TsqZnacka::Vztah:
    case TsqZnacka::Exatr:
    case TsqZnacka::Vlastni: return TsqIkona::iiSystem;
    case TsqZnacka::Soudek: return TsqIkona::iiDatabaseExt;
    case TsqZnacka::Hlasky: return TsqIkona::iiChar;
    case TsqZnacka::Zadna: break;
  }
  return TsqIkona::iiStoredProc;
}

std::vector<TsqUzel> sqPostavStrom(const std::string& nazevKorene, const TsqAlterTabulky* tabulky,
                                   const TsqAlterObjekty* objekty) {
  std::vector<TsqUzel> uzly;
  TsqUzel koren;
  koren.Text = nazevKorene;
  koren.Ikona = TsqIkona::iiDatabase;
  koren.Data = TsqData::Koren;
  koren.Rozbaleny = true;
  const int iKoren = pridej(uzly, std::move(koren));

  if (tabulky)
    for (const TsqAlterTabulka& t : *tabulky) {
      const int iTab = pridej(uzly, TsqUzel{t.Text, TsqIkona::iiTabulka, iKoren});
      for (const TsqAlterRadek& r : t.Radky) {
        // Here the marker leads the text, unlike the object markers, which end it.
        const bool trigger = zacinaNa(r.Text, Trigger);
        const int iRadek = pridej(uzly, TsqUzel{trigger ? r.Text.substr(Trigger.size()) : r.Text,
                                                trigger ? TsqIkona::iiTrigger : TsqIkona::iiAtribut, iTab});
        for (const TsqAlterPolozka& p : r.Polozky) pridejPolozku(uzly, iRadek, p, false);
      }
    }

  if (objekty) {
    // The parent for the objects that follow; it moves to each Info node as it appears. For "A",
    // "B$INFO$", "C", both A and B hang under the root and C under B. Info nodes go under the root
    // themselves, so groups do not nest.
    int rodic = iKoren;
    for (const TsqAlterObjekt& o : *objekty) {
      std::string text;
      const TsqZnacka znacka = sqZnackaPolozky(o.Text, &text);
      TsqUzel u{text, sqIkonaZnacky(znacka), znacka == TsqZnacka::Info ? iKoren : rodic};
      if (znacka == TsqZnacka::Info) u.Rozbaleny = true;
      const int iObj = pridej(uzly, std::move(u));
      if (znacka == TsqZnacka::Info) rodic = iObj;
      // Rights items are recognised only under objects; table lines pass false and keep their text
      // whole.
      for (const TsqAlterPolozka& p : o.Polozky) pridejPolozku(uzly, iObj, p, zacinaNa(p.Text, Prava));
    }
  }
  return uzly;
}

int sqHloubkaUzlu(const std::vector<TsqUzel>& uzly, std::size_t index) {
  int h = 0;
  for (int r = uzly[index].Rodic; r != sqBezRodice; r = uzly[static_cast<std::size_t>(r)].Rodic) ++h;
  return h;
}
