// Trace of the SQLite work of a process's bridge sessions: every prepared translation
// as it ran (its SQLite text, the values bound, the rows it gave as a count and a digest)
// and the transaction boundaries. The export benchmark's floor replays it natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace tsql {

struct TraceValue {
  enum class Kind : unsigned char { Null, Int, Real, Text, Blob } kind = Kind::Null;
  long long i = 0;
  double r = 0;
  std::string s;  // Text, Blob
};

struct TraceEvent {
  // Exec: a text run as it is (the DDL of temporary tables), without values or rows.
  enum class Kind : unsigned char { Statement, Exec, Begin, Commit, Rollback } kind = Kind::Statement;
  int statement = -1;  // Statement, Exec: index into StatementTrace::statements
  std::vector<TraceValue> values;  // bound to parameters 1..n
  long long rows = 0;  // -1: the statement failed
  uint64_t digest = 0; // RowDigest over every row
};

struct StatementTrace {
  std::vector<std::string> statements;  // distinct SQLite texts, in order of first use
  std::vector<TraceEvent> events;
};

// Digest of result rows: FNV-1a over each column's storage class and value, rows ended by 0xff.
constexpr uint64_t kRowDigestSeed = 14695981039346656037ull;
inline void RowDigestAdd(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t k = 0; k < n; ++k) h = (h ^ p[k]) * 1099511628211ull;
}
// One row of a stepped statement, each column read once by its storage class.
void RowDigestAddRow(uint64_t& h, sqlite3_stmt* st);
// Binds recorded values to parameters 1..n; the values must outlive the statement's step.
void BindTraceValues(sqlite3_stmt* st, const std::vector<TraceValue>& values);

// Starts recording to `file` (truncated); the environment variable VODOVI_SQL_TRACE does the same.
void EnableStatementTrace(const std::string& file);
// Ends the recording and closes its file.
void StopStatementTrace();
// Reads a recorded trace; throws std::runtime_error on a damaged file.
StatementTrace ReadStatementTrace(const std::string& file);

namespace detail {

bool StatementTraceOn();
void TraceStatement(sqlite3_stmt* st, const std::vector<TraceValue>& values, long long rows, uint64_t digest);
void TraceExec(const std::string& sql);
void TraceTransaction(TraceEvent::Kind kind);

}  // namespace detail
}  // namespace tsql
