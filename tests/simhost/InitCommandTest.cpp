// `vodovi-sim init --demo`: the demo database with its buyers' export folders.
#include "SimHostFixture.h"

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
