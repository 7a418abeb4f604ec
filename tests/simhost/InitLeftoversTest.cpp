// What a killed init leaves beside its target (.DB.init-XXXXXX with -wal and -shm) is
// removed by the next init of that target; the files of an init still running (it holds
// its temporary database locked) and of other targets are left alone.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "SimHostFixture.h"

namespace {

class InitLeftoversTest : public SimHostTest {
 protected:
  void leave(const std::string& name) { std::ofstream(dir_ / name) << "left over"; }
  bool there(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
};

TEST_F(InitLeftoversTest, AKilledInitsFilesGoARunningInitsStay) {
  for (const char* suffix : {"", "-wal", "-shm"}) leave(std::string(".nova.db.init-Ab3xYz") + suffix);
  leave(".nova.db.init-Qq0000-wal");                        // its database already gone
  for (const char* suffix : {"", "-wal"}) leave(std::string(".nova.db.init-Run123") + suffix);
  leave(".jina.db.init-Ab3xYz");                            // another target's
  leave(".nova.db.init-toolong7");                          // not a name init makes
  // a running init holds its temporary database locked
  const int running = ::open((dir_ / ".nova.db.init-Run123").c_str(), O_RDONLY);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);

  const CommandResult r = run({"init", (dir_ / "nova.db").string()});
  ::close(running);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(there("nova.db"));
  for (const char* gone : {".nova.db.init-Ab3xYz", ".nova.db.init-Ab3xYz-wal", ".nova.db.init-Ab3xYz-shm",
                           ".nova.db.init-Qq0000-wal"})
    EXPECT_FALSE(there(gone)) << gone;
  for (const char* kept : {".nova.db.init-Run123", ".nova.db.init-Run123-wal", ".jina.db.init-Ab3xYz",
                           ".nova.db.init-toolong7"})
    EXPECT_TRUE(there(kept)) << kept;
  // and the init itself leaves nothing of its own
  int temporaries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().rfind(".nova.db.init-", 0) == 0) ++temporaries;
  EXPECT_EQ(temporaries, 3);
}

}  // namespace
