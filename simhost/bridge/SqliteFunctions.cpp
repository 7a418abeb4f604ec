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

// Connects SQLite's C callbacks to C++ bodies that work on Values. RegisterFunctions hands each
// body to Register, which stores it with the host pointer; at query time CallScalar converts the
// arguments with Arg, runs the body and sends its value through Result, or its exception through
// Fail. Exact decimals travel as text, so a numeric body parses its operands with Dec and formats
// its answer again. Aggregates keep one heap object per group, reached through SQLite's aggregate
// context and deleted in the final step. Registration has to come before SQL that names these
// functions or the two collations is prepared.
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
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns. That is required
    // because `v` is often a temporary that dies as soon as the callback ends.
    case Value::Kind::Text: sqlite3_result_text(ctx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
    case Value::Kind::Blob: sqlite3_result_blob(ctx, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
  }
}

// SQLite has a single text channel for function errors, so the number is packed in front of the
// message. The -1 lets SQLite measure the string itself, and it keeps its own copy, so the local
// `m` may go out of scope.
void Fail(sqlite3_context* ctx, int number, const std::string& message) {
  std::string m = std::string(kErrorPrefix) + std::to_string(number) + ":" + message;
  sqlite3_result_error(ctx, m.c_str(), -1);
}

using Body = std::function<Value(const std::vector<Value>&, FunctionHost*)>;

// What SQLite carries as user data for one registered name and argument count. It is
// heap-allocated by Register and owned by SQLite afterwards; `host` is only borrowed.
struct ScalarDef {
  Body body;
  FunctionHost* host;
};

void CallScalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* def = static_cast<ScalarDef*>(sqlite3_user_data(ctx));
  std::vector<Value> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(Arg(argv[i]));
  // No exception may leave this callback, since its caller is SQLite's C code. overflow_error has
  // to be caught before std::exception, or a decimal overflow would be reported as 50000 instead
  // of 8115.
  try {
    Result(ctx, def->body(args, def->host));
  } catch (const SqlFailure& f) {
    Fail(ctx, f.number(), f.what());
  } catch (const std::overflow_error&) {
    // Exact decimal arithmetic beyond 38 digits.
    Fail(ctx, 8115, "Arithmetic overflow error converting expression to data type numeric.");
  } catch (const std::exception& e) {
    Fail(ctx, 50000, e.what());
  }
}

// SQLite picks a function by name and argument count, so optional arguments need one registration
// per count. Pass `deterministic` as true only when the result depends on the arguments alone:
// SQLite may then reuse a result, which would be wrong for the clock, the session or the catalog.
// The lambda frees the definition when the function is replaced or the connection closes.
void Register(sqlite3* db, const char* name, int argc, bool deterministic, Body body, FunctionHost* host) {
  auto* def = new ScalarDef{std::move(body), host};
  int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
  sqlite3_create_function_v2(db, name, argc, flags, def, CallScalar, nullptr, nullptr,
                             [](void* p) { delete static_cast<ScalarDef*>(p); });
}


// The noreturn mark lets callers such as IntOf end on this call without a return value of their
// own.
[[noreturn]] void Overflow(const char* type) {
  throw SqlFailure(8115, std::string("Arithmetic overflow error converting expression to data type ") + type + ".");
}

// Reads any numeric value as a 64-bit integer. A real loses its fraction toward zero, so 2.9 gives
// 2 and -2.9 gives -2; text goes through Decimal and fails with 245 when it is no number.
long long IntOf(const Value& v) {
  if (v.kind == Value::Kind::Int) return v.i;
  if (v.kind == Value::Kind::Real) {
    // The upper bound is strict because 2^63 is exact as a double but is one more than a long long
    // holds. The test is negated so that NaN, for which both comparisons are false, is refused
    // too; casting it would be undefined.
    if (!(v.r >= -9223372036854775808.0 && v.r < 9223372036854775808.0)) Overflow("bigint");
    return static_cast<long long>(v.r);
  }
  auto d = ToDecimal(v);
  if (!d) throw SqlFailure(245, "Conversion failed when converting the value '" + v.s + "' to data type int.");
  try {
    return d->toInt64();
  } catch (const std::overflow_error&) {
    // Translated here because CallScalar would report a bare overflow_error as an overflow of
    // numeric rather than bigint.
    Overflow("bigint");
  }
}

// An argument SQL Server takes as int (lengths, counts, date parts).
long long Int32Of(const Value& v) {
  long long n = IntOf(v);
  // A number outside 64 bits has already failed in IntOf, naming bigint; this narrower test names
  // int. DateAdd depends on the range for its multiplication.
  if (n < INT32_MIN || n > INT32_MAX) Overflow("int");
  return n;
}

// Integer types by their width in bytes, as the generator passes them: 1 tinyint, 2 smallint, 4 int, 8 bigint.
const char* IntTypeName(long long bytes) {
  // Any width other than 1, 2 or 4 is treated as bigint, the same fallback CheckedInt uses for its
  // bounds, so the message and the range agree.
  return bytes == 1 ? "tinyint" : bytes == 2 ? "smallint" : bytes == 4 ? "int" : "bigint";
}

// Takes the exact result in 128 bits, where a sum or product of two 64-bit values cannot wrap, and
// only then tests it against the type. For example 200 + 100 with width 1 arrives as 300, exceeds
// 255 and fails as tinyint.
long long CheckedInt(__int128 r, long long bytes) {
  __int128 lo = bytes == 1 ? 0 : bytes == 2 ? -32768 : bytes == 4 ? INT32_MIN : INT64_MIN;
  __int128 hi = bytes == 1 ? 255 : bytes == 2 ? 32767 : bytes == 4 ? INT32_MAX : INT64_MAX;
  if (r < lo || r > hi) Overflow(IntTypeName(bytes));
  return static_cast<long long>(r);
}

// A decimal result held to the NUMERIC(p, s) the generator typed it as.
Value DecimalResult(const Decimal& d, const Value& precision, const Value& scale) {
  // FitDecimal gives no value when the number does not fit the precision and scale, which becomes
  // error 8115. The fitted value is returned as text because a double could not hold 38 digits.
  auto r = FitDecimal(d, static_cast<int>(IntOf(precision)), static_cast<int>(IntOf(scale)));
  if (!r) Overflow("numeric");
  return Value::OfText(r->toString());
}

double CheckedFloat(double r) {
  // Refuses NaN as well as both infinities, so arithmetic that left the finite range cannot be
  // stored as an ordinary value.
  if (!std::isfinite(r)) Overflow("float");
  return r;
}

// The most a character result of a non-MAX type holds: 8,000 bytes (4,000 UTF-16 units for
// Unicode); -1 for MAX types. Over SQL Server's LOB size the value is refused.
constexpr long long kLobBytes = 2147483647;
constexpr long long kBridgeTextBytes = 1000000000;  // SQLite's largest value

// Code points from U+10000 up take a surrogate pair in UTF-16 and count twice: 'a' followed by
// U+1F600 is two code points but three units.
size_t Utf16Units(const std::u32string& s) {
  size_t n = s.size();
  for (char32_t c : s) n += c >= 0x10000 ? 1 : 0;
  return n;
}

// Cuts `s` to what a non-MAX result of SQL Server holds.
void CutToLimit(std::u32string& s, bool unicode) {
  // `i` ends as the number of whole code points kept. A pair is never split: with 3,999 of 4,000
  // units used, a following code point of two units is dropped entirely. For non-Unicode results
  // each code point counts as one.
  size_t units = unicode ? 4000 : 8000, used = 0, i = 0;
  for (; i < s.size(); ++i) {
    size_t w = (unicode && s[i] >= 0x10000) ? 2 : 1;
    if (used + w > units) break;
    used += w;
  }
  s.resize(i);
}

// Tests the size SQL Server would need and the size the UTF-8 text takes here, since either limit
// can be reached first. The parameters are long double so that callers can multiply a length by a
// huge count without wrapping before the test.
void CheckLob(long double sqlServerBytes, long double utf8Bytes) {
  if (sqlServerBytes > kLobBytes)
    throw SqlFailure(7119, "Attempting to grow LOB beyond maximum allowed size of 2147483647 bytes.");
  if (utf8Bytes > kBridgeTextBytes)
    throw SqlFailure(7119, "Attempting to grow LOB beyond maximum allowed size of 1000000000 bytes.");
}

// Turns a value into an exact decimal or fails with 8114. The callers handle NULL first, so NULL
// operands give NULL and not a conversion error.
Decimal Dec(const Value& v) {
  auto d = ToDecimal(v);
  if (!d) throw SqlFailure(8114, "Error converting data type nvarchar to numeric.");
  return *d;
}

// Looks at the first `n` arguments only. Bodies pass the number of real operands, so a NULL in a
// trailing width, style or flag does not by itself make the result NULL.
bool AnyNull(const std::vector<Value>& a, size_t n) {
  for (size_t i = 0; i < n && i < a.size(); ++i)
    if (a[i].IsNull()) return true;
  return false;
}

// ---- LIKE with SQL Server's wildcards, case-insensitive ----
bool LikeMatch(const std::u32string& p, size_t pi, const std::u32string& s, size_t si, char32_t esc) {
  // Both strings must already be folded by the caller, as the comparisons here are exact. The loop
  // walks pattern and text together and recurses only at a '%'. With 'a%c' and 'abc', the 'a'
  // matches, then 'c' is tried at 'b' and fails, then at 'c' and succeeds.
  while (pi < p.size()) {
    char32_t c = p[pi];
    // The character after the escape is compared literally, even a wildcard. An escape at the very
    // end of the pattern has nothing to protect and is handled like any other pattern character.
    // `esc` is 0 when there is none.
    if (esc && c == esc && pi + 1 < p.size()) {
      if (si >= s.size() || p[pi + 1] != s[si]) return false;
      pi += 2;
      ++si;
      continue;
    }
    if (c == U'%') {
      while (pi < p.size() && p[pi] == U'%') ++pi;
      // A trailing '%' accepts whatever is left, including nothing, so no position has to be
      // tried.
      if (pi == p.size()) return true;
      for (size_t k = si; k <= s.size(); ++k)
        if (LikeMatch(p, pi, s, k, esc)) return true;
      return false;
    }
    // Each remaining kind of pattern element consumes one character, so this one test lets the
    // branches below read s[si] without a bounds check.
    if (si >= s.size()) return false;
    if (c == U'_') {
      ++pi;
      ++si;
      continue;
    }
    if (c == U'[') {
      size_t close = pi + 1;
      if (close < p.size() && p[close] == U'^') ++close;
      // A ']' directly after '[' or '[^' is taken as a member of the set, not as its end, so
      // '[]a]' matches either ']' or 'a'.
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
        // A '-' makes a range only when a character follows it inside the brackets. '[a-cx]' is
        // the range a to c plus x, while '[a-]' is just 'a' or '-'. After a range, the extra step
        // of two skips the dash and the upper end.
        if (k + 2 < close && p[k + 1] == U'-') {
          if (s[si] >= p[k] && s[si] <= p[k + 2]) hit = true;
          k += 2;
        } else if (s[si] == p[k]) {
          hit = true;
        }
      }
      // Fails in both bad cases at once: a plain set that was missed, and a negated set that was
      // hit.
      if (hit == negate) return false;
      pi = close + 1;
      ++si;
      continue;
    }
    if (c != s[si]) return false;
    ++pi;
    ++si;
  }
  // The pattern is used up, so the text must be as well; otherwise 'ab' would match 'abc'.
  return si == s.size();
}

// Folding comes before the split into code points, so searches ignore case and count positions in
// characters instead of UTF-8 bytes.
std::u32string Folded(const std::string& s) { return ToCodePoints(FoldCase(s)); }

// ---- aggregates ----
struct DecAgg {
  // Set by the first non-NULL value. It tells a group without values, whose result is NULL, from
  // one whose sum happens to be zero.
  bool any = false;
  Decimal sum;
  // Counts non-NULL values only, which makes the average ignore NULL rows.
  long long count = 0;
  Decimal best;
};

// Step and Final are stateless types created on each call, so the lambdas need no captures and can
// convert to the plain function pointers SQLite expects.
template <typename Step, typename Final>
void RegisterAggregate(sqlite3* db, const char* name, int argc) {
  sqlite3_create_function_v2(
      db, name, argc, SQLITE_UTF8, nullptr, nullptr,
      [](sqlite3_context* ctx, int n, sqlite3_value** argv) {
        // SQLite hands out raw zeroed memory per group and runs no constructors on it. Only a
        // pointer is kept there: null on the first row, when the DecAgg is created, and the same
        // object on later rows.
        auto** slot = static_cast<DecAgg**>(sqlite3_aggregate_context(ctx, sizeof(DecAgg*)));
        if (!slot) return;
        if (!*slot) *slot = new DecAgg();
        try {
          Step()(**slot, n, argv);
        } catch (const SqlFailure& f) {
          Fail(ctx, f.number(), f.what());
        } catch (const std::overflow_error&) {
          Fail(ctx, 8115, "Arithmetic overflow error converting expression to data type numeric.");
        } catch (const std::exception& e) {
          Fail(ctx, 50000, e.what());
        }
      },
      [](sqlite3_context* ctx) {
        // Size 0 asks for the existing context without allocating one. When no row was stepped
        // there is none, and the local `empty` lets Final produce its result for an empty group.
        auto** slot = static_cast<DecAgg**>(sqlite3_aggregate_context(ctx, 0));
        DecAgg empty;
        DecAgg* a = (slot && *slot) ? *slot : &empty;
        try {
          Result(ctx, Final()(*a, ctx));
        } catch (const SqlFailure& f) {
          Fail(ctx, f.number(), f.what());
        } catch (const std::overflow_error&) {
          Fail(ctx, 8115, "Arithmetic overflow error converting expression to data type numeric.");
        } catch (const std::exception& e) {
          Fail(ctx, 50000, e.what());
        }
        // Deleted only after Result or Fail has handed its data to SQLite. SQLite also finalizes
        // groups whose query was abandoned, so this is the one place that frees the state.
        if (slot && *slot) delete *slot;
      },
      nullptr);
}

struct SumStep {
  void operator()(DecAgg& a, int, sqlite3_value** argv) {
    Value v = Arg(argv[0]);
    if (v.IsNull()) return;
    // The first value replaces the default Decimal instead of being added to it, so the scale of
    // the sum comes from the data alone.
    a.sum = a.any ? a.sum + Dec(v) : Dec(v);
    a.any = true;
    ++a.count;
  }
};
struct SumFinal {
  Value operator()(DecAgg& a, sqlite3_context*) {
    if (!a.any) return Value::Null();
    // SUM of a decimal is NUMERIC(38, s).
    if (!FitDecimal(a.sum, 38, a.sum.scale())) Overflow("numeric");
    return Value::OfText(a.sum.toString());
  }
};
struct AvgFinal {
  Value operator()(DecAgg& a, sqlite3_context*) {
    if (!a.any) return Value::Null();
    // Keeps at least six decimals and never fewer than the sum has: a sum of scale 2 is divided at
    // scale 6, one of scale 8 stays at 8.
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
    // Sign 1 keeps the largest value and -1 the smallest. The comparison is strict, so among equal
    // values the first one seen stays. `any` has to be tested first because `best` means nothing
    // before the first value.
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
  // Rows are counted before their value is looked at, so two NULL rows are still two rows. Only
  // the first value is kept, because any further row turns the result into an error.
  if (++(*slot)->rows == 1) (*slot)->value = Arg(argv[0]);
}
void ScalarFinal(sqlite3_context* ctx) {
  auto** slot = static_cast<ScalarAgg**>(sqlite3_aggregate_context(ctx, 0));
  // No step ran, so the subquery had no rows and there is nothing to free.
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
  // An integer is taken as a day number; anything else must parse as date text or fails with 241.
  if (v.kind == Value::Kind::Int) return DateFromDays(v.i);
  auto d = ParseDateTimeText(TextOf(v));
  if (!d) throw SqlFailure(241, "Conversion failed when converting date and/or time from character string.");
  return *d;
}

// Puts date and time on one millisecond line, negative before 1900, so fixed-length units can be
// added or subtracted directly. FromMs is the way back.
long long TotalMs(const DateTime& d) {
  return DaysSince1900(d) * 86400000LL + ((d.hour * 60LL + d.minute) * 60 + d.second) * 1000 + d.millisecond;
}

DateTime FromMs(long long ms) {
  // Rounds toward the earlier day, where plain division would round toward zero. For -1 ms the day
  // is -1 and the rest 86,399,999 ms, the last millisecond of the day before; a day of 0 would
  // leave a negative time.
  long long days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  return DateFromDays(days, ms - days * 86400000);
}

Value DateResult(const DateTime& d) {
  // Enforces the range of datetime, years 1753 to 9999, on whatever the addition produced.
  if (d.year < 1753 || d.year > 9999)
    throw SqlFailure(517, "Adding a value to a 'datetime' column caused an overflow.");
  return Value::OfText(FormatDateTime(d));
}

Value DateAdd(const std::string& part, long long n, DateTime d) {
  if (part == "YEAR" || part == "YY" || part == "YYYY" || part == "MONTH" || part == "MM" || part == "M" ||
      part == "QUARTER" || part == "QQ" || part == "Q") {
    // The condition above admits only year, quarter and month names, so the first letter is enough
    // to pick 12, 3 or 1 months.
    long long months = (part[0] == 'Y') ? 12 * n : (part[0] == 'Q') ? 3 * n : n;
    // Counts months from year 0 so that carries need no special case. November 2023 plus 3 months
    // is 2023 * 12 + 10 + 3 = 24289, which divides into year 2024 with remainder 1, February.
    long long total = d.year * 12LL + (d.month - 1) + months;
    // Tested while the total is still 64 bits wide, before the year is narrowed to int. It also
    // keeps the total positive, which the division and remainder below rely on.
    if (total < 1753 * 12LL || total > 9999 * 12LL + 11)
      throw SqlFailure(517, "Adding a value to a 'datetime' column caused an overflow.");
    d.year = static_cast<int>(total / 12);
    d.month = static_cast<int>(total % 12) + 1;
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int maxDay = mdays[d.month - 1] + ((d.month == 2 && (d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0))) ? 1 : 0);
    // A day the target month lacks becomes its last day: January 31 plus one month is February 28,
    // or 29 in a leap year.
    if (d.day > maxDay) d.day = maxDay;
    return DateResult(d);
  }
  // The remaining parts have a fixed length, so they are added as milliseconds and carry across
  // days, months and years without further rules.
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
  // n is an int, so n * unit and the sum stay far inside 64 bits.
  return DateResult(FromMs(TotalMs(d) + n * unit));
}

long long DatePart(const std::string& part, const DateTime& d) {
  if (part == "YEAR" || part == "YY" || part == "YYYY") return d.year;
  if (part == "QUARTER" || part == "QQ" || part == "Q") return (d.month - 1) / 3 + 1;
  if (part == "MONTH" || part == "MM" || part == "M") return d.month;
  if (part == "DAY" || part == "DD" || part == "D") return d.day;
  // Subtracting the day number of January 1 makes leap years come out without a table: March 1 is
  // 60, or 61 in a leap year.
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

// Counts the boundaries crossed between the two dates, not the full units elapsed: December 31 to
// January 1 is one YEAR. The result is negative when `b` is earlier than `a`.
long long DateDiff(const std::string& part, const DateTime& a, const DateTime& b) {
  if (part == "YEAR" || part == "YY" || part == "YYYY") return b.year - a.year;
  if (part == "QUARTER" || part == "QQ" || part == "Q") return (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
  if (part == "MONTH" || part == "MM" || part == "M") return (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
  if (part == "DAY" || part == "DD" || part == "D" || part == "DAYOFYEAR" || part == "DY" || part == "Y")
    return DaysSince1900(b) - DaysSince1900(a);
  if (part == "WEEK" || part == "WK" || part == "WW") {
    // Adding 1 makes Sundays multiples of 7, so weeks change between Saturday and Sunday.
    // 1900-01-06, a Saturday, gives 6 and week 0; the next day gives 7 and week 1. The double
    // remainder keeps this right for days before 1900.
    auto weekStart = [](const DateTime& d) { long long n = DaysSince1900(d) + 1; return (n - ((n % 7) + 7) % 7) / 7; };
    return weekStart(b) - weekStart(a);
  }
  long long unit;
  // Rounds down for negative times too, so the intervals around the 1900 origin are all equally
  // long. Rounding toward zero would merge the two units on either side of it.
  auto trunc = [](long long ms, long long u) { return ms >= 0 ? ms / u : -((-ms + u - 1) / u); };
  if (part == "HOUR" || part == "HH") unit = 3600000LL;
  else if (part == "MINUTE" || part == "MI" || part == "N") unit = 60000LL;
  else if (part == "SECOND" || part == "SS" || part == "S") unit = 1000LL;
  else if (part == "MILLISECOND" || part == "MS") unit = 1LL;
  else throw SqlFailure(155, "'" + part + "' is not a recognized datediff option.");
  // Each side is reduced to its unit before subtracting, which is what counts boundaries: 10:59 to
  // 11:01 is 1 HOUR although only two minutes passed.
  return trunc(TotalMs(b), unit) - trunc(TotalMs(a), unit);
}

// SQLite passes byte lengths and text that need not end in a null, so both lengths have to be
// handed on.
int CollateText(void*, int na, const void* a, int nb, const void* b) {
  return CompareText(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

int CollateDecimal(void*, int na, const void* a, int nb, const void* b) {
  const std::string_view sa(static_cast<const char*>(a), static_cast<size_t>(na));
  const std::string_view sb(static_cast<const char*>(b), static_cast<size_t>(nb));
  // The same text is the same value (a key looked up in an index of its column).
  if (sa == sb) return 0;
  // Compared by value, so '9' sorts before '10' and '1.0' equals '1.00'. An index relies on one
  // consistent order for every pair, which is why texts that are no numbers get a fixed place
  // after the numbers and byte order among themselves.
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

// Derives an id from the name alone, so the same name gives the same id without any stored table.
// Unsigned arithmetic may wrap by definition, and the final step places the id between 100 and
// 2,000,000,099, inside a positive 32-bit int. The hash sees case, so callers must pass the name
// in lower case.
long long ObjectIdOf(const std::string& lowerName) {
  unsigned long long h = 1469598103934665603ULL;
  for (unsigned char c : lowerName) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return static_cast<long long>(h % 2000000000ULL) + 100;
}

// Call this once for each connection, because SQLite keeps functions and collations per
// connection. The host pointer is stored in the definitions and must stay valid as long as the
// connection can run them.
void RegisterFunctions(sqlite3* db, FunctionHost* host) {
  // Columns and indexes refer to a collation by name only, so a connection that uses them must
  // have the same rules registered under these names.
  sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, CollateText, nullptr);
  sqlite3_create_collation_v2(db, "TSQL_DECIMAL", SQLITE_UTF8, nullptr, CollateDecimal, nullptr);

  Register(db, "tsql_cast", 4, true, [](const std::vector<Value>& a, FunctionHost*) {
    // A NULL style becomes -1, the default ConvertTo uses when no style is given. Both types
    // arrive as text and are parsed on each call.
    int style = a[3].IsNull() ? -1 : static_cast<int>(IntOf(a[3]));
    return ConvertValue(a[0], ParseTypeText(TextOf(a[1])), ParseTypeText(TextOf(a[2])), style);
  }, host);

  // (a, b) unconstrained, or (a, b, p, s): the result must fit the NUMERIC(p, s) it was typed as.
  auto decBinary = [&](const char* name, std::function<Decimal(const Decimal&, const Decimal&)> op) {
    // `op` is captured by value because the body runs long after decBinary has returned.
    Register(db, name, 2, true, [op](const std::vector<Value>& a, FunctionHost*) {
      if (AnyNull(a, 2)) return Value::Null();
      return Value::OfText(op(Dec(a[0]), Dec(a[1])).toString());
    }, host);
    Register(db, name, 4, true, [op](const std::vector<Value>& a, FunctionHost*) {
      if (AnyNull(a, 2)) return Value::Null();
      return DecimalResult(op(Dec(a[0]), Dec(a[1])), a[2], a[3]);
    }, host);
  };
  decBinary("tsql_dec_add", [](const Decimal& x, const Decimal& y) { return x + y; });
  decBinary("tsql_dec_sub", [](const Decimal& x, const Decimal& y) { return x - y; });
  decBinary("tsql_dec_mul", [](const Decimal& x, const Decimal& y) { return x * y; });
  Register(db, "tsql_dec_div", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    Decimal d = Dec(a[1]);
    // Checked after the NULL test, so NULL divided by zero is NULL while any other value divided
    // by zero is error 8134.
    if (d.isZero()) throw SqlFailure(8134, "Divide by zero error encountered.");
    Decimal n = Dec(a[0]);
    int scale = std::clamp(static_cast<int>(IntOf(a[2])), 0, 38);
    return Value::OfText(Decimal::divide(n, d, scale).toString());
  }, host);
  Register(db, "tsql_dec_div", 4, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    Decimal d = Dec(a[1]);
    if (d.isZero()) throw SqlFailure(8134, "Divide by zero error encountered.");
    // Here the scale is the fourth argument. It sets how many decimals the division produces and
    // then, with the precision, the type that the quotient must fit.
    int scale = std::clamp(static_cast<int>(IntOf(a[3])), 0, 38);
    return DecimalResult(Decimal::divide(Dec(a[0]), d, scale), a[2], a[3]);
  }, host);
  // x % y with the sign of x, exact on the common scale of both.
  auto decMod = [](const std::vector<Value>& a) {
    Decimal x = Dec(a[0]), y = Dec(a[1]);
    if (y.isZero()) throw SqlFailure(8134, "Divide by zero error encountered.");
    int scale = std::max(x.scale(), y.scale());
    // On a common scale the mantissas are plain integers with an exact remainder. For 5.75 % 0.5
    // the scale is 2, 575 % 50 is 25, and the result is 0.25.
    Decimal xs = x.withScale(scale), ys = y.withScale(scale);
    return Decimal::fromParts(xs.mantissa() % ys.mantissa(), scale);
  };
  Register(db, "tsql_dec_mod", 2, true, [decMod](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    return Value::OfText(decMod(a).toString());
  }, host);
  Register(db, "tsql_dec_mod", 4, true, [decMod](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    return DecimalResult(decMod(a), a[2], a[3]);
  }, host);
  Register(db, "tsql_dec_cmp", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    // Gives -1, 0 or 1 by numeric value, so '1.0' and '1.00' compare equal where a text comparison
    // would see a difference.
    auto c = Dec(a[0]) <=> Dec(a[1]);
    return Value::OfInt(c < 0 ? -1 : c > 0 ? 1 : 0);
  }, host);
  Register(db, "tsql_dec_neg", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    return Value::OfText((-Dec(a[0])).toString());
  }, host);
  // ABS(x[, integer width]): the absolute value of the smallest integer does not fit its type.
  auto absBody = [](const std::vector<Value>& a, FunctionHost*) {
    const Value& v = a[0];
    if (v.IsNull()) return Value::Null();
    long long bytes = a.size() > 1 && !a[1].IsNull() ? IntOf(a[1]) : 8;
    // Widened before the sign changes, since negating the smallest bigint overflows in 64 bits.
    // With width 4, -2147483648 becomes 2147483648, which CheckedInt then refuses.
    if (v.kind == Value::Kind::Int) return Value::OfInt(CheckedInt(v.i < 0 ? -static_cast<__int128>(v.i) : v.i, bytes));
    if (v.kind == Value::Kind::Real) return Value::OfReal(std::fabs(v.r));
    return Value::OfText(Dec(v).abs().toString());
  };
  Register(db, "tsql_abs", 1, true, absBody, host);
  Register(db, "tsql_abs", 2, true, absBody, host);
  // Integer + - * and unary minus of a typed width (1, 2, 4, 8 bytes): overflow is SQL Server's 8115.
  auto intBinary = [&](const char* name, std::function<__int128(__int128, __int128)> op) {
    Register(db, name, 3, true, [op](const std::vector<Value>& a, FunctionHost*) {
      if (AnyNull(a, 2)) return Value::Null();
      // The width decides the outcome: 2147483647 + 1 is an int overflow with width 4 but
      // 2147483648 with width 8.
      return Value::OfInt(CheckedInt(op(IntOf(a[0]), IntOf(a[1])), IntOf(a[2])));
    }, host);
  };
  intBinary("tsql_iadd", [](__int128 x, __int128 y) { return x + y; });
  intBinary("tsql_isub", [](__int128 x, __int128 y) { return x - y; });
  intBinary("tsql_imul", [](__int128 x, __int128 y) { return x * y; });
  Register(db, "tsql_ineg", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    return Value::OfInt(CheckedInt(-static_cast<__int128>(IntOf(a[0])), IntOf(a[1])));
  }, host);
  // An integer aggregate (SUM) held to its type.
  Register(db, "tsql_icheck", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    // A real is no longer an exact integer result, so it is reported as an overflow of the named
    // type; IntOf would quietly cut it to a whole number.
    if (a[0].kind == Value::Kind::Real) Overflow(IntTypeName(IntOf(a[1])));
    return Value::OfInt(CheckedInt(IntOf(a[0]), IntOf(a[1])));
  }, host);
  // Floating-point results beyond the double range are an overflow, not infinity.
  Register(db, "tsql_fcheck", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    if (a[0].kind == Value::Kind::Real) return Value::OfReal(CheckedFloat(a[0].r));
    return a[0];
  }, host);
  // ROUND(x, places[, truncate]) keeping the kind of x.
  // ROUND(x, places, truncate[, p, s | , width]): the result keeps the type of x (NUMERIC(p, s), or an
  // integer of `width` bytes), and a rounded value that no longer fits it is an overflow.
  auto roundBody = [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    long long places = Int32Of(a[1]);
    // A NULL flag counts as 0 and rounds normally, which is why it is left out of the NULL test
    // above.
    bool cut = !a[2].IsNull() && IntOf(a[2]) != 0;
    const Value& v = a[0];
    if (v.kind == Value::Kind::Real) {
      // Beyond 308 places either way the power of ten would leave the range of a double. Many
      // decimals leave the value as it is, and the next line turns many negative places into 0.
      if (places > 308 || !std::isfinite(v.r)) return v;
      if (places < -308) return Value::OfReal(0);
      // The power is always 10 to a positive exponent, and the direction comes from multiplying or
      // dividing by it. For 1234.5 and -2 places: 1234.5 / 100 is 12.345, rounded to 12, times 100
      // is 1200.
      double f = std::pow(10.0, static_cast<double>(std::llabs(places)));
      double x = places >= 0 ? v.r * f : v.r / f;
      if (!std::isfinite(x)) return v;  // more decimals than a double holds: nothing to round
      double r = cut ? std::trunc(x) : std::round(x);
      return Value::OfReal(CheckedFloat(places >= 0 ? r / f : r * f));
    }
    Decimal d = Dec(v);
    // With no digits to drop the value is kept as it is. Otherwise it is rounded and then given
    // its old scale back, so 12.345 rounded to one place becomes 12.300 and keeps three decimals.
    Decimal r = places >= d.scale() ? d : d.roundDigits(static_cast<int>(places), cut).withScale(d.scale());
    if (v.kind == Value::Kind::Int) {
      // The argument count tells the forms apart: a fourth argument alone is an integer width,
      // while a fourth and fifth are precision and scale. Rounding 255 to -2 places gives 300,
      // which overflows with width 1.
      long long bytes = a.size() == 4 && !a[3].IsNull() ? IntOf(a[3]) : 8;
      return Value::OfInt(CheckedInt(r.toInt64(), bytes));
    }
    if (a.size() == 5) return DecimalResult(r, a[3], a[4]);
    return Value::OfText(r.toString());
  };
  Register(db, "tsql_round", 3, true, roundBody, host);
  Register(db, "tsql_round", 4, true, roundBody, host);
  Register(db, "tsql_round", 5, true, roundBody, host);
  auto floorCeil = [&](const char* name, bool ceil) {
    Register(db, name, 1, true, [ceil](const std::vector<Value>& a, FunctionHost*) {
      const Value& v = a[0];
      if (v.IsNull() || v.kind == Value::Kind::Int) return v;
      if (v.kind == Value::Kind::Real) return Value::OfReal(ceil ? std::ceil(v.r) : std::floor(v.r));
      Decimal d = Dec(v);
      Decimal t = d.truncate(0);
      // truncate drops the fraction toward zero, so a correction is needed only when something was
      // dropped and the sign points the other way. The ceiling of 2.1 goes from 2 to 3, that of
      // -2.1 stays -2, and the floor of -2.1 goes from -2 to -3.
      if (t != d && (ceil ? d.sign() > 0 : d.sign() < 0)) t = t + Decimal(ceil ? 1 : -1);
      return Value::OfText(t.toString());
    }, host);
  };
  floorCeil("tsql_floor", false);
  floorCeil("tsql_ceiling", true);
  // Integer / and % (with an optional width in bytes): the smallest value divided by -1 overflows
  // its type, as in SQL Server, for both operators.
  auto intDivide = [](bool modulo) {
    return [modulo](const std::vector<Value>& a, FunctionHost*) {
      if (AnyNull(a, 2)) return Value::Null();
      long long y = IntOf(a[1]);
      if (y == 0) throw SqlFailure(8134, "Divide by zero error encountered.");
      long long x = IntOf(a[0]);
      long long bytes = a.size() > 2 && !a[2].IsNull() ? IntOf(a[2]) : 8;
      // Done in 128 bits because the smallest bigint divided by -1 does not fit 64 bits, and the
      // same division in 64 bits is undefined in C++.
      __int128 q = static_cast<__int128>(x) / y;
      // Only the check matters here, its return value is dropped. Because it tests the quotient
      // for both operators, -2147483648 % -1 with width 4 is an overflow although the remainder
      // would be 0.
      CheckedInt(q, bytes);
      return Value::OfInt(modulo ? static_cast<long long>(static_cast<__int128>(x) % y) : static_cast<long long>(q));
    };
  };
  Register(db, "tsql_idiv", 2, true, intDivide(false), host);
  Register(db, "tsql_idiv", 3, true, intDivide(false), host);
  Register(db, "tsql_imod", 2, true, intDivide(true), host);
  Register(db, "tsql_imod", 3, true, intDivide(true), host);
  Register(db, "tsql_fdiv", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    // Operands that are not real go through Decimal first, so integers and decimal text can be
    // mixed with floats. The zero test then yields error 8134 where the division itself would give
    // infinity or NaN.
    double y = a[1].kind == Value::Kind::Real ? a[1].r : Dec(a[1]).toDouble();
    if (y == 0) throw SqlFailure(8134, "Divide by zero error encountered.");
    double x = a[0].kind == Value::Kind::Real ? a[0].r : Dec(a[0]).toDouble();
    return Value::OfReal(CheckedFloat(x / y));
  }, host);
  // `+` whose operand types are only known at run time.
  Register(db, "tsql_add", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    // Text on both sides is joined even when it looks numeric, so '1' + '2' is '12'. Decimals also
    // travel as text, so two of them would be joined here as well.
    if (a[0].kind == Value::Kind::Text && a[1].kind == Value::Kind::Text) return Value::OfText(a[0].s + a[1].s);
    if (a[0].kind == Value::Kind::Int && a[1].kind == Value::Kind::Int)
      return Value::OfInt(CheckedInt(static_cast<__int128>(a[0].i) + a[1].i, 8));
    if (a[0].kind == Value::Kind::Real || a[1].kind == Value::Kind::Real) {
      auto real = [](const Value& v) { return v.kind == Value::Kind::Real ? v.r : Dec(v).toDouble(); };
      return Value::OfReal(CheckedFloat(real(a[0]) + real(a[1])));
    }
    // Reached by mixed pairs such as text and integer, which are added as exact decimals: '1.5' +
    // 2 is 3.5. Text that is no number fails with 8114.
    return Value::OfText((Dec(a[0]) + Dec(a[1])).toString());
  }, host);

  // ---- strings ----
  // A value stored into a character column must fit it (SQL Server's error 8152).
  Register(db, "tsql_fit", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull() || a[0].kind == Value::Kind::Blob) return a[0];
    std::string s = TextOf(a[0]);
    std::string trimmed = s;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    // Trailing spaces do not count against the limit, so 'abc' with two spaces fits a width of 3.
    // The length is in code points, and the value returned below still has its spaces.
    if (static_cast<long long>(ToCodePoints(trimmed).size()) > IntOf(a[1]))
      throw SqlFailure(8152, "String or binary data would be truncated.");
    return a[0];
  }, host);
  Register(db, "tsql_left", 2, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    long long n = IntOf(a[1]);
    // Must come before the cast to size_t, where a negative length would turn into a huge one and
    // the whole text would be returned.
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
    // Positions far outside any text behave alike; keep start + len inside 64 bits.
    start = std::clamp(start, -(1LL << 40), 1LL << 40);
    len = std::min(len, 1LL << 41);
    auto cps = ToCodePoints(TextOf(a[0]));
    // A start before 1 uses up part of the length: start 0 with length 3 covers positions 0 to 2
    // and returns two characters. For 'hello', start 2 and length 3 give positions 2 up to 5,
    // 'ell'.
    long long from = std::max(start, 1LL), to = start + len;  // characters [from, to)
    if (to > static_cast<long long>(cps.size()) + 1) to = static_cast<long long>(cps.size()) + 1;
    // Covers a zero length, a start past the end and a range wholly before position 1. Each gives
    // an empty text, not NULL, and keeps the substr arguments below in range.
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
    // For a text of nothing but spaces find_first_not_of returns npos, and substr would throw on
    // it.
    return Value::OfText(b == std::string::npos ? "" : s.substr(b));
  }, host);
  Register(db, "tsql_rtrim", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    std::string s = TextOf(a[0]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return Value::OfText(s);
  }, host);
  // REPLACE matches case-insensitively, as under SQL Server's default collation.
  // replace(s, find, with[, limit]): limit 8000 or 4000 (Unicode) units for non-MAX results, -1 for MAX.
  auto replaceBody = [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 3)) return Value::Null();
    auto s = ToCodePoints(TextOf(a[0]));
    auto find = ToCodePoints(TextOf(a[1]));
    auto repl = ToCodePoints(TextOf(a[2]));
    long long limit = a.size() > 3 && !a[3].IsNull() ? IntOf(a[3]) : -1;
    // An empty search text would match at every position without moving `i` forward, so the loop
    // below would never end.
    if (find.empty()) return Value::OfText(TextOf(a[0]));
    // Matching is done on the folded copy while output is taken from `s`, so text that is not
    // replaced keeps its case. That requires both to have the same character positions.
    auto fs = Folded(TextOf(a[0]));
    auto ff = Folded(TextOf(a[1]));
    if (fs.size() != s.size()) fs = s;  // folding never changes the length; defensive
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
      if (limit > 0 && out.size() > static_cast<size_t>(limit)) break;  // the rest is cut anyway
      if (i + ff.size() <= fs.size() && fs.compare(i, ff.size(), ff) == 0) {
        out += repl;
        i += ff.size();
      } else {
        out += s[i++];
      }
      // Assumes four bytes per code point, the most UTF-8 needs. An unlimited result is therefore
      // refused while it is still growing, not after it has been built.
      if (limit < 0 && out.size() * 4.0L > kBridgeTextBytes) CheckLob(out.size() * 2.0L, out.size() * 4.0L);
    }
    if (limit > 0) CutToLimit(out, limit == 4000);
    return Value::OfText(FromCodePoints(out));
  };
  // Takes the place of SQLite's built-in replace, so plain REPLACE calls in SQL get these rules.
  Register(db, "replace", 3, true, replaceBody, host);
  Register(db, "replace", 4, true, replaceBody, host);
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
    // A missing, NULL or too small start means position 1. The cast two lines below depends on
    // `start - 1` not being negative.
    long long start = a.size() > 2 && !a[2].IsNull() ? std::max(1LL, IntOf(a[2])) : 1;
    if (f.empty()) return Value::OfInt(0);
    if (static_cast<size_t>(start - 1) > s.size()) return Value::OfInt(0);
    // Converts between 1-based SQL positions and 0-based C++ ones. 'LO' in 'Hello' is found at
    // index 3 and reported as 4; a result of 0 means not found.
    size_t pos = s.find(f, static_cast<size_t>(start - 1));
    return Value::OfInt(pos == std::u32string::npos ? 0 : static_cast<long long>(pos) + 1);
  };
  Register(db, "tsql_charindex", 2, true, charindex, host);
  Register(db, "tsql_charindex", 3, true, charindex, host);
  // tsql_nchar(code[, largest]): CHAR passes 255; codes outside give NULL.
  auto ncharBody = [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    long long c = IntOf(a[0]);
    long long largest = a.size() > 1 && !a[1].IsNull() ? IntOf(a[1]) : 0x10FFFF;
    // The range from 0xD800 to 0xDFFF holds surrogate halves, which are no characters on their own
    // and have no valid UTF-8 form.
    if (c < 0 || c > largest || (c >= 0xD800 && c <= 0xDFFF)) return Value::Null();
    return Value::OfText(FromCodePoints(std::u32string(1, static_cast<char32_t>(c))));
  };
  Register(db, "tsql_nchar", 1, true, ncharBody, host);
  Register(db, "tsql_nchar", 2, true, ncharBody, host);
  Register(db, "tsql_unicode", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    auto cps = ToCodePoints(TextOf(a[0]));
    return cps.empty() ? Value::Null() : Value::OfInt(cps[0]);
  }, host);
  // SPACE gives varchar: at most 8,000 spaces.
  Register(db, "tsql_space", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    long long n = Int32Of(a[0]);
    return n < 0 ? Value::Null() : Value::OfText(std::string(static_cast<size_t>(std::min(n, 8000LL)), ' '));
  }, host);
  // tsql_replicate(s, n[, limit]): limit 8000 or 4000 (Unicode) units for non-MAX results, where SQL Server
  // cuts; -1 for varchar(max) and -2 for nvarchar(max), which must stay a LOB SQL Server can hold.
  auto replicateBody = [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    long long n = IntOf(a[1]);
    if (n < 0) return Value::Null();
    long long limit = a.size() > 2 && !a[2].IsNull() ? IntOf(a[2]) : -1;
    std::string s = TextOf(a[0]);
    // Besides being quick, this keeps the division by the number of characters below from dividing
    // by zero.
    if (s.empty() || n == 0) return Value::OfText("");
    auto cps = ToCodePoints(s);
    if (limit > 0) {
      // Enough copies to pass the limit, then cut at it.
      long long copies = std::min<long long>(n, limit / static_cast<long long>(cps.size()) + 1);
      // The work is bounded by the limit, not by `n`. For three characters, a limit of 8,000 and a
      // million copies, 8000 / 3 + 1 is 2,667 copies, or 8,001 characters, which are then cut to
      // 8,000.
      std::u32string out;
      for (long long k = 0; k < copies; ++k) out += cps;
      CutToLimit(out, limit == 4000);
      return Value::OfText(FromCodePoints(out));
    }
    bool unicode = limit == -2;
    // The size in bytes SQL Server would use: two per UTF-16 unit for Unicode, one per character
    // otherwise. The check has to precede the reserve below, so an impossible size is refused
    // before memory is requested.
    long double units = static_cast<long double>(unicode ? Utf16Units(cps) * 2 : cps.size()) * n;
    CheckLob(units, static_cast<long double>(s.size()) * n);
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (long long k = 0; k < n; ++k) out += s;
    return Value::OfText(out);
  };
  Register(db, "tsql_replicate", 2, true, replicateBody, host);
  Register(db, "tsql_replicate", 3, true, replicateBody, host);
  Register(db, "tsql_reverse", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    // Reversed by code point, because reversing the bytes would break characters that take several
    // bytes in UTF-8.
    auto cps = ToCodePoints(TextOf(a[0]));
    return Value::OfText(FromCodePoints(std::u32string(cps.rbegin(), cps.rend())));
  }, host);
  Register(db, "tsql_isnumeric", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::OfInt(0);
    if (a[0].kind != Value::Kind::Text) return Value::OfInt(1);
    std::string s = a[0].s;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // Text made only of spaces is empty by now and counts as not numeric. Other text is numeric
    // exactly when Decimal::parse accepts it.
    return Value::OfInt(!s.empty() && Decimal::parse(s) ? 1 : 0);
  }, host);
  auto like = [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 2)) return Value::Null();
    char32_t esc = 0;
    if (a.size() > 2 && !a[2].IsNull()) {
      // The escape is folded like the pattern; an upper-case letter would otherwise never equal
      // its folded form there.
      auto e = Folded(TextOf(a[2]));
      if (!e.empty()) esc = e[0];
    }
    // SQLite turns `x LIKE y` into like(y, x), so the pattern is the first argument and the text
    // the second.
    return Value::OfInt(LikeMatch(Folded(TextOf(a[0])), 0, Folded(TextOf(a[1])), 0, esc) ? 1 : 0);
  };
  // These two replace SQLite's own like function, so the LIKE operator, with or without ESCAPE,
  // ends up in LikeMatch.
  Register(db, "like", 2, true, like, host);
  Register(db, "like", 3, true, like, host);

  // ---- dates ----
  Register(db, "tsql_getdate", 0, false, [](const std::vector<Value>&, FunctionHost* h) {
    // The time comes from the host, which therefore decides what the session sees as now. The
    // function is registered as not deterministic because that answer changes between calls.
    return Value::OfText(FormatDateTime(h->Now()));
  }, host);
  Register(db, "tsql_dateadd", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 3)) return Value::Null();
    return DateAdd(PartName(a[0]), Int32Of(a[1]), DateArg(a[2]));
  }, host);
  Register(db, "tsql_datediff", 3, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (AnyNull(a, 3)) return Value::Null();
    long long n = DateDiff(PartName(a[0]), DateArg(a[1]), DateArg(a[2]));
    // The result has to be an int. Milliseconds run out after less than 25 days, while the same
    // dates counted in seconds still fit.
    if (n < INT32_MIN || n > INT32_MAX)
      throw SqlFailure(535, "The datediff function resulted in an overflow. The number of dateparts separating two "
                            "date/time instances is too large. Try to use datediff with a less precise datepart.");
    return Value::OfInt(n);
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
    // Seeded once on first use and then shared by later calls, so successive ids continue one
    // sequence instead of starting again.
    static std::mt19937_64 rng{std::random_device{}()};
    std::string b(16, '\0');
    for (auto& c : b) c = static_cast<char>(rng() & 0xFF);
    // Sets the version to 4 and, on the next line, the variant bits of a random GUID. The version
    // sits in byte 7, not 6, because the third group of a GUID is stored low byte first in SQL
    // Server's binary layout.
    b[7] = static_cast<char>((b[7] & 0x0F) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);
    return Value::OfBlob(b);
  }, host);
  auto objectId = [](const std::vector<Value>& a, FunctionHost* h) {
    if (a[0].IsNull()) return Value::Null();
    auto id = h->ObjectId(TextOf(a[0]), a.size() > 1 && !a[1].IsNull() ? TextOf(a[1]) : "");
    // An unknown object gives NULL, not an error. The catalog functions are registered as not
    // deterministic because the host's answer can change while the connection is open.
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
  // Unlike tsql_object_id this does not ask the host: it hashes the lower-cased name, so it may be
  // deterministic and also gives an id for a name no object has.
  Register(db, "tsql_object_id_of", 1, true, [](const std::vector<Value>& a, FunctionHost*) {
    if (a[0].IsNull()) return Value::Null();
    return Value::OfInt(ObjectIdOf(LowerCase(TextOf(a[0]))));
  }, host);

  RegisterAggregate<SumStep, SumFinal>(db, "tsql_dec_sum", 1);
  // Sum and average share SumStep and differ only in how the final step reads the collected state.
  RegisterAggregate<SumStep, AvgFinal>(db, "tsql_dec_avg", 1);
  RegisterAggregate<BestStep<1>, BestFinal>(db, "tsql_dec_max", 1);
  RegisterAggregate<BestStep<-1>, BestFinal>(db, "tsql_dec_min", 1);
  // Being an aggregate, it returns one row for any number of input rows, which is how it can see a
  // second row and report it. It needs no host, so its user data is null.
  sqlite3_create_function_v2(db, "tsql_scalar", 1, SQLITE_UTF8, nullptr, nullptr, ScalarStep, ScalarFinal, nullptr);
}

}  // namespace tsql::detail
