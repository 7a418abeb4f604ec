// The few ODBC calls of the host behind plain C++ types: the ODBC headers'
// Windows type names clash with the host's COM types, so only OdbcApi.cpp
// includes them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simhost::odbc {

// One value of a result row, read by the column's ODBC type.
struct Cell {
  enum class Kind { Null, Int, Bit, Decimal, Double, Timestamp, Date, Guid, Binary, Text };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;    // decimal digits, GUID text or binary bytes
  std::u16string text;  // texts, as UTF-16 from the driver
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

struct Column {
  std::u16string name;
  std::u16string typeName;  // the driver's: "int", "numeric", "nvarchar", "money"
  int odbcType = 0;
  std::uint64_t size = 0;
  int scale = 0;
};

struct Rows {
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
};

// A diagnostic record: SQLSTATE, the server's error number and text, and where the
// driver gives them (SQL Server's drivers) its severity, state and line.
struct Diagnostic {
  std::string sqlState;
  int native = 0;
  std::u16string text;
  std::optional<int> severity;
  int state = 1;
  int line = 0;
};

struct Outcome {
  std::vector<Rows> results;
  std::vector<Diagnostic> diagnostics;
  bool connectionLost = false;
};

class Connection {
 public:
  // Connects with the connection string (wiped by the caller afterwards); on failure
  // the driver's records are in `why` and nothing is returned.
  static std::unique_ptr<Connection> Open(const std::u16string& connectionString, int loginTimeoutSeconds,
                                          std::vector<Diagnostic>& why);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs a batch: every result set and every record, in order.
  Outcome Run(const std::u16string& batch);
  // SQL_DBMS_VER: "12.00.2000".
  std::string ServerVersion();
  bool lost() const { return lost_; }

 private:
  Connection() = default;
  void* env_ = nullptr;
  void* dbc_ = nullptr;
  void* driver_ = nullptr;  // the driver library, for its own diagnostic records
  bool lost_ = false;
};

// A key of a DSN in odbc.ini as unixODBC finds it; empty when absent.
std::string DsnValue(const std::string& dsn, const std::string& key);

}  // namespace simhost::odbc
