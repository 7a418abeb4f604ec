// Console rendering of host texts: line breaks and character-1 emphasis.
#include <gtest/gtest.h>

#include "simhost/ConsoleText.h"

using simhost::RenderHostText;

TEST(ConsoleText, EmphasisIsBoldOnTerminalAndStrippedOtherwise) {
  struct Case {
    std::string text, terminal, plain;
  } cases[] = {
      {"Plugin vyžaduje verzi \x01" "3.0\x01 !", "Plugin vyžaduje verzi \x1b[1m3.0\x1b[0m !",
       "Plugin vyžaduje verzi 3.0 !"},
      {"a\rb\r\nc", "a\nb\nc", "a\nb\nc"},
      {"\x01open to the end", "\x1b[1mopen to the end\x1b[0m", "open to the end"},
      {"no marks", "no marks", "no marks"},
      {"\x01" "a\x01\r\x01" "b\x01", "\x1b[1ma\x1b[0m\n\x1b[1mb\x1b[0m", "a\nb"},
      // The connectors' warning heading: both marks, neither shown.
      {"\x01\x03Upozornění\x03\x01\rtext", "\x1b[1m\x1b[4mUpozornění\x1b[24m\x1b[0m\ntext", "Upozornění\ntext"},
      {"\x03open", "\x1b[4mopen\x1b[0m", "open"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenderHostText(c.text, true), c.terminal);
    EXPECT_EQ(RenderHostText(c.text, false), c.plain);
  }
}
