// The vodovi-sim command line: subcommands, options and what is refused.
#include <gtest/gtest.h>

#include "simhost/CommandLine.h"

using namespace simhost;

namespace {
Invocation parse(std::vector<std::string> args) { return ParseCommandLine(args); }
}  // namespace

TEST(CommandLine, ActionRunWithEveryOption) {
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

TEST(CommandLine, OperandsOfTheOtherCommands) {
  EXPECT_EQ(parse({"plugin", "db", "--command", "-3"}).adminCommand, -3);
  EXPECT_EQ(parse({"sql", "db", "-"}).sqlFile, "-");
  EXPECT_EQ(parse({"sql", "db", "--ids", "SELECT ID FROM TabDokladyZbozi"}).idsQuery, "SELECT ID FROM TabDokladyZbozi");
  const Invocation init = parse({"init", "db", "--demo", "out/edi", "--documents", "500"});
  EXPECT_EQ(init.demoDirectory, "out/edi");
  EXPECT_EQ(init.documents, 500);
  EXPECT_EQ(parse({"journal", "db"}).command, "journal");
}

TEST(CommandLine, RefusesWhatCannotBeRun) {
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
