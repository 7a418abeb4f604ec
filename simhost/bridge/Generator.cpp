// SQLite generator over the typed tree: name resolution against the side
// catalog, T-SQL types for every expression, and the rewrites of Rewrites.h.
#include "simhost/bridge/Generator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <set>

#include "simhost/bridge/Literals.h"
#include "simhost/bridge/Rewrites.h"
#include "simhost/bridge/SyntaxError.h"

namespace tsql::detail {

namespace {

struct Scope;

struct Source {
  std::string key;       // lower-case name the query uses for it
  std::string sqlAlias;  // quoted alias in the generated text ("" = bare column names)
  std::vector<ColumnInfo> columns;
  const std::unordered_map<std::string, size_t>* index = nullptr;  // folded name -> column, for a catalog table
  bool tableColumns = false;  // a table's own columns as stored (not a view's)
  const Select* apply = nullptr;  // OUTER/CROSS APPLY body
  const Scope* applyScope = nullptr;
};

struct Scope {
  const Scope* parent = nullptr;
  std::vector<Source> sources;
};

SyntaxError ErrorAt(const Pos& p, int number, const std::string& message) {
  return SyntaxError(message, p.line, p.column, number);
}

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const std::set<std::string>& AggregateNames() {
  static const std::set<std::string> names = {"COUNT", "SUM", "AVG", "MIN", "MAX", "COUNT_BIG"};
  return names;
}

bool HasAggregate(const Expr* e) {
  if (!e) return false;
  if (e->kind == ExprKind::Function && AggregateNames().count(e->name) && !e->hasOver) return true;
  if (e->kind == ExprKind::Subquery || e->kind == ExprKind::Exists || e->kind == ExprKind::InSubquery) {
    return e->kind == ExprKind::InSubquery && HasAggregate(e->args[0].get());
  }
  for (const auto& a : e->args)
    if (HasAggregate(a.get())) return true;
  return false;
}

bool IsLiteralOne(const ExprPtr& e) { return e && e->kind == ExprKind::Number && LiteralText(*e) == "1"; }

// Upper bound of rows of a query by construction: TOP 1 or aggregates without GROUP BY.
bool AtMostOneRow(const Select& s) {
  if (!s.unions.empty()) return false;
  if (IsLiteralOne(s.top)) return true;
  if (!s.groupBy.empty()) return false;
  for (const auto& it : s.items)
    if (HasAggregate(it.expr.get())) return true;
  return false;
}

Typed Bool(const std::string& sql) { return Typed{sql, SqlType::Int(), std::nullopt}; }

}  // namespace

struct Generator::Impl {
  Catalog& cat;
  const std::map<std::string, SqlType>& vars;

  // ---------- names ----------
  const TableInfo& Table(const std::string& name, const Pos& pos) {
    const TableInfo* t = cat.Find(name);
    if (!t) throw ErrorAt(pos, 208, "Invalid object name '" + name + "'.");
    return *t;
  }

  Typed ColumnRef(const Source& src, const ColumnInfo& c, const Pos& pos) {
    if (src.apply) {
      size_t index = 0;
      for (; index < src.columns.size(); ++index)
        if (&src.columns[index] == &c) break;
      GeneratedQuery q;
      // APPLY bodies are read as yielding at most one row (TOP 1 ... ORDER BY, or a lookup by key):
      // each used column becomes one correlated subquery of the first row.
      std::string inner = Simple(*src.apply, src.applyScope, q, static_cast<int>(index), "", false, &src.apply->orderBy);
      if (!src.apply->top) inner += " LIMIT 1";
      (void)pos;
      return Typed{"(" + inner + ")", c.type, std::nullopt};
    }
    std::string col = QuoteName(c.name);
    Typed t{src.sqlAlias.empty() ? col : src.sqlAlias + "." + col, c.type, std::nullopt};
    t.storedColumn = src.tableColumns && !c.computed;
    return t;
  }

  Typed ResolveColumn(const Expr& e, const Scope& sc) {
    const auto& parts = e.parts;
    const std::string& col = parts.back();
    std::string qual = parts.size() >= 2 ? LowerName(parts[parts.size() - 2]) : "";
    const std::string folded = LowerName(col);  // once: every source is searched by the folded name
    bool qualifierSeen = false;
    for (const Scope* s = &sc; s; s = s->parent) {
      const Source* found = nullptr;
      const ColumnInfo* fc = nullptr;
      for (const auto& src : s->sources) {
        if (!qual.empty() && src.key != qual) continue;
        if (!qual.empty()) qualifierSeen = true;
        if (src.index) {
          auto it = src.index->find(folded);
          if (it == src.index->end()) continue;
          if (found) throw ErrorAt(e.pos, 209, "Ambiguous column name '" + col + "'.");
          found = &src;
          fc = &src.columns[it->second];
          continue;
        }
        for (const auto& c : src.columns) {
          if ((c.folded.empty() ? LowerName(c.name) : c.folded) != folded) continue;
          if (found) throw ErrorAt(e.pos, 209, "Ambiguous column name '" + col + "'.");
          found = &src;
          fc = &c;
        }
      }
      if (found) return ColumnRef(*found, *fc, e.pos);
      if (qualifierSeen) break;
    }
    if (parts.size() == 1 && Upper(col) == "CURRENT_TIMESTAMP")
      return Typed{"tsql_getdate()", SqlType::DateTime(), std::nullopt};
    if (!qual.empty() && !qualifierSeen) {
      std::string full;
      for (const auto& p : parts) full += (full.empty() ? "" : ".") + p;
      throw ErrorAt(e.pos, 4104, "The multi-part identifier \"" + full + "\" could not be bound.");
    }
    throw ErrorAt(e.pos, 207, "Invalid column name '" + col + "'.");
  }

  // ---------- expressions ----------
  // A literal: the running text's value, as a parameter when the translation is shared.
  Typed LiteralExpr(const Expr& e) {
    if (LiteralContext* c = LiteralContext::Current()) return c->Literal(e);
    return LiteralTyped(e.kind, e.text, e.unicode, e.pos);
  }

  Typed Gen(const Expr& e, const Scope& sc) {
    switch (e.kind) {
      case ExprKind::Number:
      case ExprKind::String:
      case ExprKind::BinaryLit: return LiteralExpr(e);
      case ExprKind::Null: return Typed{"NULL", SqlType::Null(), Value::Null()};
      case ExprKind::Variable: {
        auto it = vars.find(LowerName(e.name));
        if (it == vars.end()) throw ErrorAt(e.pos, 137, "Must declare the scalar variable \"" + e.name + "\".");
        return Typed{ParameterName(e.name), it->second, std::nullopt};
      }
      case ExprKind::SysVariable: {
        const std::string& n = e.name;
        if (n == "@@ROWCOUNT") return Typed{":sys_rowcount", SqlType::Int(), std::nullopt};
        if (n == "@@ERROR") return Typed{":sys_error", SqlType::Int(), std::nullopt};
        if (n == "@@TRANCOUNT") return Typed{":sys_trancount", SqlType::Int(), std::nullopt};
        if (n == "@@IDENTITY") return Typed{":sys_identity", SqlType::Numeric(38, 0), std::nullopt};
        if (n == "@@SPID") return Literal(Value::OfInt(55), ParseTypeName("smallint"));
        if (n == "@@VERSION")
          return Literal(Value::OfText("Microsoft SQL Server 2014 (vodovi-sim T-SQL bridge on SQLite)"), SqlType::NVarChar(300));
        if (n == "@@SERVERNAME") return Literal(Value::OfText("VODOVI-SIM"), SqlType::NVarChar(128));
        throw ErrorAt(e.pos, 40000, "Unsupported T-SQL construct: system variable " + n);
      }
      case ExprKind::Column: return ResolveColumn(e, sc);
      case ExprKind::Star: throw ErrorAt(e.pos, 102, "Incorrect syntax near '*'.");
      case ExprKind::Unary: {
        Typed a = Gen(*e.args[0], sc);
        if (e.op == "NOT") return Bool("(NOT " + a.sql + ")");
        if (e.op == "~") return Typed{"(~" + a.sql + ")", a.type, std::nullopt};
        if (e.op == "+") return a;
        if (a.type.cls == TypeClass::Decimal) {
          if (a.literal() && a.literal()->kind == Value::Kind::Text)
            if (auto d = Decimal::parse(a.literal()->s)) return Literal(Value::OfText((-*d).toString()), a.type);
          return Typed{"tsql_dec_neg(" + a.sql + ")", a.type, std::nullopt};
        }
        if (a.type.cls == TypeClass::Int) {
          // The negated smallest value of a type does not fit it.
          if (a.literal() && a.literal()->kind == Value::Kind::Int && a.literal()->i > INT32_MIN)
            return Literal(Value::OfInt(-a.literal()->i), a.type);
          return Typed{"tsql_ineg(" + a.sql + ", " + std::to_string(IntWidth(a.type)) + ")", a.type, std::nullopt};
        }
        return Typed{"(-" + a.sql + ")", a.type, std::nullopt};
      }
      case ExprKind::Binary: return BinaryOp(e, sc);
      case ExprKind::Function: return Function(e, sc);
      case ExprKind::Cast: {
        Typed a = Gen(*e.args[0], sc);
        int style = -1;
        if (e.args.size() > 1) {
          Typed st = Gen(*e.args[1], sc);
          if (!st.literal() || st.literal()->kind != Value::Kind::Int)
            throw ErrorAt(e.args[1]->pos, 40000, "Unsupported T-SQL construct: CONVERT style that is not a number");
          style = static_cast<int>(st.literal()->i);
        }
        try {
          Typed r = ConvertTo(a, e.type, style);
          if (a.type.cls == e.type.cls && e.type.cls != TypeClass::Text && style < 0) r.type = e.type;
          return r;
        } catch (const SqlFailure& f) {
          throw ErrorAt(e.pos, f.number(), f.what());
        }
      }
      case ExprKind::Case: return Case(e, sc);
      case ExprKind::Subquery: {
        GeneratedQuery q;
        if (e.query->items.size() != 1 || e.query->items[0].expr->kind == ExprKind::Star)
          throw ErrorAt(e.pos, 116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.");
        std::string inner = QueryText(*e.query, &sc, q, "__v");
        if (q.types.size() != 1)
          throw ErrorAt(e.pos, 116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.");
        if (AtMostOneRow(*e.query)) {
          std::string plain = QueryText(*e.query, &sc, q, "");
          return Typed{ScalarSubquery(plain, true), q.types[0], std::nullopt};
        }
        return Typed{ScalarSubquery(inner, false), q.types[0], std::nullopt};
      }
      case ExprKind::Exists: {
        GeneratedQuery q;
        std::string inner = QueryText(*e.query, &sc, q, "", true);
        return Bool("EXISTS (" + inner + ")");
      }
      case ExprKind::InList: {
        Typed a = Gen(*e.args[0], sc);
        std::vector<std::string> terms;
        bool plain = true;
        std::vector<Typed> items;
        for (size_t i = 1; i < e.args.size(); ++i) {
          Typed b = Gen(*e.args[i], sc);
          if (a.type.cls == TypeClass::Decimal || b.type.cls == TypeClass::Decimal ||
              (a.type.cls == TypeClass::Text) != (b.type.cls == TypeClass::Text))
            plain = false;
          items.push_back(b);
        }
        std::string sql;
        if (plain) {
          std::string list;
          for (const auto& b : items) list += (list.empty() ? "" : ", ") + b.sql;
          sql = "(" + a.sql + (a.type.cls == TypeClass::Text ? " COLLATE TSQL" : "") + " IN (" + list + "))";
        } else {
          for (const auto& b : items) sql += (sql.empty() ? "" : " OR ") + Comparison("=", a, b);
          sql = "(" + sql + ")";
        }
        return Bool(e.negated ? "(NOT " + sql + ")" : sql);
      }
      case ExprKind::InSubquery: {
        Typed a = Gen(*e.args[0], sc);
        GeneratedQuery q;
        std::string inner = QueryText(*e.query, &sc, q, "");
        std::string sql = "(" + a.sql + (a.type.cls == TypeClass::Text ? " COLLATE TSQL" : "") + " IN (" + inner + "))";
        return Bool(e.negated ? "(NOT " + sql + ")" : sql);
      }
      case ExprKind::Between: {
        Typed a = Gen(*e.args[0], sc), lo = Gen(*e.args[1], sc), hi = Gen(*e.args[2], sc);
        std::string sql = "(" + Comparison(">=", a, lo) + " AND " + Comparison("<=", a, hi) + ")";
        return Bool(e.negated ? "(NOT " + sql + ")" : sql);
      }
      case ExprKind::Like: {
        Typed a = Gen(*e.args[0], sc), p = Gen(*e.args[1], sc);
        std::string sql = "(" + a.sql + " LIKE " + p.sql;
        if (e.args.size() > 2) sql += " ESCAPE " + Gen(*e.args[2], sc).sql;
        sql += ")";
        return Bool(e.negated ? "(NOT " + sql + ")" : sql);
      }
      case ExprKind::IsNull: {
        Typed a = Gen(*e.args[0], sc);
        return Bool("(" + a.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"));
      }
    }
    throw ErrorAt(e.pos, 40000, "Unsupported T-SQL construct: expression");
  }

  Typed BinaryOp(const Expr& e, const Scope& sc) {
    const std::string& op = e.op;
    Typed a = Gen(*e.args[0], sc);
    Typed b = Gen(*e.args[1], sc);
    try {
      if (op == "AND" || op == "OR") return Bool("(" + a.sql + " " + op + " " + b.sql + ")");
      if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") return Bool(Comparison(op, a, b));
      if (op == "+") return PlusByType(a, b);
      if (op == "-" || op == "*" || op == "/" || op == "%") return Arithmetic(op, a, b);
      if (op == "&" || op == "|") return Typed{"(" + a.sql + " " + op + " " + b.sql + ")", HigherType(a.type, b.type), std::nullopt};
      if (op == "^")
        return Typed{"((" + a.sql + " | " + b.sql + ") - (" + a.sql + " & " + b.sql + "))", HigherType(a.type, b.type), std::nullopt};
    } catch (const SqlFailure& f) {
      throw ErrorAt(e.pos, f.number(), f.what());
    }
    throw ErrorAt(e.pos, 40000, "Unsupported T-SQL construct: operator " + op);
  }

  Typed Case(const Expr& e, const Scope& sc) {
    std::optional<Typed> operand;
    if (e.args[0]) operand = Gen(*e.args[0], sc);
    size_t pairsEnd = e.hasElse ? e.args.size() - 1 : e.args.size();
    std::vector<std::string> whens;
    std::vector<Typed> results;
    for (size_t i = 1; i + 1 < pairsEnd + 1 && i + 1 <= pairsEnd; i += 2) {
      Typed w = Gen(*e.args[i], sc);
      whens.push_back(operand ? Comparison("=", *operand, w) : w.sql);
      results.push_back(Gen(*e.args[i + 1], sc));
    }
    if (e.hasElse) results.push_back(Gen(*e.args.back(), sc));
    SqlType type = SqlType::Null();
    for (const auto& r : results) type = HigherType(type, r.type);
    std::string sql = "CASE";
    for (size_t k = 0; k < whens.size(); ++k) {
      Typed r = results[k];
      if (r.type.cls != type.cls && r.type.cls != TypeClass::Null && !(r.type.IsNumeric() && type.IsNumeric())) r = ConvertTo(r, type);
      sql += " WHEN " + whens[k] + " THEN " + r.sql;
    }
    if (e.hasElse) {
      Typed r = results.back();
      if (r.type.cls != type.cls && r.type.cls != TypeClass::Null && !(r.type.IsNumeric() && type.IsNumeric())) r = ConvertTo(r, type);
      sql += " ELSE " + r.sql;
    }
    return Typed{sql + " END", type, std::nullopt};
  }

  std::vector<Typed> Args(const Expr& e, const Scope& sc) {
    std::vector<Typed> out;
    for (const auto& a : e.args) out.push_back(Gen(*a, sc));
    return out;
  }

  void Arity(const Expr& e, size_t lo, size_t hi) {
    if (e.args.size() < lo || e.args.size() > hi)
      throw ErrorAt(e.pos, 174, "The " + e.name + " function requires " + std::to_string(lo) + " argument(s).");
  }

  std::string DatePartName(const Expr& e) {
    if (e.kind == ExprKind::Column && e.parts.size() == 1) return QuoteLiteral(Upper(e.parts[0]));
    if (e.kind == ExprKind::String) return QuoteLiteral(Upper(LiteralText(e)));
    throw ErrorAt(e.pos, 155, "Invalid date part.");
  }

  std::string WindowClause(const Expr& e, const Scope& sc) {
    std::string s = " OVER (";
    if (!e.partitionBy.empty()) {
      s += "PARTITION BY ";
      for (size_t i = 0; i < e.partitionBy.size(); ++i) s += (i ? ", " : "") + Gen(*e.partitionBy[i], sc).sql;
    }
    if (!e.overOrder.empty()) {
      s += e.partitionBy.empty() ? "ORDER BY " : " ORDER BY ";
      for (size_t i = 0; i < e.overOrder.size(); ++i) {
        Typed t = Gen(*e.overOrder[i].expr, sc);
        s += (i ? ", " : "") + t.sql + (t.type.cls == TypeClass::Text ? " COLLATE TSQL" : "") +
             (e.overOrder[i].descending ? " DESC" : "");
      }
    }
    return s + ")";
  }

  Typed Function(const Expr& e, const Scope& sc) {
    const std::string& n = e.name;
    if (e.parts.size() > 1 && Upper(e.parts[e.parts.size() - 2]) != "DBO" && Upper(e.parts[e.parts.size() - 2]) != "SYS")
      throw ErrorAt(e.pos, 40000, "Unsupported T-SQL construct: function " + n);
    if (e.parts.size() > 1) throw ErrorAt(e.pos, 4121, "Cannot find either column \"dbo\" or the user-defined function \"" + e.parts.back() + "\".");
    auto call = [&](const std::string& fn, const std::vector<Typed>& args) {
      std::string s = fn + "(";
      for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i].sql;
      return s + ")";
    };
    try {
      if (e.hasOver) {
        if (n == "ROW_NUMBER" || n == "RANK" || n == "DENSE_RANK")
          return Typed{Upper(n) == "ROW_NUMBER" ? "row_number()" + WindowClause(e, sc) : LowerName(n) + "()" + WindowClause(e, sc), SqlType::BigInt(), std::nullopt};
        if (n == "COUNT" || n == "SUM" || n == "MIN" || n == "MAX") {
          std::vector<Typed> a;
          if (!(e.args.size() == 1 && e.args[0]->kind == ExprKind::Star)) a = Args(e, sc);
          if (!a.empty() && a[0].type.cls == TypeClass::Decimal)
            throw ErrorAt(e.pos, 40000, "Unsupported T-SQL construct: windowed " + n + " over a decimal");
          SqlType t = n == "COUNT" ? SqlType::Int() : (a.empty() ? SqlType::Int() : a[0].type);
          return Typed{LowerName(n) + "(" + (a.empty() ? std::string("*") : a[0].sql) + ")" + WindowClause(e, sc), t, std::nullopt};
        }
        throw ErrorAt(e.pos, 40000, "Unsupported T-SQL construct: window function " + n);
      }
      if (n == "COUNT" || n == "COUNT_BIG") {
        std::string d = e.distinct ? "DISTINCT " : "";
        if (e.args.size() == 1 && e.args[0]->kind == ExprKind::Star) return Typed{"count(*)", SqlType::Int(), std::nullopt};
        Arity(e, 1, 1);
        Typed a = Gen(*e.args[0], sc);
        return Typed{"count(" + d + a.sql + ")", n == "COUNT" ? SqlType::Int() : SqlType::BigInt(), std::nullopt};
      }
      if (n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX") {
        Arity(e, 1, 1);
        Typed a = Gen(*e.args[0], sc);
        std::string d = e.distinct ? "DISTINCT " : "";
        if (a.type.cls == TypeClass::Decimal) {
          if (n == "SUM") return Typed{"tsql_dec_sum(" + d + a.sql + ")", SqlType::Numeric(38, a.type.scale), std::nullopt};
          if (n == "AVG") return Typed{"tsql_dec_avg(" + d + a.sql + ")", SqlType::Numeric(38, std::max(6, a.type.scale)), std::nullopt};
          return Typed{(n == "MIN" ? "tsql_dec_min(" : "tsql_dec_max(") + d + a.sql + ")", a.type, std::nullopt};
        }
        if (n == "AVG" && (a.type.cls == TypeClass::Int || a.type.cls == TypeClass::Bit))
          return Typed{"CAST(sum(" + d + a.sql + ") / count(" + d + a.sql + ") AS INTEGER)", a.type, std::nullopt};
        if ((n == "MIN" || n == "MAX") && a.type.cls == TypeClass::Text)
          return Typed{LowerName(n) + "(" + d + a.sql + " COLLATE TSQL)", a.type, std::nullopt};
        SqlType t = a.type;
        if (n == "SUM" && (t.cls == TypeClass::Int || t.cls == TypeClass::Bit)) {
          // SUM of int is int: a total beyond it is an overflow (bigint beyond 64 bits fails in SQLite's sum).
          t = t.name == "bigint" ? SqlType::BigInt() : SqlType::Int();
          if (t.name == "int") return Typed{"tsql_icheck(sum(" + d + a.sql + "), 4)", t, std::nullopt};
        }
        return Typed{LowerName(n) + "(" + d + a.sql + ")", t, std::nullopt};
      }
      if (n == "ISNULL") {
        Arity(e, 2, 2);
        auto a = Args(e, sc);
        return IsNullCall(a[0], a[1]);
      }
      if (n == "COALESCE") {
        auto a = Args(e, sc);
        if (a.size() < 2) Arity(e, 2, 99);
        SqlType t = SqlType::Null();
        for (const auto& x : a) t = HigherType(t, x.type);
        std::string s = "COALESCE(";
        for (size_t i = 0; i < a.size(); ++i) {
          Typed x = (a[i].type.cls == t.cls || (a[i].type.IsNumeric() && t.IsNumeric())) ? a[i] : ConvertTo(a[i], t);
          s += (i ? ", " : "") + x.sql;
        }
        return Typed{s + ")", t, std::nullopt};
      }
      if (n == "NULLIF") {
        Arity(e, 2, 2);
        auto a = Args(e, sc);
        return Typed{"CASE WHEN " + Comparison("=", a[0], a[1]) + " THEN NULL ELSE " + a[0].sql + " END", a[0].type, std::nullopt};
      }
      if (n == "LEN") {
        Arity(e, 1, 1);
        return Typed{call("tsql_len", Args(e, sc)), SqlType::Int(), std::nullopt};
      }
      if (n == "DATALENGTH") {
        Arity(e, 1, 1);
        auto a = Args(e, sc);
        std::string f = a[0].type.IsUnicode() ? "2 * length(" : "length(";
        return Typed{"(" + f + a[0].sql + "))", SqlType::Int(), std::nullopt};
      }
      if (n == "LEFT" || n == "RIGHT") {
        Arity(e, 2, 2);
        auto a = Args(e, sc);
        SqlType t = a[0].type.cls == TypeClass::Text ? a[0].type : SqlType::VarChar(-1);
        return Typed{call(n == "LEFT" ? "tsql_left" : "tsql_right", a), t, std::nullopt};
      }
      if (n == "SUBSTRING") {
        Arity(e, 3, 3);
        auto a = Args(e, sc);
        SqlType t = a[0].type.cls == TypeClass::Text ? a[0].type : SqlType::VarChar(-1);
        return Typed{call("tsql_substring", a), t, std::nullopt};
      }
      if (n == "LTRIM" || n == "RTRIM" || n == "UPPER" || n == "LOWER" || n == "REVERSE") {
        Arity(e, 1, 1);
        auto a = Args(e, sc);
        SqlType t = a[0].type.cls == TypeClass::Text ? a[0].type : SqlType::VarChar(-1);
        return Typed{call("tsql_" + LowerName(n), a), t, std::nullopt};
      }
      if (n == "TRIM") {
        Arity(e, 1, 1);
        auto a = Args(e, sc);
        return Typed{"tsql_ltrim(tsql_rtrim(" + a[0].sql + "))", a[0].type, std::nullopt};
      }
      if (n == "REPLACE") {
        Arity(e, 3, 3);
        auto a = Args(e, sc);
        SqlType t = a[0].type.cls == TypeClass::Text ? a[0].type : SqlType::VarChar(-1);
        if (t.length > 0) t.length = t.IsUnicode() ? 4000 : 8000;
        // A non-MAX result is cut at 8,000 bytes, as SQL Server cuts it.
        std::string limit = t.length < 0 ? "-1" : std::to_string(t.length);
        return Typed{"replace(" + a[0].sql + ", " + a[1].sql + ", " + a[2].sql + ", " + limit + ")", t, std::nullopt};
      }
      if (n == "CHARINDEX") {
        Arity(e, 2, 3);
        return Typed{call("tsql_charindex", Args(e, sc)), SqlType::Int(), std::nullopt};
      }
      if (n == "NCHAR" || n == "CHAR") {
        Arity(e, 1, 1);
        auto a = Args(e, sc);
        if (n == "CHAR") return Typed{"tsql_nchar(" + a[0].sql + ", 255)", SqlType::VarChar(1), std::nullopt};
        return Typed{call("tsql_nchar", a), SqlType::NVarChar(1), std::nullopt};
      }
      if (n == "UNICODE" || n == "ASCII") {
        Arity(e, 1, 1);
        return Typed{call("tsql_unicode", Args(e, sc)), SqlType::Int(), std::nullopt};
      }
      if (n == "SPACE") {
        Arity(e, 1, 1);
        return Typed{call("tsql_space", Args(e, sc)), SqlType::VarChar(8000), std::nullopt};
      }
      if (n == "REPLICATE") {
        Arity(e, 2, 2);
        auto a = Args(e, sc);
        SqlType t = a[0].type.cls == TypeClass::Text ? a[0].type : SqlType::VarChar(8000);
        if (t.name == "ntext" || t.name == "text" || t.name == "sysname") t.name = t.IsUnicode() ? "nvarchar" : "varchar";
        bool unicode = t.IsUnicode();
        // Non-MAX results stop at 8,000 bytes (4,000 Unicode characters); MAX ones may grow to a LOB.
        std::string limit = t.length < 0 ? (unicode ? "-2" : "-1") : (unicode ? "4000" : "8000");
        if (t.length >= 0) t.length = unicode ? 4000 : 8000;
        return Typed{"tsql_replicate(" + a[0].sql + ", " + a[1].sql + ", " + limit + ")", t, std::nullopt};
      }
      if (n == "CONCAT") {
        auto a = Args(e, sc);
        std::string s;
        for (const auto& x : a) {
          Typed t = x.type.cls == TypeClass::Text ? x : ConvertTo(x, SqlType::NVarChar(4000));
          s += (s.empty() ? "" : " || ") + ("COALESCE(" + t.sql + ", '')");
        }
        return Typed{"(" + s + ")", SqlType::NVarChar(4000), std::nullopt};
      }
      if (n == "ABS") {
        Arity(e, 1, 1);
        auto a = Args(e, sc);
        if (a[0].type.cls == TypeClass::Int)
          return Typed{"tsql_abs(" + a[0].sql + ", " + std::to_string(IntWidth(a[0].type)) + ")", a[0].type, std::nullopt};
        return Typed{call("tsql_abs", a), a[0].type, std::nullopt};
      }
      if (n == "ROUND") {
        Arity(e, 2, 3);
        auto a = Args(e, sc);
        // The result keeps the type of the value (tinyint and smallint give int): ROUND(748.58, -3)
        // overflows NUMERIC(5,2).
        SqlType t = a[0].type;
        std::string s = "tsql_round(" + a[0].sql + ", " + a[1].sql + ", " + (a.size() > 2 ? a[2].sql : "0");
        if (t.cls == TypeClass::Decimal && t.precision > 0) s += ", " + DecimalTypeArgs(t);
        if (t.cls == TypeClass::Int || t.cls == TypeClass::Bit) {
          if (t.name != "bigint") t = SqlType::Int();
          s += ", " + std::to_string(IntWidth(t));
        }
        return Typed{s + ")", t, std::nullopt};
      }
      if (n == "FLOOR" || n == "CEILING") {
        Arity(e, 1, 1);
        auto a = Args(e, sc);
        SqlType t = a[0].type;
        if (t.cls == TypeClass::Decimal) t.scale = 0;
        return Typed{call(n == "FLOOR" ? "tsql_floor" : "tsql_ceiling", a), t, std::nullopt};
      }
      if (n == "SIGN") {
        Arity(e, 1, 1);
        auto a = Args(e, sc);
        Typed zero = Literal(Value::OfInt(0), SqlType::Int());
        return Typed{"CASE WHEN " + a[0].sql + " IS NULL THEN NULL WHEN " + Comparison(">", a[0], zero) + " THEN 1 WHEN " +
                         Comparison("<", a[0], zero) + " THEN -1 ELSE 0 END",
                     a[0].type.cls == TypeClass::Decimal ? a[0].type : SqlType::Int(), std::nullopt};
      }
      if (n == "GETDATE" || n == "SYSDATETIME" || n == "CURRENT_TIMESTAMP") {
        Arity(e, 0, 0);
        return Typed{"tsql_getdate()", SqlType::DateTime(), std::nullopt};
      }
      if (n == "DATEADD") {
        Arity(e, 3, 3);
        Typed num = Gen(*e.args[1], sc), d = Gen(*e.args[2], sc);
        return Typed{"tsql_dateadd(" + DatePartName(*e.args[0]) + ", " + num.sql + ", " + d.sql + ")",
                     d.type.cls == TypeClass::DateTime ? d.type : SqlType::DateTime(), std::nullopt};
      }
      if (n == "DATEDIFF") {
        Arity(e, 3, 3);
        Typed a = Gen(*e.args[1], sc), b = Gen(*e.args[2], sc);
        return Typed{"tsql_datediff(" + DatePartName(*e.args[0]) + ", " + a.sql + ", " + b.sql + ")", SqlType::Int(), std::nullopt};
      }
      if (n == "DATEPART") {
        Arity(e, 2, 2);
        Typed d = Gen(*e.args[1], sc);
        return Typed{"tsql_datepart(" + DatePartName(*e.args[0]) + ", " + d.sql + ")", SqlType::Int(), std::nullopt};
      }
      if (n == "YEAR" || n == "MONTH" || n == "DAY") {
        Arity(e, 1, 1);
        Typed d = Gen(*e.args[0], sc);
        return Typed{"tsql_datepart('" + n + "', " + d.sql + ")", SqlType::Int(), std::nullopt};
      }
      if (n == "SUSER_SNAME" || n == "SUSER_NAME" || n == "USER_NAME" || n == "ORIGINAL_LOGIN") {
        Arity(e, 0, 0);
        return Typed{"tsql_suser_sname()", SqlType::NVarChar(128), std::nullopt};
      }
      if (n == "DB_NAME") {
        Arity(e, 0, 0);
        return Typed{"tsql_db_name()", SqlType::NVarChar(128), std::nullopt};
      }
      if (n == "HOST_NAME" || n == "APP_NAME") {
        Arity(e, 0, 0);
        return Literal(Value::OfText("vodovi-sim"), SqlType::NVarChar(128));
      }
      if (n == "OBJECT_ID") {
        Arity(e, 1, 2);
        return Typed{call("tsql_object_id", Args(e, sc)), SqlType::Int(), std::nullopt};
      }
      if (n == "COL_LENGTH") {
        Arity(e, 2, 2);
        return Typed{call("tsql_col_length", Args(e, sc)), ParseTypeName("smallint"), std::nullopt};
      }
      if (n == "COLUMNPROPERTY") {
        Arity(e, 3, 3);
        return Typed{call("tsql_columnproperty", Args(e, sc)), SqlType::Int(), std::nullopt};
      }
      if (n == "SCOPE_IDENTITY" || n == "IDENT_CURRENT") {
        if (n == "IDENT_CURRENT") throw ErrorAt(e.pos, 40000, "Unsupported T-SQL construct: IDENT_CURRENT");
        Arity(e, 0, 0);
        return Typed{":sys_scope_identity", SqlType::Numeric(38, 0), std::nullopt};
      }
      if (n == "NEWID") {
        Arity(e, 0, 0);
        return Typed{"tsql_newid()", SqlType::Guid(), std::nullopt};
      }
      if (n == "ISNUMERIC") {
        Arity(e, 1, 1);
        return Typed{call("tsql_isnumeric", Args(e, sc)), SqlType::Int(), std::nullopt};
      }
    } catch (const SqlFailure& f) {
      throw ErrorAt(e.pos, f.number(), f.what());
    }
    throw ErrorAt(e.pos, 40000, "Unsupported T-SQL construct: function " + n + "()");
  }

  // ---------- queries ----------
  // FROM clause: fills the scope with its sources; CROSS APPLY adds an existence condition.
  std::string From(const std::vector<TableRef>& refs, Scope& sc, std::vector<std::string>& extraWhere) {
    std::string sql;
    for (const auto& r : refs) {
      Source src;
      std::string tableSql;
      if (r.derived) {
        GeneratedQuery q;
        bool lateral = r.join == JoinKind::OuterApply || r.join == JoinKind::CrossApply;
        if (!lateral) tableSql = "(" + QueryText(*r.derived, sc.parent, q, "") + ")";
        else QueryText(*r.derived, &sc, q, "");  // types and names of the APPLY columns
        for (size_t i = 0; i < q.names.size(); ++i) {
          if (q.names[i].empty())
            throw ErrorAt(r.pos, 8155, "No column name was specified for column " + std::to_string(i + 1) + " of '" + r.alias + "'.");
          ColumnInfo c;
          c.name = q.names[i];
          c.folded = LowerName(c.name);
          c.type = q.types[i];
          src.columns.push_back(c);
        }
        src.key = LowerName(r.alias);
        src.sqlAlias = QuoteName(r.alias);
        if (lateral) {
          src.apply = r.derived.get();
          src.applyScope = &sc;
          if (r.join == JoinKind::CrossApply) {
            GeneratedQuery eq;
            extraWhere.push_back("EXISTS (" + QueryText(*r.derived, &sc, eq, "", true) + ")");
          }
          sc.sources.push_back(src);
          continue;
        }
      } else {
        const TableInfo& t = Table(r.table, r.pos);
        src.columns = t.columns;
        src.index = &t.byFolded;
        src.tableColumns = !t.view;
        std::string alias = r.alias.empty() ? r.table : r.alias;
        src.key = LowerName(alias);
        src.sqlAlias = QuoteName(alias);
        tableSql = QuoteName(t.name);
      }
      for (const auto& other : sc.sources)
        if (other.key == src.key)
          throw ErrorAt(r.pos, 1013, "The objects \"" + src.key + "\" in the FROM clause have the same exposed names. Use correlation names to distinguish them.");
      sc.sources.push_back(src);
      std::string item = tableSql + " AS " + src.sqlAlias;
      switch (r.join) {
        case JoinKind::First: sql += item; break;
        case JoinKind::Cross: sql += ", " + item; break;
        case JoinKind::Inner: sql += " JOIN " + item; break;
        case JoinKind::Left: sql += " LEFT JOIN " + item; break;
        case JoinKind::Right: sql += " RIGHT JOIN " + item; break;
        case JoinKind::Full: sql += " FULL JOIN " + item; break;
        default: break;
      }
      if (r.on) sql += " ON " + Gen(*r.on, sc).sql;
    }
    return sql;
  }

  // One SELECT without UNION. onlyItem >= 0 keeps that item alone; soleAlias names it.
  std::string Simple(const Select& s, const Scope* parent, GeneratedQuery& out, int onlyItem,
                     const std::string& soleAlias, bool forExists = false, const std::vector<OrderItem>* order = nullptr,
                     bool numberedAliases = false) {
    Scope sc;
    sc.parent = parent;
    std::vector<std::string> extraWhere;
    std::string from = s.from.empty() ? "" : From(s.from, sc, extraWhere);
    std::string items;
    out.names.clear();
    out.types.clear();
    auto addItem = [&](const Typed& t, const std::string& name) {
      out.names.push_back(name);
      out.types.push_back(t.type);
      if (forExists) return;
      std::string alias = !soleAlias.empty() ? soleAlias
                          : numberedAliases ? "__c" + std::to_string(out.names.size())
                                            : name;
      items += (items.empty() ? "" : ", ") + t.sql + (alias.empty() ? "" : " AS " + QuoteName(alias));
    };
    for (size_t i = 0; i < s.items.size(); ++i) {
      if (onlyItem >= 0 && static_cast<int>(i) != onlyItem) continue;
      const auto& it = s.items[i];
      if (it.expr->kind == ExprKind::Star) {
        std::string qual = it.expr->parts.empty() ? "" : LowerName(it.expr->parts.back());
        bool any = false;
        for (const auto& src : sc.sources) {
          if (!qual.empty() && src.key != qual) continue;
          any = true;
          for (const auto& c : src.columns) addItem(ColumnRef(src, c, it.pos), c.name);
        }
        if (!any) throw ErrorAt(it.pos, 263, qual.empty() ? "Must specify table to select from." : "The object name '" + qual + "' is not bound.");
        continue;
      }
      Typed t = Gen(*it.expr, sc);
      std::string name = it.alias;
      if (name.empty() && it.expr->kind == ExprKind::Column) name = it.expr->parts.back();
      addItem(t, name);
    }
    std::string sql = std::string("SELECT ") + (s.distinct ? "DISTINCT " : "") + (forExists ? "1" : items);
    if (!from.empty()) sql += " FROM " + from;
    std::string where;
    if (s.where) where = Gen(*s.where, sc).sql;
    for (const auto& w : extraWhere) where += (where.empty() ? "" : " AND ") + w;
    if (!where.empty()) sql += " WHERE " + where;
    if (!s.groupBy.empty()) {
      sql += " GROUP BY ";
      for (size_t i = 0; i < s.groupBy.size(); ++i) sql += (i ? ", " : "") + Gen(*s.groupBy[i], sc).sql;
    }
    if (s.having) sql += " HAVING " + Gen(*s.having, sc).sql;
    if (order && !order->empty() && !forExists) {
      sql += " ORDER BY ";
      for (size_t i = 0; i < order->size(); ++i) {
        const auto& o = (*order)[i];
        std::string term;
        if (o.expr->kind == ExprKind::Number) {
          term = LiteralText(*o.expr);
        } else {
          std::string aliasHit;
          if (o.expr->kind == ExprKind::Column && o.expr->parts.size() == 1 && !numberedAliases && soleAlias.empty()) {
            for (const auto& it : s.items)
              if (!it.alias.empty() && LowerName(it.alias) == LowerName(o.expr->parts[0])) aliasHit = it.alias;
          }
          if (!aliasHit.empty()) {
            term = QuoteName(aliasHit);
          } else {
            Typed t = Gen(*o.expr, sc);
            term = t.sql + (t.type.cls == TypeClass::Text ? " COLLATE TSQL" : "");
          }
        }
        sql += (i ? ", " : "") + term + (o.descending ? " DESC" : "");
      }
    }
    if (s.top && !forExists) {
      Typed t = Gen(*s.top, sc);
      sql = TopToLimit(sql, t.sql, false);
    }
    return sql;
  }

  // A full query: UNION branches, ORDER BY and TOP.
  std::string QueryText(const Select& s, const Scope* parent, GeneratedQuery& out, const std::string& soleAlias,
                        bool forExists = false, bool numberedAliases = false) {
    if (!s.into.empty()) throw ErrorAt(s.pos, 40000, "Unsupported T-SQL construct: SELECT INTO inside a query");
    if (s.unions.empty())
      return Simple(s, parent, out, soleAlias.empty() ? -1 : 0, soleAlias, forExists, &s.orderBy, numberedAliases);
    if (!soleAlias.empty() && s.items.size() != 1)
      throw ErrorAt(s.pos, 116, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.");
    std::string sql;
    auto branch = [&](const Select& b, GeneratedQuery& q) {
      std::string text = Simple(b, parent, q, -1, soleAlias, false, nullptr, numberedAliases);
      if (b.top) {
        // The LIMIT was added by Simple; a compound needs it inside a subquery.
        return "SELECT * FROM (" + text + ")";
      }
      return text;
    };
    sql = branch(s, out);
    for (const auto& u : s.unions) {
      GeneratedQuery q;
      std::string text = branch(*u.select, q);
      if (q.types.size() != out.types.size())
        throw ErrorAt(u.select->pos, 205, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in their target lists.");
      for (size_t i = 0; i < q.types.size(); ++i) out.types[i] = HigherType(out.types[i], q.types[i]);
      sql += (u.all ? " UNION ALL " : " UNION ") + text;
    }
    if (!s.orderBy.empty()) {
      std::string terms;
      for (const auto& o : s.orderBy) {
        std::string term;
        if (o.expr->kind == ExprKind::Number) {
          term = LiteralText(*o.expr);
        } else if (o.expr->kind == ExprKind::Column) {
          std::string col = LowerName(o.expr->parts.back());
          for (size_t i = 0; i < out.names.size(); ++i)
            if (LowerName(out.names[i]) == col) term = std::to_string(i + 1);
          if (term.empty())
            throw ErrorAt(o.expr->pos, 104, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.");
        } else {
          throw ErrorAt(o.expr->pos, 104, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.");
        }
        terms += (terms.empty() ? "" : ", ") + term + (o.descending ? " DESC" : "");
      }
      sql += " ORDER BY " + terms;
    }
    if (forExists) return "SELECT 1 FROM (" + sql + ")";
    return sql;
  }

  // ---------- DML ----------
  // A value stored into a column: converted to its type; text that does not fit is error 8152.
  std::string Convert(const Typed& v, const ColumnInfo& c, const Pos& pos) {
    try {
      Typed t = ConvertTo(v, c.type);
      const SqlType& to = c.type;
      if (to.cls != TypeClass::Text || to.length <= 0) return t.sql;
      if (v.slot >= 0 && v.type.cls == TypeClass::Text) {
        // a batch literal's type length is its length: decided without reading the value
        if (v.type.length <= to.length) return t.sql;
        return "tsql_fit(" + v.sql + ", " + std::to_string(to.length) + ")";
      }
      if (v.literal()) {
        if (v.literal()->kind != Value::Kind::Text || ToCodePoints(v.literal()->s).size() <= static_cast<size_t>(to.length))
          return t.sql;
        return "tsql_fit(" + LiteralSql(*v.literal()) + ", " + std::to_string(to.length) + ")";
      }
      if (v.type.cls == TypeClass::Text && v.type.length > 0 && v.type.length <= to.length) return t.sql;
      if (v.type.cls == TypeClass::Text || v.type.cls == TypeClass::Unknown)
        return "tsql_fit(" + v.sql + ", " + std::to_string(to.length) + ")";
      return t.sql;
    } catch (const SqlFailure& f) {
      throw ErrorAt(pos, f.number(), f.what());
    }
  }

  std::vector<const ColumnInfo*> TargetColumns(const TableInfo& t, const std::vector<std::string>& names, const Pos& pos) {
    std::vector<const ColumnInfo*> cols;
    if (names.empty()) {
      for (const auto& c : t.columns)
        if (!c.identity && !c.computed) cols.push_back(&c);
      return cols;
    }
    for (const auto& n : names) {
      const ColumnInfo* c = t.Find(n);
      if (!c) throw ErrorAt(pos, 207, "Invalid column name '" + n + "'.");
      if (c->computed)
        throw ErrorAt(pos, 271, "The column \"" + c->name + "\" cannot be modified because it is either a computed column or is the result of a UNION operator.");
      if (c->identity)
        throw ErrorAt(pos, 544, "Cannot insert explicit value for identity column in table '" + t.name + "' when IDENTITY_INSERT is set to OFF.");
      cols.push_back(c);
    }
    return cols;
  }

  std::string Insert(const Statement& s) {
    const TableInfo& t = Table(s.table, s.pos);
    std::string head = "INSERT INTO " + QuoteName(t.name);
    if (s.defaultValues) return head + " DEFAULT VALUES";
    auto cols = TargetColumns(t, s.columns, s.pos);
    std::string list;
    for (auto* c : cols) list += (list.empty() ? "" : ", ") + QuoteName(c->name);
    head += " (" + list + ") ";
    Scope empty;
    if (!s.rows.empty()) {
      std::string values;
      for (const auto& row : s.rows) {
        if (row.size() != cols.size())
          throw ErrorAt(s.pos, row.size() > cols.size() ? 110 : 109,
                        "There are " + std::string(row.size() > cols.size() ? "more" : "fewer") +
                            " columns in the INSERT statement than values specified in the VALUES clause.");
        std::string r;
        for (size_t i = 0; i < row.size(); ++i) r += (i ? ", " : "") + Convert(Gen(*row[i], empty), *cols[i], row[i]->pos);
        values += (values.empty() ? "(" : ", (") + r + ")";
      }
      return head + "VALUES " + values;
    }
    GeneratedQuery q;
    std::string inner = QueryText(*s.select, nullptr, q, "", false, true);
    if (q.types.size() != cols.size())
      throw ErrorAt(s.pos, 121, "The select list for the INSERT statement contains " +
                                    std::string(q.types.size() > cols.size() ? "more" : "fewer") + " items than the insert list.");
    std::string outer;
    for (size_t i = 0; i < cols.size(); ++i) {
      Typed v{QuoteName("__c" + std::to_string(i + 1)), q.types[i], std::nullopt};
      outer += (i ? ", " : "") + Convert(v, *cols[i], s.pos);
    }
    return head + "SELECT " + outer + " FROM (" + inner + ") WHERE 1";
  }

  // The FROM item of UPDATE/DELETE ... FROM that the target name points at.
  const TableRef* TargetRef(const Statement& s) {
    for (const auto& r : s.from) {
      std::string key = r.alias.empty() ? r.table : r.alias;
      if (LowerName(key) == LowerName(s.table)) return &r;
    }
    return nullptr;
  }

  std::string SetValue(const Assignment& a, const TableInfo& t, const Scope& sc, std::string& column) {
    if (a.column[0] == '@') throw ErrorAt(a.pos, 40000, "Unsupported T-SQL construct: variable assignment in UPDATE");
    const ColumnInfo* c = t.Find(a.column);
    if (!c) throw ErrorAt(a.pos, 207, "Invalid column name '" + a.column + "'.");
    if (c->computed || c->identity)
      throw ErrorAt(a.pos, c->identity ? 8102 : 271, "Cannot update " + std::string(c->identity ? "identity" : "computed") + " column '" + c->name + "'.");
    column = QuoteName(c->name);
    Typed v = Gen(*a.value, sc);
    if (a.op != "=") {
      Expr self;
      self.kind = ExprKind::Column;
      self.parts = {a.column};
      self.pos = a.pos;
      Typed cur = Gen(self, sc);
      std::string op(1, a.op[0]);
      try {
        v = op == "+" ? PlusByType(cur, v) : Arithmetic(op, cur, v);
      } catch (const SqlFailure& f) {
        throw ErrorAt(a.pos, f.number(), f.what());
      }
    }
    return Convert(v, *c, a.pos);
  }

  std::string Update(const Statement& s) {
    if (s.from.empty()) {
      const TableInfo& t = Table(s.table, s.pos);
      Scope sc;
      Source src;
      src.key = LowerName(s.table);
      src.sqlAlias = QuoteName(t.name);
      src.columns = t.columns;
      src.index = &t.byFolded;
      src.tableColumns = !t.view;
      sc.sources.push_back(src);
      std::string sets;
      for (const auto& a : s.sets) {
        std::string col;
        std::string v = SetValue(a, t, sc, col);
        sets += (sets.empty() ? "" : ", ") + col + " = " + v;
      }
      std::string where = s.where ? Gen(*s.where, sc).sql : "";
      std::string sql = "UPDATE " + QuoteName(t.name) + " SET " + sets;
      if (s.top) {
        std::string inner = "SELECT rowid FROM " + QuoteName(t.name) + (where.empty() ? "" : " WHERE " + where) + " LIMIT " + Gen(*s.top, sc).sql;
        return sql + " WHERE rowid IN (" + inner + ")";
      }
      return where.empty() ? sql : sql + " WHERE " + where;
    }
    const TableRef* target = TargetRef(s);
    if (!target || target->derived)
      throw ErrorAt(s.pos, 40000, "Unsupported T-SQL construct: UPDATE target not in its FROM clause");
    const TableInfo& t = Table(target->table, s.pos);
    Scope sc;
    std::vector<std::string> extra;
    std::string from = From(s.from, sc, extra);
    std::string where = s.where ? Gen(*s.where, sc).sql : "";
    for (const auto& w : extra) where += (where.empty() ? "" : " AND ") + w;
    std::string targetAlias = QuoteName(target->alias.empty() ? target->table : target->alias);
    std::string sets;
    for (const auto& a : s.sets) {
      std::string col;
      std::string v = SetValue(a, t, sc, col);
      sets += (sets.empty() ? "" : ", ") + col + " = (SELECT " + v + " FROM " + from + " WHERE " + targetAlias +
              ".rowid = \"__u\".rowid" + (where.empty() ? "" : " AND (" + where + ")") + " LIMIT 1)";
    }
    std::string rows = "SELECT " + targetAlias + ".rowid FROM " + from + (where.empty() ? "" : " WHERE " + where);
    if (s.top) rows += " LIMIT " + Gen(*s.top, sc).sql;
    return "UPDATE " + QuoteName(t.name) + " AS \"__u\" SET " + sets + " WHERE \"__u\".rowid IN (" + rows + ")";
  }

  std::string Delete(const Statement& s) {
    if (s.from.empty()) {
      const TableInfo& t = Table(s.table, s.pos);
      Scope sc;
      Source src;
      src.key = LowerName(s.table);
      src.sqlAlias = QuoteName(t.name);
      src.columns = t.columns;
      src.index = &t.byFolded;
      src.tableColumns = !t.view;
      sc.sources.push_back(src);
      std::string where = s.where ? Gen(*s.where, sc).sql : "";
      std::string sql = "DELETE FROM " + QuoteName(t.name);
      if (s.top) {
        return sql + " WHERE rowid IN (SELECT rowid FROM " + QuoteName(t.name) + (where.empty() ? "" : " WHERE " + where) +
               " LIMIT " + Gen(*s.top, sc).sql + ")";
      }
      return where.empty() ? sql : sql + " WHERE " + where;
    }
    const TableRef* target = TargetRef(s);
    if (!target || target->derived)
      throw ErrorAt(s.pos, 40000, "Unsupported T-SQL construct: DELETE target not in its FROM clause");
    const TableInfo& t = Table(target->table, s.pos);
    Scope sc;
    std::vector<std::string> extra;
    std::string from = From(s.from, sc, extra);
    std::string where = s.where ? Gen(*s.where, sc).sql : "";
    for (const auto& w : extra) where += (where.empty() ? "" : " AND ") + w;
    std::string targetAlias = QuoteName(target->alias.empty() ? target->table : target->alias);
    std::string rows = "SELECT " + targetAlias + ".rowid FROM " + from + (where.empty() ? "" : " WHERE " + where);
    if (s.top) rows += " LIMIT " + Gen(*s.top, sc).sql;
    return "DELETE FROM " + QuoteName(t.name) + " WHERE rowid IN (" + rows + ")";
  }

  // ---------- DDL ----------
  std::string ColumnSql(const ColumnDef& d, ColumnInfo& info, const Scope& tableScope, bool inlinePk, bool identityPk) {
    info.name = d.name;
    info.nullable = d.nullable;
    info.identity = d.identity;
    std::string sql = QuoteName(d.name) + " ";
    if (d.computed) {
      Typed v = Gen(*d.computed, tableScope);
      if (v.sql.find(':') != std::string::npos && v.sql.find(":v_") != std::string::npos)
        throw ErrorAt(d.pos, 40000, "Unsupported T-SQL construct: variable in a computed column");
      info.type = v.type.cls == TypeClass::Null || v.type.cls == TypeClass::Unknown ? SqlType::NVarChar(-1) : v.type;
      info.computed = true;
      info.nullable = true;
      return sql + SqliteColumnType(info.type) + " GENERATED ALWAYS AS (" + v.sql + ") VIRTUAL";
    }
    info.type = d.type;
    if (d.identity) {
      if (d.type.cls != TypeClass::Int && !(d.type.cls == TypeClass::Decimal && d.type.scale == 0))
        throw ErrorAt(d.pos, 2749, "Identity column '" + d.name + "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale of 0.");
      if (!identityPk) throw ErrorAt(d.pos, 40000, "Unsupported T-SQL construct: second IDENTITY column");
      return sql + "INTEGER PRIMARY KEY AUTOINCREMENT";
    }
    sql += SqliteColumnType(d.type);
    if (!d.nullable) sql += " NOT NULL";
    if (inlinePk) sql += " PRIMARY KEY";
    if (d.unique) sql += " UNIQUE";
    if (d.defaultValue) {
      Scope none;
      Typed v = Gen(*d.defaultValue, none);
      std::string conv = Convert(v, info, d.pos);
      sql += v.literal() ? " DEFAULT " + conv : " DEFAULT (" + conv + ")";
      std::string text = d.defaultText;
      info.defaultText = (text.size() >= 2 && text.front() == '(' && text.back() == ')') ? "(" + text + ")" : "((" + text + "))";
      if (text.size() >= 2 && text.front() == '(' && text.back() == ')') info.defaultText = text;
      if (info.defaultText.front() != '(') info.defaultText = "(" + info.defaultText + ")";
    }
    return sql;
  }

  GeneratedDdl CreateTable(const Statement& s) {
    bool temp = !s.table.empty() && s.table[0] == '#';
    if (cat.Find(s.table))
      throw ErrorAt(s.pos, 2714, "There is already an object named '" + s.table + "' in the database.");
    GeneratedDdl out;
    int identities = 0;
    std::string identityName;
    for (const auto& d : s.columnDefs)
      if (d.identity) {
        ++identities;
        identityName = d.name;
      }
    if (identities > 1) throw ErrorAt(s.pos, 2744, "Multiple identity columns specified for table '" + s.table + "'. Only one identity column per table is allowed.");
    // Primary key: the identity column becomes SQLite's INTEGER PRIMARY KEY; another key stays unique.
    std::vector<std::string> pkColumns;
    for (const auto& d : s.columnDefs)
      if (d.primaryKey) pkColumns.push_back(d.name);
    for (const auto& c : s.constraints)
      if (c.kind == TableConstraint::PrimaryKey) pkColumns = c.columns;
    bool pkIsIdentity = pkColumns.size() == 1 && LowerName(pkColumns[0]) == LowerName(identityName);
    Scope tableScope;
    Source src;
    for (const auto& d : s.columnDefs)
      if (!d.computed) {
        ColumnInfo c;
        c.name = d.name;
        c.type = d.type;
        src.columns.push_back(c);
      }
    tableScope.sources.push_back(src);
    std::string body;
    for (const auto& d : s.columnDefs) {
      ColumnInfo info;
      bool inlinePk = identities == 0 && pkColumns.size() == 1 && d.primaryKey;
      std::string col = ColumnSql(d, info, tableScope, inlinePk, true);
      if (d.primaryKey && !inlinePk && !d.identity) col += " UNIQUE";
      body += (body.empty() ? "" : ", ") + col;
      out.columns.push_back(info);
    }
    for (const auto& c : s.constraints) {
      bool inlineDone = c.kind == TableConstraint::PrimaryKey && (pkIsIdentity);
      if (inlineDone) continue;
      std::string cols;
      for (const auto& n : c.columns) {
        bool known = false;
        for (const auto& d : s.columnDefs) known = known || LowerName(d.name) == LowerName(n);
        if (!known) throw ErrorAt(s.pos, 1911, "Column name '" + n + "' does not exist in the target table or view.");
        cols += (cols.empty() ? "" : ", ") + QuoteName(n);
      }
      bool asPk = c.kind == TableConstraint::PrimaryKey && identities == 0;
      body += std::string(", ") + (asPk ? "PRIMARY KEY (" : "UNIQUE (") + cols + ")";
    }
    for (auto& info : out.columns)
      for (const auto& n : pkColumns)
        if (LowerName(n) == LowerName(info.name)) info.nullable = false;
    out.statements.push_back(std::string("CREATE ") + (temp ? "TEMP " : "") + "TABLE " + QuoteName(s.table) + " (" + body + ")");
    // Foreign keys (SQL Server ignores them on temporary tables).
    std::vector<ForeignKey> keys = s.foreignKeys;
    for (const auto& d : s.columnDefs) keys.insert(keys.end(), d.references.begin(), d.references.end());
    if (!temp)
      for (const auto& fk : keys) ForeignKeySql(fk, s, identityName, out.statements);
    for (const auto& d : s.columnDefs)
      if (d.identity && d.identitySeed != 1)
        out.statements.push_back(std::string("INSERT INTO ") + (temp ? "temp" : "main") + ".sqlite_sequence(name, seq) VALUES (" +
                                 QuoteLiteral(s.table) + ", " + std::to_string(d.identitySeed - 1) + ")");
    return out;
  }

  // One foreign key as triggers that raise SQL Server's error 547 with its texts, and a row of
  // main.__tsql_foreign_keys (for DROP TABLE and TRUNCATE TABLE). "{database}" in the texts is
  // replaced by the session's database name when the error is reported.
  void ForeignKeySql(const ForeignKey& fk, const Statement& s, const std::string& identityName,
                     std::vector<std::string>& statements) {
    std::string name = fk.name.empty() ? "FK__" + s.table + "__" + fk.column : fk.name;
    const ColumnDef* child = nullptr;
    for (const auto& d : s.columnDefs)
      if (LowerName(d.name) == LowerName(fk.column)) child = &d;
    if (!child || child->computed)
      throw ErrorAt(fk.pos, 1769, "Foreign key '" + name + "' references invalid column '" + fk.column +
                                      "' in referencing table '" + s.table + "'.");
    bool self = LowerName(fk.refTable) == LowerName(s.table);
    std::string parent = s.table, parentColumn = fk.refColumn;
    if (!self) {
      const TableInfo* t = cat.Find(fk.refTable);
      if (!t || t->view || t->temporary)
        throw ErrorAt(fk.pos, 1767, "Foreign key '" + name + "' references invalid table '" + fk.refTable + "'.");
      parent = t->name;
      if (parentColumn.empty())
        for (const auto& c : t->columns)
          if (c.identity) parentColumn = c.name;
      const ColumnInfo* pc = parentColumn.empty() ? nullptr : t->Find(parentColumn);
      if (!pc)
        throw ErrorAt(fk.pos, 1770, "Foreign key '" + name + "' references invalid column '" + fk.refColumn +
                                        "' in referenced table '" + fk.refTable + "'.");
      parentColumn = pc->name;
    } else if (parentColumn.empty()) {
      parentColumn = identityName;
    }
    std::string C = QuoteName(s.table), c = QuoteName(child->name), P = QuoteName(parent), p = QuoteName(parentColumn);
    auto raise = [](const std::string& text) { return "SELECT RAISE(ABORT, " + QuoteLiteral("tsql:547:" + text) + ");"; };
    auto conflict = [&](const char* verb) {
      return std::string("The ") + verb + " statement conflicted with the FOREIGN KEY constraint \"" + name +
             "\". The conflict occurred in database \"{database}\", table \"dbo." + parent + "\", column '" +
             parentColumn + "'.";
    };
    auto reference = [&](const char* verb) {
      return std::string("The ") + verb + " statement conflicted with the REFERENCE constraint \"" + name +
             "\". The conflict occurred in database \"{database}\", table \"dbo." + s.table + "\", column '" +
             child->name + "'.";
    };
    auto trigger = [&](const std::string& kind) { return QuoteName("__tsql_fk_" + name + "_" + kind); };
    std::string missingParent = "NEW." + c + " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " + P + " WHERE " + p + " = NEW." + c + ")";
    std::string hasChildren = "EXISTS (SELECT 1 FROM " + C + " WHERE " + c + " = OLD." + p + ")";
    statements.push_back("CREATE TRIGGER " + trigger("ins") + " BEFORE INSERT ON " + C + " FOR EACH ROW WHEN " +
                         missingParent + " BEGIN " + raise(conflict("INSERT")) + " END");
    statements.push_back("CREATE TRIGGER " + trigger("upd") + " BEFORE UPDATE OF " + c + " ON " + C + " FOR EACH ROW WHEN " +
                         missingParent + " BEGIN " + raise(conflict("UPDATE")) + " END");
    if (fk.cascadeDelete)
      statements.push_back("CREATE TRIGGER " + trigger("del") + " AFTER DELETE ON " + P + " FOR EACH ROW BEGIN DELETE FROM " +
                           C + " WHERE " + c + " = OLD." + p + "; END");
    else
      statements.push_back("CREATE TRIGGER " + trigger("del") + " BEFORE DELETE ON " + P + " FOR EACH ROW WHEN " +
                           hasChildren + " BEGIN " + raise(reference("DELETE")) + " END");
    statements.push_back("CREATE TRIGGER " + trigger("key") + " BEFORE UPDATE OF " + p + " ON " + P +
                         " FOR EACH ROW WHEN OLD." + p + " IS NOT NEW." + p + " AND " + hasChildren + " BEGIN " +
                         raise(reference("UPDATE")) + " END");
    statements.push_back("INSERT INTO main.__tsql_foreign_keys(name, child, child_column, parent, parent_column) VALUES (" +
                         QuoteLiteral(name) + ", " + QuoteLiteral(s.table) + ", " + QuoteLiteral(child->name) + ", " +
                         QuoteLiteral(parent) + ", " + QuoteLiteral(parentColumn) + ")");
  }

  GeneratedDdl AlterTableAdd(const Statement& s) {
    const TableInfo& t = Table(s.table, s.pos);
    GeneratedDdl out;
    Scope tableScope;
    Source src;
    src.columns = t.columns;
    src.index = &t.byFolded;
    src.tableColumns = !t.view;
    tableScope.sources.push_back(src);
    for (const auto& d : s.columnDefs) {
      if (t.Find(d.name))
        throw ErrorAt(d.pos, 2705, "Column names in each table must be unique. Column name '" + d.name + "' in table '" + s.table + "' is specified more than once.");
      if (d.identity || d.primaryKey || d.unique || !d.references.empty())
        throw ErrorAt(d.pos, 40000, "Unsupported T-SQL construct: ALTER TABLE ADD of an identity, key, unique or referencing column");
      if (!d.nullable && !d.defaultValue)
        throw ErrorAt(d.pos, 4901, "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition specified.");
      ColumnInfo info;
      std::string col = ColumnSql(d, info, tableScope, false, false);
      out.statements.push_back("ALTER TABLE " + QuoteName(t.name) + " ADD COLUMN " + col);
      out.columns.push_back(info);
    }
    return out;
  }

  GeneratedDdl SelectInto(const Select& sel) {
    if (cat.Find(sel.into)) throw ErrorAt(sel.pos, 2714, "There is already an object named '" + sel.into + "' in the database.");
    Select copy = sel;
    copy.into.clear();
    GeneratedQuery q;
    std::string inner = QueryText(copy, nullptr, q, "");
    GeneratedDdl out;
    std::string body;
    for (size_t i = 0; i < q.names.size(); ++i) {
      if (q.names[i].empty()) throw ErrorAt(sel.pos, 1038, "An object or column name is missing or empty.");
      ColumnInfo c;
      c.name = q.names[i];
      c.type = q.types[i].cls == TypeClass::Null || q.types[i].cls == TypeClass::Unknown ? SqlType::Int() : q.types[i];
      body += (body.empty() ? "" : ", ") + QuoteName(c.name) + " " + SqliteColumnType(c.type);
      out.columns.push_back(c);
    }
    bool temp = sel.into[0] == '#';
    out.statements.push_back(std::string("CREATE ") + (temp ? "TEMP " : "") + "TABLE " + QuoteName(sel.into) + " (" + body + ")");
    out.statements.push_back("INSERT INTO " + QuoteName(sel.into) + " " + inner);
    return out;
  }
};

Generator::Generator(Catalog& catalog, const std::map<std::string, SqlType>& variables)
    : catalog_(catalog), variables_(variables) {}

std::string Generator::ParameterName(const std::string& variable) {
  std::string p = ":v_";
  for (char c : LowerName(variable.substr(1))) p += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return p;
}

GeneratedQuery Generator::Query(const Select& select) {
  Impl impl{catalog_, variables_};
  GeneratedQuery q;
  q.sql = impl.QueryText(select, nullptr, q, "");
  return q;
}

std::string Generator::Scalar(const Expr& e, SqlType* type) {
  Impl impl{catalog_, variables_};
  Scope none;
  Typed t = impl.Gen(e, none);
  if (type) *type = t.type;
  return "SELECT " + t.sql;
}

std::string Generator::Condition(const Expr& e) {
  Impl impl{catalog_, variables_};
  Scope none;
  Typed t = impl.Gen(e, none);
  return "SELECT CASE WHEN " + t.sql + " THEN 1 ELSE 0 END";
}

std::string Generator::Insert(const Statement& s) { return Impl{catalog_, variables_}.Insert(s); }
std::string Generator::Update(const Statement& s) { return Impl{catalog_, variables_}.Update(s); }
std::string Generator::Delete(const Statement& s) { return Impl{catalog_, variables_}.Delete(s); }
GeneratedDdl Generator::CreateTable(const Statement& s) { return Impl{catalog_, variables_}.CreateTable(s); }
GeneratedDdl Generator::AlterTableAdd(const Statement& s) { return Impl{catalog_, variables_}.AlterTableAdd(s); }
GeneratedDdl Generator::SelectInto(const Select& s) { return Impl{catalog_, variables_}.SelectInto(s); }

}  // namespace tsql::detail
