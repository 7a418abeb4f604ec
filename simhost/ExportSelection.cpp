// The documents of a selection, read through the host session (an SQLite file or odbc:).
#include "simhost/ExportSelection.h"

#include <limits>
#include <set>
#include <stdexcept>

#include "simhost/HostTexts.h"
#include "simhost/SqlText.h"

namespace simhost {

namespace {

// The given numbers and keys go into a temporary table in batches: a list of
// any length, no statement of unbounded size.
constexpr int kRowsPerBatch = 500;

// Serves statements whose rows nobody reads. A failed batch becomes a std::runtime_error carrying
// the first of its errors, which relies on a failed batch having at least one.
void run(tsql::Database& session, const std::string& sql) {
  const tsql::BatchResult r = session.Execute(sql);
  if (!r.ok()) throw std::runtime_error(Fmt(Tr("The documents cannot be selected: {}"), {r.errors.front().message}));
}

// Fails like run(), but hands back the batch's last result set. A batch without one gives an empty
// ResultSet, so callers can loop over its rows without a check.
tsql::ResultSet query(tsql::Database& session, const std::string& sql) {
  const tsql::BatchResult r = session.Execute(sql);
  if (!r.ok()) throw std::runtime_error(Fmt(Tr("The documents cannot be selected: {}"), {r.errors.front().message}));
  return r.lastResult ? *r.lastResult : tsql::ResultSet{};
}

// Puts each key in ID and each number in Cislo, with NULL in the other column. The temporary table
// belongs to the session, so a second call there empties it instead of creating it, and queries
// that use it must run on the same session.
void fillNamed(tsql::Database& session, const DocumentSelection& selection) {
  run(session,
      "IF OBJECT_ID('tempdb..#VyberDokladu') IS NULL CREATE TABLE #VyberDokladu(ID INT NULL, Cislo NVARCHAR(100) NULL) "
      "ELSE TRUNCATE TABLE #VyberDokladu");
  std::string batch;
  int rows = 0;
  // Keys and numbers share one row count. With 700 keys and 500 numbers, two batches of 500 run in
  // here and the last 200 rows are left for the run() after both loops.
  auto add = [&](const std::string& values) {
    batch += "INSERT #VyberDokladu(ID, Cislo) VALUES(" + values + ")\n";
    if (++rows == kRowsPerBatch) {
      run(session, batch);
      batch.clear();
      rows = 0;
    }
  };
  for (const auto key : selection.keys) add(std::to_string(key) + ", NULL");
  for (const auto& number : selection.numbers) add("NULL, " + NQuoted(number));
  if (!batch.empty()) run(session, batch);
}

// 23:59:59.997 is the last moment of a day that a SQL Server DATETIME can hold; .999 would round
// up to midnight of the next day and let its documents in.
std::string dateLiteral(const DateTime& d, bool endOfDay) {
  char text[40];
  std::snprintf(text, sizeof text, "'%04d-%02d-%02d %s'", d.year, d.month, d.day, endOfDay ? "23:59:59.997" : "00:00:00");
  return text;
}

}  // namespace

// Works in two steps: the named values are loaded and checked for existence, then one query
// applies all the conditions. notFound comes from the first step, so a named document that exists
// but fails the buyer, date or pending condition is missing from documents without being listed in
// notFound.
SelectionResult SelectDocuments(tsql::Database& session, const DocumentSelection& selection) {
  const char* const namedRows =
      "(dz.ID IN (SELECT ID FROM #VyberDokladu WHERE ID IS NOT NULL) OR "
      "dz.ParovaciZnak IN (SELECT Cislo FROM #VyberDokladu WHERE Cislo IS NOT NULL))";
  SelectionResult result;
  if (selection.named()) {
    // Has to come before both queries below, since namedRows reads the temporary table.
    fillNamed(session, selection);
    // what was named and is no issued invoice or credit note at all
    std::set<std::string> numbers;
    std::set<std::int64_t> keys;
    for (const auto& row : query(session, std::string("SELECT dz.ID, dz.ParovaciZnak FROM TabDokladyZbozi dz WHERE "
                                                      "dz.DruhPohybuZbo IN (13,14) AND ") + namedRows).rows) {
      keys.insert(row.at(0).asInt());
      numbers.insert(row.at(1).asText());
    }
    // Reports in the order given, keys before numbers; a value given twice is reported twice.
    for (const auto key : selection.keys)
      if (!keys.count(key)) result.notFound.push_back(std::to_string(key));
    for (const auto& number : selection.numbers)
      if (!numbers.count(number)) result.notFound.push_back(number);
  }
  // The outer joins keep documents that have no extension row or no matching organisation. Their
  // _DatumExpEDI reads as NULL, so they count as pending, and their format becomes 0.
  std::string sql =
      "SELECT dz.ID, dz.ParovaciZnak, dz.DruhPohybuZbo, dz.CisloOrg, dze._DatumExpEDI,\n"
      " Format=ISNULL(coe._formatExportInvoice,0)\n"
      "FROM TabDokladyZbozi dz LEFT OUTER JOIN TabDokladyZbozi_EXT dze ON dze.ID = dz.ID\n"
      " LEFT OUTER JOIN TabCisOrg co ON co.CisloOrg = dz.CisloOrg LEFT OUTER JOIN TabCisOrg_EXT coe ON coe.ID = co.ID\n"
      "WHERE dz.DruhPohybuZbo IN (13,14)";
  if (selection.pending) sql += " AND dze._DatumExpEDI IS NULL";
  if (selection.named()) sql += std::string(" AND ") + namedRows;
  if (selection.buyer) sql += " AND dz.CisloOrg = " + std::to_string(*selection.buyer);
  // With since and until on the same day, the two literals span it from 00:00:00 to 23:59:59.997.
  if (selection.since) sql += " AND dz.DatPorizeni >= " + dateLiteral(*selection.since, false);
  if (selection.until) sql += " AND dz.DatPorizeni <= " + dateLiteral(*selection.until, true);
  sql += "\nORDER BY dz.ID";
  for (const auto& row : query(session, sql).rows) {
    SelectedDocument d;
    d.id = row.at(0).asInt();
    d.number = row.at(1).isNullOrEmpty() ? std::string() : row.at(1).asText();
    d.kind = static_cast<int>(row.at(2).asInt());
    d.buyer = static_cast<std::int32_t>(row.at(3).asInt());
    d.stamp = row.at(4);
    d.format = static_cast<int>(row.at(5).isNullOrEmpty() ? 0 : row.at(5).asInt());
    result.documents.push_back(d);
  }
  return result;
}

// Appends to what the selection already holds. When a line is refused, the entries of the lines
// before it have already been added.
void AddSelectionLines(const std::string& text, DocumentSelection& selection) {
  size_t lineNumber = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Steps over the newline. A last line without one has end at text.size(), so this goes past
    // the end and stops the loop.
    at = end + 1;
    ++lineNumber;
    // Trimming \r as well lets lists with Windows line ends through. Blank lines are skipped but
    // still counted, so messages give the line's true place in the file.
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    bool digits = true;
    for (unsigned char c : line) {
      if (c < 0x20 || c == 0x7F)
        throw std::runtime_error(Fmt(Tr("Line {} of the list holds a control character."), {std::to_string(lineNumber)}));
      digits = digits && c >= '0' && c <= '9';
    }
    if (line.size() > 100)
      throw std::runtime_error(Fmt(Tr("Line {} of the list is longer than a document number can be."),
                                   {std::to_string(lineNumber)}));
    if (!digits) {
      selection.numbers.push_back(line);
      continue;
    }
    // Leading zeros don't count: "0007" has one significant digit. For "000" the search finds
    // nothing, min() limits it to the length, and the result is 0 digits and key 0.
    const size_t significant = line.size() - std::min(line.find_first_not_of('0'), line.size());
    // More than ten significant digits can't fit the range, and std::stoll would throw its own
    // exception on very long ones, so they become -1 and meet the range error below. Ten digits
    // such as 9999999999 still convert and fail the upper limit.
    const long long key = significant > 10 ? -1 : std::stoll(line);
    if (key < 0 || key > std::numeric_limits<std::int32_t>::max())
      throw std::runtime_error(Fmt(Tr("Line {} of the list: the key {} is out of range."), {std::to_string(lineNumber), line}));
    selection.keys.push_back(key);
  }
}

}  // namespace simhost
