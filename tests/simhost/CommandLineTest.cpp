// The vodovi-sim command line: subcommands, options and what is refused.
#include <gtest/gtest.h>

#include "simhost/CommandLine.h"

#include <cstdlib>
#include <optional>

using namespace simhost;

namespace {
Invocation parse(std::vector<std::string> args) { return ParseCommandLine(args); }
}  // namespace

// The command line's texts are checked in English, the language they are
// written in (the Czech catalog has its own test).
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("LANGUAGE")) saved_ = v;
    setenv("LANGUAGE", "en", 1);
  }
  void TearDown() override {
    if (saved_)
      setenv("LANGUAGE", saved_->c_str(), 1);
    else
      unsetenv("LANGUAGE");
  }
  std::optional<std::string> saved_;
};

TEST_F(CommandLine, ActionRunWithEveryOption) {
  const Invocation inv = parse({"action", "db.sqlite", "--browse", "29", "--action", "ExportEdiInvoices", "--current",
                                "7", "--marked", "7, 8,9", "--now", "2026-12-14T09:30:00", "--user", "novak",
                                "--yes", "--answer", "Exportovat označené doklady?=yes", "--answer", "ask2=no,ask3=yes",
                                "--save-log", "log.txt", "--save-states", "errwarn", "--attachment", "a.pdf", "--xx",
                                "--host-version", "0x20020150300", "--sql-version", "0x0A0009E3", "--plugin", "p.so"});
  EXPECT_EQ(inv.command, "action");
  EXPECT_EQ(inv.database, "db.sqlite");
  EXPECT_EQ(inv.browse, 29);
  EXPECT_EQ(inv.action, "ExportEdiInvoices");
  EXPECT_EQ(inv.currentKey, 7);
  EXPECT_EQ(inv.markedKeys, "7,8,9");
  ASSERT_TRUE(inv.now);
  EXPECT_EQ(*inv.now, (DateTime{2026, 12, 14, 9, 30, 0, 0}));
  EXPECT_EQ(inv.user, "novak");
  EXPECT_EQ(inv.answerAll, true);
  ASSERT_EQ(inv.answers.size(), 3u);
  EXPECT_EQ(inv.answers[0].key, "Exportovat označené doklady?");
  EXPECT_EQ(inv.answers[2].key, "ask3");
  EXPECT_EQ(inv.saveLog, "log.txt");
  EXPECT_EQ(inv.saveStates, "errwarn");
  EXPECT_EQ(inv.attachment, "a.pdf");
  EXPECT_TRUE(inv.xx);
  EXPECT_EQ(inv.hostVersion, 0x20020150300u);
  EXPECT_EQ(inv.sqlVersion, 0x0A0009E3);
  EXPECT_EQ(inv.pluginPath, "p.so");
}

TEST_F(CommandLine, OperandsOfTheOtherCommands) {
  EXPECT_EQ(parse({"plugin", "db", "--command", "-3"}).adminCommand, -3);
  EXPECT_EQ(parse({"sql", "db", "-"}).sqlFile, "-");
  EXPECT_EQ(parse({"sql", "db", "--ids", "SELECT ID FROM TabDokladyZbozi"}).idsQuery, "SELECT ID FROM TabDokladyZbozi");
  const Invocation init = parse({"init", "db", "--demo", "out/edi", "--documents", "500"});
  EXPECT_EQ(init.demoDirectory, "out/edi");
  EXPECT_EQ(init.documents, 500);
  EXPECT_EQ(parse({"journal", "db"}).command, "journal");
}

TEST_F(CommandLine, RefusesWhatCannotBeRun) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"export", "db"},
      {"sql"},
      {"sql", "db", "a.sql", "b.sql"},
      {"plugin", "db"},
      {"plugin", "db", "--command", "x"},
      {"action", "db", "--action", "X"},
      {"action", "db", "--browse", "29"},
      {"action", "db", "--browse", "29", "--action", "X", "--marked", "1,2;DROP TABLE TabCisOrg"},
      {"action", "db", "--browse", "29", "--action", "X", "--save-states", "some"},
      {"action", "db", "--browse", "29", "--action", "X", "--now", "yesterday"},
      {"action", "db", "--browse", "29", "--action", "X", "--answer", "novalue"},
      {"action", "db", "--browse", "29", "--action", "X", "--host-version", "-1"},
      {"init", "db", "--documents", "10"},
      {"init", "db", "--frobnicate"},
      {"sql", "db", "--ids"},
  };
  for (const auto& args : bad) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_THROW(ParseCommandLine(args), UsageError) << line;
  }
}

namespace {
std::string usageErrorOf(std::vector<std::string> args) {
  try {
    ParseCommandLine(args);
  } catch (const UsageError& e) {
    return e.what();
  }
  return "(accepted)";
}
}  // namespace

TEST_F(CommandLine, OptionsTakeTheirValueAfterAnEqualsSignToo) {
  const Invocation inv = parse({"action", "db", "--browse=29", "--action=Export faktury EDI", "--current=7",
                                "--marked=7,8", "--answer=ask1=yes", "--now=2026-12-14T09:30"});
  EXPECT_EQ(inv.browse, 29);
  EXPECT_EQ(inv.action, "Export faktury EDI");
  EXPECT_EQ(inv.currentKey, 7);
  EXPECT_EQ(inv.markedKeys, "7,8");
  ASSERT_EQ(inv.answers.size(), 1u);
  EXPECT_EQ(inv.answers[0].key, "ask1");
  EXPECT_EQ(parse({"sql", "db", "--format=csv"}).format, "csv");
  EXPECT_EQ(parse({"plugin", "db", "--command=-3"}).adminCommand, -3);
  EXPECT_EQ(usageErrorOf({"action", "db", "--browse", "29", "--action", "X", "--yes=no"}), "--yes takes no value");
}

TEST_F(CommandLine, NumbersAreDecimalAndWithinTheirRange) {
  EXPECT_EQ(parse({"action", "db", "--browse", "29", "--action", "X", "--marked", "010, 08"}).markedKeys, "10,8");
  EXPECT_EQ(parse({"action", "db", "--browse", "029", "--action", "X", "--current", "010"}).currentKey, 10);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"action", "db", "--browse", "4294967325", "--action", "X"}, "--browse 4294967325 is out of range (1 to 99999)"},
      {{"action", "db", "--browse", "0x1D", "--action", "X"}, "--browse needs a decimal number, not '0x1D'"},
      {{"action", "db", "--browse", "+29", "--action", "X"}, "--browse needs a decimal number, not '+29'"},
      {{"action", "db", "--browse", "29", "--action", "X", "--current", "2147483648"},
       "--current 2147483648 is out of range (-2147483648 to 2147483647)"},
      {{"action", "db", "--browse", "29", "--action", "X", "--marked", "1,99999999999999999999999"},
       "--marked 99999999999999999999999 is out of range (-2147483648 to 2147483647)"},
      {{"init", "db", "--demo", "d", "--documents", "-5"}, "--documents -5 is out of range (0 to 1000000)"},
      {{"plugin", "db", "--command", "3.0"}, "--command needs a decimal number, not '3.0'"},
      {{"action", "db", "--browse", "29", "--action", "X", "--sql-version", "0x100000000"},
       "--sql-version 0x100000000 is out of range (at most 0x7FFFFFFF)"},
  };
  for (const auto& c : refused) EXPECT_EQ(usageErrorOf(c.args), c.message);
  // Versions keep their documented hexadecimal form; decimal is no longer read as octal.
  EXPECT_EQ(parse({"plugin", "db", "--command", "-2", "--host-version", "0x30020260101"}).hostVersion, 0x30020260101u);
  EXPECT_EQ(parse({"plugin", "db", "--command", "-2", "--sql-version", "010"}).sqlVersion, 10);
}

TEST_F(CommandLine, EveryCommandHasItsOwnHelp) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"sql", "--help"}, {"sql", "db", "-h"}, {"help", "sql"}, {"sql", "db", "--frobnicate", "--help"}}) {
    const Invocation inv = parse(args);
    EXPECT_EQ(inv.command, "help");
    EXPECT_EQ(inv.helpFor, "sql");
  }
  EXPECT_EQ(parse({"--help"}).helpFor, "");
  const std::string sql = CommandUsageText("sql");
  EXPECT_EQ(sql.rfind("usage: vodovi-sim sql DB [FILE|-]", 0), 0u) << sql;
  EXPECT_NE(sql.find("--format"), std::string::npos);
  EXPECT_EQ(sql.find("--browse"), std::string::npos);
  EXPECT_NE(sql.find("--now"), std::string::npos);  // common options too
  const std::string action = CommandUsageText("action");
  EXPECT_NE(action.find("--save-states"), std::string::npos);
  EXPECT_EQ(action.find("--format"), std::string::npos);
  EXPECT_NE(CommandUsageText("org").find("--set NAME=VALUE"), std::string::npos);
  EXPECT_EQ(parse({"--version"}).command, "version");
  EXPECT_EQ(parse({"--version", "--plugin=x.so"}).pluginPath, "x.so");
}

TEST_F(CommandLine, MistypedNamesGetTheNearestSuggested) {
  EXPECT_EQ(usageErrorOf({"acton", "db"}), "unknown command 'acton' (did you mean action?)");
  EXPECT_EQ(usageErrorOf({"jurnal", "db"}), "unknown command 'jurnal' (did you mean journal?)");
  EXPECT_EQ(usageErrorOf({"frobnicate", "db"}), "unknown command 'frobnicate'");
  EXPECT_EQ(usageErrorOf({"action", "db", "--brwose", "29"}), "unknown option --brwose (did you mean --browse?)");
  EXPECT_EQ(usageErrorOf({"sql", "db", "--fromat=csv"}), "unknown option --fromat (did you mean --format?)");
  EXPECT_EQ(usageErrorOf({"sql", "db", "--browse", "29"}), "--browse is not an option of sql (see vodovi-sim sql --help)");
  EXPECT_EQ(usageErrorOf({"help", "sqll"}), "unknown command 'sqll' (did you mean sql?)");
}

TEST_F(CommandLine, OrgTakesANumberAndSettings) {
  const Invocation inv = parse({"org", "db", "0100", "--set", "_formatExportInvoice=3", "--set=_EDIFV_PrefixSouboru=a=b"});
  EXPECT_EQ(inv.organisation, 100);
  ASSERT_EQ(inv.settings.size(), 2u);
  EXPECT_EQ(inv.settings[1], (std::pair<std::string, std::string>{"_EDIFV_PrefixSouboru", "a=b"}));
  EXPECT_FALSE(parse({"org", "db"}).organisation);
  EXPECT_EQ(usageErrorOf({"org", "db", "--set", "_x=1"}),
            "--set needs the organisation's number (vodovi-sim org DB CISLO --set NAME=VALUE)");
  EXPECT_EQ(usageErrorOf({"org", "db", "1", "--set", "=1"}), "--set needs NAME=VALUE, not '=1'");
}

TEST_F(CommandLine, NoTraps) {
  // "--" ends the options: a database whose name begins with "-" can be named.
  EXPECT_EQ(parse({"journal", "--", "-odd.db"}).database, "-odd.db");
  EXPECT_EQ(parse({"sql", "db", "--format", "tsv", "--", "--help"}).sqlFile, "--help");
  EXPECT_EQ(parse({"-V"}).command, "version");
  // Options given twice, and answers that contradict each other, are refused
  // instead of the last one silently winning; repeatable ones stay so.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"action", "db", "--browse", "29", "--action", "X", "--yes", "--no"},
       "--yes and --no contradict each other; give one of them"},
      {{"action", "db", "--browse", "29", "--action", "X", "--current", "1", "--current", "2"},
       "--current is given more than once"},
      {{"action", "db", "--browse", "29", "--action", "X", "--yes", "--yes"}, "--yes is given more than once"},
      {{"sql", "db", "--format=csv", "--format", "json"}, "--format is given more than once"},
      {{"journal", "db", "--answer", "ask1=yes"}, "--answer is not an option of journal (see vodovi-sim journal --help)"},
      {{"org", "db", "--xx"}, "--xx is not an option of org (see vodovi-sim org --help)"},
  };
  for (const auto& c : refused) EXPECT_EQ(usageErrorOf(c.args), c.message);
  EXPECT_EQ(parse({"action", "db", "--browse", "29", "--action", "X", "--current", "1", "--answer", "ask1=yes",
                   "--answer", "ask2=no"})
                .answers.size(),
            2u);
  EXPECT_EQ(parse({"org", "db", "101", "--set", "A=1", "--set", "B=2"}).settings.size(), 2u);
}

TEST_F(CommandLine, EachCommandsHelpListsOnlyTheOptionsItTakes) {
  const std::string journal = CommandUsageText("journal");
  for (const char* foreign : {"--answer", "--xx", "--yes", "--plugin", "--now", "--demo", "--browse"})
    EXPECT_EQ(journal.find(foreign), std::string::npos) << foreign << "\n" << journal;
  EXPECT_NE(journal.find("--format"), std::string::npos) << journal;
  const std::string action = CommandUsageText("action");
  for (const char* own : {"--answer", "--yes", "--plugin", "--now", "--browse", "--save-log"})
    EXPECT_NE(action.find(own), std::string::npos) << own << "\n" << action;
  EXPECT_EQ(action.find("--demo"), std::string::npos) << action;
  // Whatever a help text lists, the parser takes.
  for (const auto& c : Commands()) {
    for (const auto& o : Options()) {
      if (!TakesOption(o, c.name) || o.value || std::string(o.name) == "--help") continue;
      EXPECT_EQ(usageErrorOf({c.name, "db", o.name}).find("not an option"), std::string::npos) << c.name << " " << o.name;
    }
  }
}
