// The window host in the test's own process over a demo database that the
// vodovi-sim program made: the fixture of the end-to-end window tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "simhost/CommandLine.h"
#include "simhost/VodoviSim.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/gui/HostMainWindow.h"

namespace guitest {

namespace fs = std::filesystem;

constexpr const char* kNow = "2026-12-14T09:30:00";
inline const std::string kSim = std::string(TEST_BIN_DIR) + "/vodovi-sim";
inline const std::string kModule = std::string(TEST_BIN_DIR) + "/PlugKorvelFakturyExp.so";

inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The vodovi-sim program with no terminal and no display: a headless run.
inline std::string sim(const std::vector<std::string>& args, int* status = nullptr) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= " + quoted(kSim);
  for (const auto& a : args) command += " " + quoted(a);
  command += " </dev/null 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  return out;
}

class GuiExport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "e2e-gui-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("VODOVI_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VODOVI_REGISTRY_DIR");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // `vodovi-sim init` of <name>.db, by default with the demo's data and its
  // buyers' folders under <name>; the program's exit code.
  int init(const std::string& name, bool demo = true) {
    std::vector<std::string> args{"init", (root_ / (name + ".db")).string()};
    if (demo) args.insert(args.end(), {"--demo", (root_ / name).string()});
    args.insert(args.end(), {"--now", kNow});
    int status = -1;
    sim(args, &status);
    return status;
  }

  // The window host as `vodovi-sim gui <name>.db --now ... <options>` opens it.
  struct WindowHost {
    explicit WindowHost(const std::vector<std::string>& args)
        : inv(simhost::ParseCommandLine(args)), session(simhost::OpenHostDatabase(inv)), window(*session, inv, io) {}
    simhost::Invocation inv;
    std::unique_ptr<tsql::Database> session;
    std::ostringstream out, err;
    std::istringstream in;
    simhost::ProgramStreams io{out, err, in, false, false};
    simhost::HostMainWindow window;
  };
  std::unique_ptr<WindowHost> openGui(const std::string& name, const std::vector<std::string>& options) {
    std::vector<std::string> args{"gui", (root_ / (name + ".db")).string(), "--now", kNow};
    args.insert(args.end(), options.begin(), options.end());
    return std::make_unique<WindowHost>(args);
  }

  fs::path root_;
};

}  // namespace guitest
