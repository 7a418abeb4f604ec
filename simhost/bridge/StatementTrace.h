// Trace of the SQLite work of a process's bridge sessions: every prepared translation
// as it ran (its SQLite text, the values bound, the rows it gave as a count and a digest)
// and the transaction boundaries. The export benchmark's floor replays it natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sqlite3.h>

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
// One row of a stepped statement, each column read once by its storage class and handed
// to onValue(type, data, n) as it is digested: the int64 or double itself, or the bytes
// of a text or blob (data null for NULL), so that a reader of the row never reads it twice.
template <class OnValue>
void RowDigestAddRow(uint64_t& h, sqlite3_stmt* st, OnValue&& onValue) {
  for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
    unsigned char type = static_cast<unsigned char>(sqlite3_column_type(st, i));
    RowDigestAdd(h, &type, 1);
    switch (type) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(st, i);
        RowDigestAdd(h, &v, sizeof v);
        onValue(type, &v, sizeof v);
        break;
      }
      case SQLITE_FLOAT: {
        double v = sqlite3_column_double(st, i);
        RowDigestAdd(h, &v, sizeof v);
        onValue(type, &v, sizeof v);
        break;
      }
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, i)) : sqlite3_column_blob(st, i);
        auto len = static_cast<uint32_t>(sqlite3_column_bytes(st, i));
        RowDigestAdd(h, &len, sizeof len);
        RowDigestAdd(h, p, len);
        onValue(type, p, static_cast<size_t>(len));
        break;
      }
      default: onValue(type, nullptr, 0); break;
    }
  }
  const unsigned char end = 0xff;
  RowDigestAdd(h, &end, 1);
}
inline void RowDigestAddRow(uint64_t& h, sqlite3_stmt* st) {
  RowDigestAddRow(h, st, [](unsigned char, const void*, size_t) {});
}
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
