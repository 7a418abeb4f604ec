// Runs the stand-in host program as a process of its own, in a fresh folder
// with its own host database and registry, capturing what it writes on its
// standard output and error (no terminal on standard input).
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testportal {

struct Beh {
  int status = -1;
  std::string out, err;
  long maxRssKiB = 0;  // the process's peak resident memory
};

inline std::string PrectiSoubor(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class SimSlozka {
 public:
  SimSlozka() {
    char vzor[] = "/tmp/portal-test-XXXXXX";
    if (!mkdtemp(vzor)) throw std::runtime_error("mkdtemp");
    dir_ = vzor;
    std::filesystem::create_directories(dir_ / "registry");
    // The module's registration record and the installation's settings live here.
    setenv("VODOVI_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
  }
  ~SimSlozka() {
    unsetenv("VODOVI_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  std::string db() const { return (dir_ / "vodovi.db").string(); }

  void Nastaveni(const std::string& obsah) const {
    std::ofstream(dir_ / "registry" / "PlugKorvelFakturyExp.go.settings") << obsah;
  }

  Beh Spust(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(TEST_BIN_DIR) + "/vodovi-sim");
    const std::string out = (dir_ / "run.out").string(), err = (dir_ / "run.err").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Beh b;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
      int st = 0;
      rusage ru{};
      wait4(pid, &st, 0, &ru);
      b.maxRssKiB = ru.ru_maxrss;
      b.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    b.out = PrectiSoubor(out);
    b.err = PrectiSoubor(err);
    return b;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace testportal
