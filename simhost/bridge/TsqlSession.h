// Public surface of the T-SQL bridge: runs T-SQL batches with SQL Server's
// meaning on an SQLite connection (tokenizer -> parser -> typed tree -> SQLite
// generator + batch interpreter). Everything outside the supported subset is an
// error naming the construct with line and column; nothing half-translated runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Variant.h"

struct sqlite3;

namespace tsql {

// An error as SQL Server would report it: its number (50000 for RAISERROR with
// a text), message and the place in the batch (1-based; 0 when unknown).
struct SqlError {
  int number = 0;
  std::string message;
  int line = 0;
  int column = 0;
  int severity = 16;  // RAISERROR's own; 0 for PRINT
  int state = 1;
};

// One result set: column names, their T-SQL types ("int", "numeric(19,6)",
// "nvarchar(100)", "datetime", "bit", ...) and rows of typed values
// (NUMERIC as exact Decimal, dates as DateTime, BIT as bool, NULL as Null).
struct ResultSet {
  std::vector<std::string> columns;
  std::vector<std::string> types;
  std::vector<std::vector<Variant>> rows;
};

struct BatchResult {
  std::optional<ResultSet> lastResult;  // the last SELECT's rows, when one ran
  std::vector<ResultSet> results;       // every result set in order, when the session keeps them
  std::vector<SqlError> errors;         // in order; the batch went on after each (as SQL Server)
  std::vector<SqlError> messages;       // PRINT and RAISERROR of severity 10 or less, in order
  bool ok() const { return errors.empty(); }
};

// What the host supplies to the batches it runs.
struct HostContext {
  std::function<DateTime()> now;  // GETDATE(); pinned by the host's --now
  std::string userName = "sa";    // SUSER_SNAME()
  std::string databaseName = "Vodovi";  // DB_NAME()
};

// A native stored procedure: gets the evaluated arguments, may run SQL
// through the session, may return a result set.
class Session;
using NativeProcedure = std::function<std::optional<ResultSet>(Session&, const std::vector<Variant>& args)>;

// A connection that runs T-SQL batches with SQL Server's meaning: a Session of
// this bridge over SQLite, or a connection to a real server.
class Database {
 public:
  virtual ~Database() = default;
  // Runs one batch. Temporary tables live as long as the connection.
  virtual BatchResult Execute(const std::string& batch) = 0;
  virtual bool HasTable(const std::string& table) const = 0;
  virtual bool HasColumn(const std::string& table, const std::string& column) const = 0;
  // The T-SQL type a column was declared with ("varchar(100)"), empty when unknown.
  virtual std::string ColumnType(const std::string& table, const std::string& column) const = 0;
  virtual HostContext& context() = 0;
  // Whether Execute also returns every result set of a batch (BatchResult::results).
  virtual void KeepEveryResult(bool keep) = 0;
};

class Session final : public Database {
 public:
  // Opens (creating when missing) the database file.
  Session(const std::string& path, HostContext context);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one batch. Temporary tables live as long as the session.
  BatchResult Execute(const std::string& batch) override;
  // Whether Execute also returns every result set of a batch (BatchResult::results),
  // as a console shows them; off, only the last is kept.
  void KeepEveryResult(bool keep) override;

  // Literals of a batch become parameters before the cache is looked up, so that one
  // statement shape is translated and prepared once and reused with each text's values
  // (on by default; VODOVI_SQL_PARAMETERIZE=0 turns it off). Results are the same either way.
  void SetParameterization(bool on);
  // A statement of bound values alone (SELECT @a = 1, SET @x = COALESCE(@y, 0), IF @@ROWCOUNT = 0)
  // is answered from those values without stepping SQLite (on by default). Results are the same either way.
  void SetValueRows(bool on);
  // Bytes the session's parsed batches and prepared translations hold (bounded; least recently used go first).
  size_t CachedBytes() const;

  // Registers `dbo.name` (callable with EXEC, visible to OBJECT_ID(..., 'P')).
  void RegisterProcedure(const std::string& name, NativeProcedure procedure);
  bool HasProcedure(const std::string& name) const;

  // Adds a column with a T-SQL type to a table, keeping the catalog of
  // original types (used by the host's procedures); no-op when it exists.
  void AddColumn(const std::string& table, const std::string& column, const std::string& tsqlType);
  bool HasTable(const std::string& table) const override;
  bool HasColumn(const std::string& table, const std::string& column) const override;
  std::string ColumnType(const std::string& table, const std::string& column) const override;

  HostContext& context() override;
  sqlite3* handle() const;

  // Gathers the statistics by which SQLite chooses its indexes (ANALYZE): without
  // them it takes an index on a column of a few values, such as a document kind,
  // for a selective one and reads every document of the kind. A link column that
  // is NULL in most rows is rated by its values (GatherStatistics).
  void Analyze();

  // Every distinct statement text executed through Execute, for the corpus test.
  static void EnableStatementLog(const std::string& file);

  // The logged texts in the order they were first executed. The log holds one
  // record per distinct batch text: a line "-- batch <n> bytes", the n bytes
  // of the text, and a line break.
  static std::vector<std::string> ReadStatementLog(const std::string& file);
  // Runs every logged batch on this session, in order; one result per batch.
  std::vector<BatchResult> ReplayStatementLog(const std::string& file);

  // The SQLite text one statement translates to (throws std::runtime_error with
  // line and column when it does not translate); for tests and diagnostics.
  std::string Translate(const std::string& statement);

 private:
  // What opening reads and sets up after the connection is made.
  void OpenContents(const std::string& path);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tsql
