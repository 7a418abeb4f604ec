// T-SQL data types as the bridge reasons about them: parsing "nvarchar(100)",
// the SQLite storage chosen for each, SQL Server's result types of decimal
// arithmetic, and the byte lengths that COL_LENGTH reports.
#pragma once

#include <string>

namespace tsql::detail {

enum class TypeClass { Unknown, Null, Int, Bit, Decimal, Float, Text, DateTime, Guid, Binary };

struct SqlType {
  TypeClass cls = TypeClass::Unknown;
  std::string name;   // lower-case T-SQL name: "int", "nvarchar", "numeric", "datetime"
  int length = 0;     // characters/bytes for text and binary; -1 = MAX; 0 = not given
  int precision = 0;  // decimals
  int scale = 0;

  static SqlType Unknown() { return {}; }
  static SqlType Null() { return {TypeClass::Null, "", 0, 0, 0}; }
  static SqlType Int() { return {TypeClass::Int, "int", 0, 10, 0}; }
  static SqlType BigInt() { return {TypeClass::Int, "bigint", 0, 19, 0}; }
  static SqlType Bit() { return {TypeClass::Bit, "bit", 0, 1, 0}; }
  static SqlType Float() { return {TypeClass::Float, "float", 0, 53, 0}; }
  static SqlType DateTime() { return {TypeClass::DateTime, "datetime", 0, 0, 0}; }
  static SqlType Numeric(int p, int s) { return {TypeClass::Decimal, "numeric", 0, p, s}; }
  static SqlType NVarChar(int n) { return {TypeClass::Text, "nvarchar", n, 0, 0}; }
  static SqlType VarChar(int n) { return {TypeClass::Text, "varchar", n, 0, 0}; }
  static SqlType Guid() { return {TypeClass::Guid, "uniqueidentifier", 0, 0, 0}; }

  // "nvarchar(100)", "numeric(19,6)", "int"; empty for Unknown/Null.
  std::string ToString() const;
  bool IsNumeric() const { return cls == TypeClass::Int || cls == TypeClass::Bit || cls == TypeClass::Decimal || cls == TypeClass::Float; }
  bool IsUnicode() const { return name == "nvarchar" || name == "nchar" || name == "ntext" || name == "sysname"; }
};

// Parses a type name with its arguments ("NVARCHAR(MAX)", "numeric(19, 6)",
// "sysname"); nullopt-like Unknown for a name the bridge does not know.
SqlType ParseTypeName(const std::string& name, int arg1 = 0, int arg2 = 0, bool hasArgs = false);
SqlType ParseTypeText(const std::string& text);

// Column declaration for SQLite: affinity plus the collation that gives the
// type SQL Server's comparison rules.
std::string SqliteColumnType(const SqlType& t);

// Result types of SQL Server's decimal arithmetic (precision capped at 38).
SqlType DecimalOf(const SqlType& t);  // int -> numeric(10,0), bigint -> numeric(19,0), ...
SqlType DecimalAddType(const SqlType& a, const SqlType& b);
SqlType DecimalMulType(const SqlType& a, const SqlType& b);
SqlType DecimalDivType(const SqlType& a, const SqlType& b);

// Data type precedence: the type both operands convert to.
SqlType HigherType(const SqlType& a, const SqlType& b);

// COL_LENGTH in bytes; -1 for MAX types.
int ColumnByteLength(const SqlType& t);

// SQL Server's system type ids (systypes.xusertype).
int SystemTypeId(const SqlType& t);

}  // namespace tsql::detail
