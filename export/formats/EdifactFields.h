// Field helpers shared by the EDIFACT invoice exporters: cut texts and the
// order position numbers that buyers write into item names ("poz. 10").
#pragma once

#include <string>
#include <vector>

#include "host/Variant.h"

namespace edifact_fields {

// The value as text (NULL as empty), cut to its first `count` characters.
std::string Cut(const Variant& value, int count);
// Characters `start` (1-based) to `start + count - 1` of the value's text.
std::string Chars(const Variant& value, int start, int count);
// Position numbers in an item name: every "poz." (any case) and every line break
// starts a new line, the first line is dropped, each line is trimmed and cut to
// its leading digits, empty ones are dropped. "Panel poz. 10, poz.12a, poz. x"
// gives 10 and 12.
std::vector<std::string> PositionNumbers(const std::string& name);

}  // namespace edifact_fields
