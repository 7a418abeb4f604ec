// SQLite generator: turns the typed tree into SQLite text with SQL Server's
// meaning. Every expression gets its T-SQL type; the type decides how `+`,
// comparisons, ISNULL, CAST and aggregates are written (the named rewrites in
// Rewrites.h). Names are resolved against the side catalog; variables become
// parameters ":v_<name>", system variables ":sys_<name>".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "simhost/bridge/Ast.h"
#include "simhost/bridge/Catalog.h"

namespace tsql::detail {

struct GeneratedQuery {
  std::string sql;
  std::vector<std::string> names;
  std::vector<SqlType> types;
};

// What a CREATE TABLE or ALTER TABLE ADD records in the side catalog.
struct GeneratedDdl {
  std::vector<std::string> statements;
  std::vector<ColumnInfo> columns;  // in declaration order
};

class Generator {
 public:
  // `variables`: declared variables by lower-case name ("@id") with their types.
  Generator(Catalog& catalog, const std::map<std::string, SqlType>& variables);

  GeneratedQuery Query(const Select& select);
  // A scalar expression evaluated alone ("SELECT <expr>"); its type in `type`.
  std::string Scalar(const Expr& e, SqlType* type);
  // A condition as 0/1 ("SELECT CASE WHEN <cond> THEN 1 ELSE 0 END").
  std::string Condition(const Expr& e);
  std::string Insert(const Statement& s);
  std::string Update(const Statement& s);
  std::string Delete(const Statement& s);
  GeneratedDdl CreateTable(const Statement& s);
  GeneratedDdl AlterTableAdd(const Statement& s);
  // SELECT ... INTO #T: the CREATE for the new table and the INSERT.
  GeneratedDdl SelectInto(const Select& s);

  static std::string ParameterName(const std::string& variable);  // "@IDOrg" -> ":v_idorg"

 private:
  struct Impl;
  Catalog& catalog_;
  const std::map<std::string, SqlType>& variables_;
};

}  // namespace tsql::detail
