// ANALYZE with the NULLs of an index's first column left out of its rating.
#include "simhost/bridge/Statistics.h"

#include <sqlite3.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tsql {

namespace {

// Runs SQL that gives no rows of interest and turns a failure into an exception. The message is
// copied into a string before sqlite3_free releases SQLite's buffer.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw std::runtime_error(std::string("ANALYZE: ") + message);
  }
}

// Owns one prepared statement and finalizes it at the end of its scope. Copying is deleted because
// two owners would finalize the same handle twice.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("ANALYZE: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return st_; }
  // True while a row is ready, false once the statement is done; any other result throws, so
  // callers need not check codes.
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
      throw std::runtime_error(std::string("ANALYZE: ") + sqlite3_errmsg(sqlite3_db_handle(st_)));
    return rc == SQLITE_ROW;
  }
  std::string Text(int column) const {
    const unsigned char* t = sqlite3_column_text(st_, column);
    return t ? reinterpret_cast<const char*>(t) : "";
  }

 private:
  sqlite3_stmt* st_ = nullptr;
};

// Makes a name usable as an SQL identifier by doubling inner quotes: a"b becomes "a""b".
std::string Quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

struct IndexStat {
  std::string table, index, stat;
};

// The stat with the first column's rows per value lowered to `perValue`; the
// longer prefixes of the index select no more rows than the first column.
std::string Lowered(const std::string& stat, long long perValue) {
  std::istringstream in(stat);
  std::vector<std::string> parts;
  for (std::string p; in >> p;) parts.push_back(p);
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string p = parts[i];
    const bool number = !p.empty() && p.find_first_not_of("0123456789") == std::string::npos;
    // Part 0 is the row count and stays, as do words that are not plain numbers. With perValue 2,
    // "1000 20 5" becomes "1000 2 2"; figures already at or below the limit are kept.
    if (i >= 1 && number && std::stoll(p) > perValue) p = std::to_string(perValue);
    out += (i ? " " : "") + p;
  }
  return out;
}

}  // namespace

// Runs a plain ANALYZE, then recounts each index's first column without NULLs and rewrites the
// stat rows that come out too high.
void GatherStatistics(sqlite3* db) {
  Exec(db, "ANALYZE");
  std::vector<IndexStat> stats;
  {
    // The rows are copied out first, so this read of sqlite_stat1 is finalized before the loop
    // updates the same table.
    Statement list(db, "SELECT tbl, idx, stat FROM main.sqlite_stat1 WHERE idx IS NOT NULL");
    while (list.Step()) stats.push_back({list.Text(0), list.Text(1), list.Text(2)});
  }
  bool changed = false;
  for (const IndexStat& s : stats) {
    std::string column;
    {
      Statement info(db, "SELECT name FROM pragma_index_info(?1) WHERE seqno = 0");
      sqlite3_bind_text(info.get(), 1, s.index.c_str(), -1, SQLITE_TRANSIENT);
      if (!info.Step() || sqlite3_column_type(info.get(), 0) == SQLITE_NULL) continue;  // an expression
      column = info.Text(0);
    }
    // Identifiers cannot be bound as parameters, hence the quoting. count(column) and
    // count(DISTINCT column) both skip NULLs, count(*) does not.
    Statement count(db, "SELECT count(*), count(" + Quoted(column) + "), count(DISTINCT " + Quoted(column) +
                            ") FROM " + Quoted(s.table));
    count.Step();
    const long long rows = sqlite3_column_int64(count.get(), 0);
    const long long nonNull = sqlite3_column_int64(count.get(), 1);
    const long long values = sqlite3_column_int64(count.get(), 2);
    if (nonNull == rows) continue;  // ANALYZE's own figure is right
    // Rounded up: 100 non-NULL rows over 50 values give 149 / 50 = 2. A column of NULLs alone has
    // no values, and the 1 avoids dividing by zero.
    const long long perValue = values == 0 ? 1 : (nonNull + values - 1) / values;
    const std::string stat = Lowered(s.stat, perValue);
    if (stat == s.stat) continue;
    Statement update(db, "UPDATE main.sqlite_stat1 SET stat = ?1 WHERE tbl = ?2 AND idx = ?3");
    sqlite3_bind_text(update.get(), 1, stat.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(update.get(), 2, s.table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(update.get(), 3, s.index.c_str(), -1, SQLITE_TRANSIENT);
    update.Step();
    changed = true;
  }
  // Makes the connection reload the edited sqlite_stat1 for its planner; a full ANALYZE here would
  // overwrite the edits.
  if (changed) Exec(db, "ANALYZE sqlite_schema");
}

}  // namespace tsql
