// Run-time values of the bridge and SQL Server's conversions between T-SQL
// types (CAST/CONVERT with styles), over the storage the bridge chose:
// exact decimals as canonical text, dates as 'YYYY-MM-DD HH:MM:SS.mmm',
// GUIDs as 16 bytes in SQL Server's mixed byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/Decimal.h"
#include "host/Variant.h"
#include "simhost/bridge/SqlType.h"

namespace tsql::detail {

struct Value {
  enum class Kind { Null, Int, Real, Text, Blob } kind = Kind::Null;
  std::int64_t i = 0;
  double r = 0;
  std::string s;  // text (UTF-8) or blob bytes

  static Value Null() { return {}; }
  static Value OfInt(std::int64_t v) { return {Kind::Int, v, 0, {}}; }
  static Value OfReal(double v) { return {Kind::Real, 0, v, {}}; }
  static Value OfText(std::string v) { return {Kind::Text, 0, 0, std::move(v)}; }
  static Value OfBlob(std::string v) { return {Kind::Blob, 0, 0, std::move(v)}; }
  bool IsNull() const { return kind == Kind::Null; }
};

// An error with SQL Server's number raised by a conversion or a function.
class SqlFailure : public std::runtime_error {
 public:
  SqlFailure(int number, const std::string& message) : std::runtime_error(message), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

std::string FormatDateTime(const DateTime& d);  // 'YYYY-MM-DD HH:MM:SS.mmm'
std::optional<DateTime> ParseDateTimeText(const std::string& text);
DateTime DateFromDays(long long daysSince1900, long long msOfDay = 0);
long long DaysSince1900(const DateTime& d);

// "{6F9619FF-8B86-D011-B42D-00C04FC964FF}" or without braces -> 16 bytes as SQL Server stores them.
std::optional<std::string> GuidTextToBytes(const std::string& text);
std::string GuidBytesToText(const std::string& bytes);  // upper case, 36 characters

// Exact decimal of a value (ints, reals via their shortest text, decimal text).
std::optional<Decimal> ToDecimal(const Value& v);
std::string DecimalText(const Decimal& d);
// `d` rounded to `scale` decimals when it then fits NUMERIC(precision, scale); nullopt when it
// does not (SQL Server's arithmetic overflow). A precision of 0 means unconstrained.
std::optional<Decimal> FitDecimal(const Decimal& d, int precision, int scale);
// Text that is written as a number (digits, sign, point, exponent), fitting or not.
bool LooksNumeric(const std::string& text);
// A value as text: integers in decimal, floating point with 15 significant digits, else its text.
std::string TextOf(const Value& v);

// CAST/CONVERT of a value from `from` to `to` (style as CONVERT's third argument, -1 when absent).
// Throws SqlFailure with SQL Server's number when the value does not convert.
Value ConvertValue(const Value& v, const SqlType& from, const SqlType& to, int style = -1);

// The value typed for the host: NUMERIC as Decimal, dates as DateTime, BIT as bool, NULL as Null.
// Taken by value: a text value moves into the result.
Variant ToVariant(Value v, const SqlType& type);
// A host value as stored for a variable or parameter of `type`.
Value FromVariant(const Variant& v, const SqlType& type);

// Case and trailing-space insensitive comparison of SQL Server's default collation.
int CompareText(const char* a, int na, const char* b, int nb);
std::string FoldCase(const std::string& utf8);
std::string UpperCase(const std::string& utf8);
std::string LowerCase(const std::string& utf8);
std::u32string ToCodePoints(const std::string& utf8);
std::string FromCodePoints(const std::u32string& cps);

}  // namespace tsql::detail
