// Until the plug-in's own installation runs in the stand-in host, this puts
// into the demo database what that installation would leave there: the 21
// user-attribute columns, the export action in TabExtKom and the plug-in's
// TabPluginInfo row.
#pragma once

#include <string>
#include <vector>

namespace tsql {
class Session;
}

namespace simhost::demo {

struct InterimAttribute {
  const char* table;   // host table; the column goes into its _EXT table
  const char* column;
  const char* type;    // T-SQL type as the installation creates it
};

// The plug-in's user attributes: table, column and SQL type.
const std::vector<InterimAttribute>& InterimAttributes();

// Idempotent: existing columns and rows are left as they are.
void AddInterimPluginSetup(tsql::Session& session);

}  // namespace simhost::demo
