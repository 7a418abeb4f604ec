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

// ASCII runs are copied in bulk; a letter or a broken sequence may sit at any
// byte of such a run, before or after it, in short texts and in long ones.
TEST(Text, LettersAndInvalidInputAtEveryPlaceOfAnAsciiRun) {
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    bool roundTrips;
  } inserts[] = {
      {"two-byte letter", "\xC5\xA1", u"\u0161", true},
      {"three-byte letter", "\xE2\x82\xAC", u"\u20AC", true},
      {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600", true},
      {"stray continuation byte", "\x80", u"\uFFFD", false},
      {"lead byte before ASCII", "\xE2" "!", u"\uFFFD!", false},
  };
  const size_t lengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 300};
  for (const auto& c : inserts) {
    for (size_t before : lengths) {
      for (size_t after : {size_t{0}, size_t{1}, size_t{8}, size_t{300}}) {
        const std::string utf8 = std::string(before, 'a') + c.utf8 + std::string(after, 'z');
        const std::u16string utf16 = std::u16string(before, u'a') + c.utf16 + std::u16string(after, u'z');
        const std::string where = std::string(c.name) + " after " + std::to_string(before) + ", before " +
                                  std::to_string(after);
        EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << where;
        const Bstr b(utf8);
        EXPECT_EQ(std::u16string(b.get(), SysStringLen(b.get())), utf16) << where;
        if (c.roundTrips) {
          EXPECT_EQ(Utf16ToUtf8(utf16), utf8) << where;
        }
      }
    }
  }

  // A lone surrogate becomes U+FFFD wherever it stands; a pair cut by the
  // end of the text leaves its high half alone.
  for (size_t before : lengths) {
    const std::u16string ascii(before, u'a');
    EXPECT_EQ(Utf16ToUtf8(ascii + char16_t(0xDC00) + u"zz"), std::string(before, 'a') + "\xEF\xBF\xBDzz")
        << before;
    EXPECT_EQ(Utf16ToUtf8(ascii + char16_t(0xD83D)), std::string(before, 'a') + "\xEF\xBF\xBD") << before;
  }
}

// Texts of letters only, long enough to need more than a short scratch buffer.
TEST(Text, LongTextsOfLettersOnly) {
  std::string utf8;
  std::u16string utf16;
  for (int i = 0; i < 1000; ++i) {
    utf8 += "\xE2\x82\xAC\xF0\x9F\x98\x80";  // a three-byte letter, then a four-byte one
    utf16 += u"\u20AC\U0001F600";
  }
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
  EXPECT_EQ(Bstr(utf8).utf8(), utf8);
  EXPECT_EQ(Utf8ToUtf16(std::string(1000, '\xFF')), std::u16string(1000, u'\uFFFD'));
}

// A BSTR passed as an argument, and one the text is widened into, read as any
// other BSTR: its length, its characters and the NUL after them, short (laid
// out in place) or long, ASCII or with letters that take fewer units than bytes.
TEST(Text, ArgumentBstrsReadAsAllocatedOnes) {
  std::string letters;
  std::u16string letters16;
  for (int i = 0; i < 32; ++i) {
    letters += "\xC5\xA1";  // š
    letters16 += u"\u0161";
  }
  const struct {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"empty", "", u""},
      {"field name", "CisloDokladu", u"CisloDokladu"},
      {"64 ASCII bytes", std::string(64, 'x'), std::u16string(64, u'x')},
      {"65 ASCII bytes", std::string(65, 'x'), std::u16string(65, u'x')},
      {"long text", std::string(300, 'x'), std::u16string(300, u'x')},
      {"64 bytes of letters", letters, letters16},
      {"letter past 64 bytes", std::string(63, 'x') + "\xE2\x82\xAC", std::u16string(63, u'x') + u"\u20AC"},
      {"invalid byte", "a\xFF", u"a\uFFFD"},
  };
  for (const auto& c : cases) {
    const BstrArg b(c.utf8);
    ASSERT_NE(b.get(), nullptr) << c.name;
    ASSERT_EQ(SysStringLen(b.get()), c.utf16.size()) << c.name;
    EXPECT_EQ(std::u16string(b.get(), c.utf16.size()), c.utf16) << c.name;
    EXPECT_EQ(b.get()[c.utf16.size()], u'\0') << c.name;
    const Bstr owned(c.utf8);  // widened into its own block, then cut to the units written
    ASSERT_EQ(SysStringLen(owned.get()), c.utf16.size()) << c.name;
    EXPECT_EQ(std::u16string(owned.get(), c.utf16.size()), c.utf16) << c.name;
    EXPECT_EQ(owned.get()[c.utf16.size()], u'\0') << c.name;
  }
}

TEST(Text, NullBstrIsEmptyText) { EXPECT_EQ(BstrToUtf8(nullptr), ""); }

}  // namespace
