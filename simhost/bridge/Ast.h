// The small typed tree of the supported T-SQL subset: expressions, queries and
// statements, each with the line and column where it starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "simhost/bridge/SqlType.h"

namespace tsql::detail {

struct Select;
struct Expr;
using ExprPtr = std::shared_ptr<Expr>;
using SelectPtr = std::shared_ptr<Select>;

struct Pos {
  int line = 0;
  int column = 0;
};

enum class ExprKind {
  Number,       // text = digits as written
  String,       // text = value, unicode flag
  BinaryLit,    // text = hex digits
  Null,
  Column,       // parts = [qualifier..., column]
  Star,         // parts = [qualifier] or empty
  Variable,     // name = "@x"
  SysVariable,  // name = "@@ROWCOUNT" upper-cased
  Unary,        // op "-", "+", "~", "NOT"; args[0]
  Binary,       // op "+", "-", "*", "/", "%", "=", "<>", "<", ">", "<=", ">=", "AND", "OR", "&", "|", "^"
  Function,     // name upper-cased; args; distinct; window (over) parts
  Cast,         // args[0]; type; style (CONVERT's third argument) in args[1]
  Case,         // args: [operand or null], when1, then1, ..., [else]; hasElse
  Subquery,     // scalar subquery
  Exists,
  InList,       // args[0] IN (args[1..]); negated
  InSubquery,   // args[0] IN (subquery); negated
  Between,      // args[0] BETWEEN args[1] AND args[2]; negated
  Like,         // args[0] LIKE args[1] [ESCAPE args[2]]; negated
  IsNull,       // args[0] IS [NOT] NULL; negated
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
};

struct Expr {
  ExprKind kind;
  Pos pos;
  std::string text;
  bool unicode = false;
  std::vector<std::string> parts;
  std::string name;
  std::string op;
  std::vector<ExprPtr> args;
  SqlType type;        // Cast target
  bool negated = false;
  bool distinct = false;
  bool hasElse = false;
  SelectPtr query;
  // OVER (PARTITION BY ... ORDER BY ...) of a window function.
  bool hasOver = false;
  std::vector<ExprPtr> partitionBy;
  std::vector<OrderItem> overOrder;
  // Number, String, BinaryLit of a batch: the literal's ordinal in the batch
  // (its value is the one of the text being run, see LiteralValues); -1 elsewhere.
  int slot = -1;
  bool negative = false;  // Number: a minus sign folded into the literal
  // Levels of the tree from here down, subqueries included: what a walk over it recurses.
  int height = 1;
};

enum class JoinKind { First, Inner, Left, Right, Full, Cross, OuterApply, CrossApply };

struct TableRef {
  JoinKind join = JoinKind::First;
  Pos pos;
  std::string table;  // resolved table name ("#T" for temporary tables), empty for a derived table
  std::string schema; // "sys" for catalog views, else empty
  std::string alias;
  SelectPtr derived;
  ExprPtr on;
};

struct SelectItem {
  ExprPtr expr;
  std::string alias;
  std::string assignTo;  // "@v" for SELECT @v = expr
  Pos pos;
};

struct Select {
  Pos pos;
  bool distinct = false;
  ExprPtr top;
  bool topPercent = false;
  std::vector<SelectItem> items;
  std::vector<TableRef> from;
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  std::string into;  // SELECT ... INTO table
  // Following branches of a UNION; ORDER BY of the first branch applies to the whole.
  struct Union {
    bool all = false;
    SelectPtr select;
  };
  std::vector<Union> unions;
  std::vector<OrderItem> orderBy;
  int height = 1;  // as Expr::height
};

// FOREIGN KEY (column) REFERENCES table (column) of one column.
struct ForeignKey {
  Pos pos;
  std::string name;       // empty: the bridge names it
  std::string column;     // referencing column
  std::string refTable;
  std::string refColumn;  // empty: the referenced table's identity column
  bool cascadeDelete = false;
};

struct ColumnDef {
  Pos pos;
  std::string name;
  SqlType type;
  bool nullable = true;
  bool notNullGiven = false;
  bool identity = false;
  long long identitySeed = 1;
  bool primaryKey = false;
  bool unique = false;
  ExprPtr defaultValue;
  std::string defaultText;  // as written, for syscomments
  ExprPtr computed;
  std::string computedText;
  std::vector<ForeignKey> references;  // column constraints REFERENCES ...
};

struct TableConstraint {
  enum Kind { PrimaryKey, Unique } kind = PrimaryKey;
  std::vector<std::string> columns;
};

enum class StmtKind {
  Select, Insert, Update, Delete, CreateTable, AlterTableAdd, DropTable, Truncate, CreateIndex,
  Declare, Set, SetOption, If, Block, While, Break, Continue, Goto, Label, Return,
  BeginTran, Commit, Rollback, Raiserror, Exec, ExecDynamic, Print, Noop,
  TriggerState,  // DISABLE/ENABLE TRIGGER name ON table: table, trigger in targetAlias
};

struct Statement;
using StmtPtr = std::shared_ptr<Statement>;

struct Declaration {
  std::string name;
  SqlType type;
  ExprPtr init;
  Pos pos;
};

struct Assignment {
  std::string column;  // column name, or "@v" when a variable is assigned
  std::string op;      // "=", "+=", ...
  ExprPtr value;
  Pos pos;
};

struct Statement {
  StmtKind kind;
  Pos pos;
  std::string text;  // source text of the statement (for the statement log and the cache)
  SelectPtr select;  // Select; Insert ... SELECT
  std::string table; // Insert/Update/Delete/Create/Alter/Drop/Truncate target; Exec procedure; label name
  std::string targetAlias;  // UPDATE alias SET ... FROM ...
  std::vector<std::string> columns;  // Insert column list
  std::vector<std::vector<ExprPtr>> rows;  // Insert VALUES
  bool defaultValues = false;
  std::vector<Assignment> sets;  // Update SET, SET @v
  std::vector<TableRef> from;    // Update/Delete FROM
  ExprPtr where;
  ExprPtr top;
  std::vector<ColumnDef> columnDefs;
  std::vector<TableConstraint> constraints;
  std::vector<ForeignKey> foreignKeys;  // table constraints FOREIGN KEY ...
  std::vector<Declaration> declarations;
  ExprPtr condition;  // If/While
  StmtPtr thenBranch;
  StmtPtr elseBranch;
  std::vector<StmtPtr> body;      // Block
  std::vector<ExprPtr> args;      // Raiserror, Exec, Print, ExecDynamic
  std::vector<std::string> argNames;  // Exec: "@name" of named arguments, empty when positional
  bool ifExists = false;
};

}  // namespace tsql::detail
