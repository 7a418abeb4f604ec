// Value type for host values inside the plug-in: empty/null, boolean, integer,
// exact decimal, floating point (only for FLOAT columns), date and UTF-8 text.
// Converts to and from the COM VARIANT that crosses the host interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "host/Decimal.h"
#include "host/com/ComTypes.h"

// Proleptic Gregorian calendar: days since 1970-01-01 of a civil date, and back.
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int& year, int& month, int& day);

struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;

  // OLE automation date (days since 1899-12-30), rounded to milliseconds.
  static DateTime fromOle(DATE d);
  DATE toOle() const;
  // "YYYY-MM-DD HH:MM:SS.mmm" (the milliseconds omitted when zero).
  std::string toString() const;
  // Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.mmm]]", "YYYY-MM-DDTHH:MM[:SS]", "YYYYMMDD[ HH:MM[:SS]]".
  static std::optional<DateTime> parse(const std::string& text);
  // The local clock now, to the millisecond.
  static DateTime localNow();
  DateTime dateOnly() const { return DateTime{year, month, day, 0, 0, 0, 0}; }
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

class Variant {
 public:
  enum class Kind { Empty, Null, Bool, Int, Decimal, Double, Date, Text };

  Variant() = default;  // Empty
  static Variant null();
  Variant(bool b) : v_(b) {}                        // NOLINT
  Variant(int i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  Variant(std::int64_t i) : v_(i) {}                // NOLINT
  Variant(const Decimal& d) : v_(d) {}              // NOLINT
  Variant(double d) : v_(d) {}                      // NOLINT
  Variant(const DateTime& d) : v_(d) {}             // NOLINT
  Variant(std::string s) : v_(std::move(s)) {}      // NOLINT
  Variant(const char* s) : v_(std::string(s)) {}    // NOLINT

  static Variant fromCom(const VARIANT& v);
  // Fills an initialised (or cleared) VARIANT; texts become new BSTRs.
  void toCom(VARIANT* out) const;

  Kind kind() const;
  bool isEmpty() const { return kind() == Kind::Empty; }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNullOrEmpty() const { return isNull() || isEmpty(); }

  // Conversions in the manner of the host's variant rules. Null/empty give
  // "" / 0 / false; a text that is no number throws std::invalid_argument.
  std::string asText() const;
  std::int64_t asInt() const;
  Decimal asDecimal() const;
  bool asBool() const;
  DateTime asDate() const;  // throws std::invalid_argument for non-dates

  const std::string* text() const { return std::get_if<std::string>(&v_); }

 private:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
  };
  std::variant<std::monostate, NullTag, bool, std::int64_t, Decimal, double, DateTime, std::string> v_;
};
