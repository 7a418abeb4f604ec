// Values written as stored are made to fit the code page of the file: kept
// when the code page holds them, else their plain letter or ASCII form, else "??".
#include <gtest/gtest.h>

#include "export/formats/pcuExportFVCodePageFit.h"
#include "host/PlgError.h"

namespace {

struct FitCase {
  const char* text;
  const char* codePage;
  const char* expected;
};

TEST(CodePageFit, KeepsStripsOrReplaces) {
  const FitCase cases[] = {
      {"Šťastný & syn", "ISO-8859-1", "Stastný & syn"},  // ý exists in Latin-1, Š and ť do not
      {"Šťastný & syn", "ISO-8859-2", "Šťastný & syn"},
      {"Šťastný & syn", "WINDOWS-1250", "Šťastný & syn"},
      {"Šťastný & syn", "ASCII", "Stastny & syn"},
      {"Łódź", "ISO-8859-1", "Lódz"},  // ó is held, Ł and ź get their ASCII forms
      {"Łódź", "ISO-8859-2", "Łódź"},
      {"€ 5", "WINDOWS-1250", "€ 5"},
      {"€ 5", "ISO-8859-1", "EUR 5"},
      {"Müller-Straße, señor", "ISO-8859-1", "Müller-Straße, señor"},
      {"Müller-Straße, señor", "ISO-8859-2", "Müller-Straße, senor"},
      {"Müller-Straße, señor", "ASCII", "Muller-Strasse, senor"},
      {"Mu\xCC\x88ller", "ISO-8859-1", "Müller"},  // base letter and combining mark: one letter
      {"中 x", "ISO-8859-1", "?? x"},
      {"‘A’", "ASCII", "?'A?'"},  // an ASCII form that is a separator is released
      {"plain text 'A+B'", "ASCII", "plain text 'A+B'"},
      {"a\xFF" "b", "ISO-8859-1", "a??b"},  // bytes that are no UTF-8 have no form at all
      {"ab\xC3", "ISO-8859-1", "ab??"},
      {"\xC0\x80", "ISO-8859-1", "????"},  // two bytes, neither of them UTF-8
      {"", "ISO-8859-1", ""},
  };
  for (const FitCase& c : cases) EXPECT_EQ(FitToCodePage(c.text, c.codePage), c.expected) << c.text << " " << c.codePage;
}

TEST(CodePageFit, FixedRecordsTakeTheAsciiFormAsItIs) {
  EXPECT_EQ(FitToCodePage("‘A’ señor", "ISO-8859-2", TFitTarget::FixedRecord), "'A' senor");
  EXPECT_EQ(FitToCodePage("中", "WINDOWS-1250", TFitTarget::FixedRecord), "??");
}

TEST(CodePageFit, UnknownCodePageIsAnError) {
  EXPECT_THROW(FitToCodePage("Ž", "NO-SUCH-CODEPAGE"), EPlgError);
}

}  // namespace
