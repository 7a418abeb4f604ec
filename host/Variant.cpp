// Variant conversions between COM VARIANTs and plug-in values.
#include "host/Variant.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "host/Text.h"

namespace {

const long long kOleEpoch = DaysFromCivil(1899, 12, 30);

}  // namespace

// Howard Hinnant's algorithms.
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

DateTime DateTime::localNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms)};
}

DateTime DateTime::fromOle(DATE d) {
  // OLE dates before the epoch count the day negatively but the time positively.
  double whole = std::trunc(d);
  double frac = std::fabs(d - whole);
  long long ms = std::llround(frac * 86400000.0);
  long long days = static_cast<long long>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    days += d < 0 ? -1 : 1;
  }
  DateTime t;
  CivilFromDays(days + kOleEpoch, t.year, t.month, t.day);
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

DATE DateTime::toOle() const {
  long long days = DaysFromCivil(year, month, day) - kOleEpoch;
  double frac = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
  return days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
}

std::string DateTime::toString() const {
  char buf[40];
  if (millisecond)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute, second,
                  millisecond);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

namespace {

// Reads a number as the C library's scanf reads "%<width>d": white space
// skipped first, an optional sign that counts toward the width, then at least
// one digit. Stops at the text's first NUL, as scanf would.
bool scanNumber(const char*& p, int width, int& out) {
  const char* q = p;
  while (*q == ' ' || (*q >= '\t' && *q <= '\r')) ++q;
  bool negative = false;
  if (*q == '+' || *q == '-') {
    negative = *q == '-';
    ++q;
    --width;
  }
  int value = 0;
  const char* digits = q;
  for (; width > 0 && *q >= '0' && *q <= '9'; --width, ++q) value = value * 10 + (*q - '0');
  if (q == digits) return false;
  out = negative ? -value : value;
  p = q;
  return true;
}

bool scanChar(const char*& p, char c) {
  if (*p != c) return false;
  ++p;
  return true;
}

}  // namespace

// Parsed by hand (values read from the database pass here by the thousand),
// accepting exactly what the scanf patterns "%4d-%2d-%2d", "%4d%2d%2d",
// "%2d:%2d", ":%2d" and ".%3d" accept.
std::optional<DateTime> DateTime::parse(const std::string& s) {
  DateTime t;
  const char* const begin = s.c_str();
  const char* p = begin;
  if (scanNumber(p, 4, t.year) && scanChar(p, '-') && scanNumber(p, 2, t.month) && scanChar(p, '-') &&
      scanNumber(p, 2, t.day)) {
  } else if (p = begin; s.size() >= 8 && scanNumber(p, 4, t.year) && scanNumber(p, 2, t.month) &&
                        scanNumber(p, 2, t.day)) {
  } else {
    return std::nullopt;
  }
  size_t at = static_cast<size_t>(p - begin);
  if (at < s.size()) {
    if (s[at] != ' ' && s[at] != 'T') return std::nullopt;
    p = begin + at + 1;
    if (!scanNumber(p, 2, t.hour) || !scanChar(p, ':') || !scanNumber(p, 2, t.minute)) return std::nullopt;
    at = static_cast<size_t>(p - begin);
    if (at < s.size()) {
      if (!scanChar(p, ':') || !scanNumber(p, 2, t.second)) return std::nullopt;
      at = static_cast<size_t>(p - begin);
      if (at < s.size()) {
        if (!scanChar(p, '.') || !scanNumber(p, 3, t.millisecond) || static_cast<size_t>(p - begin) != s.size())
          return std::nullopt;
      }
    }
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  int y2, m2, d2;
  CivilFromDays(DaysFromCivil(t.year, t.month, t.day), y2, m2, d2);
  if (d2 != t.day) return std::nullopt;
  return t;
}

Variant Variant::null() {
  Variant v;
  v.v_ = NullTag{};
  return v;
}

Variant::Kind Variant::kind() const { return static_cast<Kind>(v_.index()); }

Variant Variant::fromCom(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return Variant();
    case VT_NULL: return null();
    case VT_I2: return Variant(static_cast<std::int64_t>(v.iVal));
    case VT_I4: case VT_INT: return Variant(static_cast<std::int64_t>(v.lVal));
    case VT_I8: return Variant(static_cast<std::int64_t>(v.llVal));
    case VT_I1: return Variant(static_cast<std::int64_t>(v.cVal));
    case VT_UI1: return Variant(static_cast<std::int64_t>(v.bVal));
    case VT_UI2: return Variant(static_cast<std::int64_t>(v.uiVal));
    case VT_UI4: case VT_UINT: return Variant(static_cast<std::int64_t>(v.ulVal));
    case VT_UI8: return Variant(Decimal::fromParts(static_cast<__int128>(v.ullVal), 0));
    case VT_BOOL: return Variant(v.boolVal != 0);
    case VT_R4: return Variant(static_cast<double>(v.fltVal));
    case VT_R8: return Variant(v.dblVal);
    case VT_CY: return Variant(Decimal::fromCurrency(v.cyVal));
    case VT_DECIMAL: return Variant(Decimal::fromCom(v.decVal));
    case VT_DATE: return Variant(DateTime::fromOle(v.date));
    case VT_BSTR: return Variant(BstrToUtf8(v.bstrVal));
    default: throw std::invalid_argument("unsupported VARIANT type " + std::to_string(v.vt));
  }
}

void Variant::toCom(VARIANT* out) const {
  VariantInit(out);
  switch (kind()) {
    case Kind::Empty: break;
    case Kind::Null: out->vt = VT_NULL; break;
    case Kind::Bool:
      out->vt = VT_BOOL;
      out->boolVal = std::get<bool>(v_) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case Kind::Int: {
      std::int64_t i = std::get<std::int64_t>(v_);
      if (i >= INT32_MIN && i <= INT32_MAX) {
        out->vt = VT_I4;
        out->lVal = static_cast<std::int32_t>(i);
      } else {
        out->vt = VT_I8;
        out->llVal = i;
      }
      break;
    }
    case Kind::Decimal: {
      DECIMAL d{};
      if (!std::get<Decimal>(v_).toCom(d)) throw std::overflow_error("decimal out of range");
      out->decVal = d;
      out->vt = VT_DECIMAL;
      break;
    }
    case Kind::Double:
      out->vt = VT_R8;
      out->dblVal = std::get<double>(v_);
      break;
    case Kind::Date:
      out->vt = VT_DATE;
      out->date = std::get<DateTime>(v_).toOle();
      break;
    case Kind::Text: {
      out->vt = VT_BSTR;
      out->bstrVal = Bstr(std::get<std::string>(v_)).detach();
      break;
    }
  }
}

std::string Variant::asText() const {
  switch (kind()) {
    case Kind::Empty:
    case Kind::Null: return {};
    case Kind::Bool: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Int: return std::to_string(std::get<std::int64_t>(v_));
    case Kind::Decimal: return std::get<Decimal>(v_).normalized().toString();
    case Kind::Double: {
      // Plain decimals where the exact form is short; the round-trip exponent form beyond.
      double d = std::get<double>(v_);
      double m = std::fabs(d);
      if (!std::isfinite(d) || (m != 0 && (m < 1e-20 || m >= 1e38))) {
        char buf[40];
        for (int prec = 1; prec <= 17; ++prec) {
          std::snprintf(buf, sizeof buf, "%.*g", prec, d);
          if (std::strtod(buf, nullptr) == d) break;
        }
        return buf;
      }
      return Decimal::fromDouble(d).toString();
    }
    case Kind::Date: {
      const DateTime& d = std::get<DateTime>(v_);
      char buf[40];
      if (d.hour || d.minute || d.second || d.millisecond)
        std::snprintf(buf, sizeof buf, "%d.%d.%04d %d:%02d:%02d", d.day, d.month, d.year, d.hour, d.minute,
                      d.second);
      else
        std::snprintf(buf, sizeof buf, "%d.%d.%04d", d.day, d.month, d.year);
      return buf;
    }
    case Kind::Text: return std::get<std::string>(v_);
  }
  return {};
}

Decimal Variant::asDecimal() const {
  switch (kind()) {
    case Kind::Empty:
    case Kind::Null: return Decimal(0);
    case Kind::Bool: return Decimal(std::get<bool>(v_) ? -1 : 0);
    case Kind::Int: return Decimal(static_cast<long long>(std::get<std::int64_t>(v_)));
    case Kind::Decimal: return std::get<Decimal>(v_);
    case Kind::Double: return Decimal::fromDouble(std::get<double>(v_));
    case Kind::Date: return Decimal::fromDouble(std::get<DateTime>(v_).toOle());
    case Kind::Text: return Decimal::parseOrThrow(std::get<std::string>(v_));
  }
  return Decimal(0);
}

std::int64_t Variant::asInt() const {
  if (kind() == Kind::Int) return std::get<std::int64_t>(v_);
  return asDecimal().round(0).toInt64();
}

bool Variant::asBool() const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(v_);
    case Kind::Text: {
      const std::string& s = std::get<std::string>(v_);
      if (s == "True" || s == "true" || s == "TRUE") return true;
      if (s == "False" || s == "false" || s == "FALSE") return false;
      return !asDecimal().isZero();
    }
    default: return !asDecimal().isZero();
  }
}

DateTime Variant::asDate() const {
  switch (kind()) {
    case Kind::Date: return std::get<DateTime>(v_);
    case Kind::Double: return DateTime::fromOle(std::get<double>(v_));
    case Kind::Text: {
      auto d = DateTime::parse(std::get<std::string>(v_));
      if (!d) throw std::invalid_argument("'" + std::get<std::string>(v_) + "' is not a date");
      return *d;
    }
    default: throw std::invalid_argument("value is not a date");
  }
}
