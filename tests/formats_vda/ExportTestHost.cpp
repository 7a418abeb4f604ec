// Fixture of the VDA exporter tests.
#include "ExportTestHost.h"
#include "testing/ExportClaimAnswer.h"
#include "testing/ExportResultList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

// A new column goes to the end of the row. Set it on every row of a result set, since TableOf
// matches values to columns by position.
void SetColumn(TRow& row, const std::string& column, const Variant& value) {
  for (auto& [name, v] : row)
    if (name == column) {
      v = value;
      return;
    }
  row.emplace_back(column, value);
}

// Column names come from the first row alone; the names in later rows are not compared. No rows
// give a table without columns.
ScriptedVodovi::Table TableOf(const std::vector<TRow>& rows) {
  ScriptedVodovi::Table t;
  if (rows.empty()) return t;
  for (const auto& [name, v] : rows.front()) t.columns.push_back(name);
  for (const TRow& row : rows) {
    std::vector<Variant> values;
    for (const auto& [name, v] : row) values.push_back(v);
    t.rows.push_back(std::move(values));
  }
  return t;
}

void ExportTestHost::SetUp() {
  host = ScriptedVodovi::create();
  vodovi = Vodovi(host.get());
  al = ExportResultList();
  std::string pattern = (fs::temp_directory_path() / "formats_vda_XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in the string's own buffer, so dir may take the path only after
  // this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir = pattern;
}

void ExportTestHost::TearDown() {
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing out of the teardown.
  fs::remove_all(dir, ec);
}

void ExportTestHost::AnswerDocument(int id, const TRow& doc, const std::vector<TRow>& items) {
  // Kept so that ExpectCannedColumnsSelected can later compare these columns with the query texts.
  cannedDoc = doc;
  cannedItems = items;
  host->answer(ScriptedVodovi::containing("FROM TabOZTxtPol pz"), TableOf(items));
  host->answer(ScriptedVodovi::containing("WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =" + std::to_string(id)),
               TableOf({doc}));
  AnswerExportClaimOf(host.get(), doc);
}

namespace {

// Accepts "Name=", ".Name," and, for the last column on a line, ".Name" before the carriage
// return.
bool Selects(const std::string& sql, const std::string& column) {
  return sql.find(column + "=") != std::string::npos || sql.find("." + column + ",") != std::string::npos ||
         sql.find("." + column + "\r") != std::string::npos;
}

}  // namespace

// Keeps the order of execution, on which ExpectCannedColumnsSelected relies: document query first,
// item query second.
std::vector<std::string> ExportTestHost::ReadQueries() const {
  std::vector<std::string> queries;
  for (const auto& sql : host->openQueryLog())
    if (sql.find("WITH (UPDLOCK, HOLDLOCK)") == std::string::npos) queries.push_back(sql);
  return queries;
}

void ExportTestHost::ExpectCannedColumnsSelected() const {
  const auto queries = ReadQueries();
  // Stops here before queries[0] and queries[1] are read from a list that is too short.
  ASSERT_GE(queries.size(), 2u) << "document and item query";
  for (const auto& [column, value] : cannedDoc) EXPECT_TRUE(Selects(queries[0], column)) << "document: " << column;
  for (const TRow& item : cannedItems)
    for (const auto& [column, value] : item) EXPECT_TRUE(Selects(queries[1], column)) << "item: " << column;
}

// The order of directory entries is unspecified, so sort before comparing several names.
std::vector<std::string> ExportTestHost::ExportedFiles() const {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().string());
  return files;
}

std::string ExportTestHost::OnlyFileBytes() const {
  std::vector<std::string> files = ExportedFiles();
  if (files.size() != 1) {
    // ASSERT macros need a void function, hence the recorded failure and the empty return value.
    ADD_FAILURE() << "expected one exported file, found " << files.size();
    return {};
  }
  // Binary mode keeps CR LF as written, which SplitCrLf depends on.
  std::ifstream in(files.front(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<ExportTestHost::Entry> ExportTestHost::Entries() const {
  std::vector<Entry> out;
  // Rows in state StNic are left out; the others give their first two texts as document and
  // message.
  for (const TAkceRadek& r : al->Radky())
    if (r.Stav != TAkceList::StNic) out.push_back({r.Stav, r.Texty.at(0), r.Texty.at(1)});
  return out;
}

// "A\r\nB\r\n" gives A and B, with no empty line after the last CR LF. An unfinished last line is
// still returned after the failure is recorded, and empty text gives no lines and no failure.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text does not end with CR LF";
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Reverses SplitCrLf for text that ends with CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}
