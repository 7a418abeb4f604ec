// Shared fixture of the stand-in host tests: a fresh host database in a
// temporary folder, created through `vodovi-sim init`, and a way to run
// further command lines against it with captured output.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "simhost/VodoviSim.h"
#include "testing/SimInProcess.h"

using CommandResult = SimRun;

class SimHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/simhost-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    db_ = (dir_ / "vodovi.db").string();
    // Registration records go to a private folder, never beside the program.
    setenv("VODOVI_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    const CommandResult init = run({"init", db_});
    ASSERT_EQ(init.exitCode, 0) << init.err;
  }
  void TearDown() override {
    unsetenv("VODOVI_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  CommandResult run(std::vector<std::string> args, const std::string& input = {}) {
    return RunSimInProcess(args, input);
  }
  CommandResult sql(const std::string& batch) { return run({"sql", db_, "-", "--now", "2026-12-14T09:30:00"}, batch); }

  std::filesystem::path dir_;
  std::string db_;
};
