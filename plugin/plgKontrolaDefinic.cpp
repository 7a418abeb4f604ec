// Definition checks: every list keeps element 0 empty, the text table is
// numbered in order with unique numbers and identifiers, and the attribute and
// action rules hold.
#include "plugin/plgKontrolaDefinic.h"

#include <set>

#include "host/PlgError.h"
#include "framework/plgFormat.h"

namespace {

template <class T>
bool prvniPrazdny(std::span<const T> seznam) {
  return seznam.empty() || seznam[0].JePrazdny();
}

bool g_zkontrolovano = false;

}  // namespace

TplgDefinice plgDefinicePluginu() {
  return TplgDefinice{plgTabulkaTextu,    plgExterniAtributy(),  plgExtAkceDefinice(),  plgExterniTriggery(),
                      plgZmenoveSkripty(), plgUlozeneProcedury(), plgUzivatelskeFunkce()};
}

std::string plgKontrolaTextu(std::span<const TplgHlaska> texty) {
  std::set<std::uint32_t> cisla;
  std::set<std::string_view> guidy;
  for (std::size_t i = 0; i < texty.size(); ++i) {
    const TplgHlaska& h = texty[i];
    const int index = static_cast<int>(i);
    if (h.SelfIdent != index) return plgFormat("Chybne poradi textu - unita plgTxt (index: %d) !", {index});
    if (h.W < plgZakladCislaTextu) return plgFormat("Chybne cislo textu - unita plgTxt (index: %d) !", {index});
    if (!cisla.insert(h.W).second) return plgFormat("Duplicitni cislo textu - unita plgTxt (index: %d) !", {index});
    if (!h.GUID.empty() && !guidy.insert(h.GUID).second)
      return plgFormat("Duplicitni GUID textu - unita plgTxt (index: %d) !", {index});
  }
  if (texty.size() != static_cast<std::size_t>(plgPocetTextu))
    return plgFormat("Chybny pocet textu - unita plgTxt (%d) !", {static_cast<int>(texty.size())});
  return {};
}

std::string plgKontrolaDefinic(const TplgDefinice& d) {
  if (std::string e = plgKontrolaTextu(d.Texty); !e.empty()) return e;
  if (!prvniPrazdny(d.Atributy)) return "První ext.atribut (s indexem 0) musí zůstat nedefinován - unita plgExtAttr !";
  if (!prvniPrazdny(d.Akce)) return "První ext.akce (s indexem 0) musí zůstat nedefinována - unita plgExtAkce !";
  if (!prvniPrazdny(d.Triggery))
    return "První ext.trigger (s indexem 0) musí zůstat nedefinován - unita plgExtTrigger !";
  if (!prvniPrazdny(d.ZmenoveSkripty))
    return "První změnový skript (s indexem 0) musí zůstat nedefinován - unita plgZmenoveSkripty !";
  if (!prvniPrazdny(d.Procedury))
    return "První uložená procedura (s indexem 0) musí zůstat nedefinována - unita plgProcedury !";
  if (!prvniPrazdny(d.Funkce))
    return "První uživatelská funkce (s indexem 0) musí zůstat nedefinována - unita plgFunkce !";
  if (std::string e = plgKontrolaExtAkci(d.Akce); !e.empty()) return e;
  return plgKontrolaExtAtributu(d.Atributy);
}

void plgKontrolujDefinicePriPrvnimVolani() {
  if (g_zkontrolovano) return;
  if (std::string e = plgKontrolaDefinic(plgDefinicePluginu()); !e.empty()) throw EPlgError(e);
  // Own table definitions would be completed here (parents' attributes,
  // predefined attribute kinds); this plug-in has no own tables.
  g_zkontrolovano = true;
}
