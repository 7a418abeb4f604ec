// T-SQL type names, their SQLite storage and SQL Server's type rules.
#include "simhost/bridge/SqlType.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace tsql::detail {
namespace {

// Holds the type rules shared by the SQL generator and the run-time functions: reading and writing
// type names, choosing SQLite storage and deriving result types. Names are lower-cased on entry,
// because the later tests compare lower-case spellings. The decimal rules size each operand with
// DecimalOf, compute the full result and pass it through CapDecimal. ToString and ParseTypeText
// are counterparts, which lets a type pass through SQL text as an argument. A name that is not
// recognised comes back as Unknown and raises no error.
std::string Lower(std::string s) {
  // tolower is defined only for values in the unsigned char range, so a negative char must not
  // reach it.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

SqlType CapDecimal(int p, int s) {
  // SQL Server keeps at least 6 decimals when the precision overflows 38.
  if (p > 38) {
    // Whole digits come before decimals, but up to 6 decimals are protected. (40,10) has 30 whole
    // digits and becomes (38,8); (77,20) has 57 and becomes (38,6). A smaller scale is kept, so
    // (40,2) becomes (38,2).
    int intDigits = p - s;
    s = std::max(std::min(s, 6), 38 - intDigits);
    if (s < 0) s = 0;
    p = 38;
  }
  return SqlType::Numeric(p, s);
}

}  // namespace

std::string SqlType::ToString() const {
  switch (cls) {
    case TypeClass::Unknown:
    case TypeClass::Null: return "";
    case TypeClass::Decimal:
      // These belong to the Decimal class but take no arguments in T-SQL, so their fixed precision
      // and scale are not written.
      if (name == "money" || name == "smallmoney") return name;
      return name + "(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
    case TypeClass::Text:
    case TypeClass::Binary:
      // These names take no length either, although their length field is set.
      if (name == "ntext" || name == "text" || name == "image" || name == "sysname") return name;
      if (length == -1) return name + "(max)";
      if (length > 0) return name + "(" + std::to_string(length) + ")";
      return name;
    default: return name;
  }
}

SqlType ParseTypeName(const std::string& rawName, int a1, int a2, bool hasArgs) {
  std::string n = Lower(rawName);
  SqlType t;
  t.name = n;
  if (n == "int" || n == "integer") return SqlType::Int();
  if (n == "bigint") return SqlType::BigInt();
  if (n == "smallint") return {TypeClass::Int, "smallint", 0, 5, 0};
  if (n == "tinyint") return {TypeClass::Int, "tinyint", 0, 3, 0};
  if (n == "bit") return SqlType::Bit();
  // The name is kept as given because SystemTypeId tells decimal from numeric. With one argument,
  // as in numeric(10), a2 keeps its default and the scale is 0.
  if (n == "numeric" || n == "decimal") {
    int p = hasArgs ? a1 : 18;
    int s = hasArgs ? a2 : 0;
    return {TypeClass::Decimal, n, 0, p, s};
  }
  if (n == "money") return {TypeClass::Decimal, "money", 0, 19, 4};
  if (n == "smallmoney") return {TypeClass::Decimal, "smallmoney", 0, 10, 4};
  if (n == "float") return SqlType::Float();
  if (n == "real") return {TypeClass::Float, "real", 0, 24, 0};
  if (n == "datetime" || n == "smalldatetime" || n == "date" || n == "datetime2" || n == "time")
    return {TypeClass::DateTime, n, 0, 0, 0};
  if (n == "nvarchar" || n == "varchar" || n == "nchar" || n == "char") {
    // As in a T-SQL CAST without a length, the variable types get 30 characters and the fixed ones
    // get 1.
    int len = hasArgs ? a1 : (n == "nvarchar" || n == "varchar" ? 30 : 1);
    return {TypeClass::Text, n, len, 0, 0};
  }
  if (n == "ntext" || n == "text") return {TypeClass::Text, n, -1, 0, 0};
  if (n == "sysname") return {TypeClass::Text, "sysname", 128, 0, 0};
  if (n == "uniqueidentifier") return SqlType::Guid();
  if (n == "binary" || n == "varbinary") return {TypeClass::Binary, n, hasArgs ? a1 : (n == "binary" ? 1 : 30), 0, 0};
  if (n == "image") return {TypeClass::Binary, "image", -1, 0, 0};
  return SqlType::Unknown();
}

SqlType ParseTypeText(const std::string& text) {
  std::string s = Lower(text);
  auto open = s.find('(');
  std::string base = s.substr(0, open);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (open == std::string::npos) return ParseTypeName(base);
  std::string args = s.substr(open + 1);
  // MAX becomes -1. For "numeric(19, 6)" atoi reads 19 and stops at the comma; the second call
  // starts after the comma and skips the space to read 6.
  int a1 = args.rfind("max", 0) == 0 ? -1 : std::atoi(args.c_str());
  int a2 = 0;
  auto comma = args.find(',');
  if (comma != std::string::npos) a2 = std::atoi(args.c_str() + comma + 1);
  return ParseTypeName(base, a1, a2, true);
}

std::string SqliteColumnType(const SqlType& t) {
  switch (t.cls) {
    case TypeClass::Int:
    case TypeClass::Bit: return "INTEGER";
    // REAL would lose digits beyond about 15, so decimals are kept as text and the collation makes
    // their order numeric.
    case TypeClass::Decimal: return "TEXT COLLATE TSQL_DECIMAL";
    case TypeClass::Float: return "REAL";
    case TypeClass::Text: return "TEXT COLLATE TSQL";
    case TypeClass::DateTime: return "TEXT";
    case TypeClass::Guid:
    case TypeClass::Binary: return "BLOB";
    default: return "";
  }
}

SqlType DecimalOf(const SqlType& t) {
  if (t.cls == TypeClass::Decimal) return t;
  if (t.cls == TypeClass::Bit) return SqlType::Numeric(1, 0);
  // The precision is the digit count of the largest value: 2147483647 has 10 digits, 32767 has 5
  // and 255 has 3.
  if (t.cls == TypeClass::Int) {
    if (t.name == "bigint") return SqlType::Numeric(19, 0);
    if (t.name == "smallint") return SqlType::Numeric(5, 0);
    if (t.name == "tinyint") return SqlType::Numeric(3, 0);
    return SqlType::Numeric(10, 0);
  }
  return SqlType::Numeric(38, 6);
}

SqlType DecimalAddType(const SqlType& a0, const SqlType& b0) {
  SqlType a = DecimalOf(a0), b = DecimalOf(b0);
  int s = std::max(a.scale, b.scale);
  // Room for the larger whole part, the larger scale and a carry: int with numeric(19,6) gives
  // max(10, 13) + 6 + 1 = 20, so numeric(20,6).
  int p = std::max(a.precision - a.scale, b.precision - b.scale) + s + 1;
  return CapDecimal(p, s);
}

SqlType DecimalMulType(const SqlType& a0, const SqlType& b0) {
  SqlType a = DecimalOf(a0), b = DecimalOf(b0);
  // int times numeric(19,6) gives 10 + 19 + 1 = 30 digits, of which 0 + 6 are decimals.
  return CapDecimal(a.precision + b.precision + 1, a.scale + b.scale);
}

SqlType DecimalDivType(const SqlType& a0, const SqlType& b0) {
  SqlType a = DecimalOf(a0), b = DecimalOf(b0);
  // For numeric(19,6) / int the scale is max(6, 6 + 10 + 1) = 17 and the precision 13 + 0 + 17 =
  // 30.
  int s = std::max(6, a.scale + b.precision + 1);
  int p = a.precision - a.scale + b.scale + s;
  return CapDecimal(p, s);
}

namespace {
int Rank(const SqlType& t) {
  // Higher rank wins, as SQL Server's data type precedence.
  switch (t.cls) {
    case TypeClass::DateTime: return 9;
    case TypeClass::Float: return 8;
    case TypeClass::Decimal: return 7;
    case TypeClass::Int: return t.name == "bigint" ? 6 : 5;
    case TypeClass::Bit: return 4;
    case TypeClass::Guid: return 3;
    case TypeClass::Text: return 2;
    case TypeClass::Binary: return 1;
    default: return 0;
  }
}
}  // namespace

SqlType HigherType(const SqlType& a, const SqlType& b) {
  // A side without a type yields to the other. Null with Unknown gives Unknown in either order,
  // because an Unknown value may still turn out to have a type at run time.
  if (a.cls == TypeClass::Null || a.cls == TypeClass::Unknown) return b.cls == TypeClass::Null ? a : b;
  if (b.cls == TypeClass::Null || b.cls == TypeClass::Unknown) return a;
  if (a.cls == TypeClass::Decimal && b.cls == TypeClass::Decimal) {
    int s = std::max(a.scale, b.scale);
    // No carry digit, unlike DecimalAddType, since nothing is added: (10,2) and (8,4) need 8 whole
    // digits and 4 decimals, so (12,4).
    int p = std::max(a.precision - a.scale, b.precision - b.scale) + s;
    return CapDecimal(p, s);
  }
  if (a.cls == TypeClass::Text && b.cls == TypeClass::Text) {
    // In a mixed pair the Unicode side wins wherever it stands, and the longer length is kept:
    // varchar(50) with nvarchar(20) gives nvarchar(50).
    SqlType r = (a.IsUnicode() || !b.IsUnicode()) ? a : b;
    r.length = (a.length == -1 || b.length == -1) ? -1 : std::max(a.length, b.length);
    // These names cannot carry the length just computed, so the general type takes over. IsUnicode
    // still reads the old name here.
    if (r.name == "ntext" || r.name == "text" || r.name == "sysname") r.name = r.IsUnicode() ? "nvarchar" : "varchar";
    return r;
  }
  return Rank(a) >= Rank(b) ? a : b;
}

int ColumnByteLength(const SqlType& t) {
  switch (t.cls) {
    case TypeClass::Int:
      if (t.name == "bigint") return 8;
      if (t.name == "smallint") return 2;
      if (t.name == "tinyint") return 1;
      return 4;
    case TypeClass::Bit: return 1;
    case TypeClass::Decimal:
      if (t.name == "money") return 8;
      if (t.name == "smallmoney") return 4;
      // The size grows in steps: numeric(19,6) takes 9 bytes, numeric(20,6) takes 13.
      return t.precision <= 9 ? 5 : t.precision <= 19 ? 9 : t.precision <= 28 ? 13 : 17;
    case TypeClass::Float: return t.name == "real" ? 4 : 8;
    case TypeClass::DateTime:
      if (t.name == "date") return 3;
      if (t.name == "smalldatetime") return 4;
      if (t.name == "time") return 5;
      return 8;
    case TypeClass::Guid: return 16;
    case TypeClass::Text:
      if (t.name == "ntext" || t.name == "text") return 16;
      if (t.length == -1) return -1;
      // nvarchar(50) gives 100. MAX has to be returned before this, or its -1 would be doubled.
      return t.IsUnicode() ? 2 * t.length : t.length;
    case TypeClass::Binary:
      if (t.name == "image") return 16;
      return t.length;
    default: return 0;
  }
}

int SystemTypeId(const SqlType& t) {
  static const std::map<std::string, int> ids = {
      {"image", 34}, {"text", 35}, {"uniqueidentifier", 36}, {"date", 40}, {"time", 41}, {"datetime2", 42},
      {"tinyint", 48}, {"smallint", 52}, {"int", 56}, {"smalldatetime", 58}, {"real", 59}, {"money", 60},
      {"datetime", 61}, {"float", 62}, {"ntext", 99}, {"bit", 104}, {"decimal", 106}, {"numeric", 108},
      {"smallmoney", 122}, {"bigint", 127}, {"varbinary", 165}, {"varchar", 167}, {"binary", 173},
      {"char", 175}, {"nvarchar", 231}, {"nchar", 239}, {"sysname", 256}};
  auto it = ids.find(t.name);
  return it == ids.end() ? 0 : it->second;
}

}  // namespace tsql::detail
