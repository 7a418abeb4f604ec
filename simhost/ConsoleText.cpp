// Console rendering of host texts: line breaks and the character-1 emphasis.
#include "simhost/ConsoleText.h"

#include <unistd.h>

namespace simhost {

namespace {
constexpr char kEmphasis = '\x01';
constexpr const char* kBoldOn = "\x1b[1m";
constexpr const char* kBoldOff = "\x1b[0m";
}  // namespace

std::string RenderHostText(const std::string& text, bool terminal) {
  std::string out;
  out.reserve(text.size() + 16);
  bool bold = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kEmphasis) {
      bold = !bold;
      if (terminal) out += bold ? kBoldOn : kBoldOff;
    } else if (c == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF is one break
    } else {
      out += c;
    }
  }
  if (bold && terminal) out += kBoldOff;
  return out;
}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace simhost
