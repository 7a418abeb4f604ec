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

// The result set in a format for programs (`--format`): "tsv" (tab-separated,
// header line, backslash escapes \\ \t \n \r, NULL as an empty field), "csv"
// (RFC 4180: CRLF line ends, fields with , " CR or LF quoted with "" doubled,
// an empty text as "" and NULL as an empty field), "json" (an array of one
// object per row, numbers as numbers, NULL as null, dates as texts), or
// "table" as PrintResultTable.
void PrintResultAs(const tsql::ResultSet& rows, const std::string& format, std::ostream& out);

// A text as a JSON string (quoted, with its escapes).
std::string JsonText(const std::string& text);

// The first column of every row joined with ",".
std::string FirstColumnList(const tsql::ResultSet& rows);

// "Msg 208, line 3, column 5: <message>" for each error.
void PrintSqlErrors(const tsql::BatchResult& result, std::ostream& err);

}  // namespace simhost
