// How the stand-in host shows its message boxes and questions on a console:
// host texts use CR as line break and frame emphasised parts with characters 1
// (bold) and 3 (underlined).
#pragma once

#include <string>

namespace simhost {

// Line breaks become "\n"; an emphasised part (between two characters 1) is
// shown bold on a terminal, one between two characters 3 underlined, both
// plain otherwise; the framing characters never reach the output. An unpaired
// frame emphasises up to the end of the text.
std::string RenderHostText(const std::string& text, bool terminal);

// True when standard error is a terminal (where bold is shown).
bool StderrIsTerminal();

}  // namespace simhost
