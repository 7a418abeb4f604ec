// Registration records and class IDs as the host reads them.
#include <gtest/gtest.h>

#include "simhost/PluginLoader.h"
#include "simhost/SqlText.h"

using namespace simhost;

// Feeds literal text to the record parser, the GUID conversions and the SQL text helpers and
// compares the results. The parsers report bad input through a result that tests false, so no case
// expects an exception. The tests share no state and can run in any order.
TEST(PluginRecord, ParsesTheRecordWrittenByRegistration) {
  // The CLSID line ends in CR LF and the others in LF, so a trailing CR must not become part of
  // the value.
  const auto r = ParseRegistrationRecord(
      "ProgID=PlugKorvelFakturyExp.go\nCLSID={5A1E9445-6FF7-40F1-9635-607C3B738027}\r\n"
      "Module=/opt/vodovi/PlugKorvelFakturyExp.so\nThreadingModel=Apartment\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->progId, "PlugKorvelFakturyExp.go");
  EXPECT_EQ(r->module, "/opt/vodovi/PlugKorvelFakturyExp.so");
  EXPECT_EQ(r->threadingModel, "Apartment");
  // The last two groups are stored byte by byte: 9635 becomes 0x96, 0x35.
  const GUID expected = {0x5A1E9445, 0x6FF7, 0x40F1, {0x96, 0x35, 0x60, 0x7C, 0x3B, 0x73, 0x80, 0x27}};
  EXPECT_EQ(r->clsid, expected);
}

TEST(PluginRecord, IncompleteOrBrokenRecordsAreRefused) {
  EXPECT_FALSE(ParseRegistrationRecord("ProgID=a.b\nModule=/x.so\n"));
  EXPECT_FALSE(ParseRegistrationRecord("ProgID=a.b\nCLSID={not-a-guid}\nModule=/x.so\n"));
  EXPECT_FALSE(ParseRegistrationRecord("CLSID={5A1E9445-6FF7-40F1-9635-607C3B738027}\nModule=/x.so\n"));
}

TEST(PluginRecord, GuidTextRoundTripsInAnyCaseWithOrWithoutBraces) {
  for (const char* text : {"{ef9d55df-94a6-41c8-a269-255d906c1606}", "EF9D55DF-94A6-41C8-A269-255D906C1606"}) {
    const auto g = ParseGuid(text);
    ASSERT_TRUE(g) << text;
    EXPECT_EQ(GuidToString(*g), "{EF9D55DF-94A6-41C8-A269-255D906C1606}");
  }
  // In order: empty, one digit short in the last group, no hyphens, and G as a hex digit.
  for (const char* bad : {"", "{EF9D55DF-94A6-41C8-A269-255D906C160}", "EF9D55DF94A641C8A269255D906C1606",
                          "{EF9D55DF-94A6-41C8-A269-255D906C16G6}"})
    EXPECT_FALSE(ParseGuid(bad)) << bad;
}

TEST(SqlText, NamesAndTypesFromProcedureArgumentsAreChecked) {
  EXPECT_EQ(NQuoted("O'Neil"), "N'O''Neil'");
  for (const char* ok : {"TabCisOrg", "_EDIOdetteID", "#OznaceneDoklady", "Tab_2"}) EXPECT_TRUE(IsPlainIdentifier(ok));
  for (const char* bad : {"", "2Tab", "Tab]; DROP TABLE x", "Tab Cis", "a.b"}) EXPECT_FALSE(IsPlainIdentifier(bad));
  for (const char* ok : {"VARCHAR(100)", "NUMERIC(19,6)", "NVARCHAR(MAX)", "INT", "datetime", "numeric(19, 6)"})
    EXPECT_TRUE(IsColumnType(ok)) << ok;
  // Text after the type, an unclosed parenthesis, a letter as length and a stray closing
  // parenthesis are all refused.
  for (const char* bad : {"", "INT NULL; DROP TABLE x", "VARCHAR(", "VARCHAR(a)", "INT)"})
    EXPECT_FALSE(IsColumnType(bad)) << bad;
}
