// The stand-in host's database schema: creates the ERP tables the plug-in
// reads and writes (documents, items, organisations, goods, code lists,
// plug-in registry, user attributes) through the T-SQL bridge.
#pragma once

#include <string>

namespace tsql {
class Session;
}

namespace simhost {

// The DDL batch (T-SQL) that creates the host schema.
const std::string& HostSchemaSql();

// Creates every host table in the session's database; throws
// std::runtime_error with the bridge's message and line on the first error.
void CreateHostSchema(tsql::Session& session);

// Whether the database already holds the host schema.
bool HasHostSchema(const tsql::Session& session);

}  // namespace simhost
