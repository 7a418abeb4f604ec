// A result set of the bridge as the TDS tokens SQL Server sends for it: column
// metadata with the columns' T-SQL types, then one row token per row.
#pragma once

#include "simhost/bridge/TsqlSession.h"
#include "testing/tds/TdsWire.h"

namespace tds {

void WriteResultSet(Writer& w, const tsql::ResultSet& rs);

// UTF-8 text in code page 1250 (the server collation's), a character the code
// page lacks as '?', as SQL Server converts to VARCHAR.
std::string ToServerCodePage(const std::string& utf8);

}  // namespace tds
