// Console rendering of host texts: line breaks and the emphasis of characters 1 and 3.
#include "simhost/ConsoleText.h"

#include <unistd.h>

namespace simhost {

namespace {
constexpr char kEmphasis = '\x01';
constexpr char kUnderline = '\x03';
constexpr const char* kBoldOn = "\x1b[1m";
constexpr const char* kBoldOff = "\x1b[0m";
constexpr const char* kUnderlineOn = "\x1b[4m";
constexpr const char* kUnderlineOff = "\x1b[24m";
}  // namespace

std::string RenderHostText(const std::string& text, bool terminal) {
  std::string out;
  out.reserve(text.size() + 16);
  bool bold = false, underlined = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kEmphasis) {
      bold = !bold;
      if (terminal) out += bold ? kBoldOn : kBoldOff;
      // The reset of bold ends an underline too.
      if (terminal && !bold && underlined) out += kUnderlineOn;
    } else if (c == kUnderline) {
      underlined = !underlined;
      if (terminal) out += underlined ? kUnderlineOn : kUnderlineOff;
    } else if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF is one break
    } else {
      out += c;
    }
  }
  if ((bold || underlined) && terminal) out += kBoldOff;
  return out;
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace simhost
