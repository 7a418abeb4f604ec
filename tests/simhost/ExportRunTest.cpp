// The whole chain as a user drives it: demo database, automatic installation
// of the plug-in, the export action with scripted answers to its questions.
#include "SimHostFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>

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
  CommandResult exportRun(std::vector<std::string> extra, bool withResultList = false) {
    std::vector<std::string> args = {"action", demoDb_, "--browse", "29", "--action", "ExportEdiInvoices",
                                     "--current", marked_.substr(0, marked_.find(',')), "--marked", marked_,
                                     "--now", kNow};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunSimInProcess(args, {}, withResultList);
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

namespace {

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// --yes answers the export question, never the re-export one: a scheduled
// --yes run over documents already sent sends nothing and says how to resend.
TEST_F(ExportRunTest, YesOverAnExportedDocumentWritesNothingAndSaysHowToResend) {
  ASSERT_EQ(exportRun({"--yes"}).exitCode, 0);
  ASSERT_EQ(filesIn(edi_), 2);
  const std::string counter = "SELECT e._EDIFV_NumMsg FROM TabCisOrg o JOIN TabCisOrg_EXT e ON e.ID = o.ID "
                              "WHERE o.CisloOrg = 101";
  const std::string numberAfterFirst = run({"sql", demoDb_, "--ids", counter}).out;

  const CommandResult again = exportRun({"--yes"});
  EXPECT_EQ(again.exitCode, 3) << again.err;
  EXPECT_NE(again.err.find("Dotaz 2: Export byl již proveden. Exportovat doklad? -> ne (bez odpovědi)\n"
                           "  Nápověda: znovu odeslat doklad: --resend"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(filesIn(edi_), 2);
  EXPECT_EQ(run({"sql", demoDb_, "--ids", counter}).out, numberAfterFirst);

  // each way of saying "send it again" sends both again, under new numbers
  int files = 2;
  for (const std::vector<std::string>& resend :
       {std::vector<std::string>{"--yes", "--resend"},
        std::vector<std::string>{"--yes", "--answer", "Export byl již proveden.=yes"},
        std::vector<std::string>{"--answer", "ask1=yes,ask2=yes,ask3=yes"}}) {
    const CommandResult r = exportRun(resend);
    EXPECT_EQ(r.exitCode, 0) << resend.back() << ": " << r.err;
    files += 2;
    EXPECT_EQ(filesIn(edi_), files) << resend.back();
  }
}

// A browse always has a current row: --marked alone makes the first marked key
// current; a key marked more than once is one document, exported once.
TEST_F(ExportRunTest, MarkedRowsAloneAreExportedAndAKeyMarkedTwiceOnce) {
  const std::string first = marked_.substr(0, marked_.find(','));
  const CommandResult r = RunSimInProcess({"action", demoDb_, "--browse", "29", "--action", "ExportEdiInvoices",
                                           "--marked", first + "," + first + "," + marked_ + "," + first, "--now",
                                           kNow, "--yes"},
                                          {}, true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(filesIn(edi_), 2);
  EXPECT_NE(r.out.find("OK 2  WARN 0  ERR 0"), std::string::npos) << r.out;

  const CommandResult neither =
      run({"action", demoDb_, "--browse", "29", "--action", "ExportEdiInvoices", "--now", kNow, "--yes"});
  EXPECT_EQ(neither.exitCode, 2);
  EXPECT_NE(neither.err.find("action potřebuje --current ID nebo --marked ID,..."), std::string::npos) << neither.err;
}

// A counter set back so that the next name is a file already there (one the
// transmission side may not have taken yet): the document fails naming the
// file, the file keeps its bytes, counter and stamp stay as they were.
TEST_F(ExportRunTest, AnExportFileIsNeverReplaced) {
  ASSERT_EQ(exportRun({"--yes"}).exitCode, 0);
  const std::filesystem::path folder = edi_ / "101-skoda";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  const std::string bytes = readBytes(files[0]);
  const std::string number = files[0].filename().string().substr(files[0].filename().string().find('_', 3) + 1, 5);
  const std::string firstKey = marked_.substr(0, marked_.find(','));
  const std::string state = "SELECT CAST(e._EDIFV_NumMsg AS NVARCHAR(9)) + N' ' + "
                            "(SELECT CONVERT(VARCHAR(19), x._DatumExpEDI, 120) FROM TabDokladyZbozi_EXT x WHERE x.ID = " +
                            firstKey + ") FROM TabCisOrg o JOIN TabCisOrg_EXT e ON e.ID = o.ID WHERE o.CisloOrg = 101";
  ASSERT_EQ(run({"org", demoDb_, "101", "--set", "_EDIFV_NumMsg=" + std::to_string(std::stoi(number) - 1)}).exitCode, 0);
  const std::string before = run({"sql", demoDb_, "--ids", state}).out;

  const CommandResult r = RunSimInProcess({"action", demoDb_, "--browse", "29", "--action", "ExportEdiInvoices",
                                           "--marked", firstKey, "--now", "2026-12-15T10:00:00", "--yes", "--resend"},
                                          {}, true);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.out.find("Soubor " + files[0].string() + " již existuje."), std::string::npos) << r.out;
  EXPECT_EQ(readBytes(files[0]), bytes);
  EXPECT_EQ(filesIn(edi_), 2);
  EXPECT_EQ(run({"sql", demoDb_, "--ids", state}).out, before);
}

// The buyer's staging folder name taken by something that is not the export's
// own: the document fails naming it, and it is left as it is.
TEST_F(ExportRunTest, AStagingNameTakenByAnotherFileFailsTheDocument) {
  const std::string id = run({"sql", demoDb_, "--ids", "SELECT ID FROM TabCisOrg WHERE CisloOrg = 101"}).out;
  const std::filesystem::path taken =
      edi_ / "101-skoda" / (".~PlugKorvelFakturyExp.odb" + id.substr(0, id.size() - 1));
  std::ofstream(taken) << "someone else's";
  const CommandResult r = exportRun({"--yes"}, true);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // each of the buyer's two documents fails once, saying it once
  size_t said = 0;
  for (size_t at = r.out.find(" již existuje."); at != std::string::npos; at = r.out.find(" již existuje.", at + 1))
    ++said;
  EXPECT_EQ(said, 2u) << r.out;
  EXPECT_NE(r.out.find("Soubor " + taken.string() + " již existuje."), std::string::npos) << r.out;
  EXPECT_EQ(filesIn(edi_), 1);
  EXPECT_EQ(readBytes(taken), "someone else's");
  EXPECT_EQ(run({"sql", demoDb_, "--ids",
                 "SELECT COUNT(*) FROM TabDokladyZbozi_EXT WHERE _DatumExpEDI IS NOT NULL"})
                .out,
            "0\n");
}

// A counter outside 0-99999 stored by other means is an error of the document,
// never a malformed file name.
TEST_F(ExportRunTest, ACounterOutOfRangeInTheDatabaseFailsTheDocument) {
  ASSERT_EQ(run({"sql", demoDb_, "-"},
                "UPDATE TabCisOrg_EXT SET _EDIFV_NumMsg = -5 WHERE ID = (SELECT ID FROM TabCisOrg WHERE CisloOrg = 101)")
                .exitCode,
            0);
  const CommandResult r = exportRun({"--yes"}, true);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.out.find("Číslo zprávy odběratele (Edi FV NumMsg) je -5, platné je 0 až 99999."), std::string::npos)
      << r.out;
  EXPECT_EQ(filesIn(edi_), 0);
}

namespace {

// vodovi-sim as its own process with standard input, output and error on a new
// terminal (standard output into `outputFile` instead when given). Whenever a
// text of `typing` shows on the terminal its line is typed once. A run that has
// not ended after `timeout` is killed and reported as hung.
struct TerminalRun {
  bool hung = false;
  int exitCode = -1;
  std::string screen;
};

TerminalRun RunOnTerminal(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& typing,
                          const std::string& outputFile = {}, int timeoutSeconds = 20) {
  TerminalRun r;
  std::vector<std::string> argv = {std::string(TEST_BIN_DIR) + "/vodovi-sim"};
  argv.insert(argv.end(), args.begin(), args.end());
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (!outputFile.empty() && !freopen(outputFile.c_str(), "w", stdout)) _exit(126);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  std::vector<bool> typed(typing.size(), false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  bool exited = false;
  while (!exited) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) r.screen.append(buffer, static_cast<size_t>(n));
    }
    for (size_t i = 0; i < typing.size(); ++i)
      if (!typed[i] && r.screen.find(typing[i].first) != std::string::npos) {
        typed[i] = true;
        const std::string line = typing[i].second + "\n";
        EXPECT_EQ(write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      }
    exited = waitpid(pid, &status, WNOHANG) == pid;
    if (!exited && std::chrono::steady_clock::now() > deadline) {
      r.hung = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      exited = true;
    }
  }
  close(master);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

}  // namespace

// The result list waits for Enter only where someone reads it: on a terminal
// (input and output) after a question asked there, and not with --no-wait.
TEST_F(ExportRunTest, TheResultListWaitsForEnterOnlyWhereSomeoneReadsIt) {
  const std::string waits = "Stiskněte Enter pro zavření výsledku...";
  const std::vector<std::string> action = {"action", demoDb_, "--browse", "29", "--action", "ExportEdiInvoices",
                                           "--marked", marked_, "--now", kNow};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = action;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const std::pair<std::string, std::string> answerOnTerminal = {"[a/n", "a"};

  // asked and answered on the terminal, the result printed into a file: nobody looks, no pause
  const std::string output = (dir_ / "result.txt").string();
  const TerminalRun toFile = RunOnTerminal(action, {answerOnTerminal}, output);
  EXPECT_FALSE(toFile.hung) << toFile.screen;
  EXPECT_EQ(toFile.exitCode, 0) << toFile.screen;
  EXPECT_EQ(toFile.screen.find(waits), std::string::npos) << toFile.screen;
  EXPECT_NE(readBytes(output).find("OK 2  WARN 0  ERR 0"), std::string::npos) << readBytes(output);

  // everything on the terminal and a question asked there: it waits for Enter
  const TerminalRun onTerminal = RunOnTerminal(with({"--resend"}), {answerOnTerminal, {waits, ""}});
  EXPECT_FALSE(onTerminal.hung) << onTerminal.screen;
  EXPECT_NE(onTerminal.screen.find(waits), std::string::npos) << onTerminal.screen;
  EXPECT_EQ(onTerminal.exitCode, 0) << onTerminal.screen;

  // the same with --no-wait, and a run whose every answer was scripted: no pause
  for (const auto& [args, typing] :
       {std::pair{with({"--resend", "--no-wait"}), std::vector{answerOnTerminal}},
        std::pair{with({"--resend", "--yes"}), std::vector<std::pair<std::string, std::string>>{}}}) {
    const TerminalRun r = RunOnTerminal(args, typing);
    EXPECT_FALSE(r.hung) << args.back() << "\n" << r.screen;
    EXPECT_EQ(r.screen.find(waits), std::string::npos) << args.back() << "\n" << r.screen;
    EXPECT_EQ(r.exitCode, 0) << r.screen;
  }
}

// Every marked document gets its line: also one whose buyer is no organisation.
TEST_F(ExportRunTest, ADocumentWithoutItsBuyerGetsAnErrorLine) {
  const std::string first = marked_.substr(0, marked_.find(','));
  ASSERT_EQ(run({"sql", demoDb_, "-"}, "UPDATE TabDokladyZbozi SET CisloOrg = 999 WHERE ID = " + first).exitCode, 0);
  const CommandResult r = exportRun({"--yes"}, true);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.out.find("\tOdběratel dokladu (organizace 999) neexistuje, doklad nelze exportovat.\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("OK 1  WARN 0  ERR 1"), std::string::npos) << r.out;
  EXPECT_EQ(filesIn(edi_), 1);
}

// --save-log names what a user wants written: a device or a pipe is written through and
// stays what it is, a link or a folder is refused, and a list that cannot be saved after
// the documents went out is exit status 4, not a failed run.
class SaveLogTargetTest : public ExportRunTest {
 protected:
  struct Saved {
    CommandResult r;
    int documents;
  };
  Saved saveTo(const std::filesystem::path& target) {
    const int before = filesIn(edi_);
    Saved s{exportRun({"--yes", "--resend", "--save-log", target.string()}), 0};
    s.documents = filesIn(edi_) - before;
    return s;
  }
  static mode_t typeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
  }
  std::string refusal(const std::filesystem::path& p, const std::string& why) {
    return "Výsledek nelze uložit (--save-log): Soubor nelze zapsat: " + p.string() + " (" + why + ")\n";
  }
};

TEST_F(SaveLogTargetTest, DeviceNodesAreWrittenThroughAndStayDevices) {
  if (::geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
  const std::filesystem::path null = dir_ / "null", full = dir_ / "full";
  ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
  ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);

  const Saved toNull = saveTo(null);
  EXPECT_EQ(toNull.r.exitCode, 0) << toNull.r.err;
  EXPECT_EQ(typeOf(null), S_IFCHR);
  EXPECT_EQ(toNull.documents, 2);

  const Saved toFull = saveTo(full);
  EXPECT_EQ(toFull.r.exitCode, 4) << toFull.r.err;
  EXPECT_NE(toFull.r.err.find(refusal(full, std::strerror(ENOSPC))), std::string::npos) << toFull.r.err;
  EXPECT_EQ(typeOf(full), S_IFCHR);
  EXPECT_EQ(toFull.documents, 2) << "the documents went out all the same";
}

TEST_F(SaveLogTargetTest, AFifoIsWrittenThroughToItsReaderAndOneWithoutAReaderIsRefusedAtOnce) {
  const std::filesystem::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that holds the FIFO open; the list is small enough for the pipe's buffer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Saved withReader = saveTo(fifo);
  std::string received;
  char buf[4096];
  for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) received.append(buf, static_cast<size_t>(n));
  ::close(reader);
  EXPECT_EQ(withReader.r.exitCode, 0) << withReader.r.err;
  EXPECT_EQ(typeOf(fifo), S_IFIFO);
  EXPECT_NE(received.find("OK  "), std::string::npos) << received;

  const auto start = std::chrono::steady_clock::now();
  const Saved noReader = saveTo(fifo);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(noReader.r.exitCode, 4) << noReader.r.err;
  EXPECT_NE(noReader.r.err.find(refusal(fifo, "roura, kterou nikdo nečte")), std::string::npos) << noReader.r.err;
  EXPECT_EQ(typeOf(fifo), S_IFIFO);
  EXPECT_EQ(noReader.documents, 2);
}

TEST_F(SaveLogTargetTest, ALinkOrAFolderIsRefusedAndLeftAsItIs) {
  const std::filesystem::path file = dir_ / "file.txt", link = dir_ / "link.txt", folder = dir_ / "folder",
                              missing = dir_ / "missing" / "log.txt";
  { std::ofstream(file) << "kept"; }
  std::filesystem::create_symlink(file, link);
  std::filesystem::create_directory(folder);

  const Saved toLink = saveTo(link);
  EXPECT_EQ(toLink.r.exitCode, 4) << toLink.r.err;
  EXPECT_NE(toLink.r.err.find(refusal(link, "symbolický odkaz; zadejte soubor, na který ukazuje")), std::string::npos)
      << toLink.r.err;
  EXPECT_EQ(typeOf(link), S_IFLNK);
  std::ifstream kept(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "kept");

  const Saved toFolder = saveTo(folder);
  EXPECT_EQ(toFolder.r.exitCode, 4) << toFolder.r.err;
  EXPECT_NE(toFolder.r.err.find(refusal(folder, std::strerror(EISDIR))), std::string::npos) << toFolder.r.err;
  EXPECT_EQ(toFolder.documents, 2);

  const Saved toMissing = saveTo(missing);
  EXPECT_EQ(toMissing.r.exitCode, 4) << toMissing.r.err;
  EXPECT_NE(toMissing.r.err.find("Výsledek nelze uložit (--save-log): Soubor nelze vytvořit: " + missing.string()),
            std::string::npos)
      << toMissing.r.err;

  const Saved toFile = saveTo(file);
  EXPECT_EQ(toFile.r.exitCode, 0) << toFile.r.err;
  EXPECT_EQ(typeOf(file), S_IFREG);
  EXPECT_EQ(std::filesystem::file_size(file) > 4, true);
}
