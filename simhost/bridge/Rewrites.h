// Named rewrites from T-SQL meaning to SQLite text, as small pure functions
// over typed SQL fragments. Each returns its input unchanged (or the plain
// SQLite form) when the T-SQL and SQLite meanings already agree.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simhost/bridge/SqlType.h"
#include "simhost/bridge/Values.h"

namespace tsql::detail {

// An SQLite expression with its T-SQL type; `literal()` when it is a constant.
struct Typed {
  std::string sql;
  SqlType type;
  std::optional<Value> literalValue;
  int slot = -1;  // the batch literal this is, as its parameter (see Literals.h)
  // A table's column as stored: it compares with its column's own collation,
  // so an index on it can serve the comparison.
  bool storedColumn = false;
  // The constant value. Reading it makes the translation being generated
  // depend on the value of the batch literal it is.
  const std::optional<Value>& literal() const;
};

std::string LiteralSql(const Value& v);
// Width in bytes of an integer type (1 tinyint, 2 smallint, 4 int, 8 bigint), as the checked
// integer functions take it.
int IntWidth(const SqlType& t);
// "p, s" of a NUMERIC type, as the checked decimal functions take them.
std::string DecimalTypeArgs(const SqlType& t);
Typed Literal(const Value& v, const SqlType& type);

// CAST/CONVERT: folds constants, leaves same-kind values alone, else tsql_cast(...).
Typed ConvertTo(const Typed& v, const SqlType& to, int style = -1);

// `a + b`: text concatenation (||) or addition by static type (SQLite's + makes 'ab'+'cd' 0).
Typed PlusByType(const Typed& a, const Typed& b);
// `- * / %`: exact decimal functions when a decimal is involved; integer division keeps
// T-SQL's error on division by zero.
Typed Arithmetic(const std::string& op, const Typed& a, const Typed& b);
// Comparison with SQL Server's rules: text under the TSQL collation (case-insensitive,
// trailing spaces ignored), decimals compared exactly, text converted to the other side's type.
std::string Comparison(const std::string& op, const Typed& a, const Typed& b);
// ISNULL(a, b): COALESCE with b converted to a's type (ISNULL(int_col, '') is 0).
Typed IsNullCall(const Typed& a, const Typed& b);
// A scalar subquery: guarded with tsql_scalar() so that two rows are error 512,
// unless it yields one row by construction (TOP 1, aggregate without GROUP BY).
std::string ScalarSubquery(const std::string& selectSql, bool atMostOneRow);
// TOP n as LIMIT; inside a UNION branch the branch is wrapped as a subquery.
std::string TopToLimit(const std::string& selectSql, const std::string& topSql, bool unionBranch);

}  // namespace tsql::detail
