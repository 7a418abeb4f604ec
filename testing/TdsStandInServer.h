// The TDS stand-in of SQL Server (vodovi-tds-standin) as the odbc: tests start
// it: over an SQLite file, on a free loopback port, with a pinned clock and a
// test password, reached through unixODBC and FreeTDS's driver with a private
// odbcinst.ini (the driver registered there, unixODBC's trace switched on so
// that the tests can look into it).
#pragma once

#include <glob.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testtds {

// What the tests log in with; no real system knows it.
inline constexpr const char* kPassword = "Zk0uska-Hesla-7Qx";
inline constexpr const char* kLogin = "sa";

using Environment = std::vector<std::pair<std::string, std::string>>;

// FreeTDS's ODBC driver as Debian's tdsodbc installs it.
inline std::string FreeTdsDriverPath() {
  glob_t found{};
  std::string path;
  if (::glob("/usr/lib/*/odbc/libtdsodbc.so", 0, nullptr, &found) == 0 && found.gl_pathc > 0) path = found.gl_pathv[0];
  ::globfree(&found);
  if (path.empty() && std::filesystem::exists("/usr/lib/odbc/libtdsodbc.so")) path = "/usr/lib/odbc/libtdsodbc.so";
  return path;
}

class StandIn {
 public:
  // Serves `database` (an SQLite host database) until destroyed; `extra`: more options.
  StandIn(const std::filesystem::path& database, const std::filesystem::path& folder, const std::string& now,
          const std::vector<std::string>& extra = {})
      : folder_(folder) {
    std::filesystem::create_directories(folder_);
    const std::filesystem::path portFile = folder_ / "standin.port";
    std::filesystem::remove(portFile);
    std::vector<std::string> args = {std::string(TEST_BIN_DIR) + "/vodovi-tds-standin", "--database", database.string(),
                                     "--port-file", portFile.string(), "--now", now, "--login", kLogin};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("VODOVI_STANDIN_PASSWORD", kPassword, 1);
      // the statement log of the suite records what the plug-in sends, not the server's side
      ::unsetenv("VODOVI_SQL_LOG_DIR");
      if (!std::freopen("/dev/null", "r", stdin) || !std::freopen((folder_ / "standin.out").c_str(), "w", stdout) ||
          !std::freopen((folder_ / "standin.err").c_str(), "w", stderr))
        _exit(126);
      std::vector<char*> raw;
      for (auto& a : args) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      _exit(127);
    }
    for (int i = 0; i < 500 && !std::filesystem::exists(portFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(portFile) >> port_;
    if (port_ <= 0) throw std::runtime_error("vodovi-tds-standin did not start");

    const std::filesystem::path ini = folder_ / "odbc";
    std::filesystem::create_directories(ini);
    std::ofstream(ini / "odbcinst.ini") << "[ODBC]\nTrace=Yes\nTraceFile=" << (folder_ / "odbc-trace.log").string()
                                        << "\n\n[FreeTDS]\nDriver=" << FreeTdsDriverPath() << "\n";
    std::ofstream(ini / "odbc.ini") << "";
  }
  ~StandIn() { Stop(); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  int port() const { return port_; }
  // The host database argument of vodovi-sim; the stand-in offers no TLS, so the
  // connection says so (by default the host requires encryption).
  std::string Database(const std::string& encryption = "Encryption=off;") const {
    return "odbc:Driver=FreeTDS;Server=127.0.0.1;Port=" + std::to_string(port_) + ";Database=Vodovi;UID=" + kLogin +
           ";" + encryption;
  }
  // What a vodovi-sim process needs to reach it: the password, the private
  // driver registration, FreeTDS's protocol dump.
  Environment ClientEnvironment() const {
    return {{"VODOVI_ODBC_PASSWORD", kPassword},
            {"ODBCSYSINI", (folder_ / "odbc").string()},
            {"ODBCINI", (folder_ / "odbc" / "odbc.ini").string()},
            {"TDSDUMP", (folder_ / "freetds.dump").string()}};
  }

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testtds
