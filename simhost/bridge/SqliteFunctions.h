// Collations and SQL functions that give SQLite SQL Server's meaning: the
// case-insensitive, trailing-space-blind text collation, exact decimal
// arithmetic and aggregates, conversions, string and date functions, and the
// catalog functions (OBJECT_ID, COL_LENGTH, COLUMNPROPERTY) answered by the host.
#pragma once

#include <optional>
#include <string>

#include "host/Variant.h"

struct sqlite3;

namespace tsql::detail {

// Functions that need the session: clock, user, database and its catalog.
class FunctionHost {
 public:
  virtual ~FunctionHost() = default;
  virtual DateTime Now() = 0;
  virtual std::string UserName() = 0;
  virtual std::string DatabaseName() = 0;
  virtual std::optional<long long> ObjectId(const std::string& name, const std::string& type) = 0;
  virtual std::optional<long long> ColLength(const std::string& table, const std::string& column) = 0;
  virtual std::optional<long long> ColumnProperty(long long objectId, const std::string& column,
                                                  const std::string& property) = 0;
};

// Errors raised inside SQL functions reach sqlite3_errmsg as "tsql:<number>:<message>".
constexpr const char* kErrorPrefix = "tsql:";

// Registers everything on a connection (the collations are needed by every
// connection that opens a database created by the bridge).
void RegisterFunctions(sqlite3* db, FunctionHost* host);

// Stable object id of a table or procedure name, as OBJECT_ID returns it.
long long ObjectIdOf(const std::string& lowerName);

}  // namespace tsql::detail
