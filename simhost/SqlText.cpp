// Quoting and checking of SQL text pieces built by the stand-in host.
#include "simhost/SqlText.h"

#include <cctype>
#include <regex>

namespace simhost {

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

bool IsColumnType(const std::string& type) {
  static const std::regex pattern(R"(^[A-Za-z][A-Za-z0-9_]*( ?\(\s*([0-9]+(\s*,\s*[0-9]+)?|[Mm][Aa][Xx])\s*\))?$)");
  return std::regex_match(type, pattern);
}

}  // namespace simhost
