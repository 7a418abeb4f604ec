// `vodovi-sim sql`: batches through the bridge, result tables, key lists and
// errors with their place in the batch.
#include "SimHostFixture.h"

// Runs the sql, init and journal commands against the fixture's fresh database and checks exit
// code, output and error text. Several tests write rows in one run and read them in the next, so
// the data has to survive between runs. The sql helper fixes the clock at 2026-12-14 09:30, while
// a direct run uses only the options it is given.
TEST_F(SimHostTest, PrintsTheLastResultSetAsATable) {
  const CommandResult r = sql(
      "INSERT INTO TabZurnal (Druh, Cislo, Text) VALUES (1, 55, N'Žluťoučký kůň')\n"
      "SELECT 'ignored' AS X\n"
      "SELECT Druh, Cislo, Text, Autor FROM TabZurnal");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Column widths count characters, not UTF-8 bytes, or the accented text would shift the bars.
  // Autor is not in the INSERT and still reads sa.
  EXPECT_EQ(r.out,
            "Druh | Cislo | Text          | Autor\n"
            "-----+-------+---------------+------\n"
            "1    | 55    | Žluťoučký kůň | sa\n"
            "(1 row)\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(SimHostTest, IdsPrintsTheFirstColumnJoinedWithCommas) {
  ASSERT_EQ(sql("INSERT INTO TabZurnal (Druh, Cislo) VALUES (1, 7)\nINSERT INTO TabZurnal (Druh, Cislo) VALUES (1, 3)")
                .exitCode,
            0);
  const CommandResult r = run({"sql", db_, "--ids", "SELECT Cislo FROM TabZurnal ORDER BY Cislo"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "3,7\n");
  // With no rows the list is empty, but the line end is still printed.
  EXPECT_EQ(run({"sql", db_, "--ids", "SELECT Cislo FROM TabZurnal WHERE 1=0"}).out, "\n");
}

TEST_F(SimHostTest, AFailingBatchNamesLineAndColumnAndExitsNonZero) {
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
  EXPECT_NE(run({"sql", (dir_ / "missing.db").string(), "--ids", "SELECT 1"}).exitCode, 0);
  // The failed run must not leave a new file behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.db"));
  // SetUp has already created this database, so a second init must fail.
  EXPECT_NE(run({"init", db_}).exitCode, 0);
}

TEST_F(SimHostTest, JournalListsTheRowsWrittenThroughTheHostProcedure) {
  ASSERT_EQ(sql("EXEC dbo.hp_ZapisDoZurnalu 0,77,N'PlugKorvelFakturyExp - Instalace OK'").exitCode, 0);
  const CommandResult r = run({"journal", db_});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The match begins after the first column, whose value is not checked. The time comes from the
  // sql helper's fixed clock.
  EXPECT_NE(r.out.find("| 0    | 77    | PlugKorvelFakturyExp - Instalace OK | sa    | 2026-12-14 09:30:00"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("(1 row)"), std::string::npos);
}
