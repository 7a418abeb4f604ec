// The host database on Microsoft SQL Server through ODBC (unixODBC with
// FreeTDS's or Microsoft's driver): batches go to the server unchanged, result
// sets come back as the bridge's typed rows, the server's errors and messages
// with their numbers and severities.
#pragma once

#include <memory>
#include <string>

#include "simhost/bridge/TsqlSession.h"

namespace simhost {

namespace odbc {
class Connection;
}

// Where the password of a connection comes from.
struct OdbcPassword {
  // Read once per connection; unset: the DSN's own settings, else a prompt.
  const char* environmentName = "VODOVI_ODBC_PASSWORD";
  // A user at the terminal may be asked (no echo).
  bool mayPrompt = false;
};

class OdbcDatabase final : public tsql::Database {
 public:
  // Connects to `connection` (the text after odbc:). Throws std::runtime_error with
  // the server's or driver's message (never the password) when it cannot. The
  // connection waits for other connections' locks as long as
  // VODOVI_SQL_BUSY_TIMEOUT_MS says (5000 ms when unset), as the SQLite file does.
  static std::unique_ptr<OdbcDatabase> Connect(const std::string& connection, const OdbcPassword& password);
  ~OdbcDatabase() override;
  OdbcDatabase(const OdbcDatabase&) = delete;
  OdbcDatabase& operator=(const OdbcDatabase&) = delete;

  tsql::BatchResult Execute(const std::string& batch) override;
  bool HasTable(const std::string& table) const override;
  bool HasColumn(const std::string& table, const std::string& column) const override;
  std::string ColumnType(const std::string& table, const std::string& column) const override;
  // DB_NAME() and SUSER_SNAME() of the connection; GETDATE() is the server's clock.
  tsql::HostContext& context() override { return context_; }
  void KeepEveryResult(bool keep) override { keepEveryResult_ = keep; }

  // The server's version as the host reports it (major << 24 | minor << 16).
  std::int32_t ServerVersion() const { return serverVersion_; }

 private:
  explicit OdbcDatabase(std::unique_ptr<odbc::Connection> connection);
  tsql::BatchResult query(const std::string& sql) const;

  std::unique_ptr<odbc::Connection> connection_;
  tsql::HostContext context_;
  std::int32_t serverVersion_ = 0;
  bool keepEveryResult_ = false;
};

}  // namespace simhost
