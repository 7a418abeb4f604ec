// Binary statement trace: a header line, then records of one tag byte each
// ('Q' a new SQLite text, 'S' one run of a statement, 'E' a text run as it is,
// 'B'/'C'/'R' BEGIN/COMMIT/ROLLBACK).
#include "simhost/bridge/StatementTrace.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace tsql {
namespace {

// Records the SQLite work of a whole process in one binary file, reads such a file back, and binds
// the recorded values to a statement again. Recording goes through a single shared writer whose
// mutex every entry point takes, so records from several threads do not interleave. It starts with
// EnableStatementTrace and ends with StopStatementTrace; with no file open the trace calls write
// nothing. Each distinct text is written once and later named by its number, which the reader
// rebuilds by counting texts in file order, so both sides must agree on record order and field
// widths.
const char kHeader[] = "vodovi statement trace 1\n";

struct TraceWriter {
  std::mutex mutex;
  std::FILE* out = nullptr;
  std::unordered_map<std::string, uint32_t> ids;
  // The id of a text, defining it at its first use.
  uint32_t Id(const std::string& text) {
    // The size is taken before the insertion, so ids run 0, 1, 2 in order of first use, which is
    // the index each text gets in StatementTrace::statements on reading.
    auto [it, added] = ids.emplace(text, static_cast<uint32_t>(ids.size()));
    if (added) {
      Put('Q');
      PutBytes(text);
    }
    return it->second;
  }
  ~TraceWriter() {
    if (out) std::fclose(out);
  }
  template <typename T>
  void Put(const T& v) {
    // Raw bytes in the machine's own layout: the type passed here must have the size of the one
    // the reader's Get names for that field.
    std::fwrite(&v, sizeof v, 1, out);
  }
  void PutBytes(const std::string& s) {
    Put(static_cast<uint32_t>(s.size()));
    std::fwrite(s.data(), 1, s.size(), out);
  }
};

TraceWriter& Writer() {
  static TraceWriter writer;
  return writer;
}

bool traceOn = false;

struct Reader {
  std::string data;
  size_t at = 0;
  template <typename T>
  T Get() {
    // at never passes the end of data, so the subtraction cannot wrap; testing at + sizeof(T)
    // instead could overflow.
    if (data.size() - at < sizeof(T)) throw std::runtime_error("statement trace: truncated record");
    T v;
    // Fields follow each other without padding, so the place may be unaligned for T and is copied
    // rather than cast.
    std::memcpy(&v, data.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
  std::string GetBytes() {
    auto n = Get<uint32_t>();
    if (data.size() - at < n) throw std::runtime_error("statement trace: truncated record");
    std::string s = data.substr(at, n);
    at += n;
    return s;
  }
};

}  // namespace

void BindTraceValues(sqlite3_stmt* st, const std::vector<TraceValue>& values) {
  int i = 0;
  for (const auto& v : values) {
    ++i;
    switch (v.kind) {
      case TraceValue::Kind::Null: sqlite3_bind_null(st, i); break;
      case TraceValue::Kind::Int: sqlite3_bind_int64(st, i, v.i); break;
      case TraceValue::Kind::Real: sqlite3_bind_double(st, i, v.r); break;
      // SQLITE_STATIC makes SQLite keep the pointer into v.s instead of copying. An empty string
      // still has a non-null data(), so it binds as empty text and not as NULL.
      case TraceValue::Kind::Text: sqlite3_bind_text(st, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
      case TraceValue::Kind::Blob: sqlite3_bind_blob(st, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
    }
  }
}

void EnableStatementTrace(const std::string& file) {
  auto& w = Writer();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (w.out) std::fclose(w.out);
  // The new file holds no texts yet; an id kept from an earlier recording would refer to a text
  // never defined in it.
  w.ids.clear();
  w.out = std::fopen(file.c_str(), "wb");
  if (!w.out) throw std::runtime_error("cannot write the statement trace " + file);
  std::fputs(kHeader, w.out);
  traceOn = true;
}

void StopStatementTrace() {
  auto& w = Writer();
  std::lock_guard<std::mutex> lock(w.mutex);
  traceOn = false;
  if (w.out) std::fclose(w.out);
  // Null tells the trace calls to do nothing and keeps the destructor from closing the file twice.
  w.out = nullptr;
  w.ids.clear();
}

StatementTrace ReadStatementTrace(const std::string& file) {
  Reader r;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the statement trace " + file);
    r.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The final NUL of kHeader is left out because fputs does not write it. A file shorter than the
  // header compares unequal and is rejected here too.
  if (r.data.compare(0, sizeof kHeader - 1, kHeader) != 0) throw std::runtime_error(file + " is not a statement trace");
  r.at = sizeof kHeader - 1;
  StatementTrace trace;
  while (r.at < r.data.size()) {
    char tag = r.Get<char>();
    switch (tag) {
      case 'Q': trace.statements.push_back(r.GetBytes()); break;
      case 'S': {
        TraceEvent e;
        auto id = r.Get<uint32_t>();
        // A text must be defined before its first use: after two 'Q' records ids 0 and 1 pass and
        // 2 throws.
        if (id >= trace.statements.size()) throw std::runtime_error("statement trace: unknown statement");
        e.statement = static_cast<int>(id);
        auto n = r.Get<uint32_t>();
        e.values.resize(n);
        for (auto& v : e.values) {
          // Any byte can land in the enum, so the default case below is what rejects kinds that do
          // not exist.
          v.kind = static_cast<TraceValue::Kind>(r.Get<unsigned char>());
          switch (v.kind) {
            case TraceValue::Kind::Null: break;
            case TraceValue::Kind::Int: v.i = r.Get<long long>(); break;
            case TraceValue::Kind::Real: v.r = r.Get<double>(); break;
            case TraceValue::Kind::Text:
            case TraceValue::Kind::Blob: v.s = r.GetBytes(); break;
            default: throw std::runtime_error("statement trace: bad value");
          }
        }
        e.rows = r.Get<long long>();
        e.digest = r.Get<uint64_t>();
        trace.events.push_back(std::move(e));
        break;
      }
      case 'E': {
        TraceEvent e;
        e.kind = TraceEvent::Kind::Exec;
        auto id = r.Get<uint32_t>();
        if (id >= trace.statements.size()) throw std::runtime_error("statement trace: unknown statement");
        e.statement = static_cast<int>(id);
        trace.events.push_back(std::move(e));
        break;
      }
      case 'B':
      case 'C':
      case 'R': {
        TraceEvent e;
        e.kind = tag == 'B' ? TraceEvent::Kind::Begin : tag == 'C' ? TraceEvent::Kind::Commit : TraceEvent::Kind::Rollback;
        trace.events.push_back(std::move(e));
        break;
      }
      default: throw std::runtime_error("statement trace: bad record");
    }
  }
  return trace;
}

namespace detail {

bool StatementTraceOn() { return traceOn; }

void TraceStatement(sqlite3_stmt* st, const std::vector<TraceValue>& values, long long rows, uint64_t digest) {
  auto& w = Writer();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (!w.out) return;
  const char* sql = sqlite3_sql(st);
  // Must come before the 'S' tag: a new text writes its own 'Q' record, which would otherwise land
  // inside this one. sqlite3_sql gives the text with its parameters unexpanded, so runs that
  // differ only in values share an id.
  uint32_t id = w.Id(sql ? sql : "");
  w.Put('S');
  w.Put(id);
  // The count lets the reader size its list first. With one Int value and an 8-byte long long, the
  // record takes 1 + 4 + 4 + (1 + 8) + 8 + 8 = 34 bytes.
  w.Put(static_cast<uint32_t>(values.size()));
  for (const auto& v : values) {
    w.Put(static_cast<unsigned char>(v.kind));
    switch (v.kind) {
      case TraceValue::Kind::Null: break;
      case TraceValue::Kind::Int: w.Put(v.i); break;
      case TraceValue::Kind::Real: w.Put(v.r); break;
      case TraceValue::Kind::Text:
      case TraceValue::Kind::Blob: w.PutBytes(v.s); break;
    }
  }
  w.Put(rows);
  w.Put(digest);
}

void TraceExec(const std::string& sql) {
  auto& w = Writer();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (!w.out) return;
  // As in TraceStatement, a possible 'Q' record has to be complete before the 'E' tag is written.
  uint32_t id = w.Id(sql);
  w.Put('E');
  w.Put(id);
}

void TraceTransaction(TraceEvent::Kind kind) {
  auto& w = Writer();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (!w.out) return;
  // All three choices are char, so Put writes a one-byte tag; any kind other than Begin and Commit
  // is recorded as 'R'.
  w.Put(kind == TraceEvent::Kind::Begin ? 'B' : kind == TraceEvent::Kind::Commit ? 'C' : 'R');
  // A run that ends without returning from main still leaves every finished transaction on disk.
  if (kind != TraceEvent::Kind::Begin) std::fflush(w.out);
}

}  // namespace detail
}  // namespace tsql
