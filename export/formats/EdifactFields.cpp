// Field helpers shared by the EDIFACT invoice exporters.
#include "export/formats/EdifactFields.h"

#include <cctype>

#include "export/PomFunk.h"

namespace edifact_fields {

std::string Cut(const Variant& value, int count) { return TextLeft(value.asText(), count); }

std::string Chars(const Variant& value, int start, int count) { return TextCopy(value.asText(), start, count); }

std::vector<std::string> PositionNumbers(const std::string& name) {
  // Every marker and every line break (CR, LF or CR LF) ends a line.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < name.size();) {
    if (i + 4 <= name.size() && std::tolower(static_cast<unsigned char>(name[i])) == 'p' &&
        std::tolower(static_cast<unsigned char>(name[i + 1])) == 'o' &&
        std::tolower(static_cast<unsigned char>(name[i + 2])) == 'z' && name[i + 3] == '.') {
      lines.emplace_back();
      i += 4;
    } else if (name[i] == '\r' || name[i] == '\n') {
      if (name[i] == '\r' && i + 1 < name.size() && name[i + 1] == '\n') ++i;
      lines.emplace_back();
      ++i;
    } else {
      lines.back() += name[i++];
    }
  }
  std::vector<std::string> result;
  for (std::size_t l = 1; l < lines.size(); ++l) {  // the first line is the text before the marker
    std::string line = TrimText(lines[l]);
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits > 0) result.push_back(line.substr(0, digits));
  }
  return result;
}

}  // namespace edifact_fields
