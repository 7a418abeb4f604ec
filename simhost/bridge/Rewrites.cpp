// The rewrites from T-SQL meaning to SQLite text (see Rewrites.h).
#include "simhost/bridge/Rewrites.h"

#include <cstdio>

#include "simhost/bridge/Catalog.h"

namespace tsql::detail {
namespace {

bool IsTextish(const SqlType& t) { return t.cls == TypeClass::Text; }
bool IsUnknown(const SqlType& t) { return t.cls == TypeClass::Unknown; }
bool IsNullType(const SqlType& t) { return t.cls == TypeClass::Null; }

std::string CastCall(const std::string& sql, const SqlType& from, const SqlType& to, int style) {
  return "tsql_cast(" + sql + ", " + QuoteLiteral(from.ToString()) + ", " + QuoteLiteral(to.ToString()) + ", " +
         (style < 0 ? std::string("NULL") : std::to_string(style)) + ")";
}

// Conversions that leave every value of `from` unchanged (as the literal folding would).
bool KeepsEveryValue(const SqlType& from, const SqlType& to) {
  if (from.cls != to.cls) return false;
  switch (from.cls) {
    case TypeClass::Int: return to.name == "bigint" || from.name == to.name;
    case TypeClass::Text:
      return (to.length <= 0 || (from.length > 0 && from.length <= to.length)) && (!from.IsUnicode() || to.IsUnicode());
    case TypeClass::Decimal: return from.scale == to.scale && from.precision <= to.precision;
    case TypeClass::Float: return true;
    default: return false;
  }
}

}  // namespace

int IntWidth(const SqlType& t) {
  if (t.name == "tinyint") return 1;
  if (t.name == "smallint") return 2;
  if (t.name == "bigint") return 8;
  return 4;
}

std::string DecimalTypeArgs(const SqlType& t) {
  return std::to_string(t.precision) + ", " + std::to_string(t.scale);
}

std::string LiteralSql(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Int: return std::to_string(v.i);
    case Value::Kind::Real: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", v.r);
      std::string s = buf;
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      return s;
    }
    case Value::Kind::Text: return QuoteLiteral(v.s);
    case Value::Kind::Blob: {
      std::string out = "X'";
      char buf[3];
      for (unsigned char c : v.s) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
      }
      return out + "'";
    }
  }
  return "NULL";
}

Typed Literal(const Value& v, const SqlType& type) { return Typed{LiteralSql(v), type, v}; }

Typed ConvertTo(const Typed& v, const SqlType& to, int style) {
  if (IsUnknown(to) || IsNullType(to)) return v;
  if (IsNullType(v.type)) return Typed{"NULL", to, Value::Null()};
  if (v.slot >= 0 && style < 0 && KeepsEveryValue(v.type, to)) {
    // A batch literal whose every value of its type converts to itself: passed as its parameter.
    return Typed{v.sql, to, v.literalValue, v.slot};
  }
  if (v.literal()) {
    try {
      return Literal(ConvertValue(*v.literal(), v.type, to, style), to);
    } catch (const SqlFailure&) {
      // Not foldable: SQL Server fails only when the value is evaluated, so convert at run time.
    }
  }
  const SqlType& from = v.type;
  bool same = from.cls == to.cls;
  if (same && style < 0) {
    switch (to.cls) {
      case TypeClass::Decimal:
        // Same scale and at least as many digits: nothing to round, nothing can overflow.
        if (to.precision == 0 || (from.scale == to.scale && from.precision > 0 && from.precision <= to.precision))
          return Typed{v.sql, to, std::nullopt};
        break;
      case TypeClass::Text:
        if (to.length <= 0 || (from.length > 0 && from.length <= to.length) ) return Typed{v.sql, to, std::nullopt};
        break;
      case TypeClass::DateTime:
        if (to.name != "date" || from.name == "date") return Typed{v.sql, to, std::nullopt};
        break;
      case TypeClass::Int:
        if (to.name == "bigint" || from.name == to.name || from.name == "tinyint" ||
            (from.name == "smallint" && to.name == "int"))
          return Typed{v.sql, to, std::nullopt};
        break;
      default: return Typed{v.sql, to, std::nullopt};
    }
  }
  if (style < 0) {
    if (to.cls == TypeClass::Float && (from.cls == TypeClass::Int || from.cls == TypeClass::Decimal || from.cls == TypeClass::Bit))
      return Typed{"CAST(" + v.sql + " AS REAL)", to, std::nullopt};
    if ((to.cls == TypeClass::Decimal && to.precision >= 19 && to.scale == 0 && from.cls == TypeClass::Int) ||
        (to.cls == TypeClass::Int && to.name == "bigint" && from.cls == TypeClass::Bit))
      return Typed{v.sql, to, std::nullopt};
  }
  return Typed{CastCall(v.sql, IsUnknown(from) ? SqlType{} : from, to, style), to, std::nullopt};
}

Typed PlusByType(const Typed& a, const Typed& b) {
  const SqlType &ta = a.type, &tb = b.type;
  bool textA = IsTextish(ta), textB = IsTextish(tb);
  if ((textA && (textB || IsNullType(tb))) || (textB && IsNullType(ta))) {
    SqlType r = HigherType(ta, tb);
    if (textA && textB) r.length = (ta.length < 0 || tb.length < 0) ? -1 : std::min(ta.length + tb.length, 4000);
    return Typed{"(" + a.sql + " || " + b.sql + ")", r, std::nullopt};
  }
  if (ta.cls == TypeClass::DateTime || tb.cls == TypeClass::DateTime) {
    const Typed& d = ta.cls == TypeClass::DateTime ? a : b;
    const Typed& n = ta.cls == TypeClass::DateTime ? b : a;
    if (n.type.cls == TypeClass::Int || n.type.cls == TypeClass::Bit)
      return Typed{"tsql_dateadd('DAY', " + n.sql + ", " + d.sql + ")", SqlType::DateTime(), std::nullopt};
    Typed days = ConvertTo(n, SqlType::Float());
    Typed base = ConvertTo(d, SqlType::Float());
    return ConvertTo(Typed{"(" + base.sql + " + " + days.sql + ")", SqlType::Float(), std::nullopt}, SqlType::DateTime());
  }
  if (IsUnknown(ta) || IsUnknown(tb)) return Typed{"tsql_add(" + a.sql + ", " + b.sql + ")", IsUnknown(ta) ? tb : ta, std::nullopt};
  return Arithmetic("+", a, b);
}

Typed Arithmetic(const std::string& op, const Typed& a0, const Typed& b0) {
  // Text operands of arithmetic convert to the other operand's type (T-SQL's precedence).
  Typed a = a0, b = b0;
  if (IsTextish(a.type) && b.type.IsNumeric()) a = ConvertTo(a, b.type.cls == TypeClass::Bit ? SqlType::Int() : b.type);
  if (IsTextish(b.type) && a.type.IsNumeric()) b = ConvertTo(b, a.type.cls == TypeClass::Bit ? SqlType::Int() : a.type);
  if (IsTextish(a.type) && IsTextish(b.type))
    throw SqlFailure(8117, "Operand data type " + a.type.name + " is invalid for " + (op == "-" ? "subtract" : op == "*" ? "multiply" : op == "/" ? "divide" : "modulo") + " operator.");
  const SqlType &ta = a.type, &tb = b.type;
  if (IsNullType(ta) || IsNullType(tb)) return Typed{"NULL", IsNullType(ta) ? tb : ta, Value::Null()};
  if (op == "-" && ta.cls == TypeClass::DateTime && (tb.cls == TypeClass::Int || tb.cls == TypeClass::Bit))
    return Typed{"tsql_dateadd('DAY', -(" + b.sql + "), " + a.sql + ")", ta, std::nullopt};
  if (ta.cls == TypeClass::DateTime || tb.cls == TypeClass::DateTime) {
    // datetime - datetime and fractional days: arithmetic on SQL Server's day numbers.
    if (op != "-" && op != "+") throw SqlFailure(8117, "Operand data type datetime is invalid for this operator.");
    Typed x = ConvertTo(a, SqlType::Float()), y = ConvertTo(b, SqlType::Float());
    return ConvertTo(Typed{"(" + x.sql + " " + op + " " + y.sql + ")", SqlType::Float(), std::nullopt}, SqlType::DateTime());
  }
  if (ta.cls == TypeClass::Float || tb.cls == TypeClass::Float) {
    Typed x = ConvertTo(a, SqlType::Float()), y = ConvertTo(b, SqlType::Float());
    if (op == "/") return Typed{"tsql_fdiv(" + x.sql + ", " + y.sql + ")", SqlType::Float(), std::nullopt};
    return Typed{"tsql_fcheck(" + x.sql + " " + op + " " + y.sql + ")", SqlType::Float(), std::nullopt};
  }
  if (ta.cls == TypeClass::Decimal || tb.cls == TypeClass::Decimal) {
    // The result type goes along: a value that does not fit it is SQL Server's overflow.
    auto call = [&](const char* fn, const SqlType& r) {
      return Typed{std::string(fn) + "(" + a.sql + ", " + b.sql + ", " + DecimalTypeArgs(r) + ")", r, std::nullopt};
    };
    if (op == "+") return call("tsql_dec_add", DecimalAddType(ta, tb));
    if (op == "-") return call("tsql_dec_sub", DecimalAddType(ta, tb));
    if (op == "*") return call("tsql_dec_mul", DecimalMulType(ta, tb));
    if (op == "/") return call("tsql_dec_div", DecimalDivType(ta, tb));
    if (op == "%") return call("tsql_dec_mod", DecimalAddType(ta, tb));
  }
  if ((ta.cls == TypeClass::Int || ta.cls == TypeClass::Bit) && (tb.cls == TypeClass::Int || tb.cls == TypeClass::Bit)) {
    SqlType r = HigherType(ta, tb);
    if (r.cls == TypeClass::Bit) r = SqlType::Int();
    std::string width = std::to_string(IntWidth(r));
    const char* fn = op == "/" ? "tsql_idiv" : op == "%" ? "tsql_imod" : op == "+" ? "tsql_iadd" : op == "-" ? "tsql_isub"
                   : op == "*" ? "tsql_imul" : nullptr;
    if (fn) return Typed{std::string(fn) + "(" + a.sql + ", " + b.sql + ", " + width + ")", r, std::nullopt};
    return Typed{"(" + a.sql + " " + op + " " + b.sql + ")", r, std::nullopt};
  }
  if (op == "+" ) return Typed{"tsql_add(" + a.sql + ", " + b.sql + ")", IsUnknown(ta) ? tb : ta, std::nullopt};
  if (op == "/") return Typed{"tsql_fdiv(" + a.sql + ", " + b.sql + ")", SqlType::Float(), std::nullopt};
  return Typed{"(" + a.sql + " " + op + " " + b.sql + ")", IsUnknown(ta) ? tb : ta, std::nullopt};
}

std::string Comparison(const std::string& op, const Typed& a0, const Typed& b0) {
  Typed a = a0, b = b0;
  const SqlType &ta = a.type, &tb = b.type;
  if (IsTextish(ta) && IsTextish(tb)) return "(" + a.sql + " COLLATE TSQL " + op + " " + b.sql + ")";
  // Text against another type converts to that type, as SQL Server does.
  if (IsTextish(ta) && !IsUnknown(tb) && !IsNullType(tb)) a = ConvertTo(a, tb.cls == TypeClass::Bit ? SqlType::Int() : tb);
  if (IsTextish(tb) && !IsUnknown(ta) && !IsNullType(ta)) b = ConvertTo(b, ta.cls == TypeClass::Bit ? SqlType::Int() : ta);
  bool decA = a.type.cls == TypeClass::Decimal, decB = b.type.cls == TypeClass::Decimal;
  // Two stored NUMERIC columns hold canonical decimal text under the collation
  // that compares it numerically: compared as they stand, an index serves a
  // join such as dph.Sazba = sc.SazbaDPH (a function call would hide it).
  if (decA && decB && a.storedColumn && b.storedColumn) return "(" + a.sql + " " + op + " " + b.sql + ")";
  if ((decA || decB) && a.type.cls != TypeClass::Float && b.type.cls != TypeClass::Float &&
      !IsNullType(a.type) && !IsNullType(b.type))
    return "(tsql_dec_cmp(" + a.sql + ", " + b.sql + ") " + op + " 0)";
  if (a.type.cls == TypeClass::Float || b.type.cls == TypeClass::Float) {
    if (decA) a = ConvertTo(a, SqlType::Float());
    if (decB) b = ConvertTo(b, SqlType::Float());
  }
  return "(" + a.sql + " " + op + " " + b.sql + ")";
}

Typed IsNullCall(const Typed& a, const Typed& b) {
  if (IsNullType(a.type)) return b;
  if (IsUnknown(a.type)) return Typed{"COALESCE(" + a.sql + ", " + b.sql + ")", b.type, std::nullopt};
  Typed bb = ConvertTo(b, a.type);
  return Typed{"COALESCE(" + a.sql + ", " + bb.sql + ")", a.type, std::nullopt};
}

std::string ScalarSubquery(const std::string& selectSql, bool atMostOneRow) {
  if (atMostOneRow) return "(" + selectSql + ")";
  // The inner select names its one column "__v".
  return "(SELECT tsql_scalar(\"__v\") FROM (" + selectSql + "))";
}

std::string TopToLimit(const std::string& selectSql, const std::string& topSql, bool unionBranch) {
  if (topSql.empty()) return selectSql;
  std::string limited = selectSql + " LIMIT " + topSql;
  if (unionBranch) return "SELECT * FROM (" + limited + ")";
  return limited;
}

}  // namespace tsql::detail
