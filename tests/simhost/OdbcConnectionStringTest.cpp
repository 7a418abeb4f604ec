// odbc: connection strings: their pairs, the host's TLS defaults per driver,
// and no password from the command line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "simhost/OdbcConnectionString.h"

namespace {

using simhost::ConnectionPairs;
using simhost::OdbcDriverKind;

// Follows a connection string from text to the form handed on: ParseConnectionString splits it
// into ordered name and value pairs, WithHostDefaults adds encryption settings according to the
// driver kind and the DSN's own settings, and ConnectionText writes the pairs back. Text that
// cannot be read, or that carries a password, is refused with an exception at the parsing step.
TEST(OdbcConnectionString, PairsKeepBracedValuesAndRefuseWhatCannotBeRead) {
  const ConnectionPairs p = simhost::ParseConnectionString(" Driver = {ODBC Driver 18 for SQL Server};Server={a;b}}c}; UID=x;");
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], std::make_pair(std::string("Driver"), std::string("ODBC Driver 18 for SQL Server")));
  // Inside braces a semicolon is plain text and a doubled closing brace stands for one, so
  // {a;b}}c} is read as a;b}c.
  EXPECT_EQ(p[1].second, "a;b}c");
  // Names are found regardless of case: the string says UID. Blanks around names and values were
  // dropped.
  EXPECT_EQ(simhost::ConnectionValue(p, "uid"), "x");
  // back to text and read again: the same pairs
  EXPECT_EQ(simhost::ParseConnectionString(simhost::ConnectionText(p)), p);
  // In order: no pairs, only separators, no equals sign, an unclosed brace, text after the closing
  // brace, and an empty name.
  for (const char* bad : {"", ";;", "Server", "Server={a", "Server={a}b;", "=x"})
    EXPECT_THROW(simhost::ParseConnectionString(bad), std::invalid_argument) << bad;
}

TEST(OdbcConnectionString, APasswordInTheStringIsRefusedWithoutRepeatingIt) {
  for (const char* text : {"DSN=v;PWD=tajne1", "Server=s;password={tajne1}", "Server=s;Pwd=tajne1;UID=u"}) {
    try {
      simhost::ParseConnectionString(text);
      // Reached only if the parser accepted the string; the test then goes on to the next
      // spelling.
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).find("tajne1"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("VODOVI_ODBC_PASSWORD"), std::string::npos) << e.what();
    }
  }
}

TEST(OdbcConnectionString, EncryptionIsRequiredUnlessTheStringOrItsDsnSaysOtherwise) {
  struct Case {
    const char* text;
    OdbcDriverKind kind;
    // What the DSN itself sets. A setting found here counts as chosen, so the default is not added
    // to the string.
    ConnectionPairs dsn;
    const char* expected;
  } cases[] = {
      {"Driver=FreeTDS;Server=s", OdbcDriverKind::FreeTds, {}, "Driver=FreeTDS;Server=s;Encryption=require;TDS_Version=7.4;"},
      {"Driver=FreeTDS;Server=s;Encrypt=no", OdbcDriverKind::FreeTds, {}, "Driver=FreeTDS;Server=s;Encryption=off;TDS_Version=7.4;"},
      {"Driver=FreeTDS;Encrypt=strict;TDS_Version=7.3", OdbcDriverKind::FreeTds, {}, "Driver=FreeTDS;TDS_Version=7.3;Encryption=require;"},
      {"Driver=FreeTDS;Encryption=off", OdbcDriverKind::FreeTds, {}, "Driver=FreeTDS;Encryption=off;TDS_Version=7.4;"},
      {"DSN=v", OdbcDriverKind::FreeTds, {{"Encryption", "request"}, {"TDS_Version", "7.4"}}, "DSN=v;"},
      {"Driver={ODBC Driver 18 for SQL Server};Server=s", OdbcDriverKind::Microsoft, {},
       "Driver=ODBC Driver 18 for SQL Server;Server=s;Encrypt=yes;"},
      {"Driver=x;Encrypt=no;TrustServerCertificate=yes", OdbcDriverKind::Other, {},
       "Driver=x;Encrypt=no;TrustServerCertificate=yes;"},
      {"DSN=v", OdbcDriverKind::Microsoft, {{"Encrypt", "optional"}}, "DSN=v;"},
  };
  // For FreeTDS, Encrypt is translated to Encryption: "Encrypt=strict;TDS_Version=7.3" loses
  // Encrypt, keeps its version 7.3 and gets Encryption=require at the end. Encrypt=no becomes
  // Encryption=off. The pairs of an Other driver pass through unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(simhost::ConnectionText(simhost::WithHostDefaults(simhost::ParseConnectionString(c.text), c.kind, c.dsn)),
              c.expected)
        << c.text;
  // The kind is recognised from a library path as well as from a driver's name.
  EXPECT_EQ(simhost::DriverKindOf("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so"), OdbcDriverKind::FreeTds);
  EXPECT_EQ(simhost::DriverKindOf("ODBC Driver 17 for SQL Server"), OdbcDriverKind::Microsoft);
  EXPECT_TRUE(simhost::IsOdbcTarget("odbc:DSN=v"));
  EXPECT_FALSE(simhost::IsOdbcTarget("vodovi.db"));
}

}  // namespace
