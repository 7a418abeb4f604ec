// Test bench of the EDIFACT invoice exporters.
#include "formats_edifact/EdifactExportFixture.h"

#include <fstream>
#include <sstream>

#include "testing/ExportClaimAnswer.h"
#include "testing/ExportResultList.h"

// Feeds canned query answers to an exporter and reads back the file and messages it produces.
// SetUp gives the test an empty directory and a new result list, and FrameColumns hands that
// directory over as a column of the document row, so rows are built after SetUp. AnswerDocument
// registers the answers and must run before the export; WrittenFile, ResultLines and
// QueryContaining inspect the outcome afterwards. RowTable pushes names and values in step, so
// column i always describes value i.
ScriptedVodovi::Table RowTable(const std::vector<Column>& row) {
  ScriptedVodovi::Table t;
  t.rows.emplace_back();
  for (const auto& [name, value] : row) {
    t.columns.push_back(name);
    t.rows.back().push_back(value);
  }
  return t;
}

// The row is taken by value, so a shared base row stays unchanged. Replaced columns keep their
// position and new ones go to the end: {A=1, B=2} with {B=3, C=4} gives {A=1, B=3, C=4}.
std::vector<Column> With(std::vector<Column> row, const std::vector<Column>& changes) {
  for (const auto& change : changes) {
    bool found = false;
    for (auto& column : row)
      if (column.first == change.first) column.second = change.second, found = true;
    if (!found) row.push_back(change);
  }
  return row;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

::testing::AssertionResult SelectsColumns(const std::string& sql, const std::vector<std::string>& columns) {
  // Query lines are separated by a bare CR. Cutting at the first FROM line keeps names used only
  // in joins or conditions from counting as selected.
  const std::string selectList = sql.substr(0, sql.find("\rFROM "));
  std::string missing;
  for (const auto& column : columns) {
    const bool named = selectList.find("SELECT " + column + "=") != std::string::npos ||
                       selectList.find(" " + column + "=") != std::string::npos ||
                       selectList.find("\r" + column + "=") != std::string::npos ||
                       selectList.find("." + column + ",") != std::string::npos ||
                       selectList.find("." + column + "\r") != std::string::npos;
    if (!named) missing += " " + column;
  }
  if (missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not selected:" << missing;
}

// With no match the result is empty, and SelectsColumns then reports every requested column as
// missing.
std::string EdifactExportTest::QueryContaining(const std::string& part) const {
  for (const auto& sql : host->openQueryLog())
    if (sql.find(part) != std::string::npos) return sql;
  return {};
}

void EdifactExportTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "formats_edifact_" + std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised tests
  dir = std::filesystem::temp_directory_path() / name;
  // Clears files left by an interrupted run, which WrittenFile would otherwise count.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  al = ExportResultList();
}

void EdifactExportTest::TearDown() { std::filesystem::remove_all(dir); }

void EdifactExportTest::AnswerDocument(std::int32_t id, const std::vector<Column>& row,
                                       const ScriptedVodovi::Table& items,
                                       const ScriptedVodovi::Table& deliveryNotes) {
  host->answer(ScriptedVodovi::containing("WHERE PF.IDDoklad=" + std::to_string(id)), deliveryNotes);
  // Items are matched by UNION ALL alone, not by the document ID.
  host->answer(ScriptedVodovi::containing("UNION ALL"), items);
  host->answer(ScriptedVodovi::containing("WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =" + std::to_string(id)),
               RowTable(row));
  AnswerExportClaimOf(host.get(), row);
}

std::vector<Column> EdifactExportTest::FrameColumns() const {
  return {{"_DatumExpEDI", Variant::null()},
          {"Directory", dir.string()},
          {"NumMsg", 41},
          {"PrefixSouboru", ""},
          {"PriponaSouboru", ""},
          {"OdstranitCRLF", 0},
          {"OdbId", 17},
          {"_OznacZboziZdroj", Variant::null()}};
}

std::vector<std::string> EdifactExportTest::WrittenFileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

std::string EdifactExportTest::WrittenFile() const {
  std::vector<std::string> names = WrittenFileNames();
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a value.
  EXPECT_EQ(names.size(), 1u);
  if (names.empty()) return {};
  // Binary mode keeps CR LF untranslated on Windows.
  std::ifstream in(dir / names.front(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> EdifactExportTest::ResultLines() const {
  std::vector<std::string> lines;
  for (const auto& row : al->Radky()) {
    std::string line;
    for (std::size_t i = 0; i < row.Texty.size(); ++i) line += (i ? "|" : "") + row.Texty[i];
    lines.push_back(line);
  }
  return lines;
}
