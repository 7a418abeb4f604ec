// Small fixtures of the export tests: a temporary export directory, whole-file
// reading, and a result-list view that keeps every entry as its console line.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/frAkceList.h"
#include "export/frAkceListConsole.h"
#include "testing/ExportResultList.h"

class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string str() const { return path_.string(); }
  std::string slash() const { return path_.string() + "/"; }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Keeps the console line of every entry; counts the lists made and finished.
struct CapturedLog {
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static int& created() {
    static int n = 0;
    return n;
  }
  static int& finished() {
    static int n = 0;
    return n;
  }
  static void reset() {
    lines().clear();
    created() = finished() = 0;
  }
};

class CapturingView : public TAkceListView {
 public:
  void Created(const TAkceList&) override { ++CapturedLog::created(); }
  void RowsAdded(const TAkceList& list, int first, int count) override {
    CapturedLog::lines().push_back(AkceListEntryLine(list, first, count));
  }
  void Finished(const TAkceList&) override { ++CapturedLog::finished(); }
  static std::unique_ptr<TAkceListView> make() { return std::make_unique<CapturingView>(); }
};

// A result list with a capturing view, for exporters under test.
inline std::unique_ptr<TAkceList> CapturingList() {
  return ExportResultList(CapturingView::make());
}

#include "testing/ScriptedVodovi.h"

using TestRow = std::vector<std::pair<std::string, Variant>>;

// A row given as name/value pairs, with some values replaced.
inline TestRow WithChanges(TestRow row, const TestRow& changes) {
  for (const auto& [name, value] : changes) {
    bool found = false;
    for (auto& col : row)
      if (col.first == name) col.second = value, found = true;
    if (!found) row.emplace_back(name, value);
  }
  return row;
}

// A result set of rows that share the columns of the first.
inline ScriptedVodovi::Table TableOf(const std::vector<TestRow>& rows) {
  ScriptedVodovi::Table t;
  if (rows.empty()) return t;
  for (const auto& col : rows.front()) t.columns.push_back(col.first);
  for (const auto& row : rows) {
    t.rows.emplace_back();
    for (const auto& col : row) t.rows.back().push_back(col.second);
  }
  return t;
}
