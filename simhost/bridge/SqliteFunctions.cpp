// SQL Server's functions and comparison rules registered on an SQLite
// connection. Each function converts its sqlite3 arguments to Values, does
// its work in C++, and reports SQL Server's errors as "tsql:<number>:<text>".
#include "simhost/bridge/SqliteFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "simhost/bridge/Values.h"

namespace tsql::detail {
namespace {

Value Arg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value::OfInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::OfReal(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return Value::OfText(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                       static_cast<size_t>(sqlite3_value_bytes(v))));
    case SQLITE_BLOB: {
      const void* p = sqlite3_value_blob(v);
      return Value::OfBlob(std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    default: return Value::Null();
  }
}

void Result(sqlite3_context* ctx, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: sqlite3_result_null(ctx); break;
    case Value::Kind::Int: sqlite3_result_int64(ctx, v.i); break;
    case Value::Kind::Real: sqlite3_result_double(ctx, v.r); break;
    case Value::Kind::Text: sqlite3_result_text(ctx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
    case Value::Kind::Blob: sqlite3_result_blob(ctx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
  }
}

void Fail(sqlite3_context* ctx, int number, const std::string& message) {
  std::string m = std::string(kErrorPrefix) + std::to_string(number) + ":" + message;
  sqlite3_result_error(ctx, m.c_str(), -1);
}

using Body = std::function<Value(const std::vector<Value>&, FunctionHost*)>;

struct ScalarDef {
  Body body;
  FunctionHost* host;
};

void CallScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* def = static_cast<ScalarDef*>(sqlite3_user_data(ctx));
  std::vector<Value> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(Arg(argv[i]));
  try {
    Result(ctx, def->body(args, def->host));
  } catch (const SqlFailure& f) {
    Fail(ctx, f.number(), f.what());
  } catch (const std::exception& e) {
    Fail(ctx, 50000, e.what());
  }
}

void Register(sqlite3* db, const char* name, int argc, bool deterministic, Body body, FunctionHost* host) {
  auto* def = new ScalarDef{std::move(body), host};
  int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
  sqlite3_create_function_v2(db, name, argc, flags, def, CallScalar, nullptr, nullptr,
                             [](void* p) { delete static_cast<ScalarDef*>(p); });
}


long long IntOf(const Value& v) {
  if (v.kind == Value::Kind::Int) return v.i;
  if (v.kind == Value::Kind::Real) return static_cast<long long>(v.r);
  auto d = ToDecimal(v);
  if (!d) throw SqlFailure(245, "Conversion failed when converting the value '" + v.s + "' to data type int.");
  return d->toInt64();
}

Decimal Dec(const Value& v) {
  auto d = ToDecimal(v);
  if (!d) throw SqlFailure(8114, "Error converting data type nvarchar to numeric.");
  return *d;
}

bool AnyNull(const std::vector<Value>& a, size_t n) {
  for (size_t i = 0; i < n && i < a.size(); ++i)
    if (a[i].IsNull()) return true;
  return false;
}

// ---- LIKE with SQL Server's wildcards, case-insensitive ----
bool LikeMatch(const std::u32string& p, size_t pi, const std::u32string& s, size_t si, char32_t esc) {
  while (pi < p.size()) {
    char32_t c = p[pi];
    if (esc && c == esc && pi + 1 < p.size()) {
      if (si >= s.size() || p[pi + 1] != s[si]) return false;
      pi += 2;
      ++si;
      continue;
    }
    if (c == U'%') {
      while (pi < p.size() && p[pi] == U'%') ++pi;
      if (pi == p.size()) return true;
      for (size_t k = si; k <= s.size(); ++k)
        if (LikeMatch(p, pi, s, k, esc)) return true;
      return false;
    }
    if (si >= s.size()) return false;
    if (c == U'_') {
      ++pi;
      ++si;
      continue;
    }
    if (c == U'[') {
      size_t close = pi + 1;
      if (close < p.size() && p[close] == U'^') ++close;
      if (close < p.size() && p[close] == U']') ++close;
      while (close < p.size() && p[close] != U']') ++close;
      if (close >= p.size()) {  // no closing bracket: a literal '['
        if (s[si] != c) return false;
        ++pi;
        ++si;
        continue;
      }
      size_t k = pi + 1;
      bool negate = false;
      if (p[k] == U'^') {
        negate = true;
        ++k;
      }
      bool hit = false;
      for (; k < close; ++k) {
        if (k + 2 < close && p[k + 1] == U'-') {
          if (s[si] >= p[k] && s[si] <= p[k + 2]) hit = true;
          k += 2;
        } else if (s[si] == p[k]) {
          hit = true;
        }
      }
      if (hit == negate) return false;
      pi = close + 1;
      ++si;
      continue;
    }
    if (c != s[si]) return false;
    ++pi;
    ++si;
  }
  return si == s.size();
}

std::u32string Folded(const std::string& s) { return ToCodePoints(FoldCase(s)); }

// ---- aggregates ----
struct DecAgg {
  bool any = false;
  Decimal sum;
  long long count = 0;
  Decimal best;
};

template <typename Step, typename Final>
void RegisterAggregate(sqlite3* db, const char* name, int argc) {
  sqlite3_create_function_v2(
      db, name, argc, SQLITE_UTF8, nullptr, nullptr,
      [](sqlite3_context* ctx, int n, sqlite3_value** argv) {
        auto** slot = static_cast<DecAgg**>(sqlite3_aggregate_context(ctx, sizeof(DecAgg*)));
        if (!slot) return;
        if (!*slot) *slot = new DecAgg();
        try {
          Step()(**slot, n, argv);
        } catch (const SqlFailure& f) {
          Fail(ctx, f.number(), f.what());
        }
      },
      [](sqlite3_context* ctx) {
        auto** slot = static_cast<DecAgg**>(sqlite3_aggregate_context(ctx, 0));
        DecAgg empty;
        DecAgg* a = (slot && *slot) ? *slot : &empty;
        try {
          Result(ctx, Final()(*a, ctx));
        } catch (const SqlFailure& f) {
          Fail(ctx, f.number(), f.what());
        }
        if (slot && *slot) delete *slot;
      },
      nullptr);
}

struct SumStep {
  void operator()(DecAgg& a, int, sqlite3_value** argv) {
    Value v = Arg(argv[0]);
    if (v.IsNull()) return;
    a.sum = a.any ? a.sum + Dec(v) : Dec(v);
    a.any = true;
    ++a.count;
  }
};
struct SumFinal {
  Value operator()(DecAgg& a, sqlite3_context*) { return a.any ? Value::OfText(a.sum.toString()) : Value::Null(); }
};
struct AvgFinal {
  Value operator()(DecAgg& a, sqlite3_context*) {
    if (!a.any) return Value::Null();
    int scale = std::max(6, a.sum.scale());
    return Value::OfText(Decimal::divide(a.sum, Decimal(a.count), scale).toString());
  }
};
template <int Sign>
struct BestStep {
  void operator()(DecAgg& a, int, sqlite3_value** argv) {
    Value v = Arg(argv[0]);
    if (v.IsNull()) return;
    Decimal d = Dec(v);
    if (!a.any || (Sign > 0 ? d > a.best : d < a.best)) a.best = d;
    a.any = true;
  }
};
struct BestFinal {
  Value operator()(DecAgg& a, sqlite3_context*) { return a.any ? Value::OfText(a.best.toString()) : Value::Null(); }
};

// A scalar subquery: one row gives its value, none gives NULL, more is error 512.
struct ScalarAgg {
  long long rows = 0;
  Value value;
};

void ScalarStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto** slot = static_cast<ScalarAgg**>(sqlite3_aggregate_context(ctx, sizeof(ScalarAgg*)));
  if (!slot) return;
  if (!*slot) *slot = new ScalarAgg();
  if (++(*slot)->rows == 1) (*slot)->value = Arg(argv[0]);
}
void ScalarFinal(sqlite3_context* ctx) {
  auto** slot = static_cast<ScalarAgg**>(sqlite3_aggregate_context(ctx, 0));
  if (!slot || !*slot) {
    sqlite3_result_null(ctx);
    return;
  }
  if ((*slot)->rows > 1)
    Fail(ctx, 512,
         "Subquery returned more than 1 value. This is not permitted when the subquery follows =, !=, <, <= , >, >= "
         "or when the subquery is used as an expression.");
  else
    Result(ctx, (*slot)->value);
  delete *slot;
}

// ---- dates ----
std::string PartName(const Value& v) { return UpperCase(TextOf(v)); }

DateTime DateArg(const Value& v) {
  if (v.kind == Value::Kind::Int) return DateFromDays(v.i);
  auto d = ParseDateTimeText(TextOf(v));
  if (!d) throw SqlFailure(241, "Conversion failed when converting date and/or time from character string.");
  return *d;
}

long long TotalMs(const DateTime& d) {
  return DaysSince1900(d) * 86400000LL + ((d.hour * 60LL + d.minute) * 60 + d.second) * 1000 + d.millisecond;
}

DateTime FromMs(long long ms) {
  long long days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  return DateFromDays(days, ms - days * 86400000);
}

Value DateAdd(const std::string& part, long long n, DateTime d) {
  if (part == "YEAR" || part == "YY" || part == "YYYY" || part == "MONTH" || part == "MM" || part == "M" ||
      part == "QUARTER" || part == "QQ" || part == "Q") {
    long long months = (part[0] == 'Y') ? 12 * n : (part[0] == 'Q') ? 3 * n : n;
    long long total = d.year * 12LL + (d.month - 1) + months;
    d.year = static_cast<int>(total / 12);
    d.month = static_cast<int>(total % 12) + 1;
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int maxDay = mdays[d.month - 1] + ((d.month == 2 && (d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0))) ? 1 : 0);
    if (d.day > maxDay) d.day = maxDay;
    return Value::OfText(FormatDateTime(d));
  }
  long long unit;
  if (part == "DAY" || part == "DD" || part == "D" || part == "DAYOFYEAR" || part == "DY" || part == "Y" ||
      part == "WEEKDAY" || part == "DW")
    unit = 86400000LL;
  else if (part == "WEEK" || part == "WK" || part == "WW") unit = 7 * 86400000LL;
  else if (part == "HOUR" || part == "HH") unit = 3600000LL;
  else if (part == "MINUTE" || part == "MI" || part == "N") unit = 60000LL;
  else if (part == "SECOND" || part == "SS" || part == "S") unit = 1000LL;
  else if (part == "MILLISECOND" || part == "MS") unit = 1LL;
  else throw SqlFailure(155, "'" + part + "' is not a recognized dateadd option.");
  return Value::OfText(FormatDateTime(FromMs(TotalMs(d) + n * unit)));
}

long long DatePart(const std::string& part, const DateTime& d) {
  if (part == "YEAR" || part == "YY" || part == "YYYY") return d.year;
  if (part == "QUARTER" || part == "QQ" || part == "Q") return (d.month - 1) / 3 + 1;
  if (part == "MONTH" || part == "MM" || part == "M") return d.month;
  if (part == "DAY" || part == "DD" || part == "D") return d.day;
  if (part == "DAYOFYEAR" || part == "DY" || part == "Y")
    return DaysSince1900(d) - DaysSince1900(DateTime{d.year, 1, 1, 0, 0, 0, 0}) + 1;
  // 1900-01-01 was a Monday; Sunday is day 1 (SQL Server's default DATEFIRST 7).
  if (part == "WEEKDAY" || part == "DW") return ((DaysSince1900(d) + 1) % 7 + 7) % 7 + 1;
  if (part == "HOUR" || part == "HH") return d.hour;
  if (part == "MINUTE" || part == "MI" || part == "N") return d.minute;
  if (part == "SECOND" || part == "SS" || part == "S") return d.second;
  if (part == "MILLISECOND" || part == "MS") return d.millisecond;
  throw SqlFailure(155, "'" + part + "' is not a recognized datepart option.");
}

long long DateDiff(const std::string& part, const DateTime& a, const DateTime& b) {
  if (part == "YEAR" || part == "YY" || part == "YYYY") return b.year - a.year;
  if (part == "QUARTER" || part == "QQ" || part == "Q") return (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
  if (part == "MONTH" || part == "MM" || part == "M") return (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
  if (part == "DAY" || part == "DD" || part == "D" || part == "DAYOFYEAR" || part == "DY" || part == "Y")
    return DaysSince1900(b) - DaysSince1900(a);
  if (part == "WEEK" || part == "WK" || part == "WW") {
    auto weekStart = [](const DateTime& d) { long long n = DaysSince1900(d) + 1; return (n - ((n % 7) + 7) % 7) / 7; };
    return weekStart(b) - weekStart(a);
  }
  long long unit;
  auto trunc = [](long long ms, long long u) { return ms >= 0 ? ms / u : -((-ms + u - 1) / u); };
  if (part == "HOUR" || part == "HH") unit = 3600000LL;
  else if (part == "MINUTE" || part == "MI" || part == "N") unit = 60000LL;
  else if (part == "SECOND" || part == "SS" || part == "S") unit = 1000LL;
  else if (part == "MILLISECOND" || part == "MS") unit = 1LL;
  else throw SqlFailure(155, "'" + part + "' is not a recognized datediff option.");
  return trunc(TotalMs(b), unit) - trunc(TotalMs(a), unit);
}

int CollateText(void*, int na, const void* a, int nb, const void* b) {
  return CompareText(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

int CollateDecimal(void*, int na, const void* a, int nb, const void* b) {
  std::string sa(static_cast<const char*>(a), static_cast<size_t>(na));
  std::string sb(static_cast<const char*>(b), static_cast<size_t>(nb));
  auto da = Decimal::parse(sa), db = Decimal::parse(sb);
  if (da && db) {
    auto c = *da <=> *db;
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (da) return -1;  // numbers before anything that is no number
  if (db) return 1;
  return sa.compare(sb);
}

}  // namespace

long long ObjectIdOf(const std::string& lowerName) {
  unsigned long long h = 1469598103934665603ULL;
  for (unsigned char c : lowerName) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return static_cast<long long>(h % 2000000000ULL) + 100;
}

void RegisterFunctions(sqlite3* db, FunctionHost* host) {
  sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, CollateText, nullptr);
  sqlite3_create_collation_v2(db, "TSQL_DECIMAL", SQLITE_UTF8, nullptr, CollateDecimal, nullptr);

  Register(db, "tsql_cast", 4, true, [](const std::vector<Value>& a, FunctionHost*) {
    int style = a[3].IsNull() ? -1 : static_cast<int>(IntOf(a[3]));
    return ConvertValue(a[0], ParseTypeText(TextOf(a[1])), ParseTypeText(TextOf(a[2])), style);
  }, host);

  auto decBinary = [&](const char* name, std::function<Decimal(const Decimal&, const Decimal&)> op) {
    Register(db, name, 2, true, [op](const std::vector<Value>& a, FunctionHost*) {
      if (AnyNull(a, 2)) return Value::Null();
      return Value::OfText(op(Dec(a[0]), Dec(a[1])).toString());
    }, host);
  };
  decBinary("tsql_dec_add", [](const Decimal& x, const Decimal& y) { return x + y; });
  decBinary("tsql_dec_sub", [](const Decimal& x, const Decimal& y) { return x - y; });
  decBinary("tsql_dec_mul", [](const Decimal& x, const Decimal& y) { return x * y; });
  Register(db, "tsql_dec_div", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    Decimal d = Dec(a[1]);
    if (d.isZero()) throw SqlFailure(8134, "Divide by zero error encountered.");
    Decimal n = Dec(a[0]);
    int scale = static_cast<int>(IntOf(a[2]));
    // Decimal::divide scales the dividend up by 10^(scale + 1 + divisor scale - dividend scale):
    // keep that within 37 digits (SQL Server's 38-digit limit) by giving up trailing decimals.
    int digits = static_cast<int>(n.abs().toString().size());
    int extra = scale + 1 + d.scale() - n.scale();
    if (digits + extra > 37) scale = std::max(0, scale - (digits + extra - 37));
    return Value::OfText(Decimal::divide(n, d, scale).toString());
  }, host);
  Register(db, "tsql_dec_mod", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    Decimal x = Dec(a[0]), y = Dec(a[1]);
    if (y.isZero()) throw SqlFailure(8134, "Divide by zero error encountered.");
    Decimal q = Decimal::divide(x, y, 0);
    q = q.truncate(0);
    Decimal whole = Decimal::divide(x, y, 30).truncate(0);
    return Value::OfText((x - whole * y).toString());
  }, host);
  Register(db, "tsql_dec_cmp", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    auto c = Dec(a[0]) <=> Dec(a[1]);
    return Value::OfInt(c < 0 ? -1 : c > 0 ? 1 : 0);
  }, host);
  Register(db, "tsql_dec_neg", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    return Value::OfText((-Dec(a[0])).toString());
  }, host);
  Register(db, "tsql_abs", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    const Value& v = a[0];
    if (v.IsNull()) return Value::Null();
    if (v.kind == Value::Kind::Int) return Value::OfInt(v.i < 0 ? -v.i : v.i);
    if (v.kind == Value::Kind::Real) return Value::OfReal(std::fabs(v.r));
    return Value::OfText(Dec(v).abs().toString());
  }, host);
  // ROUND(x, places[, truncate]) keeping the kind of x.
  Register(db, "tsql_round", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    int places = static_cast<int>(IntOf(a[1]));
    bool cut = !a[2].IsNull() && IntOf(a[2]) != 0;
    const Value& v = a[0];
    if (v.kind == Value::Kind::Real) {
      double f = std::pow(10.0, places);
      double x = v.r * f;
      return Value::OfReal((cut ? std::trunc(x) : std::round(x)) / f);
    }
    Decimal d = Dec(v);
    Decimal r;
    if (places >= 0) {
      r = cut ? d.truncate(places) : d.round(places);
      r = r.withScale(d.scale());
    } else {
      Decimal f = 1;
      for (int k = 0; k < -places; ++k) f = f * Decimal(10);
      Decimal q = Decimal::divide(d, f, 30);
      r = (cut ? q.truncate(0) : q.round(0)) * f;
    }
    if (v.kind == Value::Kind::Int) return Value::OfInt(r.toInt64());
    return Value::OfText(r.toString());
  }, host);
  auto floorCeil = [&](const char* name, bool ceil) {
    Register(db, name, 1, true, [ceil](const std::vector<Value>& a, FunctionHost*) {
      const Value& v = a[0];
      if (v.IsNull() || v.kind == Value::Kind::Int) return v;
      if (v.kind == Value::Kind::Real) return Value::OfReal(ceil ? std::ceil(v.r) : std::floor(v.r));
      Decimal d = Dec(v);
      Decimal t = d.truncate(0);
      if (t != d && (ceil ? d.sign() > 0 : d.sign() < 0)) t = t + Decimal(ceil ? 1 : -1);
      return Value::OfText(t.toString());
    }, host);
  };
  floorCeil("tsql_floor", false);
  floorCeil("tsql_ceiling", true);
  Register(db, "tsql_idiv", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    long long y = IntOf(a[1]);
    if (y == 0) throw SqlFailure(8134, "Divide by zero error encountered.");
    return Value::OfInt(IntOf(a[0]) / y);
  }, host);
  Register(db, "tsql_imod", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    long long y = IntOf(a[1]);
    if (y == 0) throw SqlFailure(8134, "Divide by zero error encountered.");
    return Value::OfInt(IntOf(a[0]) % y);
  }, host);
  Register(db, "tsql_fdiv", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    double y = a[1].kind == Value::Kind::Real ? a[1].r : Dec(a[1]).toDouble();
    if (y == 0) throw SqlFailure(8134, "Divide by zero error encountered.");
    double x = a[0].kind == Value::Kind::Real ? a[0].r : Dec(a[0]).toDouble();
    return Value::OfReal(x / y);
  }, host);
  // `+` whose operand types are only known at run time.
  Register(db, "tsql_add", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    if (a[0].kind == Value::Kind::Text && a[1].kind == Value::Kind::Text) return Value::OfText(a[0].s + a[1].s);
    if (a[0].kind == Value::Kind::Int && a[1].kind == Value::Kind::Int) return Value::OfInt(a[0].i + a[1].i);
    if (a[0].kind == Value::Kind::Real || a[1].kind == Value::Kind::Real)
      return Value::OfReal(Dec(a[0]).toDouble() + Dec(a[1]).toDouble());
    return Value::OfText((Dec(a[0]) + Dec(a[1])).toString());
  }, host);

  // ---- strings ----
  // A value stored into a character column must fit it (SQL Server's error 8152).
  Register(db, "tsql_fit", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull() || a[0].kind == Value::Kind::Blob) return a[0];
    std::string s = TextOf(a[0]);
    std::string trimmed = s;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    if (static_cast<long long>(ToCodePoints(trimmed).size()) > IntOf(a[1]))
      throw SqlFailure(8152, "String or binary data would be truncated.");
    return a[0];
  }, host);
  Register(db, "tsql_left", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    long long n = IntOf(a[1]);
    if (n < 0) throw SqlFailure(536, "Invalid length parameter passed to the left function.");
    auto cps = ToCodePoints(TextOf(a[0]));
    if (cps.size() > static_cast<size_t>(n)) cps.resize(static_cast<size_t>(n));
    return Value::OfText(FromCodePoints(cps));
  }, host);
  Register(db, "tsql_right", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    long long n = IntOf(a[1]);
    if (n < 0) throw SqlFailure(536, "Invalid length parameter passed to the right function.");
    auto cps = ToCodePoints(TextOf(a[0]));
    if (cps.size() > static_cast<size_t>(n)) cps = cps.substr(cps.size() - static_cast<size_t>(n));
    return Value::OfText(FromCodePoints(cps));
  }, host);
  Register(db, "tsql_substring", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 3)) return Value::Null();
    long long start = IntOf(a[1]), len = IntOf(a[2]);
    if (len < 0) throw SqlFailure(537, "Invalid length parameter passed to the substring function.");
    auto cps = ToCodePoints(TextOf(a[0]));
    long long from = std::max(start, 1LL), to = start + len;  // characters [from, to)
    if (to > static_cast<long long>(cps.size()) + 1) to = static_cast<long long>(cps.size()) + 1;
    if (to <= from) return Value::OfText("");
    return Value::OfText(FromCodePoints(cps.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from))));
  }, host);
  Register(db, "tsql_len", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    std::string s = TextOf(a[0]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return Value::OfInt(static_cast<long long>(ToCodePoints(s).size()));
  }, host);
  Register(db, "tsql_ltrim", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    std::string s = TextOf(a[0]);
    size_t b = s.find_first_not_of(' ');
    return Value::OfText(b == std::string::npos ? "" : s.substr(b));
  }, host);
  Register(db, "tsql_rtrim", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    std::string s = TextOf(a[0]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return Value::OfText(s);
  }, host);
  // REPLACE matches case-insensitively, as under SQL Server's default collation.
  Register(db, "replace", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 3)) return Value::Null();
    auto s = ToCodePoints(TextOf(a[0]));
    auto find = ToCodePoints(TextOf(a[1]));
    auto repl = ToCodePoints(TextOf(a[2]));
    if (find.empty()) return Value::OfText(TextOf(a[0]));
    auto fs = Folded(TextOf(a[0]));
    auto ff = Folded(TextOf(a[1]));
    if (fs.size() != s.size()) fs = s;  // folding never changes the length; defensive
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
      if (i + ff.size() <= fs.size() && fs.compare(i, ff.size(), ff) == 0) {
        out += repl;
        i += ff.size();
      } else {
        out += s[i++];
      }
    }
    return Value::OfText(FromCodePoints(out));
  }, host);
  Register(db, "tsql_upper", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    return a[0].IsNull() ? Value::Null() : Value::OfText(UpperCase(TextOf(a[0])));
  }, host);
  Register(db, "tsql_lower", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    return a[0].IsNull() ? Value::Null() : Value::OfText(LowerCase(TextOf(a[0])));
  }, host);
  auto charindex = [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    auto f = Folded(TextOf(a[0]));
    auto s = Folded(TextOf(a[1]));
    long long start = a.size() > 2 && !a[2].IsNull() ? std::max(1LL, IntOf(a[2])) : 1;
    if (f.empty()) return Value::OfInt(0);
    if (static_cast<size_t>(start - 1) > s.size()) return Value::OfInt(0);
    size_t pos = s.find(f, static_cast<size_t>(start - 1));
    return Value::OfInt(pos == std::u32string::npos ? 0 : static_cast<long long>(pos) + 1);
  };
  Register(db, "tsql_charindex", 2, true, charindex, host);
  Register(db, "tsql_charindex", 3, true, charindex, host);
  Register(db, "tsql_nchar", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    long long c = IntOf(a[0]);
    if (c < 0 || c > 0x10FFFF) return Value::Null();
    return Value::OfText(FromCodePoints(std::u32string(1, static_cast<char32_t>(c))));
  }, host);
  Register(db, "tsql_unicode", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    auto cps = ToCodePoints(TextOf(a[0]));
    return cps.empty() ? Value::Null() : Value::OfInt(cps[0]);
  }, host);
  Register(db, "tsql_space", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    long long n = IntOf(a[0]);
    return n < 0 ? Value::Null() : Value::OfText(std::string(static_cast<size_t>(n), ' '));
  }, host);
  Register(db, "tsql_replicate", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    long long n = IntOf(a[1]);
    if (n < 0) return Value::Null();
    std::string out, s = TextOf(a[0]);
    for (long long k = 0; k < n; ++k) out += s;
    return Value::OfText(out);
  }, host);
  Register(db, "tsql_reverse", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    auto cps = ToCodePoints(TextOf(a[0]));
    return Value::OfText(FromCodePoints(std::u32string(cps.rbegin(), cps.rend())));
  }, host);
  Register(db, "tsql_isnumeric", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::OfInt(0);
    if (a[0].kind != Value::Kind::Text) return Value::OfInt(1);
    std::string s = a[0].s;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return Value::OfInt(!s.empty() && Decimal::parse(s) ? 1 : 0);
  }, host);
  auto like = [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    char32_t esc = 0;
    if (a.size() > 2 && !a[2].IsNull()) {
      auto e = Folded(TextOf(a[2]));
      if (!e.empty()) esc = e[0];
    }
    return Value::OfInt(LikeMatch(Folded(TextOf(a[0])), 0, Folded(TextOf(a[1])), 0, esc) ? 1 : 0);
  };
  Register(db, "like", 2, true, like, host);
  Register(db, "like", 3, true, like, host);

  // ---- dates ----
  Register(db, "tsql_getdate", 0, false, [](const std::vector<Value>&, FunctionHost* h) {
    return Value::OfText(FormatDateTime(h->Now()));
  }, host);
  Register(db, "tsql_dateadd", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 3)) return Value::Null();
    return DateAdd(PartName(a[0]), IntOf(a[1]), DateArg(a[2]));
  }, host);
  Register(db, "tsql_datediff", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 3)) return Value::Null();
    return Value::OfInt(DateDiff(PartName(a[0]), DateArg(a[1]), DateArg(a[2])));
  }, host);
  Register(db, "tsql_datepart", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    return Value::OfInt(DatePart(PartName(a[0]), DateArg(a[1])));
  }, host);

  // ---- session and catalog ----
  Register(db, "tsql_suser_sname", 0, false, [](const std::vector<Value>&, FunctionHost* h) {
    return Value::OfText(h->UserName());
  }, host);
  Register(db, "tsql_db_name", 0, false, [](const std::vector<Value>&, FunctionHost* h) {
    return Value::OfText(h->DatabaseName());
  }, host);
  Register(db, "tsql_newid", 0, false, [](const std::vector<Value>&, FunctionHost*) {
    static std::mt19937_64 rng{std::random_device{}()};
    std::string b(16, '\0');
    for (auto& c : b) c = static_cast<char>(rng() & 0xFF);
    b[7] = static_cast<char>((b[7] & 0x0F) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);
    return Value::OfBlob(b);
  }, host);
  auto objectId = [](const std::vector<Value>& a, FunctionHost* h) {
    if (a[0].IsNull()) return Value::Null();
    auto id = h->ObjectId(TextOf(a[0]), a.size() > 1 && !a[1].IsNull() ? TextOf(a[1]) : "");
    return id ? Value::OfInt(*id) : Value::Null();
  };
  Register(db, "tsql_object_id", 1, false, objectId, host);
  Register(db, "tsql_object_id", 2, false, objectId, host);
  Register(db, "tsql_col_length", 2, false, [](const std::vector<Value>& a, FunctionHost* h) {
    if (AnyNull(a, 2)) return Value::Null();
    auto n = h->ColLength(TextOf(a[0]), TextOf(a[1]));
    return n ? Value::OfInt(*n) : Value::Null();
  }, host);
  Register(db, "tsql_columnproperty", 3, false, [](const std::vector<Value>& a, FunctionHost* h) {
    if (AnyNull(a, 3)) return Value::Null();
    auto n = h->ColumnProperty(IntOf(a[0]), TextOf(a[1]), TextOf(a[2]));
    return n ? Value::OfInt(*n) : Value::Null();
  }, host);
  Register(db, "tsql_object_id_of", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    return Value::OfInt(ObjectIdOf(LowerCase(TextOf(a[0]))));
  }, host);

  RegisterAggregate<SumStep, SumFinal>(db, "tsql_dec_sum", 1);
  RegisterAggregate<SumStep, AvgFinal>(db, "tsql_dec_avg", 1);
  RegisterAggregate<BestStep<1>, BestFinal>(db, "tsql_dec_max", 1);
  RegisterAggregate<BestStep<-1>, BestFinal>(db, "tsql_dec_min", 1);
  sqlite3_create_function_v2(db, "tsql_scalar", 1, SQLITE_UTF8, nullptr, nullptr, ScalarStep, ScalarFinal, nullptr);
}

}  // namespace tsql::detail
