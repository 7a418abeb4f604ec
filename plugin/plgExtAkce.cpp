// The table of host browses with external actions, and its checks.
#include "plugin/plgExtAkce.h"

#include <vector>

#include "framework/plgFormat.h"
#include "framework/plgKonfigBase.h"

namespace {

std::string velkymi(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

PplgExtAkceDef plgExtAkceDef(std::size_t n) { return plgPrvek(plgExtAkceDefinice(), n); }

PplgExtAkceDef plgNajdiExtAkceProBrowse(int browseID) {
  for (std::size_t i = 1; const TplgExtAkceDef* d = plgExtAkceDef(i); ++i)
    if (d->BrowseID == browseID) return d;
  return nullptr;
}

std::string plgKontrolaExtAkci(std::span<const TplgExtAkceDef> seznam) {
  if (!seznam.empty() && !seznam[0].JePrazdny())
    return "První ext.akce (s indexem 0) musí zůstat nedefinována - unita plgExtAkce !";
  std::vector<std::string> guidy;
  for (std::size_t i = 1; i < seznam.size(); ++i) {
    const TplgExtAkceDef& d = seznam[i];
    const int index = static_cast<int>(i);
    if (d.BrowseID < 1 || d.BrowseID > 99999)
      return plgFormat("Chybne zadano BrowseID - unita plgExtAkce (index: %d) !", {index});
    for (std::size_t j = 1; j < i; ++j)
      if (seznam[j].BrowseID == d.BrowseID)
        return plgFormat("BrowseID musi byt jedinecne - unita plgExtAkce (BID: %d, index: %d) !", {d.BrowseID, index});
    if (!d.DMAkceClass)
      return plgFormat("Neni zadano DMAkceClass - unita plgExtAkce (BID: %d, index: %d) !", {d.BrowseID, index});
    for (std::size_t j = 1; j < i; ++j)
      if (seznam[j].DMAkceClass == d.DMAkceClass)
        return plgFormat("DMAkceClass musi byt jedinecne - unita plgExtAkce (BID: %d, index: %d) !",
                         {d.BrowseID, index});
    for (const auto& [guid, nazev] : {std::pair{&d.GUID_ActionNew, "GUID_ActionNew"},
                                      std::pair{&d.GUID_ActionEdit, "GUID_ActionEdit"}}) {
      if (guid->empty()) continue;
      GUID g;
      if (!plgStringToGuid(*guid, g))
        return plgFormat("Chybne zadano %s - unita plgExtAkce (BID: %d, index: %d) !", {nazev, d.BrowseID, index});
      const std::string klic = velkymi(*guid);
      for (const auto& jiny : guidy)
        if (jiny == klic)
          return plgFormat("%s musi byt jedinecne - unita plgExtAkce (BID: %d, index: %d) !",
                           {nazev, d.BrowseID, index});
      guidy.push_back(klic);
    }
  }
  return {};
}
