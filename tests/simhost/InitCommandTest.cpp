// `vodovi-sim init --demo`: the demo database with its buyers' export folders,
// the plug-in installed by its own installation (command -3) before the
// demo's settings go into the attributes it created.
#include "SimHostFixture.h"

#include <fstream>

#include <sqlite3.h>

TEST_F(SimHostTest, DemoDatabasePointsItsBuyersIntoTheCreatedExportFolder) {
  const std::string db = (dir_ / "demo.db").string();
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);  // a relative --demo folder is taken from here
  const CommandResult r = run({"init", db, "--demo", "out/edi"});
  std::filesystem::current_path(cwd);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "out" / "edi"));

  const CommandResult dirs = run({"sql", db, "--ids",
                                  "SELECT e._EDIFV_DirectoryMsg FROM TabCisOrg co JOIN TabCisOrg_EXT e ON e.ID = co.ID "
                                  "WHERE e._EDIFV_DirectoryMsg IS NOT NULL"});
  ASSERT_EQ(dirs.exitCode, 0) << dirs.err;
  std::stringstream list(dirs.out.substr(0, dirs.out.size() - 1));
  std::string one;
  int count = 0;
  const std::string root = std::filesystem::canonical(dir_ / "out" / "edi").string();
  while (std::getline(list, one, ',')) {
    ++count;
    EXPECT_EQ(one.rfind(root, 0), 0u) << one;  // absolute, inside the folder
  }
  EXPECT_GT(count, 0);

  const CommandResult docs =
      run({"sql", db, "--ids", "SELECT COUNT(*) FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14)"});
  EXPECT_GT(std::stoi(docs.out), 0);
}

TEST_F(SimHostTest, DocumentsGrowTheDemo) {
  const std::string db = (dir_ / "big.db").string();
  ASSERT_EQ(run({"init", db, "--demo", (dir_ / "edi").string(), "--documents", "60"}).exitCode, 0);
  const CommandResult docs =
      run({"sql", db, "--ids", "SELECT COUNT(*) FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14)"});
  EXPECT_GE(std::stoi(docs.out), 60);
}

TEST_F(SimHostTest, DemoInstallsThePluginThroughItsInstallationAtTheHostsTime) {
  const std::string db = (dir_ / "demo.db").string();
  const CommandResult r = run({"init", db, "--demo", (dir_ / "edi").string(), "--now", "2026-03-02T10:00:00"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  EXPECT_EQ(run({"sql", db, "--ids", "SELECT CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys = N'PlugKorvelFakturyExp'"}).out,
            "1\n");
  const CommandResult journal = run({"journal", db});
  ASSERT_EQ(journal.exitCode, 0) << journal.err;
  EXPECT_NE(journal.out.find("Instalace OK"), std::string::npos) << journal.out;
  EXPECT_NE(journal.out.find("2026-03-02 10:00:00"), std::string::npos) << journal.out;
  // the buyers' settings sit in the columns the installation created
  EXPECT_EQ(run({"sql", db, "--ids", "SELECT COUNT(*) FROM TabCisOrg_EXT WHERE _EDIFV_DirectoryMsg IS NOT NULL"}).out,
            "10\n");
  EXPECT_EQ(run({"sql", db, "--ids",
                 "SELECT COUNT(*) FROM TabUzivAtr WHERE NazevTabulkySys = N'TabCisOrg' AND NazevAtrSys = N'_formatExportInvoice'"})
                .out,
            "1\n");
}

TEST_F(SimHostTest, DemoWhoseInstallationCannotRunLeavesNoDatabase) {
  const std::string db = (dir_ / "demo.db").string();
  const CommandResult r =
      run({"init", db, "--demo", (dir_ / "edi").string(), "--plugin", (dir_ / "missing.so").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("missing.so"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(db));
  for (const auto& e : std::filesystem::directory_iterator(dir_))  // nor the one it was built in
    EXPECT_EQ(e.path().filename().string().find(".init-"), std::string::npos) << e.path();
}

TEST_F(SimHostTest, AnEmptyFileIsNoHostDatabaseAndStaysAsItIs) {
  const std::filesystem::path empty = dir_ / "empty.db";
  const std::filesystem::path other = dir_ / "other.db";
  std::ofstream(empty).close();
  std::ofstream(other) << "not a database at all, just text that is long enough";
  for (const auto& file : {empty, other}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sql", file.string(), "--ids", "SELECT 1"},
          std::vector<std::string>{"action", file.string(), "--browse", "29", "--action", "ExportEdiInvoices",
                                   "--current", "1"},
          std::vector<std::string>{"journal", file.string()}}) {
      const CommandResult r = run(args);
      EXPECT_EQ(r.exitCode, 1) << args[0];
      EXPECT_NE(r.err.find("není databáze hostitele"), std::string::npos) << args[0] << ": " << r.err;
    }
  }
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
  // an SQLite database without the host's tables is refused too
  const std::filesystem::path bare = dir_ / "bare.db";
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(bare.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE Jina(ID INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  const CommandResult r = run({"sql", bare.string(), "--ids", "SELECT 1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("není databáze hostitele (chybí tabulka TabCisOrg)"), std::string::npos) << r.err;

  // init makes an empty file a host database, built beside it under another name
  ASSERT_EQ(run({"init", empty.string()}).exitCode, 0);
  EXPECT_EQ(run({"sql", empty.string(), "--ids", "SELECT COUNT(*) FROM TabCisOrg"}).exitCode, 0);
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".init-"), std::string::npos) << e.path();
  EXPECT_EQ(run({"init", empty.string()}).exitCode, 1);  // a real database is never replaced
}
