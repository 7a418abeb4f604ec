// Creates the host schema from the DDL compiled in from HostSchema.sql.

#include "simhost/schema/HostSchema.h"

#include <stdexcept>

#include "simhost/bridge/TsqlSession.h"
#include "simhost/schema/HostSchemaSql.h"

namespace simhost {

const std::string& HostSchemaSql() {
  static const std::string sql = schema_sql::kHostSchemaSql;
  return sql;
}

void CreateHostSchema(tsql::Session& session) {
  // one transaction: all tables or none, and one write to disk instead of one per table
  session.Execute("BEGIN TRANSACTION");
  tsql::BatchResult result = session.Execute(HostSchemaSql());
  if (result.ok()) result = session.Execute("COMMIT");
  if (!result.ok()) {
    session.Execute("IF @@TRANCOUNT > 0 ROLLBACK");
    const tsql::SqlError& e = result.errors.front();
    throw std::runtime_error("Host schema: " + e.message + " (line " + std::to_string(e.line) + ", column " +
                             std::to_string(e.column) + ")");
  }
}

bool HasHostSchema(const tsql::Session& session) {
  return session.HasTable("TabDokladyZbozi") && session.HasTable("TabCisOrg") && session.HasTable("TabPluginInfo");
}

}  // namespace simhost
