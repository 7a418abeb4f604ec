// Console output of query results for `vodovi-sim sql` and `journal`.
#pragma once

#include <iosfwd>
#include <string>

#include "simhost/bridge/TsqlSession.h"

namespace simhost {

// One value as the console shows it: NULL, integers and exact decimals as
// digits, BIT as 1/0, dates as "YYYY-MM-DD HH:MM:SS[.mmm]", texts unchanged.
std::string CellText(const Variant& value);

// The result set as a table: header, a rule, one line per row; columns
// padded to their widest value (counted in characters, not bytes).
void PrintResultTable(const tsql::ResultSet& rows, std::ostream& out);

// The first column of every row joined with ",".
std::string FirstColumnList(const tsql::ResultSet& rows);

// "Msg 208, line 3, column 5: <message>" for each error.
void PrintSqlErrors(const tsql::BatchResult& result, std::ostream& err);

}  // namespace simhost
