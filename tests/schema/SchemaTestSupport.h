// Small helpers of the schema and demo tests: a session on a new database
// file in the test's temporary folder, and running a query that must succeed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "simhost/bridge/TsqlSession.h"

namespace schema_test {

// The folders a test program made, removed when it exits.
struct MadeFolders {
  std::vector<std::filesystem::path> folders;
  ~MadeFolders() {
    std::error_code ec;
    for (const auto& f : folders) std::filesystem::remove_all(f, ec);
  }
};
inline MadeFolders& Made() {
  static MadeFolders made;
  return made;
}

// One folder per process: CTest runs the tests of one suite in parallel processes.
inline std::filesystem::path TestFolder(const std::string& name) {
  std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / ("vodovi_schema_" + name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Made().folders.push_back(dir);
  return dir;
}

inline std::unique_ptr<tsql::Session> FreshSession(const std::string& name) {
  tsql::HostContext context;
  context.now = [] { return DateTime{2026, 2, 26, 10, 30, 0, 0}; };
  context.userName = "jana";
  return std::make_unique<tsql::Session>((TestFolder(name) / "vodovi.db").string(), context);
}

// Rows of the batch's last SELECT; throws with the first error of the batch.
inline std::vector<std::vector<Variant>> QueryRows(tsql::Session& session, const std::string& sql) {
  tsql::BatchResult r = session.Execute(sql);
  if (!r.ok())
    throw std::runtime_error(r.errors.front().message + " (line " + std::to_string(r.errors.front().line) + ")");
  return r.lastResult ? r.lastResult->rows : std::vector<std::vector<Variant>>{};
}

}  // namespace schema_test
