// `vodovi-sim sql`: batches through the bridge, result tables, key lists and
// errors with their place in the batch.
#include "SimHostFixture.h"

// Every result set of the batch, in order, an empty line between two.
TEST_F(SimHostTest, PrintsEveryResultSetAsATable) {
  // The INSERT yields no result set, so the output starts with the table for X. Column widths
  // count characters, not UTF-8 bytes: the 13 characters of the Czech text get 13 dashes plus one
  // for the space on each side. The INSERT leaves Autor out, yet the row carries the user, here
  // sa.
  const CommandResult r = sql(
      "INSERT INTO TabZurnal (Druh, Cislo, Text) VALUES (1, 55, N'Žluťoučký kůň')\n"
      "SELECT 'first' AS X\n"
      "SELECT Druh, Cislo, Text, Autor FROM TabZurnal");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "X\n"
            "-----\n"
            "first\n"
            "(1 row)\n"
            "\n"
            "Druh | Cislo | Text          | Autor\n"
            "-----+-------+---------------+------\n"
            "1    | 55    | Žluťoučký kůň | sa\n"
            "(1 row)\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(SimHostTest, IdsPrintsTheFirstColumnJoinedWithCommas) {
  // The rows go in as 7, then 3, so the expected 3,7 shows that the list keeps the order of the
  // query.
  ASSERT_EQ(sql("INSERT INTO TabZurnal (Druh, Cislo) VALUES (1, 7)\nINSERT INTO TabZurnal (Druh, Cislo) VALUES (1, 3)")
                .exitCode,
            0);
  const CommandResult r = run({"sql", db_, "--ids", "SELECT Cislo FROM TabZurnal ORDER BY Cislo"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "3,7\n");
  // An empty result still ends its line, so a caller may cut the last character off without
  // checking for rows.
  EXPECT_EQ(run({"sql", db_, "--ids", "SELECT Cislo FROM TabZurnal WHERE 1=0"}).out, "\n");
}

TEST_F(SimHostTest, AFailingBatchNamesLineAndColumnAndExitsNonZero) {
  // The first SELECT is valid, but its result must not reach standard output once a later
  // statement of the batch fails.
  const CommandResult r = sql("SELECT 1\nSELECT Nic FROM TabNeexistuje");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("TabNeexistuje"), std::string::npos) << r.err;
}

TEST_F(SimHostTest, GetdateAndUserFollowTheCommandLine) {
  const CommandResult r =
      run({"sql", db_, "--now", "2026-12-14T09:30:00", "--user", "novak", "--ids", "SELECT SUSER_SNAME()"});
  EXPECT_EQ(r.out, "novak\n");
  const CommandResult d = run({"sql", db_, "--now", "2026-12-14T09:30:00", "--ids", "SELECT GETDATE()"});
  EXPECT_EQ(d.out, "2026-12-14 09:30:00\n");
}

TEST_F(SimHostTest, ADatabaseIsNeitherCreatedByAccidentNorOverwritten) {
  // The exit code alone is not enough: a failing run could still leave an empty database behind,
  // hence the check of the path afterwards.
  EXPECT_NE(run({"sql", (dir_ / "missing.db").string(), "--ids", "SELECT 1"}).exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.db"));
  EXPECT_NE(run({"init", db_}).exitCode, 0);
}

TEST_F(SimHostTest, JournalListsTheRowsWrittenThroughTheHostProcedure) {
  ASSERT_EQ(sql("EXEC dbo.hp_ZapisDoZurnalu 0,77,N'PlugKorvelFakturyExp - Instalace OK'").exitCode, 0);
  // This run gets no --now, so the expected time must be the one stored with the row by the sql
  // helper's fixed clock.
  const CommandResult r = run({"journal", db_});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("| 0    | 77    | PlugKorvelFakturyExp - Instalace OK | sa    | 2026-12-14 09:30:00"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("(1 row)"), std::string::npos);
}

TEST_F(SimHostTest, MachineFormatsPrintEveryResultSetOneAfterAnother) {
  // The second set holds a NULL, which becomes an empty field in tsv and csv but null in json. The
  // empty line between sets uses the line end of the format, CRLF in csv.
  const std::string batch = "SELECT 1 AS A\nSELECT N'x' AS B, NULL AS C";
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"tsv", "A\n1\n\nB\tC\nx\t\n"},
      {"csv", "A\r\n1\r\n\r\nB,C\r\nx,\r\n"},
      {"json", "[\n {\"A\": 1}\n]\n\n[\n {\"B\": \"x\", \"C\": null}\n]\n"},
  };
  for (const auto& c : cases) {
    const CommandResult r = run({"sql", db_, "-", "--format", c.format}, batch);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.expected) << c.format;
  }
}

// At a terminal the batch is typed: a prompt per line, GO runs what was typed.
TEST_F(SimHostTest, AtATerminalSqlPromptsAndRunsEachBatchAtGo) {
  std::ostringstream out, err;
  std::istringstream in("SELECT 1 AS A\ngo\nSELECT 2 AS B\nSELECT 3 AS C\n");
  const int status = simhost::RunVodoviSim({"sql", db_, "--format", "tsv"},
                                           simhost::ProgramStreams{out, err, in, false, true});
  EXPECT_EQ(status, 0) << err.str();
  // An empty line separates result sets of one batch only: B and C have it between them, A and B
  // come from different batches and do not.
  EXPECT_EQ(out.str(), "A\n1\nB\n2\n\nC\n3\n");
  EXPECT_NE(err.str().find("řádek GO ji spustí"), std::string::npos) << err.str();
  // Prompts go to standard error, which keeps the results clean for redirection. Numbering
  // restarts after GO: 1> and 2> take the first SELECT and go, then 1> and 2> take the other two,
  // and 3> meets the end of input, which runs the last batch without a GO.
  EXPECT_NE(err.str().find("1> 2> 1> 2> 3> "), std::string::npos) << err.str();
}
