// The host speaks Czech, the system's language, unless the locale asks for
// English; the lines scripts read stay the same in either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "simhost/HostTexts.h"
#include "simhost/VodoviSim.h"

namespace {

// Runs the simulator inside the test process under a chosen locale and checks which language its
// output is in. SetUp saves the four locale variables and clears them, so each test of the fixture
// starts with none set and TearDown can put the old values back. In between, help() sets LANG,
// runs one command and returns its two output streams joined, so usage text and errors are
// searched alike. The last test needs no locale and calls the text formatter directly.
class HostLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // The value is copied before unsetenv, which may invalidate the pointer from getenv. An
      // unset variable is kept as nullopt, not as an empty string, so that TearDown unsets it
      // again.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  std::string help(const char* lang, std::vector<std::string> args = {"help"}) {
    // Only LANG is replaced here; an LC_ALL or LANGUAGE set earlier in the same test stays in
    // force.
    setenv("LANG", lang, 1);
    std::ostringstream out, err;
    std::istringstream in;
    simhost::RunVodoviSim(args, simhost::ProgramStreams{out, err, in, false, false});
    return out.str() + err.str();
  }
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(HostLanguageTest, HelpIsEnglishOnlyWhenTheLocaleAsksForIt) {
  const std::string english = help("en_US.UTF-8");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(english.rfind("usage:\n", 0), 0u) << english;
  EXPECT_NE(english.find("common options:"), std::string::npos) << english;
  EXPECT_EQ(english.find("použití"), std::string::npos) << english;
  for (const char* czechLocale : {"cs_CZ.UTF-8", "C", "POSIX", "de_DE.UTF-8"}) {
    const std::string czech = help(czechLocale);
    EXPECT_EQ(czech.rfind("použití:\n", 0), 0u) << czechLocale << "\n" << czech;
    EXPECT_NE(czech.find("společné volby:"), std::string::npos) << czech;
    EXPECT_NE(czech.find("odpoví ano na každý dotaz hostitele"), std::string::npos) << czech;
    EXPECT_EQ(czech.find("common options"), std::string::npos) << czech;
  }
  // LC_ALL wins over LANG, LANGUAGE over both.
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  // LANG is Czech in this call, so the English text can only come from LC_ALL.
  EXPECT_EQ(help("cs_CZ.UTF-8").rfind("usage:", 0), 0u);
  setenv("LANGUAGE", "cs", 1);
  EXPECT_EQ(help("en_US.UTF-8").rfind("použití:", 0), 0u);
}

TEST_F(HostLanguageTest, ErrorsFollowTheLanguageAndKeepWhatTheyName) {
  const std::string czech = help("cs_CZ.UTF-8", {"sql", "/nonexistent/x.db"});
  EXPECT_NE(czech.find("Databáze /nonexistent/x.db neexistuje (vytvoří ji vodovi-sim init)."), std::string::npos) << czech;
  const std::string english = help("en_US.UTF-8", {"sql", "/nonexistent/x.db"});
  EXPECT_NE(english.find("Database /nonexistent/x.db does not exist (vodovi-sim init creates it)."), std::string::npos)
      << english;
  EXPECT_NE(help("cs_CZ.UTF-8", {"action", "db", "--browse", "x"}).find("--browse potřebuje desítkové číslo, ne 'x'"),
            std::string::npos);
}

TEST(HostTexts, FmtFillsEachPlaceInOrder) {
  EXPECT_EQ(simhost::Fmt("{} a {}", {"x", "y"}), "x a y");
  // Places without an argument stay as they are, and "{x}" below is not a place, so its argument
  // goes unused.
  EXPECT_EQ(simhost::Fmt("{} {} {}", {"only"}), "only {} {}");
  EXPECT_EQ(simhost::Fmt("{x}", {"1"}), "{x}");
}
