// Values written as stored are made to fit the code page of the file: kept
// when the code page holds them, else their plain letter, else "??".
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
      {"Łódź", "ISO-8859-1", "??ód??"},  // no plain letter for Ł and ź
      {"Łódź", "ISO-8859-2", "Łódź"},
      {"€ 5", "WINDOWS-1250", "€ 5"},
      {"€ 5", "ISO-8859-1", "?? 5"},
      {"plain text 'A+B'", "ASCII", "plain text 'A+B'"},
      {"", "ISO-8859-1", ""},
  };
  for (const FitCase& c : cases) EXPECT_EQ(FitToCodePage(c.text, c.codePage), c.expected) << c.text << " " << c.codePage;
}

TEST(CodePageFit, UnknownCodePageIsAnError) {
  EXPECT_THROW(FitToCodePage("Ž", "NO-SUCH-CODEPAGE"), EPlgError);
}

}  // namespace
