// Exact decimal numbers for money and quantities: a 128-bit integer mantissa
// and a decimal scale. NUMERIC values of the host arrive and stay in this form;
// rounding and formatting never pass through binary floating point. Nothing
// wraps around: a result the mantissa cannot hold throws std::overflow_error.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct DECIMAL;
union CY;

class Decimal {
 public:
  static constexpr int kMaxScale = 28;

  constexpr Decimal() = default;
  constexpr Decimal(long long value) : mantissa_(value) {}  // NOLINT: ints convert implicitly
  constexpr Decimal(int value) : mantissa_(value) {}        // NOLINT
  static Decimal fromParts(__int128 mantissa, int scale);

  // "-12.340", "1e3", " 5 " -> exact value; nullopt for anything else, also for
  // more than 38 digits before the point. Digits past 38 significant ones after
  // the point, or past 38 decimals, are rounded away.
  static std::optional<Decimal> parse(std::string_view text);
  // Parses or throws std::invalid_argument.
  static Decimal parseOrThrow(std::string_view text);
  // The shortest decimal that prints as the double's round-trip text (%.17g);
  // only for host values that really are floating point (FLOAT columns).
  static Decimal fromDouble(double value);

  static Decimal fromCom(const DECIMAL& d);
  static Decimal fromCurrency(const CY& cy);
  // Fails (returns false) when the value does not fit a 96-bit mantissa.
  bool toCom(DECIMAL& d) const;

  __int128 mantissa() const { return mantissa_; }
  int scale() const { return scale_; }
  bool isZero() const { return mantissa_ == 0; }
  bool isNegative() const { return mantissa_ < 0; }
  int sign() const { return mantissa_ < 0 ? -1 : (mantissa_ > 0 ? 1 : 0); }

  // Rounds half away from zero to `places` decimals (2.675 -> 2.68, -2.5 -> -3);
  // a negative `places` counts as 0.
  Decimal round(int places) const;
  // Rounds half away from zero (or cuts towards zero) at 10^-places, where a
  // negative `places` rounds left of the point (123.45 at -1 -> 120); the result
  // has max(places, 0) decimals. Rounding far left of every digit gives 0.
  Decimal roundDigits(int places, bool cut) const;
  // Cuts to `places` decimals towards zero.
  Decimal truncate(int places) const;
  // Same value with at least `places` decimals kept (pads zeros; never rounds).
  Decimal withScale(int places) const;
  // Drops trailing zero decimals.
  Decimal normalized() const;
  Decimal abs() const;
  // Number of significant digits of the mantissa (0 for zero): 12.340 has 5.
  int digitCount() const;

  // Plain text with "." and exactly `scale()` decimals, "-" for negatives; never "-0".
  std::string toString() const;
  // Rounded (half away from zero) to `places` decimals and printed with exactly that many.
  std::string toFixed(int places) const;
  // Whole part (truncated towards zero); throws std::overflow_error when out of range.
  long long toInt64() const;
  // Only for display or for a host API that needs a double; never for rounding.
  double toDouble() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  // Division to `scale` decimals, rounded half away from zero; throws on division by zero.
  static Decimal divide(const Decimal& a, const Decimal& b, int scale);
  Decimal operator-() const { return fromParts(-mantissa_, scale_); }
  Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
  Decimal& operator-=(const Decimal& o) { return *this = *this - o; }

  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

 private:
  __int128 mantissa_ = 0;
  int scale_ = 0;
};
