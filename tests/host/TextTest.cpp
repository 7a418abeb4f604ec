// UTF-8 <-> UTF-16 conversion of the texts that cross the COM-style interface:
// ASCII runs, letters of every length, surrogate pairs and invalid input.
#include <gtest/gtest.h>

#include <string>

#include "host/Text.h"

namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(Text, ConvertsBothWays) {
  const Utf8Case cases[] = {
      {"empty", "", u""},
      {"ASCII only", "SELECT ID FROM T WHERE ID = 5", u"SELECT ID FROM T WHERE ID = 5"},
      {"letter between ASCII runs", "a\xC5\xA1" "b", u"a\u0161b"},                // š: two bytes
      {"letter first and last", "\xC4\x8D" "ab\xC5\xBE", u"\u010Dab\u017E"},     // č ... ž
      {"three-byte letter", "x\xE2\x82\xAC" "y", u"x\u20ACy"},                    // €
      {"four-byte letter as a surrogate pair", "<\xF0\x9F\x98\x80>", u"<\U0001F600>"},
      {"line breaks kept", "a\r\nb\rc", u"a\r\nb\rc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    Bstr b(c.utf8);
    EXPECT_EQ(b.utf8(), c.utf8) << c.name;
  }
}

TEST(Text, InvalidInputBecomesReplacementCharacters) {
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } fromUtf8[] = {
      {"stray continuation byte", "a\x80" "b", u"a\uFFFDb"},
      {"lead byte without its continuation", "a\xC5" "b", u"a\uFFFDb"},
      {"sequence cut at the end", "ab\xE2\x82", u"ab\uFFFD\uFFFD"},
      {"byte no UTF-8 has", "\xFF" "z", u"\uFFFDz"},
  };
  for (const auto& c : fromUtf8) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;

  const struct {
    const char* name;
    std::u16string utf16;
    std::string utf8;
  } fromUtf16[] = {
      {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a\xEF\xBF\xBD" "b"},
      {"lone low surrogate at the end", std::u16string(u"ab") + char16_t(0xDC00), "ab\xEF\xBF\xBD"},
  };
  for (const auto& c : fromUtf16) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
}

TEST(Text, NullBstrIsEmptyText) { EXPECT_EQ(BstrToUtf8(nullptr), ""); }

}  // namespace
