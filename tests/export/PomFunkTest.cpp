// Shared helpers of the exporters: padding, numbers on exact decimals, SQL
// literals, EDIFACT text and numbers, dates and whole numbers.
#include <gtest/gtest.h>

#include "export/PomFunk.h"
#include "host/PlgError.h"

namespace {

// Both helpers cut from the end, so "123456" at width 5 loses its last digit even when padded on
// the left, and width 0 leaves an empty text. The width counts characters: "Žluť" takes six bytes
// in UTF-8, so a helper that counted bytes would see width 6 as already full and add no blanks.
TEST(PomFunk, PaddingCutsAtTheEndAndCountsCharacters) {
  struct Case {
    std::string text;
    int width;
    char fill;
    std::string right, left;
  } cases[] = {
      {"123456", 5, ' ', "12345", "12345"},
      {"7", 5, '0', "70000", "00007"},
      {"", 3, '*', "***", "***"},
      {"Žluť", 6, ' ', "Žluť  ", "  Žluť"},  // four characters, more bytes
      {"abc", 0, ' ', "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadRight(c.text, c.width, c.fill), c.right) << c.text;
    EXPECT_EQ(PadLeft(c.text, c.width, c.fill), c.left) << c.text;
  }
  EXPECT_EQ(RepeatChar(3, '-'), "---");
  // A negative count gives an empty text instead of an error, so a caller may pass a computed
  // width difference unchecked.
  EXPECT_EQ(RepeatChar(-1, '-'), "");
}

TEST(PomFunk, TextsAndValues) {
  // CR LF counts as one break and gives one separator, and so does a lone CR. A lone LF is left in
  // place, which is why "c\nd" comes through unchanged.
  EXPECT_EQ(ReplaceLineBreaks("a\r\nb\rc\nd", " | "), "a | b | c\nd");
  // Backslashes pass through unchanged, since T-SQL literals do not escape with them. Only the
  // apostrophe is doubled.
  EXPECT_EQ(SqlUnicodeQuote("D:\\X\\"), "N'D:\\X\\'");
  EXPECT_EQ(SqlUnicodeQuote("O'Brien"), "N'O''Brien'");
  EXPECT_EQ(JoinWithSeparator("a", "b", ", "), "a, b");
  // A blank second text counts as empty when the separator is decided, yet its blanks are still
  // appended: "a" and two blanks give "a" plus the blanks, without the comma.
  EXPECT_EQ(JoinWithSeparator("a", "  ", ", "), "a  ");
  EXPECT_EQ(JoinWithSeparator("", "b", ", "), "b");
  EXPECT_EQ(ValueOrDefault(Variant::null(), "x").asText(), "x");
  EXPECT_EQ(ValueOrDefault(Variant(), 5).asInt(), 5);
  EXPECT_EQ(ValueOrDefault("", "x").asText(), "");  // an empty text is a value
  EXPECT_TRUE(IsNullOrEmpty(Variant()));
  // Zero is a value here. Only null, unset and empty contents can stand for a missing one.
  EXPECT_FALSE(IsNullOrEmpty(0));
  EXPECT_EQ(IIfText(true, "a", "b"), "a");
  EXPECT_EQ(IIfValue(false, 1, 2).asInt(), 2);
  // The start position counts from 1 and in characters: from the second character of "Příliš",
  // three characters are "říl". A start behind the end gives an empty text, not an error.
  EXPECT_EQ(TextCopy("Příliš", 2, 3), "říl");
  EXPECT_EQ(TextCopy("abc", 5, 3), "");
  EXPECT_EQ(TextLength("ěšč"), 3);
}

// The flag tells whether the whole text was a number, while the value holds whatever could be read
// from its start. "1.5e" gives 1.5 with ok false, because the exponent has no digits and the "e"
// is left over. Blanks around the number and a decimal comma are accepted. An empty text takes the
// default and still counts as ok.
TEST(PomFunk, TryTextToNumberReadsTheLeadingNumber) {
  struct Case {
    std::string text, def;
    bool ok;
    std::string value;
  } cases[] = {
      {" 12,5 ", "0", true, "12.5"},   {"", "7", true, "7"},           {"-3e2", "0", true, "-300"},
      {"12abc", "0", false, "12"},     {"abc", "0", false, "0"},       {"1,5,6", "0", false, "1.5"},
      {"+.25", "0", true, "0.25"},     {"1.5e", "0", false, "1.5"},
  };
  for (const auto& c : cases) {
    TTextNumber r = TryTextToNumber(c.text, c.def);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    EXPECT_EQ(r.value, Decimal::parseOrThrow(c.value)) << c.text;
    // The short form returns the same value without the flag, so its caller cannot tell "12abc"
    // from "12".
    EXPECT_EQ(TextToNumber(c.text, c.def), Decimal::parseOrThrow(c.value)) << c.text;
  }
}

// 2.675 has no exact binary form and lies slightly below itself as a double, so binary rounding
// would give 2.67. The decimal type keeps the tie and moves it away from zero to 2.68. With true
// as the last argument the surplus digits are cut instead: -2.59 becomes -2.5, not -2.6.
TEST(PomFunk, RoundingIsHalfAwayFromZeroOnExactDecimals) {
  EXPECT_EQ(RoundDecimal(Decimal::parseOrThrow("2.675"), 2, false), Decimal::parseOrThrow("2.68"));
  EXPECT_EQ(RoundDecimal(Decimal::parseOrThrow("-2.5"), 0, false), Decimal(-3));
  EXPECT_EQ(RoundDecimal(Decimal::parseOrThrow("-2.59"), 1, true), Decimal::parseOrThrow("-2.5"));
  // Null, unset and empty values are written as zero with the requested number of places, so the
  // message element stays filled. A negative amount that rounds to zero loses its sign: -0.004 at
  // two places is "0.00", not "-0.00".
  struct Case {
    Variant value;
    int decimals;
    std::string text;
  } cases[] = {
      {Decimal::parseOrThrow("1234.5"), 2, "1234.50"}, {"1234,5", 2, "1234.50"},
      {Decimal::parseOrThrow("2.675"), 2, "2.68"},     {Decimal::parseOrThrow("-2.5"), 0, "-3"},
      {Variant::null(), 3, "0.000"},                   {Variant(), 2, "0.00"},
      {"", 2, "0.00"},                                 {Decimal::parseOrThrow("0.0049"), 2, "0.00"},
      {Decimal::parseOrThrow("-0.004"), 2, "0.00"},    {Decimal::parseOrThrow("1.123456"), 5, "1.12346"},
      {7, 2, "7.00"},                                  {0.1, 2, "0.10"},
  };
  for (const auto& c : cases) EXPECT_EQ(EdifactNumber(c.value, c.decimals), c.text) << c.value.asText();
}

TEST(PomFunk, EdifactTextReleasesSeparatorsAndEscapesForeignCharacters) {
  struct Case {
    Variant value;
    TKodovaniEDI level;
    std::string text;
  } cases[] = {
      {"Dodávka 5 ks: A+B?", keUNOB, "Dodavka 5 ks?: A?+B??"},
      {"Dodávka 5 ks: A+B?", keUNOA, "DODAVKA 5 KS?: A?+B??"},
      {"a#b", keUNOB, "a??b"},
      {"it's", keUNOB, "it?'s"},
      {"ab\r\ncd", keUNOB, "abcd"},
      {"č\r\nd", keUNOB, "cd"},
      {"ab+c:d", keUNOA, "AB?+C?:D"},
      {"a\x7F" "b", keUNOB, "a??b"},
      // letters outside the Czech table get their ASCII form; "??" only without one
      {"Óda ß", keUNOB, "Oda ss"},
      {"Mutter für Müller-Straße, Łódź, señor", keUNOB, "Mutter fur Muller-Strasse, Lodz, senor"},
      {"Straße € 5", keUNOA, "STRASSE EUR 5"},
      {"u\xCC\x88" "ber", keUNOB, "uber"},   // u and a combining diaeresis
      {"‘O’Brien’", keUNOB, "?'O?'Brien?'"},  // quotation marks whose ASCII form is a separator
      {"中 😀", keUNOB, "?? ??"},
      {"a\tb", keUNOB, "a??b"},
      {std::string("a\0b", 3), keUNOB, "a??b"},
      {"x!\"%&;<>*y", keUNOB, "x!\"%&;<>*y"},
      {"x!\"%&;<>*y", keUNOA, "X????????????????Y"},
      {"ŽLUŤOUČKÝ kůň", keUNOA, "ZLUTOUCKY KUN"},
      {Variant::null(), keUNOB, ""},
      {Decimal::parseOrThrow("12.50"), keUNOB, "12.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(EdifactText(c.value, c.level), c.text) << c.value.asText();
  // This helper knows the Czech table alone, so "Óó" keeps its accents. EdifactText goes further
  // and writes "Óda" as "Oda".
  EXPECT_EQ(StripDiacritics("ÁÉÍÚÝáéíúýČčĎďĚěŇňŘřŠšŤťŮůŽž Óó"), "AEIUYaeiuyCcDdEeNnRrSsTtUuZz Óó");
}

TEST(PomFunk, CzechLettersComeOutAsTheTableSaysAndAsciiNeverChanges) {
  // The Czech table decides before the ASCII forms: every Czech letter gives
  // exactly its table letter, under both levels.
  const std::string czech = "ÁÉÍÚÝáéíúýČčĎďĚěŇňŘřŠšŤťŮůŽž";
  EXPECT_EQ(EdifactText(Variant(czech), keUNOB), "AEIUYaeiuyCcDdEeNnRrSsTtUuZz");
  EXPECT_EQ(EdifactText(Variant(czech), keUNOA), "AEIUYAEIUYCCDDEENNRRSSTTUUZZ");
  std::string ascii;
  // The range 1 to 127 includes the control characters. Transliteration must leave them alone,
  // because dropping or replacing them is the work of the EDIFACT text functions.
  for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(TransliterateToAscii(ascii), ascii);
  EXPECT_EQ(TransliterateToAscii("Łódź, señor, 20 €"), "Lodz, senor, 20 EUR");
  EXPECT_EQ(TransliterateToAscii("中"), "中");  // no ASCII form: left for the caller's fallback
}

TEST(PomFunk, ValuesWrittenAsStoredAreReleasedAndLoseControlCharacters) {
  // The explicit length 6 keeps the zero byte inside the text, which a plain literal would end at.
  // Literals are split after a hex escape because a following letter such as "b" or "c" would
  // otherwise be read as part of the escape.
  struct Case {
    std::string value, text;
  } cases[] = {
      {"FV2600001", "FV2600001"},
      {"O'Brien+Co: A?B", "O?'Brien?+Co?: A??B"},
      {"PO\r\n1", "PO1"},
      {std::string("a\0b\x01" "c\x7F", 6), "a??b??c??"},
      {"a\xC2\x85" "b", "a??b"},         // a C1 control (NEL)
      {"a\xFF" "b", "a??b"},              // a byte that is no UTF-8
      {"Müller-Straße ü", "Müller-Straße ü"},  // letters stay: the file's code page decides
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EdifactRawText(c.value), c.text) << c.value;
}

TEST(PomFunk, DatesAndWholeNumbersFailWithAConversionError) {
  Variant when = DateTime{2026, 3, 7, 9, 5, 0, 0};
  EXPECT_EQ(DateText(when, "YYYYMMDD"), "20260307");
  // In these patterns MM is the month and NN the minutes, so 9:05 gives "0905".
  EXPECT_EQ(DateText(when, "YYMMDD:HHNN"), "260307:0905");
  EXPECT_EQ(DateText("2026-03-07", "YYYYMMDD"), "20260307");
  // A null date is an error because no neutral date text exists for it, whereas a null whole
  // number below is written as "0".
  EXPECT_THROW(DateText(Variant::null(), "YYYYMMDD"), EPlgError);
  EXPECT_THROW(DateText("zítra", "YYYYMMDD"), EPlgError);
  EXPECT_EQ(WholeNumberText("42"), "42");
  EXPECT_EQ(WholeNumberText(Variant::null()), "0");
  EXPECT_THROW(WholeNumberText("1a"), EPlgError);
}

}  // namespace
