// The key of a text's candidate shapes (see ShapeIndex.h).
#include "simhost/bridge/ShapeIndex.h"

namespace tsql::detail {

std::string_view ShapeLead(const std::string& text) {
  constexpr size_t kLeadMax = 256;
  const size_t n = std::min(text.size(), kLeadMax);
  size_t i = 0;
  while (i < n && !(text[i] >= '0' && text[i] <= '9') && text[i] != '\'') ++i;
  return std::string_view(text.data(), i);
}

}  // namespace tsql::detail
