// Quoting and checking of SQL text pieces built by the stand-in host.
#include "simhost/SqlText.h"

#include <cctype>

namespace simhost {

// Builds and checks small pieces of SQL text: NQuoted turns O'Neil into N'O''Neil', and the two
// checkers accept a name or a column type only when the whole string fits the pattern. The
// functions share no state and do not call one another.
std::string NQuoted(const std::string& text) {
  std::string out = "N'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!std::isalpha(first) && first != '_' && first != '#') return false;
  for (size_t i = 1; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && c != '_') return false;
  }
  return true;
}

// NAME, NAME(n), NAME(n,m) or NAME(MAX), with optional blanks inside the parentheses
// and one optional blank before them.
bool IsColumnType(const std::string& type) {
  size_t i = 0;
  // Gives 0 past the end, which fails the character tests below, so the scanning loops stop there
  // without a bounds check of their own.
  const auto at = [&](size_t k) { return k < type.size() ? static_cast<unsigned char>(type[k]) : 0u; };
  const auto blanks = [&] {
    while (std::isspace(at(i))) ++i;
  };
  const auto digits = [&] {
    const size_t from = i;
    while (std::isdigit(at(i))) ++i;
    return i > from;
  };
  if (!std::isalpha(at(0))) return false;
  while (std::isalnum(at(i)) || at(i) == '_') ++i;
  if (i == type.size()) return true;
  if (at(i) == ' ') ++i;
  if (at(i) != '(') return false;
  ++i;
  blanks();
  if (type.size() - i >= 3 && std::toupper(at(i)) == 'M' && std::toupper(at(i + 1)) == 'A' &&
      std::toupper(at(i + 2)) == 'X') {
    i += 3;
  } else {
    if (!digits()) return false;
    blanks();
    if (at(i) == ',') {
      ++i;
      blanks();
      if (!digits()) return false;
    }
  }
  blanks();
  // The closing parenthesis must also be the last character: DECIMAL(10, 2) passes, DECIMAL(10, 2)
  // x does not.
  return at(i) == ')' && i + 1 == type.size();
}

}  // namespace simhost
