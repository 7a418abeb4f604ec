// The export action's result list as the exporter tests open it: a column of
// documents and one of texts, shown through the given view (by default one
// that shows nothing).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "export/frAkceList.h"

inline std::unique_ptr<TAkceList> ExportResultList(
    std::unique_ptr<TAkceListView> view = std::make_unique<TAkceListView>()) {
  return std::make_unique<TAkceList>("Export EDI faktur", std::vector<Variant>{"Doklad", 100, "Popis", 500}, 0, 100,
                                     nullptr, std::move(view));
}
