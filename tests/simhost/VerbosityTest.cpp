// How much a run prints: the steps and results by default, the installation's
// SQL with --verbose, errors, questions and the summary with -q.
#include "SimHostFixture.h"

namespace {

size_t count(const std::string& text, const std::string& what) {
  // The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
  // found twice in "aaa".
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(SimHostTest, TheInstallationShowsItsStepsAndItsSqlOnlyWhenAskedFor) {
  // Each call installs into the same db_, so the later calls also require that a repeated
  // installation succeeds. The exit code is checked with EXPECT because ASSERT returns without a
  // value and would not compile in a lambda that returns a string.
  const auto install = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"plugin", db_, "--command", "-3", "--now", "2026-12-14T09:30:00", "--yes"};
    args.insert(args.end(), extra.begin(), extra.end());
    const SimRun r = RunSimInProcess(args, {}, true);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  };
  const std::string normal = install({});
  EXPECT_NE(normal.find("[1/13] Změnové skripty\n"), std::string::npos) << normal;
  EXPECT_NE(normal.find("[13/13] ===  hotovo  ===\n"), std::string::npos) << normal;
  EXPECT_EQ(normal.find("--- ["), std::string::npos) << normal;
  EXPECT_EQ(normal.find("(databaze)"), std::string::npos) << normal;

  const std::string verbose = install({"--verbose"});
  EXPECT_GT(count(verbose, "--- ["), 10u);
  EXPECT_NE(verbose.find("[1/13] Změnové skripty\n"), std::string::npos);

  // Comparing the whole output proves that the other steps are silent, not just that the last one
  // is printed.
  EXPECT_EQ(install({"-q"}), "[13/13] ===  hotovo  ===\n");
  // The two switches contradict each other, and the command line is refused with 2.
  EXPECT_EQ(RunSimInProcess({"plugin", db_, "--command", "-3", "-q", "--verbose"}).exitCode, 2);
}

TEST_F(SimHostTest, AQuietExportPrintsItsErrorsAndTheSummary) {
  const std::string db = (dir_ / "demo.db").string();
  ASSERT_EQ(RunSimInProcess({"init", db, "--demo", (dir_ / "edi").string(), "-q"}).exitCode, 0);
  const SimRun ids = RunSimInProcess({"sql", db, "--ids", "SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID"});
  // The list ends with a newline that must not get into --marked. The first ID, up to the comma,
  // serves as the current row.
  const std::string marked = ids.out.substr(0, ids.out.size() - 1);
  const SimRun r = RunSimInProcess({"action", db, "--browse", "29", "--action", "ExportEdiInvoices", "--current",
                                    marked.substr(0, marked.find(',')), "--marked", marked, "--yes", "-q"},
                                   {}, true);
  // The exit code is 3 although 14 exports succeed, so a single error is enough to change it.
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // The demo's buyer with an unknown format gives the only error.
  EXPECT_EQ(r.out.substr(0, 4), "ERR\t") << r.out;
  // Two line ends mean one error line and the summary, with nothing printed for the successful
  // exports.
  EXPECT_EQ(count(r.out, "\n"), 2u) << r.out;
  EXPECT_NE(r.out.find("\nOK 14  WARN 0  ERR 1\n"), std::string::npos) << r.out;
}
