// The whole chain as a user drives it: demo database, automatic installation
// of the plug-in, the export action with scripted answers to its questions.
#include "SimHostFixture.h"

#include <fstream>

namespace {

int filesIn(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) ++n;
  return n;
}

}  // namespace

class ExportRunTest : public SimHostTest {
 protected:
  void SetUp() override {
    SimHostTest::SetUp();
    demoDb_ = (dir_ / "demo.db").string();
    edi_ = dir_ / "edi";
    ASSERT_EQ(run({"init", demoDb_, "--demo", edi_.string()}).exitCode, 0);
    const CommandResult install = run({"plugin", demoDb_, "--command", "-3", "--now", kNow, "--yes"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    const CommandResult ids = run({"sql", demoDb_, "--ids",
                                   "SELECT TOP 2 ID FROM TabDokladyZbozi WHERE CisloOrg = 101 AND DruhPohybuZbo = 13 "
                                   "ORDER BY ID"});
    ASSERT_EQ(ids.exitCode, 0) << ids.err;
    marked_ = ids.out.substr(0, ids.out.size() - 1);
    ASSERT_NE(marked_.find(','), std::string::npos) << marked_;
  }
  CommandResult exportRun(std::vector<std::string> extra) {
    std::vector<std::string> args = {"action", demoDb_, "--browse", "29", "--action", "ExportEdiInvoices",
                                     "--current", marked_.substr(0, marked_.find(',')), "--marked", marked_,
                                     "--now", kNow};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args);
  }
  static constexpr const char* kNow = "2026-12-14T09:30:00";
  std::string demoDb_;
  std::filesystem::path edi_;
  std::string marked_;
};

TEST_F(ExportRunTest, InstallationRegistersTheActionAndCompletes) {
  EXPECT_EQ(run({"sql", demoDb_, "--ids", "SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo"}).out, "1\n");
  EXPECT_EQ(run({"sql", demoDb_, "--ids", "SELECT Popis FROM TabExtKom WHERE IdBrowse = 29"}).out,
            "Export faktury EDI...\n");
}

TEST_F(ExportRunTest, OneRunSaysYesToTheExportAndNoToEveryReexport) {
  const CommandResult first = exportRun({"--answer", "Exportovat označené doklady?=yes", "--save-log",
                                         (dir_ / "log.txt").string(), "--save-states", "all"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find("Dotaz 1: Exportovat označené doklady? -> ano (--answer)"), std::string::npos) << first.err;
  EXPECT_EQ(filesIn(edi_), 2);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "log.txt"));

  const CommandResult again =
      exportRun({"--answer", "Exportovat označené doklady?=yes", "--answer", "Export byl již proveden.=no"});
  ASSERT_EQ(again.exitCode, 3) << again.err;  // the refused documents are error lines
  EXPECT_NE(again.err.find("Dotaz 2: Export byl již proveden. Exportovat doklad? -> ne (--answer)"),
            std::string::npos)
      << again.err;
  EXPECT_NE(again.err.find("Dotaz 3: Export byl již proveden. Exportovat doklad? -> ne (--answer)"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(filesIn(edi_), 2);  // nothing exported again
}

TEST_F(ExportRunTest, NoToTheFirstQuestionEndsTheActionWithoutExporting) {
  const CommandResult r = exportRun({"--no"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Dotaz 1: Exportovat označené doklady? -> ne (--no)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Dotaz 2"), std::string::npos) << r.err;
  EXPECT_EQ(filesIn(edi_), 0);
}

TEST_F(ExportRunTest, HostsBelowThePluginsMinimumAreRefused) {
  const CommandResult r = exportRun({"--yes", "--sql-version", "0x0A000000"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("MS SQL Server 2008 SP1"), std::string::npos) << r.err;
  const CommandResult old = exportRun({"--yes", "--host-version", "0x20020150200"});
  EXPECT_NE(old.exitCode, 0);
  EXPECT_NE(old.err.find("2.0.2015.0300"), std::string::npos) << old.err;
}

TEST_F(ExportRunTest, ARunsAnswersDoNotReachTheNextRunOfTheSameProcess) {
  unsetenv("VODOVI_ANSWER_FORMAT");
  unsetenv("VODOVI_SAVE_LOG");
  const CommandResult first = exportRun({"--no", "--answer", "format=8", "--save-log", (dir_ / "l.txt").string()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(std::getenv("VODOVI_ANSWER_FORMAT"), nullptr);
  EXPECT_EQ(std::getenv("VODOVI_SAVE_LOG"), nullptr);

  setenv("VODOVI_ANSWER_FORMAT", "0", 1);  // a value the caller had set comes back
  ASSERT_EQ(exportRun({"--no", "--answer", "format=8"}).exitCode, 0);
  ASSERT_NE(std::getenv("VODOVI_ANSWER_FORMAT"), nullptr);
  EXPECT_STREQ(std::getenv("VODOVI_ANSWER_FORMAT"), "0");
  unsetenv("VODOVI_ANSWER_FORMAT");
}

TEST_F(ExportRunTest, AnUnattendedRunTakesTheSafeAnswerAndSaysHowToAnswer) {
  ASSERT_EQ(exportRun({"--answer", "Exportovat označené doklady?=yes"}).exitCode, 0);
  const std::filesystem::path log = dir_ / "again.txt";
  const CommandResult again =
      exportRun({"--answer", "Exportovat označené doklady?=yes", "--save-log", log.string(), "--save-states", "err"});
  EXPECT_EQ(again.exitCode, 3) << again.err;
  EXPECT_NE(again.err.find("Dotaz 2: Export byl již proveden. Exportovat doklad? -> ne (bez odpovědi)\n"
                           "  Nápověda: znovu odeslat doklad: --resend (nebo --answer \"Export byl již proveden.=yes\" "
                           "či --answer ask2=yes); --yes ani --no na tento dotaz neodpovídají.\n"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(filesIn(edi_), 2);  // nothing sent again
  // every line names its document, the refused ones too (the saved list is in Windows-1250)
  std::ifstream saved(log, std::ios::binary);
  int refused = 0;
  for (std::string line; std::getline(saved, line);)
    if (line.rfind("Err ", 0) == 0) {
      ++refused;
      EXPECT_EQ(line.find("FV26"), line.find_first_not_of(' ', 3)) << line;
      EXPECT_NE(line.find("Doklad byl ji\x9E exportov\xE1n."), std::string::npos) << line;
    }
  EXPECT_EQ(refused, 2);

  // with nobody to answer even the first question, nothing is exported
  const CommandResult unanswered = exportRun({});
  EXPECT_EQ(unanswered.exitCode, 3) << unanswered.err;
  EXPECT_NE(unanswered.err.find("Dotaz 1: Exportovat označené doklady? -> ne (bez odpovědi)"), std::string::npos)
      << unanswered.err;
}

TEST_F(ExportRunTest, KeysThatNameNoDocumentOfTheBrowseStopTheRun) {
  const std::string first = marked_.substr(0, marked_.find(','));
  struct Case {
    std::vector<std::string> keys;
    std::string missing;
  } cases[] = {
      {{"--current", "999999"}, "999999"},
      {{"--current", first, "--marked", marked_ + ",999998,999999"}, "999998, 999999"},
      {{"--marked", "999997"}, "999997"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"action", demoDb_, "--browse", "29", "--action", "ExportEdiInvoices",
                                     "--now", kNow, "--yes"};
    args.insert(args.end(), c.keys.begin(), c.keys.end());
    const CommandResult r = run(args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Přehled 29 (TabDokladyZbozi) nemá záznam s ID " + c.missing + " (--current, --marked)."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(filesIn(edi_), 0);
  }
}
