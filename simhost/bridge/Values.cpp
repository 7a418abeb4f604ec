// SQL Server's conversions between T-SQL types over the bridge's storage, and
// the Unicode case folding of its default (case-insensitive) collation.
#include "simhost/bridge/Values.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tsql::detail {
namespace {

// Strips spaces, tabs, carriage returns and line feeds from both ends. Text made only of these
// comes back empty, a case several branches of ConvertValue test for separately.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

// Lower-cases one code point with range arithmetic, and returns a character outside the listed
// ranges unchanged. CompareText, FoldCase and LowerCase all depend on it, so a change here alters
// equality and sort order as well as lower-casing.
char32_t FoldChar(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // 0xD7 is the multiplication sign, which sits among the accented capitals but has no case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // In this block capitals are even and each small letter follows its capital, so setting the low
  // bit folds 0x100 to 0x101 and leaves 0x101 alone. The dotted capital I (0x130) and dotless
  // small i (0x131) are not such a pair.
  if (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) return c | 1;
  if (c == 0x130) return 'i';
  // Here the parity is reversed: capitals are odd, so 0x139 becomes 0x13A while 0x13A stays.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  // The small form of this letter lies back in Latin-1, so no offset rule covers it.
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  // 0x3A2 is an unassigned gap in the Greek capitals.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  // These Cyrillic capitals sit 80 below their small forms, not 32 as in the main alphabet: 0x401
  // becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Mirrors FoldChar range by range, with the parity tests turned round. It is not an exact inverse:
// 0x130 folds to 'i', which goes back up to a plain 'I', and the dotless i (0x131) and final sigma
// (0x3C2) stay as they are.
char32_t UpperChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x101 && c <= 0x137 && c != 0x131 && (c & 1)) return c - 1;
  if (c >= 0x13A && c <= 0x148 && !(c & 1)) return c - 1;
  if (c >= 0x14B && c <= 0x177 && (c & 1)) return c - 1;
  if (c >= 0x17A && c <= 0x17E && !(c & 1)) return c - 1;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// Checks the coarse ranges first, then converts to a day number and back. A day the month does not
// have comes back as a different date, so 30 February fails the comparison without a table of
// month lengths.
bool ValidDate(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  int y2, m2, d2;
  CivilFromDays(DaysFromCivil(y, m, d), y2, m2, d2);
  return d2 == d && m2 == m;
}


const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Renders a date for a CONVERT style number. Styles below 100 in the paired cases print a
// two-digit year and their 100-plus partners four digits. A style with no case of its own takes
// the default layout, as style 0 does.
std::string FormatDateStyle(const DateTime& t, int style) {
  char buf[64];
  int yy = t.year % 100;
  switch (style) {
    case 1: std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.month, t.day, yy); break;
    case 101: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.month, t.day, t.year); break;
    case 2: std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", yy, t.month, t.day); break;
    case 102: std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", t.year, t.month, t.day); break;
    case 3: std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.day, t.month, yy); break;
    case 103: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.day, t.month, t.year); break;
    case 4: std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", t.day, t.month, yy); break;
    case 104: std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.day, t.month, t.year); break;
    case 5: std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", t.day, t.month, yy); break;
    case 105: std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.day, t.month, t.year); break;
    case 8:
    case 108: std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second); break;
    case 12: std::snprintf(buf, sizeof buf, "%02d%02d%02d", yy, t.month, t.day); break;
    case 112: std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day); break;
    case 20:
    case 120:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                    t.second);
      break;
    case 21:
    // Style 121 is the same layout the bridge stores dates in, so it shares that formatter. Style
    // 126 differs from it only by the 'T' between date and time.
    case 121: return FormatDateTime(t);
    case 23: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day); break;
    case 126:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                    t.minute, t.second, t.millisecond);
      break;
    default: {
      // Hours 0 and 12 both have remainder 0 and must print as 12; 14 prints as 2.
      int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
      // The month indexes kMonths directly, so it must be 1 to 12. Day and hour are padded with a
      // space rather than a zero: 5 March 2024 14:07 gives "Mar  5 2024  2:07PM".
      std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d%s", kMonths[t.month - 1], t.day, t.year, h12, t.minute,
                    t.hour < 12 ? "AM" : "PM");
    }
  }
  return buf;
}

// Reads only dates with the year last, such as 31/12/2024, optionally followed by a time. Other
// layouts give nullopt, which lets ConvertValue go on to ParseDateTimeText.
std::optional<DateTime> ParseWithStyle(const std::string& s, int style) {
  int a = 0, b = 0, c = 0, n = 0;
  char sep1 = 0, sep2 = 0;
  // %n records how many characters were consumed but does not count towards the result of sscanf,
  // hence 5. Both separators must match, and the limits of 31 on the first and last numbers keep
  // year-first text out.
  if (std::sscanf(s.c_str(), "%d%c%d%c%d%n", &a, &sep1, &b, &sep2, &c, &n) == 5 && sep1 == sep2 &&
      (sep1 == '.' || sep1 == '/' || sep1 == '-') && a <= 31 && c > 31) {
    DateTime t;
    // Styles 1 and 101 force month first. Otherwise a slash means month first unless the style is
    // 3 or 103, and dots or dashes mean day first. So "03/04/2024" is 4 March by default but 3
    // April under style 103, and "03.04.2024" is 3 April by default.
    bool monthFirst = style == 101 || style == 1 || (sep1 == '/' && style != 103 && style != 3);
    t.year = c;
    t.month = monthFirst ? a : b;
    t.day = monthFirst ? b : a;
    std::string rest = s.substr(static_cast<size_t>(n));
    if (!rest.empty()) {
      // The remaining text, with its leading space, is put behind a dummy date so that the
      // ordinary parser can read the time; only the time fields are taken from the result.
      auto tail = DateTime::parse("2000-01-01" + rest);
      if (!tail) return std::nullopt;
      t.hour = tail->hour;
      t.minute = tail->minute;
      t.second = tail->second;
      t.millisecond = tail->millisecond;
    }
    if (!ValidDate(t.year, t.month, t.day)) return std::nullopt;
    return t;
  }
  return std::nullopt;
}

// The source named in SQL Server's overflow message: numeric targets name the
// source type, integer targets say "expression".
std::string SourceWord(const Value& v, const SqlType& from) {
  // The declared type decides the word where it can. The storage kind is consulted only for
  // classes not listed here, such as a source of unknown type.
  switch (from.cls) {
    case TypeClass::Decimal: return from.name == "money" || from.name == "smallmoney" ? from.name : "numeric";
    case TypeClass::Float: return "float";
    case TypeClass::Int:
    case TypeClass::Bit:
    case TypeClass::Text: return from.name;
    default: break;
  }
  switch (v.kind) {
    case Value::Kind::Int: return "int";
    case Value::Kind::Real: return "float";
    case Value::Kind::Text: return "nvarchar";
    default: return "expression";
  }
}

// Because this does not return, callers can go on to use a result as if the conversion had
// succeeded. A "decimal" target is reported as "numeric", while money types keep their own names.
[[noreturn]] void Overflow(const std::string& source, const SqlType& to) {
  std::string target = to.cls == TypeClass::Decimal && to.name == "decimal" ? "numeric" : to.name;
  throw SqlFailure(8115, "Arithmetic overflow error converting " + source + " to data type " + target + ".");
}

// Produces the bytes a Unicode string has when converted to binary, low byte first in each 16-bit
// unit.
std::string Utf16Le(const std::string& utf8) {
  std::string out;
  for (char32_t c : ToCodePoints(utf8)) {
    auto put = [&](unsigned u) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>((u >> 8) & 0xFF);
    };
    if (c >= 0x10000) {
      // Code points above 0xFFFF need a surrogate pair. U+1F600 leaves 0xF600 after the
      // subtraction, which splits into D83D and DE00 and is written as 3D D8 00 DE.
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

}  // namespace

// NULL yields an empty string and a blob yields its raw bytes, because both fall through to the
// string member.
std::string TextOf(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Int: return std::to_string(v.i);
    case Value::Kind::Real: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", v.r);
      return buf;
    }
    default: return v.s;
  }
}

std::u32string ToCodePoints(const std::string& s) {
  std::u32string out;
  // A code point uses at least one byte, so the byte count is an upper bound on the length.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int len;
    // The top bits of the lead byte give the sequence length, and its remaining bits start the
    // value. C3 A9 starts with 3 and becomes (3 << 6) | 0x29 = 0xE9. A byte that is no valid lead
    // is taken as a code point of its own value.
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; len = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; len = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; len = 4; }
    else { cp = c; len = 1; }
    // The bound on the string size stops a sequence cut off at the end from reading past the text.
    for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out += cp;
    i += static_cast<size_t>(len);
  }
  return out;
}

// Encodes each code point in the shortest UTF-8 form for its range. Text passed through
// ToCodePoints and back is unchanged if it was well-formed; a stray high byte comes back as a
// two-byte character.
std::string FromCodePoints(const std::u32string& cps) {
  std::string out;
  for (char32_t c : cps) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The number of code points is preserved, but the byte length may not be: 0x130 takes two bytes
// and folds to the one-byte 'i'.
std::string FoldCase(const std::string& s) {
  auto cps = ToCodePoints(s);
  for (auto& c : cps) c = FoldChar(c);
  return FromCodePoints(cps);
}
std::string LowerCase(const std::string& s) { return FoldCase(s); }
std::string UpperCase(const std::string& s) {
  auto cps = ToCodePoints(s);
  for (auto& c : cps) c = UpperChar(c);
  return FromCodePoints(cps);
}

// Returns -1, 0 or 1. The lengths are in bytes and no terminator is needed. Trailing spaces are
// dropped before anything else, so "abc" equals "ABC  ", and text made only of spaces equals the
// empty string.
int CompareText(const char* a, int na, const char* b, int nb) {
  while (na > 0 && a[na - 1] == ' ') --na;
  while (nb > 0 && b[nb - 1] == ' ') --nb;
  // Fast path for ASCII; the general path folds code points.
  bool ascii = true;
  for (int i = 0; i < na && ascii; ++i) ascii = static_cast<unsigned char>(a[i]) < 0x80;
  for (int i = 0; i < nb && ascii; ++i) ascii = static_cast<unsigned char>(b[i]) < 0x80;
  if (ascii) {
    int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
      // The cast to unsigned char keeps the argument in the range tolower accepts. Like the
      // general path, this orders by the lower-case form, so '_' sorts before letters of either
      // case.
      int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
      if (x != y) return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    return na == nb ? 0 : (na < nb ? -1 : 1);
  }
  auto ca = ToCodePoints(std::string(a, static_cast<size_t>(na)));
  auto cb = ToCodePoints(std::string(b, static_cast<size_t>(nb)));
  size_t n = std::min(ca.size(), cb.size());
  for (size_t i = 0; i < n; ++i) {
    char32_t x = FoldChar(ca[i]), y = FoldChar(cb[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // Lengths are compared in code points, since folded-equal text can differ in byte length.
  if (ca.size() == cb.size()) return 0;
  return ca.size() < cb.size() ? -1 : 1;
}

// The fixed widths make the stored text sort in date order for four-digit years, and put the
// fraction's point at index 19, where ParseDateTimeText looks for it.
std::string FormatDateTime(const DateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

// Tries the standard parser first, then the same text cut to milliseconds, then the year-last
// layouts.
std::optional<DateTime> ParseDateTimeText(const std::string& raw) {
  std::string s = Trim(raw);
  if (auto t = DateTime::parse(s)) return t;
  // 'YYYY-MM-DDTHH:MM:SS.mmm' with more fraction digits, as ISO text may carry.
  if (s.size() > 23 && s[19] == '.') {
    // 23 characters cover the date, separator, time, point and three digits. Further digits are
    // cut, not rounded: .1239999 is read as .123.
    if (auto t = DateTime::parse(s.substr(0, 23))) return t;
  }
  // With no style given, slashes mean month first, and dots or dashes mean day first.
  return ParseWithStyle(s, -1);
}

// 1900-01-01 is day 0, and earlier dates are negative.
long long DaysSince1900(const DateTime& d) { return DaysFromCivil(d.year, d.month, d.day) - DaysFromCivil(1900, 1, 1); }

// Inverse of DaysSince1900, with a time of day added. The milliseconds must lie within one day,
// because nothing is carried into the date: 45296789 gives 12:34:56.789.
DateTime DateFromDays(long long days, long long ms) {
  DateTime t;
  CivilFromDays(days + DaysFromCivil(1900, 1, 1), t.year, t.month, t.day);
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

std::optional<std::string> GuidTextToBytes(const std::string& raw) {
  std::string s = Trim(raw);
  // Braces are removed only as a pair, so a single one makes the length check below fail.
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return std::nullopt;
  std::string hex;
  for (char c : s)
    if (c != '-') hex += c;
  unsigned char b[16];
  for (int i = 0; i < 16; ++i) {
    unsigned v;
    // Extra dashes inside a group make hex shorter than 32 characters. The string's terminating
    // zero then fails this digit test, so the loop returns before indexing beyond it.
    if (!std::isxdigit(static_cast<unsigned char>(hex[2 * i])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[2 * i + 1])))
      return std::nullopt;
    std::sscanf(hex.c_str() + 2 * i, "%2x", &v);
    b[i] = static_cast<unsigned char>(v);
  }
  // SQL Server stores the first three groups little-endian.
  static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string out(16, '\0');
  // 6F9619FF-8B86-D011 is stored as FF 19 96 6F 86 8B 11 D0. The permutation is its own inverse,
  // which is why GuidBytesToText uses the same table; the two must change together.
  for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = static_cast<char>(b[order[i]]);
  return out;
}

std::string GuidBytesToText(const std::string& bytes) {
  std::string b = bytes;
  // Short input is padded with zeros and long input cut, so that the indexes from the table stay
  // in range.
  b.resize(16, '\0');
  static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string out;
  char buf[3];
  for (int i = 0; i < 16; ++i) {
    // The dashes come before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(b[static_cast<size_t>(order[i])]));
    out += buf;
  }
  return out;
}

// NULL, blobs, infinities and NaN have no decimal form and give nullopt.
std::optional<Decimal> ToDecimal(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Int: return Decimal(static_cast<long long>(v.i));
    case Value::Kind::Real:
      if (!std::isfinite(v.r)) return std::nullopt;
      return Decimal::fromDouble(v.r);
    case Value::Kind::Text: return Decimal::parse(Trim(v.s));
    default: return std::nullopt;
  }
}

std::string DecimalText(const Decimal& d) { return d.toString(); }

// Tests characters, not grammar: "1-2" passes, while "." fails for want of a digit. ConvertValue
// uses it only after parsing has failed, to choose between an overflow and a conversion error.
bool LooksNumeric(const std::string& t) {
  size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  bool digit = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
    else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return false;
  }
  return digit;
}

std::optional<Decimal> FitDecimal(const Decimal& d, int precision, int scale) {
  // Without a precision the scale is ignored too, and the value is returned unrounded.
  if (precision <= 0) return d;
  try {
    // Rounding comes before the digit check because it can add a digit: 9.99 at scale 1 becomes
    // 10.0, which no longer fits a precision of 2. withScale then pads shorter values with zeros.
    Decimal r = d.round(scale).withScale(scale);
    if (r.scale() != scale || r.digitCount() > precision) return std::nullopt;
    return r;
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
}

// Branches on the target class first, then on how the source is stored. The source type matters
// where storage is ambiguous: decimals and dates are both held as text, so only `from` tells them
// from ordinary strings.
Value ConvertValue(const Value& v, const SqlType& from, const SqlType& to, int style) {
  // NULL converts to NULL for each target, so the branches below need not handle it.
  if (v.IsNull()) return v;
  // The type name for error messages. An untyped source is described by its storage kind.
  const std::string fromWord = from.name.empty() ? (v.kind == Value::Kind::Int ? "int" : "nvarchar") : from.name;
  switch (to.cls) {
    case TypeClass::Unknown:
    case TypeClass::Null: return v;
    case TypeClass::Text: {
      std::string out;
      if (from.cls == TypeClass::Guid && v.kind == Value::Kind::Blob) {
        out = GuidBytesToText(v.s);
      } else if (from.cls == TypeClass::DateTime) {
        auto d = ParseDateTimeText(TextOf(v));
        // An absent style becomes 0, which selects the month-name layout rather than the stored
        // one. Text that does not parse as a date passes through unchanged.
        out = d ? FormatDateStyle(*d, style < 0 ? 0 : style) : TextOf(v);
      } else if (from.cls == TypeClass::Decimal) {
        auto d = ToDecimal(v);
        // A numeric(10,3) holding 1.5 prints as "1.500". With no declared precision the value
        // keeps its own scale.
        out = d ? (from.precision > 0 ? d->round(from.scale).withScale(from.scale).toString() : d->toString())
                : TextOf(v);
      } else if (from.cls == TypeClass::Bit) {
        out = (v.kind == Value::Kind::Int ? v.i != 0 : TextOf(v) != "0") ? "1" : "0";
      } else if (from.cls == TypeClass::Float && v.kind == Value::Kind::Real) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", v.r);
        out = buf;
      } else {
        out = TextOf(v);
      }
      // Lengths of zero or less, such as the -1 used for unbounded text, skip the limit.
      if (to.length > 0) {
        // Length is counted in code points, so a cut cannot split a UTF-8 sequence.
        auto cps = ToCodePoints(out);
        if (cps.size() > static_cast<size_t>(to.length)) {
          bool integer = from.cls == TypeClass::Int || from.cls == TypeClass::Bit ||
                         (from.cls == TypeClass::Unknown && v.kind == Value::Kind::Int);
          // SQL Server: an integer too long for char/varchar becomes "*", for nchar/nvarchar it is an
          // overflow; a decimal too long is an overflow; other values are cut.
          if (integer && !to.IsUnicode()) return Value::OfText("*");
          // Only Unicode targets get here: 12345 becomes "*" in varchar(3) but raises error 8115
          // for nvarchar(3).
          if (integer) Overflow("expression", to);
          if (from.cls == TypeClass::Decimal) Overflow(SourceWord(v, from), to);
          cps.resize(static_cast<size_t>(to.length));
          out = FromCodePoints(cps);
        }
      }
      return Value::OfText(out);
    }
    case TypeClass::Int: {
      long long r = 0;
      bool textSource = false, textOverflow = false;
      if (v.kind == Value::Kind::Int) {
        r = v.i;
      } else if (v.kind == Value::Kind::Real) {
        // The fraction is dropped towards zero, so -2.7 gives -2. The range test below is written
        // negated so that NaN, which fails all ordered comparisons, is rejected as well. Its upper
        // bound is exclusive because 2^63 is a valid double but not a valid 64-bit integer.
        double t = std::trunc(v.r);
        // Only doubles inside the 64-bit range convert; anything else overflows every integer type.
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) Overflow("expression", to);
        r = static_cast<long long>(t);
      } else if (from.cls == TypeClass::DateTime) {
        auto d = ParseDateTimeText(v.s);
        if (!d) throw SqlFailure(241, "Conversion failed when converting date and/or time from character string.");
        long long ms = ((d->hour * 60LL + d->minute) * 60 + d->second) * 1000 + d->millisecond;
        // Noon or later rounds up to the next day: 1900-01-02 11:59 gives 1, and 12:00 gives 2.
        r = DaysSince1900(*d) + (ms >= 43200000 ? 1 : 0);
      } else if (from.cls == TypeClass::Decimal) {
        auto d = ToDecimal(v);
        if (!d) throw SqlFailure(8114, "Error converting data type " + fromWord + " to " + to.name + ".");
        try {
          r = d->toInt64();
        } catch (const std::overflow_error&) {
          Overflow("expression", to);
        }
      } else if (v.kind == Value::Kind::Blob) {
        // The first byte is the most significant, so 01 02 gives 258.
        for (unsigned char c : v.s) r = (r << 8) | c;
      } else {
        std::string t = Trim(v.s);
        // Blank text converts to 0 for integer and float targets, whereas the decimal branch
        // rejects it.
        if (t.empty()) {
          r = 0;
        } else {
          char* end = nullptr;
          errno = 0;
          r = std::strtoll(t.c_str(), &end, 10);
          // The whole text must be consumed, so "12.5" fails at the point. A range error is let
          // through here because it has its own message further down.
          if (*end != '\0' || (errno != 0 && errno != ERANGE))
            throw SqlFailure(245, "Conversion failed when converting the " + fromWord + " value '" + v.s +
                                      "' to data type " + to.name + ".");
          textSource = true;
          // strtoll clamps an out-of-range value to the 64-bit limit, which would pass the bigint
          // range check, so the overflow has to be remembered separately.
          textOverflow = errno == ERANGE;
        }
      }
      // Integer types not named here get the full 64-bit range.
      long long lo = to.name == "tinyint" ? 0 : to.name == "smallint" ? -32768 : to.name == "int" ? INT32_MIN : INT64_MIN;
      long long hi = to.name == "tinyint" ? 255 : to.name == "smallint" ? 32767 : to.name == "int" ? INT32_MAX : INT64_MAX;
      if (r < lo || r > hi || textOverflow) {
        // Text sources report error 248 with the offending value; other sources report the general
        // overflow 8115.
        if (textSource)
          throw SqlFailure(248, "The conversion of the " + fromWord + " value '" + v.s + "' overflowed an " +
                                    to.name + " column.");
        Overflow("expression", to);
      }
      return Value::OfInt(r);
    }
    case TypeClass::Bit: {
      if (v.kind == Value::Kind::Int) return Value::OfInt(v.i != 0);
      if (v.kind == Value::Kind::Real) return Value::OfInt(v.r != 0);
      std::string t = Trim(v.s);
      std::string u = UpperCase(t);
      // The words are matched without regard to case. Other text must parse as a number, and a
      // nonzero one gives 1.
      if (u == "TRUE") return Value::OfInt(1);
      if (u == "FALSE") return Value::OfInt(0);
      auto d = Decimal::parse(t);
      if (!d)
        throw SqlFailure(245, "Conversion failed when converting the " + fromWord + " value '" + v.s +
                                  "' to data type bit.");
      return Value::OfInt(!d->isZero());
    }
    case TypeClass::Decimal: {
      std::optional<Decimal> d;
      if (from.cls == TypeClass::DateTime) throw SqlFailure(529, "Explicit conversion from data type datetime to numeric is not allowed.");
      if (v.kind == Value::Kind::Text && Trim(v.s).empty())
        throw SqlFailure(8114, "Error converting data type " + fromWord + " to numeric.");
      // A number too large for Decimal itself may throw while it is being built, and is reported
      // as the same overflow as one too large for the target.
      try {
        d = ToDecimal(v);
      } catch (const std::overflow_error&) {
        Overflow(SourceWord(v, from), to);
      }
      // Text that looks like a number yet did not parse is reported as an overflow, and other text
      // as a conversion error.
      if (!d && v.kind == Value::Kind::Text && LooksNumeric(Trim(v.s))) Overflow(SourceWord(v, from), to);
      if (!d) throw SqlFailure(8114, "Error converting data type " + fromWord + " to numeric.");
      auto r = FitDecimal(*d, to.precision, to.scale);
      if (!r) Overflow(SourceWord(v, from), to);
      // Decimals are kept as text to stay exact, with the target's scale already applied when it
      // has a precision.
      return Value::OfText(r->toString());
    }
    case TypeClass::Float: {
      if (v.kind == Value::Kind::Int) return Value::OfReal(static_cast<double>(v.i));
      if (v.kind == Value::Kind::Real) return v;
      if (from.cls == TypeClass::DateTime) {
        auto d = ParseDateTimeText(v.s);
        if (!d) throw SqlFailure(241, "Conversion failed when converting date and/or time from character string.");
        double ms = ((d->hour * 60.0 + d->minute) * 60 + d->second) * 1000 + d->millisecond;
        // The time becomes a fraction of a day: 1900-01-02 06:00 gives 1.25.
        return Value::OfReal(static_cast<double>(DaysSince1900(*d)) + ms / 86400000.0);
      }
      std::string t = Trim(v.s);
      char* end = nullptr;
      errno = 0;
      double r = std::strtod(t.c_str(), &end);
      if (t.empty()) return Value::OfReal(0);
      // strtod also accepts "inf" and "nan", which the finite test rejects. ERANGE is raised for
      // underflow as well as overflow; the size test lets a result near zero through.
      if (*end != '\0' || !std::isfinite(r) || (errno == ERANGE && std::fabs(r) > 1))
        throw SqlFailure(8114, "Error converting data type " + fromWord + " to float.");
      return Value::OfReal(r);
    }
    case TypeClass::DateTime: {
      DateTime d;
      if (v.kind == Value::Kind::Int) {
        d = DateFromDays(v.i);
      } else if (v.kind == Value::Kind::Real) {
        // Rounding down keeps the time part non-negative for dates before 1900: -0.25 is day -1 at
        // 18:00.
        double days = std::floor(v.r);
        d = DateFromDays(static_cast<long long>(days), std::llround((v.r - days) * 86400000.0));
      } else {
        std::string t = Trim(v.s);
        if (t.empty()) {
          d = DateFromDays(0);
        } else {
          // An explicit style is tried first so that it settles the order of day and month; the
          // general parser follows if the text does not have that layout.
          std::optional<DateTime> p = (style > 0) ? ParseWithStyle(t, style) : std::nullopt;
          if (!p) p = ParseDateTimeText(t);
          if (!p)
            throw SqlFailure(241, "Conversion failed when converting date and/or time from character string.");
          d = *p;
        }
      }
      // A date target drops the time but is still stored in the full date-and-time form.
      if (to.name == "date") d = d.dateOnly();
      return Value::OfText(FormatDateTime(d));
    }
    case TypeClass::Guid: {
      if (v.kind == Value::Kind::Blob) {
        std::string b = v.s;
        b.resize(16, '\0');
        return Value::OfBlob(b);
      }
      auto b = GuidTextToBytes(TextOf(v));
      if (!b)
        throw SqlFailure(8169, "Conversion failed when converting from a character string to uniqueidentifier.");
      return Value::OfBlob(*b);
    }
    case TypeClass::Binary: {
      std::string b;
      if (v.kind == Value::Kind::Blob) {
        b = v.s;
      } else if (v.kind == Value::Kind::Int) {
        // The width comes from the source type, with 4 bytes for names not listed.
        int width = from.name == "bigint" ? 8 : from.name == "smallint" ? 2 : from.name == "tinyint" ? 1 : 4;
        // Writes the most significant byte first, the order the integer branch reads back. The
        // unsigned cast gives negative numbers their two's complement bytes: an int of 258 becomes
        // 00 00 01 02, and -1 becomes FF FF FF FF.
        for (int k = width - 1; k >= 0; --k) b += static_cast<char>((static_cast<unsigned long long>(v.i) >> (8 * k)) & 0xFF);
      } else if (v.kind == Value::Kind::Text) {
        // Text is held as UTF-8, so Unicode types are re-encoded to give the bytes and lengths SQL
        // Server has for them.
        b = from.IsUnicode() ? Utf16Le(v.s) : v.s;
      } else {
        throw SqlFailure(529, "Explicit conversion to binary is not allowed.");
      }
      if (to.name == "binary" && to.length > 0) b.resize(static_cast<size_t>(to.length), '\0');
      else if (to.length > 0 && b.size() > static_cast<size_t>(to.length)) b.resize(static_cast<size_t>(to.length));
      return Value::OfBlob(b);
    }
  }
  return v;
}

// Chooses the host type from the declared type and not from the storage. In several branches a
// value that cannot be read as that type is handed over as text instead of raising an error.
Variant ToVariant(Value v, const SqlType& type) {
  if (v.IsNull()) return Variant::null();
  auto hex = [](const std::string& bytes) {
    std::string out = "0x";
    char buf[3];
    for (unsigned char c : bytes) {
      std::snprintf(buf, sizeof buf, "%02X", c);
      out += buf;
    }
    return out;
  };
  switch (type.cls) {
    case TypeClass::Int:
      if (v.kind == Value::Kind::Int) return Variant(static_cast<std::int64_t>(v.i));
      if (auto d = ToDecimal(v)) return Variant(static_cast<std::int64_t>(d->truncate(0).toInt64()));
      return Variant(TextOf(v));
    case TypeClass::Bit:
      if (v.kind == Value::Kind::Int) return Variant(v.i != 0);
      if (auto d = ToDecimal(v)) return Variant(!d->isZero());
      return Variant(TextOf(v));
    case TypeClass::Decimal: {
      auto d = ToDecimal(v);
      if (!d) return Variant(TextOf(v));
      if (type.precision <= 0) return Variant(*d);
      Decimal r = d->round(type.scale);
      // Pad to the type's scale only while the mantissa stays within 38 digits.
      int digits = static_cast<int>(r.abs().toString().size());
      // The count includes the decimal point, so it errs slightly towards not padding. A value
      // left unpadded is numerically the same and only shows fewer trailing zeros.
      if (digits + (type.scale - r.scale()) <= 38) r = r.withScale(type.scale);
      return Variant(r);
    }
    case TypeClass::Float:
      if (v.kind == Value::Kind::Real) return Variant(v.r);
      if (v.kind == Value::Kind::Int) return Variant(static_cast<double>(v.i));
      return Variant(std::strtod(v.s.c_str(), nullptr));
    case TypeClass::DateTime: {
      auto d = ParseDateTimeText(TextOf(v));
      if (!d) return Variant(TextOf(v));
      return Variant(type.name == "date" ? d->dateOnly() : *d);
    }
    case TypeClass::Guid:
      // The host form has braces, which the text form from ConvertValue lacks; GuidTextToBytes
      // accepts both.
      if (v.kind == Value::Kind::Blob) return Variant("{" + GuidBytesToText(v.s) + "}");
      return Variant(TextOf(v));
    case TypeClass::Binary:
      if (v.kind == Value::Kind::Blob) return Variant(hex(v.s));
      return Variant(TextOf(v));
    default:
      // With no special host form for the declared type, the storage kind decides.
      switch (v.kind) {
        case Value::Kind::Int: return Variant(static_cast<std::int64_t>(v.i));
        case Value::Kind::Real: return Variant(v.r);
        case Value::Kind::Blob: return Variant(hex(v.s));
        default: return Variant(std::move(v.s));
      }
  }
}

// Works in two steps: the host value is stored with the source type that describes it, then
// ConvertValue applies the same range, length and rounding rules as a CAST without a style.
Value FromVariant(const Variant& v, const SqlType& type) {
  Value raw;
  SqlType from;
  switch (v.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null: return Value::Null();
    case Variant::Kind::Bool: raw = Value::OfInt(v.asBool()); from = SqlType::Bit(); break;
    // Host integers count as bigint whatever their size, so the target's range check sees the full
    // value, and a binary target receives 8 bytes.
    case Variant::Kind::Int: raw = Value::OfInt(v.asInt()); from = SqlType::BigInt(); break;
    // The value's own scale is declared so that conversion to text keeps its decimals.
    case Variant::Kind::Decimal: raw = Value::OfText(v.asDecimal().toString()); from = SqlType::Numeric(38, v.asDecimal().scale()); break;
    case Variant::Kind::Double: raw = Value::OfReal(std::stod(v.asText())); from = SqlType::Float(); break;
    case Variant::Kind::Date: raw = Value::OfText(FormatDateTime(v.asDate())); from = SqlType::DateTime(); break;
    case Variant::Kind::Text: raw = Value::OfText(v.asText()); from = SqlType::NVarChar(-1); break;
  }
  if (type.cls == TypeClass::Unknown) return raw;
  return ConvertValue(raw, from, type);
}

}  // namespace tsql::detail
