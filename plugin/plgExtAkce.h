// The plug-in's table of host browses with external actions: which browse
// gets which browse-action class. Entry 0 is empty; lookups start at 1.
#pragma once

#include <span>
#include <string>

#include "plugin/plgAkce.h"
#include "plugin/plgDefinice.h"

struct TplgExtAkceDef {
  std::int32_t BrowseID = 0;
  TplgAkcePrehleduClass DMAkceClass = nullptr;
  TplgEditorClass EditorClass = nullptr;
  std::string GUID_ActionNew;
  std::string GUID_ActionEdit;
  TplgLegislativa Legislativa;
  bool JePrazdny() const {
    return BrowseID == 0 && DMAkceClass == nullptr && EditorClass == nullptr && GUID_ActionNew.empty() &&
           GUID_ActionEdit.empty();
  }
};
using PplgExtAkceDef = const TplgExtAkceDef*;

std::span<const TplgExtAkceDef> plgExtAkceDefinice();
// Element n (from 1), nullptr beyond the last.
PplgExtAkceDef plgExtAkceDef(std::size_t n);
// The entry of a browse number, nullptr when the browse has no actions here.
PplgExtAkceDef plgNajdiExtAkceProBrowse(int browseID);

// CreateTab of class T: constructed with the host, browse definition 0 and
// the entry's editor class, then completed from the entry.
template <class T>
std::unique_ptr<TplgAkcePrehledu> plgCreateTab(const Vodovi& aVodovi, const TplgExtAkceDef& def) {
  auto akce = std::make_unique<T>(aVodovi, 0, def.EditorClass);
  akce->PoVytvoreni(def);
  return akce;
}

// First broken rule of the table, as its message; empty when all pass.
std::string plgKontrolaExtAkci(std::span<const TplgExtAkceDef> seznam);
