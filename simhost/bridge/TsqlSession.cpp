// The T-SQL session: owns the SQLite connection, runs batches instruction by
// instruction with SQL Server's batch rules (@@ERROR, @@ROWCOUNT, nested
// transaction count, RAISERROR continuing, GOTO), binds variables with their
// declared types and caches parsed batches and translations.
#include "simhost/bridge/TsqlSession.h"

#include <unistd.h>

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "simhost/bridge/BatchProgram.h"
#include "simhost/bridge/BusyWait.h"
#include "simhost/bridge/Catalog.h"
#include "simhost/bridge/Generator.h"
#include "simhost/bridge/Literals.h"
#include "simhost/bridge/Parser.h"
#include "simhost/bridge/ShapeIndex.h"
#include "simhost/bridge/SqliteFunctions.h"
#include "simhost/bridge/StatementLog.h"
#include "simhost/bridge/StatementTrace.h"
#include "simhost/bridge/Statistics.h"
#include "simhost/bridge/SyntaxError.h"
#include "simhost/bridge/Tokenizer.h"
#include "simhost/bridge/Values.h"

namespace tsql {

using namespace detail;

namespace {

// A failure of one statement; `abortsBatch` as SQL Server's compile and conversion errors.
struct StatementFailure {
  int number;
  std::string message;
  int line, column;
  bool abortsBatch;
  bool innerBatch = false;  // the place is in a nested batch's text, not in this one
  int severity = 16;
  int state = 1;
};

bool AbortsBatch(int number) {
  switch (number) {
    case 245: case 241: case 8114: case 8169: case 207: case 208: case 209: case 137: case 4104: case 102:
    case 40000: case 2812: case 155: case 174: case 116: case 4121: case 529: case 168: case 1007: case 248:
      return true;
    default: return false;
  }
}

StatementFailure FromSqlite(sqlite3* db, const Pos& pos) {
  std::string msg = sqlite3_errmsg(db);
  int number = 50000;
  if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY)
    // another connection held the database past the busy timeout: SQL Server's lock timeout
    return {1222, "Lock request time out period exceeded.", pos.line, pos.column, false};
  std::string prefix = kErrorPrefix;
  if (msg.rfind(prefix, 0) == 0) {
    size_t colon = msg.find(':', prefix.size());
    number = std::atoi(msg.substr(prefix.size(), colon - prefix.size()).c_str());
    msg = msg.substr(colon + 1);
  } else if (msg.rfind("UNIQUE constraint failed", 0) == 0) {
    number = 2627;
    msg = "Violation of PRIMARY KEY or UNIQUE KEY constraint. Cannot insert duplicate key (" + msg.substr(26) + ").";
  } else if (msg == "integer overflow") {
    // SQLite's sum() of 64-bit integers
    number = 8115;
    msg = "Arithmetic overflow error converting expression to data type bigint.";
  } else if (msg.rfind("NOT NULL constraint failed: ", 0) == 0) {
    // "NOT NULL constraint failed: Table.Column"; UPDATE statements change the last word.
    number = 515;
    std::string qualified = msg.substr(28);
    size_t dot = qualified.rfind('.');
    std::string table = dot == std::string::npos ? qualified : qualified.substr(0, dot);
    std::string column = dot == std::string::npos ? qualified : qualified.substr(dot + 1);
    std::string where = (!table.empty() && table[0] == '#' ? "tempdb" : "{database}") + std::string(".dbo.") + table;
    msg = "Cannot insert the value NULL into column '" + column + "', table '" + where +
          "'; column does not allow nulls. INSERT fails.";
  }
  return {number, msg, pos.line, pos.column, AbortsBatch(number)};
}

Value ColumnValue(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value::OfInt(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return Value::OfReal(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
      return Value::OfText(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                       static_cast<size_t>(sqlite3_column_bytes(st, i))));
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(st, i);
      return Value::OfBlob(std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, i))));
    }
    default: return Value::Null();
  }
}

void BindValue(sqlite3_stmt* st, int i, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: sqlite3_bind_null(st, i); break;
    case Value::Kind::Int: sqlite3_bind_int64(st, i, v.i); break;
    case Value::Kind::Real: sqlite3_bind_double(st, i, v.r); break;
    case Value::Kind::Text: sqlite3_bind_text(st, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
    case Value::Kind::Blob: sqlite3_bind_blob(st, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
  }
}

std::string StripName(const std::string& raw) {
  // "[dbo].[X]", "tempdb..#X", "dbo.X" -> last part without brackets.
  std::string last;
  std::string cur;
  bool inBracket = false;
  for (char c : raw) {
    if (c == '[') inBracket = true;
    else if (c == ']') inBracket = false;
    else if (c == '.' && !inBracket) {
      last = cur;
      cur.clear();
    } else cur += c;
  }
  (void)last;
  while (!cur.empty() && cur.back() == ' ') cur.pop_back();
  return cur;
}

// What one parameter of a prepared statement is bound to.
struct BindSlot {
  enum class Kind { RowCount, Error, TranCount, Identity, ScopeIdentity, Variable, Literal } kind = Kind::Variable;
  std::string variable;  // Variable: ":v_x"
  LiteralParameter literal{-1, ExprKind::Null, false, false, Pos{}};
};

// A statement that reads nothing, whose one row comes from the values it binds: every column a
// parameter, NULL or the first of them that is not NULL (SELECT @a = 1, @b = @c; SET @x =
// COALESCE(@y, 'n')), or the test of two of them for equality (IF @@ROWCOUNT = 0). A bare
// parameter in a result column comes back from SQLite exactly as it was bound, so the row is
// known without stepping a statement: the work a native program does in its own code.
struct ValueRow {
  std::vector<std::vector<int>> columns;  // per column: parameter indexes (0: NULL) tried in order
  bool equalityTest = false;  // CASE WHEN (a = b) THEN 1 ELSE 0 END over columns[0] and [1]
};

// The value row of a translated text, or nullopt when it is anything else.
std::optional<ValueRow> ParseValueRow(std::string_view sql, sqlite3_stmt* st) {
  auto eat = [&sql](std::string_view word) {
    if (sql.substr(0, word.size()) != word) return false;
    sql.remove_prefix(word.size());
    return true;
  };
  // One operand: a named parameter or NULL; its parameter index, 0 for NULL, -1 when neither.
  auto operand = [&]() -> int {
    if (eat("NULL")) return 0;
    if (sql.empty() || sql[0] != ':') return -1;
    size_t n = 1;
    while (n < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[n])) || sql[n] == '_')) ++n;
    std::string name(sql.substr(0, n));
    sql.remove_prefix(n);
    int index = sqlite3_bind_parameter_index(st, name.c_str());
    return index > 0 ? index : -1;
  };
  if (!eat("SELECT ")) return std::nullopt;
  ValueRow row;
  if (eat("CASE WHEN (")) {
    int a = operand();
    if (a < 0 || !eat(" = ")) return std::nullopt;
    int b = operand();
    if (b < 0 || !eat(") THEN 1 ELSE 0 END") || !sql.empty()) return std::nullopt;
    row.columns = {{a}, {b}};
    row.equalityTest = true;
    return row;
  }
  for (;;) {
    std::vector<int> tried;
    if (eat("COALESCE(")) {
      do {
        int k = operand();
        if (k < 0) return std::nullopt;
        tried.push_back(k);
      } while (eat(", "));
      if (!eat(")")) return std::nullopt;
    } else {
      int k = operand();
      if (k < 0) return std::nullopt;
      tried.push_back(k);
    }
    row.columns.push_back(std::move(tried));
    if (sql.empty()) return row;
    if (!eat(", ")) return std::nullopt;
  }
}

// One translated statement with its prepared SQLite statement.
struct Translation {
  long long schemaVersion = -1;
  std::string sql;
  std::vector<std::string> names;
  std::vector<SqlType> types;
  std::vector<std::string> typeNames;  // types as text, made at the first result
  std::vector<LiteralPin> pins;  // what of the batch's literals it depends on
  std::vector<BindSlot> binds;   // by parameter index - 1
  sqlite3_stmt* stmt = nullptr;
  int plainRead = -1;  // a query that only reads (not BEGIN, ATTACH and kin); -1 until asked
  std::optional<ValueRow> valueRow;  // a statement of bound values alone, worked out without SQLite
  ~Translation() {
    if (stmt) sqlite3_finalize(stmt);
  }
};

// Translations of one tree node: one per combination of literal types and read values seen.
constexpr size_t kVariantsPerNode = 8;

struct CachedBatch {
  std::shared_ptr<BatchProgram> program;
  std::unordered_map<const void*, std::vector<std::shared_ptr<Translation>>> translations;
  std::string key;   // its key in the session's cache
  std::string text;  // the text the tree was parsed from; places in errors are of its tokens
  std::vector<std::pair<int, int>> tokenPlaces;  // line and column of each of its tokens
  bool literalsInText = false;  // translated with its literals written out, not as parameters
};

// A batch with more literals than this (a browse's marked keys in an IN list) keeps them in its
// translation's text: SQLite looks a parameter's name up among those before it, so preparing
// thousands of them takes quadratic time, and such a text is seldom run twice.
constexpr size_t kMostLiteralParameters = 256;

// What the first parse of a statement shape found: which literals are values.
struct ShapeInfo {
  std::vector<int> structuralLiterals;  // literal ordinals that shape the batch (their texts are in the key)
  bool wholeText = false;               // the batch keeps source text or too many literals: it serves only its own text
  bool literalsInText = false;          // more literals than kMostLiteralParameters
};

// Cache keys are whole batch shapes, often kilobytes long: hashing their length, both ends and
// samples between costs a fraction of hashing every byte, and keys that collide are still told
// apart by comparing them.
struct CacheKeyHash {
  size_t operator()(const std::string& key) const {
    constexpr size_t kWhole = 512, kEnd = 128, kSamples = 8, kSample = 16;
    const std::string_view k(key);
    const std::hash<std::string_view> hash;
    if (k.size() <= kWhole) return hash(k);
    size_t h = hash(k.substr(0, kEnd)) ^ (hash(k.substr(k.size() - kEnd)) * 0x9E3779B97F4A7C15ull) ^ k.size();
    const size_t step = (k.size() - 2 * kEnd - kSample) / kSamples;
    for (size_t i = 1; i <= kSamples; ++i) h = h * 31 + hash(k.substr(kEnd + (i - 1) * step, kSample));
    return h;
  }
};

// A cache bounded by bytes, least recently used entries evicted first.
template <class Entry>
class LruCache {
 public:
  explicit LruCache(size_t budget) : budget_(budget) {}
  std::shared_ptr<Entry> Find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.place);
    return it->second.entry;
  }
  void Put(const std::string& key, std::shared_ptr<Entry> entry, size_t bytes) {
    Erase(key);
    order_.push_front(key);
    map_[key] = Slot{std::move(entry), order_.begin(), bytes + key.size()};
    total_ += bytes + key.size();
    Trim();
  }
  // An entry grew (a translation added to a cached batch); no-op when it was evicted meanwhile.
  void Grow(const std::string& key, size_t bytes) {
    auto it = map_.find(key);
    if (it == map_.end()) return;
    it->second.bytes += bytes;
    total_ += bytes;
    Trim();
  }
  void Clear() {
    map_.clear();
    order_.clear();
    total_ = 0;
  }
  size_t bytes() const { return total_; }

 private:
  struct Slot {
    std::shared_ptr<Entry> entry;
    std::list<std::string>::iterator place;
    size_t bytes = 0;
  };
  void Erase(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return;
    total_ -= it->second.bytes;
    order_.erase(it->second.place);
    map_.erase(it);
  }
  void Trim() {
    while (total_ > budget_ && order_.size() > 1) {
      std::string victim = order_.back();
      Erase(victim);
    }
  }
  size_t budget_;
  size_t total_ = 0;
  std::list<std::string> order_;
  std::unordered_map<std::string, Slot, CacheKeyHash> map_;
};

// A batch's cache key: its shape and the texts of the literals that shape its tree.
std::string BatchKey(std::string shape, const ShapeInfo& info, const std::vector<std::string_view>& literals) {
  for (int slot : info.structuralLiterals) {
    std::string_view v = literals[static_cast<size_t>(slot)];
    shape += '\x1e';
    shape += std::to_string(v.size());
    shape += ':';
    shape += v;
  }
  return shape;
}

// Memory a prepared translation holds, for the cache's budget.
size_t BytesOf(const Translation& t) {
  size_t n = sizeof(Translation) + t.sql.size() + t.pins.size() * sizeof(LiteralPin) + t.binds.size() * sizeof(BindSlot);
  for (const auto& name : t.names) n += name.size() + 32;
  n += t.types.size() * sizeof(SqlType);
  if (t.stmt) n += static_cast<size_t>(sqlite3_stmt_status(t.stmt, SQLITE_STMTSTATUS_MEMUSED, 0));
  return n;
}

struct Variable {
  SqlType type;
  Value value;
};

// State of one running batch.
struct Run {
  RunLiterals* literals = nullptr;  // the literals of the text being run
  std::map<std::string, Variable> vars;  // by parameter name ":v_x"
  const std::map<std::string, SqlType>* types = nullptr;  // declared types by lower-case "@x"
  long long rowcount = 0;
  long long error = 0;
  std::optional<ResultSet> last;
  std::vector<ResultSet> all;  // every result set, when the session keeps them
  std::optional<long long> scopeIdentity;  // SCOPE_IDENTITY(): identities inserted by this batch
  std::vector<SqlError> errors;
  std::vector<SqlError> messages;  // PRINT, RAISERROR of severity 10 or less
  std::vector<size_t> innerErrors;  // indexes of errors placed in a nested batch's text
  bool schemaChecked = false;  // another connection's schema changes looked for (once a batch)
};

// Write-ahead log with synchronous=NORMAL: a commit appends to the log without
// syncing it (the log is synced at checkpoints), so a commit survives a crash of
// the process but the last commits before a power loss can be lost. The page
// cache holds the whole database up to a bound, so that a long export reads
// each page from the file once.
void ConfigureJournal(sqlite3* db, const std::string& path) {
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  constexpr long long kMinKiB = 2048, kMaxKiB = 48 * 1024;
  long long kib = kMinKiB;
  std::error_code ec;
  if (path != ":memory:" && !path.empty()) {
    auto size = std::filesystem::file_size(path, ec);
    if (!ec) kib = std::clamp(static_cast<long long>(size / 1024) + 1024, kMinKiB, kMaxKiB);
  }
  std::string pragma = "PRAGMA cache_size=-" + std::to_string(kib);
  sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

struct Session::Impl : FunctionHost {
  Session* self = nullptr;
  sqlite3* db = nullptr;
  HostContext ctx;
  std::unique_ptr<BusyWait> busy;
  std::unique_ptr<Catalog> catalog;
  std::map<std::string, std::pair<std::string, NativeProcedure>> procedures;  // lower name -> (name, body)
  // Parsed batches by statement shape and translations per tree node, bounded by bytes.
  LruCache<CachedBatch> batches{16u << 20};
  LruCache<ShapeInfo> shapes{2u << 20};
  ShapeIndex<ShapeInfo> shapeIndex{2u << 20};
  bool parameterize = true;  // literals as parameters (off: one translation per distinct text)
  bool valueRows = true;     // value-row statements answered without SQLite (off: every one stepped)
  bool keepEveryResult = false;  // every result set of a batch returned, not only the last
  sqlite3_stmt* schemaProbe[2] = {nullptr, nullptr};  // main and temp schema cookies
  sqlite3_stmt* heldProbe = nullptr;  // the main probe, stepped and not reset: its read transaction stays open
  // BEGIN IMMEDIATE, COMMIT and ROLLBACK, kept prepared: every exported document takes one
  // transaction, and sqlite3_exec would parse and compile each of them again every time.
  enum TxnCommand { kBegin, kCommit, kRollback };
  sqlite3_stmt* txnStatements[3] = {nullptr, nullptr, nullptr};
  long long schemaVersion = 0;
  long long sqliteSchemaSeen = -1;
  int trancount = 0;
  int depth = 0;  // nesting of Execute: dynamic SQL and native procedures run batches inside batches
  bool xactAbort = false;  // SET XACT_ABORT ON: any error ends the batch and rolls the transaction back
  std::optional<long long> lastIdentity;

  // ---- FunctionHost ----
  DateTime Now() override {
    if (ctx.now) return ctx.now();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
  }
  std::string UserName() override { return ctx.userName; }
  std::string DatabaseName() override { return ctx.databaseName; }

  std::optional<long long> ObjectId(const std::string& rawName, const std::string& rawType) override {
    std::string name = StripName(rawName);
    std::string type = LowerName(rawType);
    while (!type.empty() && type.back() == ' ') type.pop_back();
    if (name.empty()) return std::nullopt;
    if (type.empty() || type == "p") {
      if (procedures.count(LowerName(name))) return ObjectIdOf(LowerName(name));
      if (type == "p") return std::nullopt;
    }
    if (type.empty() || type == "u" || type == "v") {
      bool temp = name[0] == '#';
      std::string sql = std::string("SELECT type FROM ") + (temp ? "temp" : "main") +
                        ".sqlite_master WHERE name = ?1 COLLATE NOCASE AND type IN ('table','view')";
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      std::optional<long long> id;
      if (sqlite3_step(st) == SQLITE_ROW) {
        std::string t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (type.empty() || (type == "u" && t == "table") || (type == "v" && t == "view")) id = ObjectIdOf(LowerName(name));
      }
      sqlite3_finalize(st);
      return id;
    }
    return std::nullopt;
  }

  std::optional<long long> ColLength(const std::string& table, const std::string& column) override {
    const TableInfo* t = catalog->Find(StripName(table));
    if (!t) return std::nullopt;
    const ColumnInfo* c = t->Find(column);
    if (!c) return std::nullopt;
    int n = ColumnByteLength(c->type);
    return n == 0 ? std::nullopt : std::optional<long long>(n);
  }

  std::optional<long long> ColumnProperty(long long id, const std::string& column, const std::string& property) override {
    for (bool temp : {false, true})
      for (const auto& name : catalog->TableNames(temp)) {
        if (ObjectIdOf(LowerName(name)) != id) continue;
        const TableInfo* t = catalog->Find(name);
        const ColumnInfo* c = t ? t->Find(column) : nullptr;
        if (!c) return std::nullopt;
        std::string p = LowerName(property);
        if (p == "allowsnull") return c->nullable ? 1 : 0;
        if (p == "isidentity") return c->identity ? 1 : 0;
        if (p == "iscomputed") return c->computed ? 1 : 0;
        if (p == "precision") return c->type.cls == TypeClass::Text ? c->type.length : c->type.precision;
        if (p == "scale") return c->type.scale;
        return std::nullopt;
      }
    return std::nullopt;
  }

  // ---- helpers ----
  void ExecRaw(const std::string& sql, const Pos& pos) {
    ReleaseProbe();
    if (StatementTraceOn()) TraceExec(sql);
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      sqlite3_free(err);
      throw FromSqlite(db, pos);
    }
  }

  // Runs BEGIN IMMEDIATE, COMMIT or ROLLBACK; SQLITE_OK, or the failure with the connection's error set.
  int RunTxn(TxnCommand command) {
    ReleaseProbe();
    static const char* const kText[] = {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK"};
    sqlite3_stmt*& st = txnStatements[command];
    if (!st) {
      int rc = sqlite3_prepare_v3(db, kText[command], -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
      if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        return rc;
      }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);  // leaves a failed step's error on the connection for FromSqlite
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  void NoteSchemaChange() {
    ++schemaVersion;
    catalog->Invalidate();
  }

  // Another connection may have changed the schema since the last batch. Inside an open
  // transaction this connection reads one snapshot, and its own changes are noted as it makes them.
  // The schema cookies are read by plain PRAGMA statements kept prepared: the pragma_schema_version
  // table function would prepare two statements of its own at every batch.
  //
  // With `hold`, the main cookie's read transaction is kept open for the batch's first query, which
  // then reads the snapshot the cookie was read from instead of taking locks of its own again.
  // Anything else first lets it go (ReleaseProbe): a write on a held snapshot could find it stale,
  // and DDL cannot run beside an unfinished statement.
  //
  // With `inNewTransaction`, the cookies are read inside the transaction this batch has just begun,
  // whose snapshot is the newest there is and whose locks are held already.
  void CheckExternalSchemaChange(bool hold = false, bool inNewTransaction = false) {
    if (!inNewTransaction && sqliteSchemaSeen >= 0 && sqlite3_txn_state(db, nullptr) != SQLITE_TXN_NONE) return;
    long long v = 0;
    for (int i = 0; i < 2; ++i) {
      sqlite3_stmt*& probe = schemaProbe[i];
      if (!probe && sqlite3_prepare_v3(db, i == 0 ? "PRAGMA main.schema_version" : "PRAGMA temp.schema_version", -1,
                                       SQLITE_PREPARE_PERSISTENT, &probe, nullptr) != SQLITE_OK) {
        sqlite3_finalize(probe);
        probe = nullptr;
      }
      long long cookie = 0;
      if (probe) {
        const bool row = sqlite3_step(probe) == SQLITE_ROW;
        if (row) cookie = sqlite3_column_int64(probe, 0);
        if (row && hold && i == 0) heldProbe = probe;
        else sqlite3_reset(probe);
      }
      v = v * 1000003 + cookie;
    }
    if (v != sqliteSchemaSeen) {
      sqliteSchemaSeen = v;
      NoteSchemaChange();
    }
  }

  // A batch looks for schema changes when it first needs the schema, not before: a batch that
  // only assigns values and begins a transaction reads the cookies inside that transaction,
  // instead of taking a read transaction of its own just for them.
  void EnsureSchemaChecked(Run& run, bool inNewTransaction = false) {
    if (run.schemaChecked) return;
    run.schemaChecked = true;
    CheckExternalSchemaChange(/*hold=*/!inNewTransaction, inNewTransaction);
  }

  void ReleaseProbe() {
    if (heldProbe) sqlite3_reset(std::exchange(heldProbe, nullptr));
  }

  static bool PlainRead(Translation& t) {
    if (t.plainRead < 0) {
      const char* sql = sqlite3_sql(t.stmt);
      while (sql && (*sql == ' ' || *sql == '\n' || *sql == '\t' || *sql == '(')) ++sql;
      auto starts = [&](const char* word) { return sql && sqlite3_strnicmp(sql, word, static_cast<int>(std::strlen(word))) == 0; };
      t.plainRead = sqlite3_stmt_readonly(t.stmt) && (starts("SELECT") || starts("WITH") || starts("VALUES"));
    }
    return t.plainRead != 0;
  }

  const std::map<std::string, SqlType>& TypesOf(const Run& run) { return *run.types; }

  // What each parameter of a freshly prepared statement is bound to, worked out once.
  static void PlanBinds(Translation& t, const std::vector<LiteralParameter>& literals) {
    int n = sqlite3_bind_parameter_count(t.stmt);
    t.binds.assign(static_cast<size_t>(n), BindSlot{});
    // by name, worked out once: a batch may hold thousands of literals (an IN list of keys)
    std::unordered_map<std::string, const LiteralParameter*> byName;
    byName.reserve(literals.size());
    for (const auto& l : literals) byName[LiteralParameterName(l.slot)] = &l;
    for (int i = 1; i <= n; ++i) {
      const char* name = sqlite3_bind_parameter_name(t.stmt, i);
      std::string p = name ? name : "";
      BindSlot& b = t.binds[static_cast<size_t>(i - 1)];
      if (p == ":sys_rowcount") b.kind = BindSlot::Kind::RowCount;
      else if (p == ":sys_error") b.kind = BindSlot::Kind::Error;
      else if (p == ":sys_trancount") b.kind = BindSlot::Kind::TranCount;
      else if (p == ":sys_identity") b.kind = BindSlot::Kind::Identity;
      else if (p == ":sys_scope_identity") b.kind = BindSlot::Kind::ScopeIdentity;
      else {
        b.variable = p;
        if (auto it = byName.find(p); it != byName.end()) {
          b.kind = BindSlot::Kind::Literal;
          b.literal = *it->second;
        }
      }
    }
  }

  // The value a parameter is bound to: a literal's or a variable's own, or the session's
  // counter written into `scratch`.
  const Value& BoundValue(const BindSlot& b, const Run& run, Value& scratch) {
    switch (b.kind) {
      case BindSlot::Kind::RowCount: return scratch = Value::OfInt(run.rowcount);
      case BindSlot::Kind::Error: return scratch = Value::OfInt(run.error);
      case BindSlot::Kind::TranCount: return scratch = Value::OfInt(trancount);
      case BindSlot::Kind::Identity: return scratch = lastIdentity ? Value::OfInt(*lastIdentity) : Value::Null();
      case BindSlot::Kind::ScopeIdentity:
        return scratch = run.scopeIdentity ? Value::OfInt(*run.scopeIdentity) : Value::Null();
      case BindSlot::Kind::Literal: {
        const LiteralParameter& l = b.literal;
        return *run.literals->Of(l.slot, l.kind, l.negative, l.unicode, l.pos).literalValue;
      }
      case BindSlot::Kind::Variable: {
        auto it = run.vars.find(b.variable);
        return it == run.vars.end() ? scratch = Value::Null() : it->second.value;
      }
    }
    return scratch = Value::Null();
  }

  // The one row of a value-row statement of the kind asked for (an equality test or not), as
  // SQLite would give it. A traced run steps the statement instead, so that the recording holds
  // every statement the export ran.
  std::optional<std::vector<Value>> ValueRowOf(const Translation& t, const Run& run, bool equalityTest) {
    if (!t.valueRow || t.valueRow->equalityTest != equalityTest || !valueRows || StatementTraceOn()) return std::nullopt;
    std::vector<Value> row;
    row.reserve(t.valueRow->columns.size());
    for (const auto& tried : t.valueRow->columns) {
      Value v = Value::Null();
      for (int k : tried) {
        if (k == 0) continue;
        const BindSlot& b = t.binds[static_cast<size_t>(k - 1)];
        const LiteralParameter& l = b.literal;
        auto plain = b.kind == BindSlot::Kind::Literal ? run.literals->PlainValue(l.slot, l.kind, l.negative) : std::nullopt;
        Value scratch;
        if (plain)
          v = plain->isText ? Value::OfText(std::string(plain->text)) : Value::OfInt(plain->i);
        else
          v = BoundValue(b, run, scratch);
        if (v.kind == Value::Kind::Real && std::isnan(v.r)) v = Value::Null();  // SQLite binds NaN as NULL
        if (!v.IsNull()) break;
      }
      row.push_back(std::move(v));
    }
    return row;
  }

  // `traced`, when given, receives the bound values in order.
  void Bind(Translation& t, const Run& run, std::vector<TraceValue>* traced = nullptr) {
    sqlite3_stmt* st = t.stmt;
    auto BindValue = [traced](sqlite3_stmt* s, int i, const Value& v) {
      tsql::BindValue(s, i, v);
      if (traced) {
        TraceValue& tv = traced->emplace_back();
        tv.kind = static_cast<TraceValue::Kind>(v.kind);
        tv.i = v.i;
        tv.r = v.r;
        if (v.kind == Value::Kind::Text || v.kind == Value::Kind::Blob) tv.s = v.s;
      }
    };
    for (size_t k = 0; k < t.binds.size(); ++k) {
      const BindSlot& b = t.binds[k];
      int i = static_cast<int>(k + 1);
      if (b.kind == BindSlot::Kind::Literal && !traced) {
        const LiteralParameter& l = b.literal;
        if (auto plain = run.literals->PlainValue(l.slot, l.kind, l.negative)) {
          // Bound from the batch's text, which outlives every step of this run (each
          // step binds anew): no Value, no SQL text, no copy of it.
          if (plain->isText)
            sqlite3_bind_text(st, i, plain->text.empty() ? "" : plain->text.data(), static_cast<int>(plain->text.size()),
                              SQLITE_STATIC);
          else
            sqlite3_bind_int64(st, i, plain->i);
          continue;
        }
      }
      Value scratch;
      BindValue(st, i, BoundValue(b, run, scratch));
    }
  }

  // Translation of a tree node for the running text's literals, regenerated when the schema changed.
  std::shared_ptr<Translation> Translate(CachedBatch& batch, Run& run, const void* node, const Pos& pos,
                                         const std::function<void(Translation&)>& make) {
    auto& variants = batch.translations[node];
    // A statement of bound values alone reads no table: it needs no look at the schema yet.
    if (!run.schemaChecked && !variants.empty() && variants.front()->valueRow &&
        variants.front()->schemaVersion == schemaVersion && PinsHold(variants.front()->pins, *run.literals))
      return variants.front();
    EnsureSchemaChecked(run);
    for (size_t i = 0; i < variants.size(); ++i) {
      if (variants[i]->schemaVersion != schemaVersion || !PinsHold(variants[i]->pins, *run.literals)) continue;
      if (i > 0) std::rotate(variants.begin(), variants.begin() + static_cast<long>(i), variants.begin() + static_cast<long>(i) + 1);
      return variants.front();
    }
    auto t = std::make_shared<Translation>();
    std::vector<LiteralParameter> parameters;
    {
      LiteralContext literals(run.literals, parameterize && !batch.literalsInText);
      make(*t);
      t->pins = std::move(literals.pins);
      parameters = std::move(literals.parameters);
    }
    t->schemaVersion = schemaVersion;
    if (sqlite3_prepare_v3(db, t->sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &t->stmt, nullptr) != SQLITE_OK) {
      StatementFailure f = FromSqlite(db, pos);
      // SQLite's own parser and expression depth limits are reached before the bridge's by
      // a long chain of operators: that is SQL Server's refusal of a statement nested too deeply.
      const bool tooDeep = f.message.find("parser stack overflow") != std::string::npos ||
                           f.message.find("Expression tree is too large") != std::string::npos;
      f.message = tooDeep ? "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up "
                            "into smaller queries."
                          : "Statement could not be prepared: " + f.message;
      f.number = tooDeep ? 191 : 8180;
      f.abortsBatch = true;
      throw f;
    }
    PlanBinds(*t, parameters);
    t->valueRow = ParseValueRow(t->sql, t->stmt);
    variants.erase(std::remove_if(variants.begin(), variants.end(),
                                  [&](const auto& v) { return v->schemaVersion != schemaVersion; }),
                   variants.end());
    if (variants.size() >= kVariantsPerNode) variants.pop_back();
    variants.insert(variants.begin(), t);
    batches.Grow(batch.key, BytesOf(*t));
    return t;
  }

  // Steps a prepared statement; rows are handed to `onRow`.
  long long Step(Translation& t, const Run& run, const Pos& pos, const std::function<void(sqlite3_stmt*)>& onRow) {
    sqlite3_reset(t.stmt);
    std::vector<TraceValue> tracedValues;
    const bool traced = StatementTraceOn();
    Bind(t, run, traced ? &tracedValues : nullptr);
    if (heldProbe && !PlainRead(t)) ReleaseProbe();
    long long rows = 0;
    uint64_t digest = kRowDigestSeed;
    for (;;) {
      int rc = sqlite3_step(t.stmt);
      // The query holds the snapshot now. On failure the probe waits: resetting it would
      // overwrite the connection's error before it is read.
      if (heldProbe && (rc == SQLITE_ROW || rc == SQLITE_DONE)) ReleaseProbe();
      if (rc == SQLITE_ROW) {
        ++rows;
        if (traced) RowDigestAddRow(digest, t.stmt);
        if (onRow) onRow(t.stmt);
        continue;
      }
      if (rc == SQLITE_DONE) break;
      StatementFailure f = FromSqlite(db, pos);
      if (traced) TraceStatement(t.stmt, tracedValues, -1, 0);
      sqlite3_reset(t.stmt);
      ReleaseProbe();
      throw f;
    }
    if (traced) TraceStatement(t.stmt, tracedValues, rows, digest);
    sqlite3_reset(t.stmt);
    return rows;
  }

  Value Evaluate(CachedBatch& batch, const Expr& e, Run& run, const Pos& pos, SqlType* type) {
    auto t = Translate(batch, run, &e, pos, [&](Translation& tr) {
      SqlType ty;
      Generator gen(*catalog, TypesOf(run));
      tr.sql = gen.Scalar(e, &ty);
      tr.types = {ty};
    });
    Value v;
    if (auto row = ValueRowOf(*t, run, /*equalityTest=*/false))
      v = std::move((*row)[0]);
    else
      Step(*t, run, pos, [&](sqlite3_stmt* st) { v = ColumnValue(st, 0); });
    if (type) *type = t->types[0];
    return v;
  }

  bool Test(CachedBatch& batch, const Expr& e, Run& run, const Pos& pos) {
    auto t = Translate(batch, run, &e, pos, [&](Translation& tr) {
      Generator gen(*catalog, TypesOf(run));
      tr.sql = gen.Condition(e);
    });
    if (auto row = ValueRowOf(*t, run, /*equalityTest=*/true)) {
      const Value &a = (*row)[0], &b = (*row)[1];
      // NULL equals nothing; other kinds than two integers are SQLite's to compare.
      if (a.IsNull() || b.IsNull()) return false;
      if (a.kind == Value::Kind::Int && b.kind == Value::Kind::Int) return a.i == b.i;
    }
    bool r = false;
    Step(*t, run, pos, [&](sqlite3_stmt* st) { r = sqlite3_column_int(st, 0) != 0; });
    return r;
  }

  void Assign(Run& run, const std::string& variable, const Value& v, const SqlType& from, const Pos& pos) {
    auto it = run.vars.find(Generator::ParameterName(variable));
    if (it == run.vars.end()) throw StatementFailure{137, "Must declare the scalar variable \"" + variable + "\".", pos.line, pos.column, true};
    try {
      it->second.value = ConvertValue(v, from, it->second.type);
    } catch (const SqlFailure& f) {
      throw StatementFailure{f.number(), f.what(), pos.line, pos.column, AbortsBatch(f.number())};
    }
  }

  ResultSet Collect(Translation& t, Run& run, const Pos& pos) {
    ResultSet rs;
    rs.columns = t.names;
    if (t.typeNames.size() != t.types.size()) {
      t.typeNames.clear();
      for (const auto& ty : t.types) t.typeNames.push_back(ty.ToString());
    }
    rs.types = t.typeNames;
    Step(t, run, pos, [&](sqlite3_stmt* st) {
      std::vector<Variant> row;
      row.reserve(t.types.size());
      for (size_t i = 0; i < t.types.size(); ++i) row.push_back(ToVariant(ColumnValue(st, static_cast<int>(i)), t.types[i]));
      rs.rows.push_back(std::move(row));
    });
    return rs;
  }

  void RunDdl(const GeneratedDdl& ddl, const std::string& table, int firstOrdinal, const Pos& pos) {
    for (const auto& sql : ddl.statements) ExecRaw(sql, pos);
    int ordinal = firstOrdinal;
    for (const auto& c : ddl.columns) catalog->Record(table, c, ordinal++);
    NoteSchemaChange();
  }

  // A foreign key of another table (or, unless `otherTablesOnly`, of any table) that references `table`.
  std::optional<std::string> ReferencingKey(const std::string& table, bool otherTablesOnly) {
    sqlite3_stmt* q = nullptr;
    std::optional<std::string> found;
    if (sqlite3_prepare_v2(db, "SELECT name FROM main.__tsql_foreign_keys WHERE parent = ?1 AND (?2 = 0 OR child <> ?1)",
                           -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(q, 2, otherTablesOnly ? 1 : 0);
      if (sqlite3_step(q) == SQLITE_ROW) found = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    }
    sqlite3_finalize(q);
    return found;
  }

  // Removes the triggers and records of the foreign keys that `table` holds.
  void DropForeignKeysOf(const std::string& table, const Pos& pos) {
    std::vector<std::string> names;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM main.__tsql_foreign_keys WHERE child = ?1", -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(q) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    }
    sqlite3_finalize(q);
    for (const auto& n : names) {
      for (const char* kind : {"ins", "upd", "del", "key"})
        ExecRaw("DROP TRIGGER IF EXISTS " + QuoteName("__tsql_fk_" + n + "_" + kind), pos);
      ExecRaw("DELETE FROM main.__tsql_foreign_keys WHERE name = " + QuoteLiteral(n), pos);
    }
  }

  bool HasIdentity(const std::string& table) {
    const TableInfo* t = catalog->Find(table);
    if (!t) return false;
    for (const auto& c : t->columns)
      if (c.identity) return true;
    return false;
  }

  std::optional<ResultSet> CallProcedure(const Statement& s, CachedBatch& batch, Run& run) {
    auto it = procedures.find(LowerName(s.table));
    if (it == procedures.end())
      throw StatementFailure{2812, "Could not find stored procedure '" + s.table + "'.", s.pos.line, s.pos.column, true};
    std::vector<Variant> args;
    for (const auto& a : s.args) {
      SqlType t;
      Value v = Evaluate(batch, *a, run, a->pos, &t);
      args.push_back(ToVariant(std::move(v), t));
    }
    try {
      return it->second.second(*self, args);
    } catch (const StatementFailure&) {
      throw;
    } catch (const std::exception& e) {
      throw StatementFailure{50000, e.what(), s.pos.line, s.pos.column, false};
    }
  }

  std::string FormatRaiserror(const std::string& format, const std::vector<Value>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
      if (format[i] != '%' || i + 1 >= format.size()) {
        out += format[i];
        continue;
      }
      size_t j = i + 1;
      if (format[j] == '%') {
        out += '%';
        i = j;
        continue;
      }
      while (j < format.size() && std::strchr("-+ #0123456789.lhI", format[j])) ++j;
      if (j < format.size() && std::strchr("sdiuxXo", format[j])) {
        if (next < args.size()) {
          const Value& v = args[next++];
          out += v.kind == Value::Kind::Int ? std::to_string(v.i) : v.IsNull() ? "(null)" : v.s;
        }
        i = j;
        continue;
      }
      out += format[i];
    }
    return out;
  }

  // Runs one statement; throws StatementFailure.
  void RunStatement(const Statement& s, CachedBatch& batch, Run& run) {
    switch (s.kind) {
      case StmtKind::BeginTran: case StmtKind::Declare: case StmtKind::Set: case StmtKind::Select:
      case StmtKind::Noop: case StmtKind::Print: case StmtKind::SetOption:
        break;  // BEGIN looks inside its transaction; the rest through Translate, when they need SQL
      default: EnsureSchemaChecked(run); break;
    }
    switch (s.kind) {
      case StmtKind::Select: {
        const Select& sel = *s.select;
        if (!sel.into.empty()) {
          EnsureSchemaChecked(run);
          LiteralContext literals(run.literals, false);
          Generator gen(*catalog, TypesOf(run));
          GeneratedDdl ddl;
          try {
            ddl = gen.SelectInto(sel);
          } catch (const SyntaxError& e) {
            throw StatementFailure{e.number(), e.what(), e.line(), e.column(), AbortsBatch(e.number()) || true};
          }
          ExecRaw(ddl.statements[0], s.pos);
          int ord = 1;
          for (const auto& c : ddl.columns) catalog->Record(sel.into, c, ord++);
          NoteSchemaChange();
          ExecRaw(ddl.statements[1], s.pos);
          run.rowcount = sqlite3_changes(db);
          return;
        }
        bool assigns = false, plain = false;
        for (const auto& it : sel.items) (it.assignTo.empty() ? plain : assigns) = true;
        if (assigns && plain)
          throw StatementFailure{141, "A SELECT statement that assigns a value to a variable must not be combined with data-retrieval operations.", s.pos.line, s.pos.column, true};
        auto t = Translate(batch, run, &s, s.pos, [&](Translation& tr) {
          Generator gen(*catalog, TypesOf(run));
          auto q = gen.Query(sel);
          tr.sql = q.sql;
          tr.names = q.names;
          tr.types = q.types;
        });
        if (!assigns) {
          ResultSet rs = Collect(*t, run, s.pos);
          run.rowcount = static_cast<long long>(rs.rows.size());
          if (keepEveryResult) run.all.push_back(rs);
          run.last = std::move(rs);
          return;
        }
        // SELECT @v = ...: every row assigns, so the last row wins; no row leaves @v as it was.
        std::vector<Value> lastRow;
        long long rows = 1;
        if (auto row = ValueRowOf(*t, run, /*equalityTest=*/false))
          lastRow = std::move(*row);
        else
          rows = Step(*t, run, s.pos, [&](sqlite3_stmt* st) {
            lastRow.clear();
            for (size_t i = 0; i < t->types.size(); ++i) lastRow.push_back(ColumnValue(st, static_cast<int>(i)));
          });
        if (rows > 0)
          for (size_t i = 0; i < sel.items.size(); ++i) Assign(run, sel.items[i].assignTo, lastRow[i], t->types[i], sel.items[i].pos);
        run.rowcount = rows;
        return;
      }
      case StmtKind::Insert:
      case StmtKind::Update:
      case StmtKind::Delete: {
        auto t = Translate(batch, run, &s, s.pos, [&](Translation& tr) {
          Generator gen(*catalog, TypesOf(run));
          tr.sql = s.kind == StmtKind::Insert ? gen.Insert(s) : s.kind == StmtKind::Update ? gen.Update(s) : gen.Delete(s);
        });
        try {
          Step(*t, run, s.pos, nullptr);
        } catch (StatementFailure& f) {
          const std::string insertFails = "INSERT fails.";
          if (f.number == 515 && s.kind == StmtKind::Update && f.message.size() > insertFails.size())
            f.message.replace(f.message.size() - insertFails.size(), insertFails.size(), "UPDATE fails.");
          throw;
        }
        run.rowcount = sqlite3_changes(db);
        if (s.kind == StmtKind::Insert && run.rowcount > 0 && HasIdentity(s.table))
          run.scopeIdentity = lastIdentity = sqlite3_last_insert_rowid(db);
        return;
      }
      case StmtKind::CreateTable: {
        LiteralContext literals(run.literals, false);
        Generator gen(*catalog, TypesOf(run));
        RunDdl(gen.CreateTable(s), s.table, 1, s.pos);
        return;
      }
      case StmtKind::AlterTableAdd: {
        LiteralContext literals(run.literals, false);
        Generator gen(*catalog, TypesOf(run));
        const TableInfo* t = catalog->Find(s.table);
        int first = t ? static_cast<int>(t->columns.size()) + 1 : 1;
        std::string name = t ? t->name : s.table;
        RunDdl(gen.AlterTableAdd(s), name, first, s.pos);
        return;
      }
      case StmtKind::DropTable: {
        const TableInfo* t = catalog->Find(s.table);
        if (!t || t->view) {
          if (s.ifExists) return;
          throw StatementFailure{3701, "Cannot drop the table '" + s.table + "', because it does not exist or you do not have permission.", s.pos.line, s.pos.column, false};
        }
        std::string name = t->name;
        if (!t->temporary) {
          if (ReferencingKey(name, true))
            throw StatementFailure{3726, "Could not drop object '" + name + "' because it is referenced by a FOREIGN KEY constraint.", s.pos.line, s.pos.column, false};
          DropForeignKeysOf(name, s.pos);
        }
        ExecRaw("DROP TABLE " + QuoteName(name), s.pos);
        catalog->Forget(name);
        NoteSchemaChange();
        return;
      }
      case StmtKind::Truncate: {
        const TableInfo* t = catalog->Find(s.table);
        if (!t) throw StatementFailure{4701, "Cannot find the object \"" + s.table + "\" because it does not exist or you do not have permissions.", s.pos.line, s.pos.column, false};
        std::string name = t->name;
        if (!t->temporary && ReferencingKey(name, false))
          throw StatementFailure{4712, "Cannot truncate table '" + name + "' because it is being referenced by a FOREIGN KEY constraint.", s.pos.line, s.pos.column, false};
        bool identity = HasIdentity(name);
        ExecRaw("DELETE FROM " + QuoteName(name), s.pos);
        if (identity)
          ExecRaw(std::string("DELETE FROM ") + (name[0] == '#' ? "temp" : "main") + ".sqlite_sequence WHERE name = " + QuoteLiteral(name), s.pos);
        run.rowcount = 0;
        return;
      }
      case StmtKind::CreateIndex: {
        const TableInfo* t = catalog->Find(s.table);
        if (!t) throw StatementFailure{1088, "Cannot find the object \"" + s.table + "\" because it does not exist or you do not have permissions.", s.pos.line, s.pos.column, false};
        std::string cols;
        for (const auto& c : s.columns) cols += (cols.empty() ? "" : ", ") + QuoteName(c);
        ExecRaw(std::string("CREATE ") + (s.ifExists ? "UNIQUE " : "") + "INDEX " + QuoteName(t->name + "__" + s.targetAlias) +
                    " ON " + QuoteName(t->name) + " (" + cols + ")",
                s.pos);
        NoteSchemaChange();
        return;
      }
      case StmtKind::Declare:
        for (const auto& d : s.declarations) {
          auto& var = run.vars[Generator::ParameterName(d.name)];
          var.type = d.type;
          var.value = Value::Null();
          if (d.init) {
            SqlType from;
            Value v = Evaluate(batch, *d.init, run, d.pos, &from);
            Assign(run, d.name, v, from, d.pos);
          }
        }
        return;
      case StmtKind::Set: {
        const Assignment& a = s.sets[0];
        const Expr* value = a.value.get();
        Expr combined;
        if (a.op != "=") {
          combined.kind = ExprKind::Binary;
          combined.op = std::string(1, a.op[0]);
          combined.pos = a.pos;
          auto self = std::make_shared<Expr>();
          self->kind = ExprKind::Variable;
          self->name = a.column;
          self->pos = a.pos;
          combined.args = {self, a.value};
          value = &combined;
        }
        SqlType from;
        // The combined expression lives only here: translate it without caching.
        Value v;
        if (value == &combined) {
          EnsureSchemaChecked(run);
          LiteralContext literals(run.literals, false);
          Generator gen(*catalog, TypesOf(run));
          Translation tr;
          try {
            tr.sql = gen.Scalar(combined, &from);
          } catch (const SyntaxError& e) {
            throw StatementFailure{e.number(), e.what(), e.line(), e.column(), true};
          }
          if (sqlite3_prepare_v2(db, tr.sql.c_str(), -1, &tr.stmt, nullptr) != SQLITE_OK) throw FromSqlite(db, s.pos);
          PlanBinds(tr, {});
          Step(tr, run, s.pos, [&](sqlite3_stmt* st) { v = ColumnValue(st, 0); });
        } else {
          v = Evaluate(batch, *value, run, a.pos, &from);
        }
        Assign(run, a.column, v, from, a.pos);
        run.rowcount = 1;
        return;
      }
      case StmtKind::SetOption:
        if (s.table == "XACT_ABORT") xactAbort = s.targetAlias == "ON";
        // milliseconds a statement waits for another connection's locks; -1 waits without end
        if (s.table == "LOCK_TIMEOUT" && !s.targetAlias.empty())
          sqlite3_busy_timeout(db, s.targetAlias == "-1" ? INT_MAX : std::atoi(s.targetAlias.c_str()));
        return;
      case StmtKind::Noop: return;
      case StmtKind::Print: {
        SqlType t;
        Value text = Evaluate(batch, *s.args[0], run, s.args[0]->pos, &t);
        run.messages.push_back({0, text.IsNull() ? std::string() : TextOf(text), s.pos.line, s.pos.column, 0, 1});
        return;
      }
      case StmtKind::TriggerState: {
        // SQLite triggers cannot be switched off; the host's tables carry none, so
        // all that can be checked is that the named trigger exists on its table.
        const TableInfo* t = catalog->Find(s.table);
        bool found = false;
        if (t) {
          sqlite3_stmt* q = nullptr;
          if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?1 COLLATE NOCASE AND tbl_name = ?2 COLLATE NOCASE", -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, s.targetAlias.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(q, 2, t->name.c_str(), -1, SQLITE_TRANSIENT);
            found = sqlite3_step(q) == SQLITE_ROW;
          }
          sqlite3_finalize(q);
        }
        if (!found)
          throw StatementFailure{3701, "Cannot find the object \"" + s.targetAlias + "\" because it does not exist or you do not have permissions.", s.pos.line, s.pos.column, false};
        run.rowcount = 0;
        return;
      }
      case StmtKind::BeginTran:
        // The write lock is taken at BEGIN, as SQL Server's update locks are taken when
        // the first row is read: a second connection waits here (busy timeout) instead
        // of reading what the first one is about to change.
        if (trancount == 0) {
          if (RunTxn(kBegin) != SQLITE_OK) throw FromSqlite(db, s.pos);
          if (StatementTraceOn()) TraceTransaction(TraceEvent::Kind::Begin);
          EnsureSchemaChecked(run, /*inNewTransaction=*/true);
        }
        ++trancount;
        run.rowcount = 0;
        return;
      case StmtKind::Commit:
        if (trancount == 0)
          throw StatementFailure{3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", s.pos.line, s.pos.column, false};
        if (trancount == 1 && StatementTraceOn()) TraceTransaction(TraceEvent::Kind::Commit);
        if (--trancount == 0 && RunTxn(kCommit) != SQLITE_OK) {
          // A commit that fails ends the transaction, as on SQL Server: nothing of it stays.
          StatementFailure f = FromSqlite(db, s.pos);
          if (!sqlite3_get_autocommit(db)) RunTxn(kRollback);
          NoteSchemaChange();
          throw f;
        }
        run.rowcount = 0;
        return;
      case StmtKind::Rollback:
        if (trancount == 0)
          throw StatementFailure{3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", s.pos.line, s.pos.column, false};
        trancount = 0;
        if (StatementTraceOn()) TraceTransaction(TraceEvent::Kind::Rollback);
        if (RunTxn(kRollback) != SQLITE_OK) throw FromSqlite(db, s.pos);
        NoteSchemaChange();
        return;
      case StmtKind::Raiserror: {
        std::vector<Value> values;
        SqlType msgType;
        for (const auto& a : s.args) values.push_back(Evaluate(batch, *a, run, a->pos, values.empty() ? &msgType : nullptr));
        long long severity = values[1].kind == Value::Kind::Int ? values[1].i : 16;
        int number = 50000;
        std::string message;
        if (values[0].kind == Value::Kind::Int) {
          number = static_cast<int>(values[0].i);
          message = "Error " + std::to_string(number);
        } else {
          message = FormatRaiserror(values[0].s, std::vector<Value>(values.begin() + 3, values.end()));
        }
        run.rowcount = 0;
        const int state = values[2].kind == Value::Kind::Int ? static_cast<int>(values[2].i) : 1;
        if (severity <= 10) {  // informational: a message, no error
          run.messages.push_back({number, message, s.pos.line, s.pos.column, static_cast<int>(severity), state});
          return;
        }
        throw StatementFailure{number, message, s.pos.line, s.pos.column, false, false, static_cast<int>(severity), state};
      }
      case StmtKind::Exec: {
        auto rs = CallProcedure(s, batch, run);
        if (rs) {
          run.rowcount = static_cast<long long>(rs->rows.size());
          if (keepEveryResult) run.all.push_back(*rs);
          run.last = std::move(rs);
        }
        return;
      }
      case StmtKind::ExecDynamic: {
        SqlType t;
        Value text = Evaluate(batch, *s.args[0], run, s.args[0]->pos, &t);
        BatchResult inner = self->Execute(text.IsNull() ? std::string() : text.s);
        if (inner.lastResult) run.last = inner.lastResult;
        for (auto& rs : inner.results) run.all.push_back(std::move(rs));
        for (auto& message : inner.messages) run.messages.push_back(std::move(message));
        if (!inner.errors.empty()) {
          for (size_t i = 0; i + 1 < inner.errors.size(); ++i) {
            run.innerErrors.push_back(run.errors.size());
            run.errors.push_back(inner.errors[i]);
          }
          const auto& e = inner.errors.back();
          throw StatementFailure{e.number, e.message, e.line, e.column, false, true};
        }
        return;
      }
      default:
        throw StatementFailure{40000, "Unsupported T-SQL construct", s.pos.line, s.pos.column, true};
    }
  }

  // The cached batch for a text, found from its shape and literals alone; null when the text
  // does not scan or has no cached batch yet (the caller then tokenizes and compiles it).
  std::shared_ptr<CachedBatch> Lookup(const std::string& text, ScannedBatch& scanned) {
    if (!parameterize) return ScanBatch(text, scanned) ? batches.Find(text) : nullptr;
    if (const auto* known = shapeIndex.Match(text, scanned)) return FindBatch(text, known->shape, *known->info, scanned.literals);
    if (!ScanBatch(text, scanned)) return nullptr;
    std::shared_ptr<ShapeInfo> info = shapes.Find(scanned.shape);
    if (!info) return nullptr;
    shapeIndex.Remember(text, scanned.shape, scanned.literals.size(), info);
    return FindBatch(text, scanned.shape, *info, scanned.literals);
  }

  std::shared_ptr<CachedBatch> FindBatch(const std::string& text, const std::string& shape, const ShapeInfo& info,
                                         const std::vector<std::string_view>& literals) {
    if (info.wholeText) return batches.Find(text);
    if (info.structuralLiterals.empty()) return batches.Find(shape);
    return batches.Find(BatchKey(shape, info, literals));
  }

  // The parsed batch for a text: shared by every text of the same shape whose literals that
  // shape the batch (type lengths, aliases) are the same; with parameterization off, by text.
  std::shared_ptr<CachedBatch> Compile(const std::string& text, const std::vector<Token>& tokens) {
    std::string key;
    std::shared_ptr<BatchProgram> parsed;
    bool literalsInText = false;
    if (!parameterize) {
      key = text;
    } else {
      std::string shape = ShapeOf(text, tokens);
      std::shared_ptr<ShapeInfo> info = shapes.Find(shape);
      if (!info) {
        parsed = CompileBatch(text, tokens);
        info = std::make_shared<ShapeInfo>();
        size_t count = 0;
        for (const auto& t : tokens) count += t.literal >= 0;
        info->literalsInText = count > kMostLiteralParameters;
        info->wholeText = parsed->keepsSourceText || info->literalsInText;
        std::vector<bool> value;
        for (int slot : parsed->valueLiterals) {
          if (static_cast<size_t>(slot) >= value.size()) value.resize(static_cast<size_t>(slot) + 1);
          value[static_cast<size_t>(slot)] = true;
        }
        for (const auto& t : tokens)
          if (t.literal >= 0 && (static_cast<size_t>(t.literal) >= value.size() || !value[static_cast<size_t>(t.literal)]))
            info->structuralLiterals.push_back(t.literal);
        shapes.Put(shape, info, sizeof(ShapeInfo) + info->structuralLiterals.size() * sizeof(int));
      }
      literalsInText = info->literalsInText;
      if (info->wholeText) {
        key = text;
      } else {
        std::vector<std::string_view> literals;
        for (const auto& t : tokens)
          if (t.literal >= 0) literals.emplace_back(t.text);
        key = BatchKey(std::move(shape), *info, literals);
      }
    }
    if (auto cached = batches.Find(key)) return cached;
    auto cb = std::make_shared<CachedBatch>();
    cb->program = parsed ? parsed : CompileBatch(text, tokens);
    cb->key = key;
    cb->text = text;
    cb->literalsInText = literalsInText;
    for (const auto& t : tokens) cb->tokenPlaces.emplace_back(t.line, t.column);
    // A batch of more literals than parameters is known by its whole text: a
    // list written out once (a browse's marked keys), whose tree, a few hundred
    // bytes per literal, would stay for the rest of the run. It is not kept.
    if (literalsInText) return cb;
    // the tree: roughly a few times its text
    batches.Put(key, cb, sizeof(CachedBatch) + text.size() * 8 + cb->tokenPlaces.size() * 8);
    return cb;
  }

  // Places of errors are of the tokens of the text the tree was parsed from; told in the running text's.
  static void PlaceInText(SqlError& e, const CachedBatch& batch, const std::vector<Token>& tokens) {
    for (size_t i = 0; i < batch.tokenPlaces.size() && i < tokens.size(); ++i)
      if (batch.tokenPlaces[i] == std::make_pair(e.line, e.column)) {
        e.line = tokens[i].line;
        e.column = tokens[i].column;
        return;
      }
  }

  BatchResult Execute(const std::string& text) {
    struct Depth {
      int& d;
      explicit Depth(int& x) : d(x) { ++d; }
      ~Depth() { --d; }
    } nesting(depth);
    BatchResult result;
    LogStatement(text);
    std::shared_ptr<CachedBatch> batch;
    std::vector<Token> tokens;  // only when the batch was not cached: tokens and their places cost
    ScannedBatch scanned;
    try {
      batch = Lookup(text, scanned);
      if (!batch) {
        tokens = Tokenize(text);
        batch = Compile(text, tokens);
      }
    } catch (const SyntaxError& e) {
      result.errors.push_back({e.number(), e.what(), e.line(), e.column()});
      return result;
    }
    struct Release {
      Impl& impl;
      ~Release() { impl.ReleaseProbe(); }
    } release{*this};
    RunLiterals literals = tokens.empty() ? RunLiterals(std::move(scanned.literals)) : RunLiterals(tokens);
    Run run;
    run.literals = &literals;
    run.types = &batch->program->variables;
    for (const auto& [name, type] : batch->program->variables) run.vars[Generator::ParameterName(name)].type = type;
    const auto& code = batch->program->code;
    size_t pc = 0;
    bool aborted = false;
    while (pc < code.size()) {
      const Instruction& in = code[pc];
      try {
        switch (in.op) {
          case Instruction::Op::Return: pc = code.size(); continue;
          case Instruction::Op::Jump: pc = in.target; continue;
          case Instruction::Op::JumpIfNot: {
            bool ok = Test(*batch, *in.condition, run, in.condition->pos);
            run.error = 0;
            pc = ok ? pc + 1 : in.target;
            continue;
          }
          case Instruction::Op::Run:
            RunStatement(*in.statement, *batch, run);
            run.error = 0;
            ++pc;
            continue;
        }
      } catch (const SyntaxError& e) {
        run.errors.push_back({e.number(), e.what(), e.line(), e.column()});
        aborted = true;
      } catch (const StatementFailure& f) {
        if (f.innerBatch) run.innerErrors.push_back(run.errors.size());
        std::string message = f.message;
        // Constraint texts stored in the database name it by a placeholder.
        for (size_t at; (at = message.find("{database}")) != std::string::npos;) message.replace(at, 10, ctx.databaseName);
        run.errors.push_back({f.number, message, f.line, f.column, f.severity, f.state});
        run.error = f.number;
        run.rowcount = 0;
        if (f.abortsBatch || (xactAbort && f.number != 50000)) aborted = true;
        if (trancount > 0 && sqlite3_get_autocommit(db)) {
          // SQLite ended the transaction itself (disk full, I/O error, lock timeout):
          // as SQL Server after a deadlock, the batch stops, so that nothing after the
          // failure runs outside the transaction it was meant for.
          trancount = 0;
          aborted = true;
          NoteSchemaChange();
        }
        pc = in.op == Instruction::Op::JumpIfNot ? in.exit : pc + 1;
      } catch (const std::exception& e) {
        run.errors.push_back({50000, e.what(), in.statement ? in.statement->pos.line : 0, in.statement ? in.statement->pos.column : 0});
        aborted = true;
      }
      if (aborted) break;
    }
    if (aborted && trancount > 0 && (depth == 1 || xactAbort)) {
      // A batch stopped by an error does not leave a transaction open on the session.
      trancount = 0;
      if (StatementTraceOn()) TraceTransaction(TraceEvent::Kind::Rollback);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      NoteSchemaChange();
    }
    if (batch->text != text && !run.errors.empty()) {
      if (tokens.empty()) tokens = Tokenize(text);  // it scanned, so it tokenizes
      size_t inner = 0;
      for (size_t i = 0; i < run.errors.size(); ++i) {
        if (inner < run.innerErrors.size() && run.innerErrors[inner] == i) {
          ++inner;
          continue;
        }
        PlaceInText(run.errors[i], *batch, tokens);
      }
    }
    result.lastResult = std::move(run.last);
    result.results = std::move(run.all);
    result.errors = std::move(run.errors);
    result.messages = std::move(run.messages);
    return result;
  }
};

Session::Session(const std::string& path, HostContext context) : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->ctx = std::move(context);
  // A session is used by one thread at a time: SQLite's lock of the connection on
  // every call (a thousand per exported document) and its count of the memory in
  // use under a global lock at every allocation guard nothing here.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);  // refused harmlessly once SQLite has started
    return true;
  }();
  (void)configured;
  if (sqlite3_open_v2(path.c_str(), &impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string m = impl_->db ? sqlite3_errmsg(impl_->db) : "out of memory";
    sqlite3_close(impl_->db);
    throw std::runtime_error("cannot open database " + path + ": " + m);
  }
  // How long a batch waits for a database that another connection holds; tests shorten it.
  impl_->busy = std::make_unique<BusyWait>(impl_->db);
  try {
    OpenContents(path);
  } catch (const std::exception&) {
    const bool held = (sqlite3_errcode(impl_->db) & 0xff) == SQLITE_BUSY;
    impl_->catalog.reset();
    sqlite3_close_v2(impl_->db);
    impl_->db = nullptr;
    if (!held) throw;
    throw std::runtime_error("Databázi " + path + " drží jiné spojení; otevření čekalo " +
                             std::to_string(impl_->busy->TimeoutMs()) + " ms (VODOVI_SQL_BUSY_TIMEOUT_MS).");
  }
  impl_->busy->OpenDone();
}

void Session::OpenContents(const std::string& path) {
  ConfigureJournal(impl_->db, path);
  // VODOVI_SQL_LOG=<file> records every batch of the process for the corpus test.
  static const bool logFromEnvironment = [] {
    if (const char* file = std::getenv("VODOVI_SQL_LOG"); file && *file) {
      EnableStatementLogFile(file);
    } else if (const char* dir = std::getenv("VODOVI_SQL_LOG_DIR"); dir && *dir) {
      // One file per process, so that test programs running side by side never interleave records.
      EnableStatementLogFile(std::string(dir) + "/bridge-" + std::to_string(::getpid()) + ".log");
    }
    return true;
  }();
  (void)logFromEnvironment;
  // VODOVI_SQL_TRACE=<file> records the SQLite work of the process for the benchmark's floor.
  static const bool traceFromEnvironment = [] {
    if (const char* file = std::getenv("VODOVI_SQL_TRACE"); file && *file) EnableStatementTrace(file);
    return true;
  }();
  (void)traceFromEnvironment;
  // VODOVI_SQL_PARAMETERIZE=0 translates every distinct text on its own (for comparisons).
  if (const char* p = std::getenv("VODOVI_SQL_PARAMETERIZE"); p && std::string(p) == "0") impl_->parameterize = false;
  RegisterFunctions(impl_->db, impl_.get());
  impl_->catalog = std::make_unique<Catalog>(impl_->db);
  impl_->catalog->Install();
}

Session::~Session() {
  // VODOVI_PAGE_CACHE_REPORT=<file>: the bytes the page cache held at the end,
  // one line per session, so that the benchmark tells the memory of the run
  // apart from the cache (which grows with the database up to its bound).
  if (const char* file = std::getenv("VODOVI_PAGE_CACHE_REPORT"); file && *file) {
    int used = 0, highest = 0;
    if (sqlite3_db_status(impl_->db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) == SQLITE_OK)
      if (FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%d\n", used);
        std::fclose(out);
      }
  }
  impl_->batches.Clear();
  impl_->shapes.Clear();
  impl_->shapeIndex.Clear();
  for (sqlite3_stmt* probe : impl_->schemaProbe) sqlite3_finalize(probe);
  for (sqlite3_stmt* txn : impl_->txnStatements) sqlite3_finalize(txn);
  sqlite3_close_v2(impl_->db);
}

BatchResult Session::Execute(const std::string& batch) {
  const sqlite3_int64 changesBefore = sqlite3_total_changes64(impl_->db);
  BatchResult r = impl_->Execute(batch);
  // Reads get through while another connection holds the database for writing: only a
  // batch that wrote, or holds the write lock now, shows the hold is over.
  const bool wrote = sqlite3_total_changes64(impl_->db) != changesBefore ||
                     sqlite3_txn_state(impl_->db, nullptr) == SQLITE_TXN_WRITE;
  impl_->busy->BatchDone(std::any_of(r.errors.begin(), r.errors.end(), [](const SqlError& e) { return e.number == 1222; }),
                         wrote);
  return r;
}
void Session::KeepEveryResult(bool keep) { impl_->keepEveryResult = keep; }

void Session::Analyze() { GatherStatistics(impl_->db); }

void Session::SetValueRows(bool on) { impl_->valueRows = on; }

void Session::SetParameterization(bool on) {
  impl_->parameterize = on;
  impl_->batches.Clear();
  impl_->shapes.Clear();
  impl_->shapeIndex.Clear();
}

size_t Session::CachedBytes() const {
  return impl_->batches.bytes() + impl_->shapes.bytes() + impl_->shapeIndex.bytes();
}

void Session::RegisterProcedure(const std::string& name, NativeProcedure procedure) {
  std::string bare = StripName(name);
  impl_->procedures[LowerName(bare)] = {bare, std::move(procedure)};
}

bool Session::HasProcedure(const std::string& name) const { return impl_->procedures.count(LowerName(StripName(name))) > 0; }

void Session::AddColumn(const std::string& table, const std::string& column, const std::string& tsqlType) {
  if (HasColumn(table, column)) return;
  if (!HasTable(table)) throw std::runtime_error("AddColumn: no table " + table);
  auto r = Execute("ALTER TABLE [" + table + "] ADD [" + column + "] " + tsqlType + " NULL");
  if (!r.ok()) throw std::runtime_error("AddColumn " + table + "." + column + ": " + r.errors[0].message);
}

bool Session::HasTable(const std::string& table) const {
  impl_->CheckExternalSchemaChange();
  const TableInfo* t = impl_->catalog->Find(StripName(table));
  return t && !t->view;
}

bool Session::HasColumn(const std::string& table, const std::string& column) const {
  impl_->CheckExternalSchemaChange();
  const TableInfo* t = impl_->catalog->Find(StripName(table));
  return t && t->Find(column);
}

std::string Session::ColumnType(const std::string& table, const std::string& column) const {
  impl_->CheckExternalSchemaChange();
  const TableInfo* t = impl_->catalog->Find(StripName(table));
  const ColumnInfo* c = t ? t->Find(column) : nullptr;
  return c ? c->type.ToString() : std::string();
}

HostContext& Session::context() { return impl_->ctx; }
sqlite3* Session::handle() const { return impl_->db; }

void Session::EnableStatementLog(const std::string& file) { EnableStatementLogFile(file); }

std::vector<std::string> Session::ReadStatementLog(const std::string& file) { return ReadStatementLogFile(file); }

std::vector<BatchResult> Session::ReplayStatementLog(const std::string& file) {
  std::vector<BatchResult> results;
  for (const auto& text : ReadStatementLogFile(file)) results.push_back(Execute(text));
  return results;
}

std::string Session::Translate(const std::string& statement) {
  impl_->CheckExternalSchemaChange();
  try {
    auto program = CompileBatch(statement);
    if (program->statements.size() != 1) throw std::runtime_error("Translate takes one statement");
    const Statement& s = *program->statements[0];
    Generator gen(*impl_->catalog, program->variables);
    switch (s.kind) {
      case StmtKind::Select: return gen.Query(*s.select).sql;
      case StmtKind::Insert: return gen.Insert(s);
      case StmtKind::Update: return gen.Update(s);
      case StmtKind::Delete: return gen.Delete(s);
      case StmtKind::CreateTable: {
        std::string out;
        for (const auto& sql : gen.CreateTable(s).statements) out += (out.empty() ? "" : ";\n") + sql;
        return out;
      }
      default: throw std::runtime_error("Translate takes a SELECT, INSERT, UPDATE, DELETE or CREATE TABLE");
    }
  } catch (const SyntaxError& e) {
    throw std::runtime_error("line " + std::to_string(e.line()) + ", column " + std::to_string(e.column()) + ": " + e.what());
  }
}

}  // namespace tsql
