// The batch `sql` reads must be a regular file within VODOVI_SQL_BATCH_MAX_BYTES (or
// standard input within the same bound): a FIFO, an endless device or a folder is a
// clear error at once, and nothing of the batch runs.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "SimHostFixture.h"

namespace {

class SqlBatchInputTest : public SimHostTest {};

TEST_F(SqlBatchInputTest, OnlyARegularFileWithinTheBoundIsABatch) {
  const std::filesystem::path fifo = dir_ / "batch.fifo", folder = dir_ / "batches", large = dir_ / "large.sql",
                              small = dir_ / "small.sql";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  std::ofstream(large) << "CREATE TABLE Velka (a INT)\n--" << std::string(2000, 'x') << "\n";
  std::ofstream(small) << "SELECT 42";
  setenv("VODOVI_SQL_BATCH_MAX_BYTES", "1000", 1);
  const struct {
    std::string path, why;
  } cases[] = {
      {fifo.string(), "není obyčejný soubor"},
      {"/dev/zero", "není obyčejný soubor"},
      {folder.string(), "je to složka"},
      {large.string(), "je větší než 1000 bajtů"},
      {(dir_ / "missing.sql").string(), std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = std::chrono::steady_clock::now();
    const CommandResult r = run({"sql", db_, c.path});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "vodovi-sim: Soubor " + c.path + " nelze přečíst jako dávku: " + c.why + ".\n");
  }
  const CommandResult tooLong = run({"sql", db_, "-"}, "CREATE TABLE Velka (a INT)\n--" + std::string(2000, 'x'));
  EXPECT_EQ(tooLong.exitCode, 1);
  EXPECT_EQ(tooLong.err,
            "vodovi-sim: Dávka ze standardního vstupu je větší než 1000 bajtů (VODOVI_SQL_BATCH_MAX_BYTES).\n");
  EXPECT_EQ(run({"sql", db_, "--ids", "SELECT CASE WHEN OBJECT_ID('Velka') IS NULL THEN 0 ELSE 1 END"}).out, "0\n");

  EXPECT_EQ(run({"sql", db_, small.string(), "--format", "tsv"}).out, "\n42\n");
  unsetenv("VODOVI_SQL_BATCH_MAX_BYTES");
}

}  // namespace
