// End-to-end bench of the VDA exports: a host database created by `vodovi-sim init`,
// the plug-in installed by its own command -3, hand-made buyers and documents, and
// the export action run through `vodovi-sim action` with a pinned host clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/SimInProcess.h"

class VdaHostTest : public ::testing::Test {
 public:
  static inline std::filesystem::path root;

 protected:
  // Schema and installation take a while: done once, every test works on a copy.
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static SimRun Run(std::vector<std::string> args, const std::string& input = {});
  // Runs a batch against the test's database; fails the test when it fails.
  void Sql(const std::string& batch) const;
  // The first column of the query's rows, comma-separated, with a line end.
  std::string Ids(const std::string& query) const;
  // ID of the document with this ParovaciZnak.
  std::string DocumentId(const std::string& parovaciZnak) const;
  // The export action on browse 29 with these documents marked (the first is current);
  // `out` of the result holds the saved result list.
  SimRun Export(const std::vector<std::string>& parovaciZnaky) const;
  // The bytes of a written file in one buyer's export folder.
  static std::string FileBytes(const std::string& folder, const std::string& name);
  static std::vector<std::string> FileNames(const std::string& folder);

  static inline const char* kNow = "2026-12-14T09:30:00";
  std::string db;
};

// Lines as the file holds them: CR LF after each one.
std::string CrLf(const std::vector<std::string>& lines);
std::string Sp(int n);
