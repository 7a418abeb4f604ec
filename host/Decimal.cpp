// Exact decimal arithmetic on a 128-bit mantissa. Every operation is checked:
// a result that the mantissa cannot hold throws std::overflow_error instead of
// wrapping around; products and quotients are formed in wider arithmetic first.
#include "host/Decimal.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "host/com/ComTypes.h"

namespace {

using u128 = unsigned __int128;

constexpr int kMaxPow10 = 38;  // 10^38 still fits a signed 128-bit integer

[[noreturn]] void overflow() { throw std::overflow_error("decimal number out of range"); }

// 10^n for 0 <= n <= 38, from a table: parsing and scaling ask for them all the time.
constexpr auto kPow10 = [] {
  std::array<__int128, kMaxPow10 + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxPow10; ++i) p[i] = p[i - 1] * 10;
  return p;
}();

__int128 pow10(int n) {
  if (n < 0 || n > kMaxPow10) overflow();
  return kPow10[static_cast<size_t>(n)];
}

// v * 10^n, or false when that does not fit.
bool scaleUp(__int128& v, int n) {
  if (n <= 0 || v == 0) return true;
  if (n > kMaxPow10) return false;
  __int128 r;
  if (__builtin_mul_overflow(v, pow10(n), &r)) return false;
  v = r;
  return true;
}

u128 magnitude(__int128 v) { return v < 0 ? u128(0) - static_cast<u128>(v) : static_cast<u128>(v); }

// A signed mantissa of the given magnitude; throws when it exceeds the signed range.
__int128 signedOf(u128 mag, bool negative) {
  constexpr u128 kMax = (~u128(0)) >> 1;  // INT128_MAX; its negation is the smallest value kept
  if (mag > kMax) overflow();
  __int128 v = static_cast<__int128>(mag);
  return negative ? -v : v;
}

// An unsigned 256-bit number as four 64-bit limbs (least significant first).
struct U256 {
  std::uint64_t limb[4] = {0, 0, 0, 0};

  static U256 product(u128 a, u128 b) {
    U256 r;
    std::uint64_t x[2] = {static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(a >> 64)};
    std::uint64_t y[2] = {static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(b >> 64)};
    for (int i = 0; i < 2; ++i) {
      u128 carry = 0;
      for (int j = 0; j < 2; ++j) {
        u128 t = static_cast<u128>(x[i]) * y[j] + r.limb[i + j] + carry;
        r.limb[i + j] = static_cast<std::uint64_t>(t);
        carry = t >> 64;
      }
      r.limb[i + 2] = static_cast<std::uint64_t>(carry);
    }
    return r;
  }
  bool fitsSigned() const { return limb[3] == 0 && limb[2] == 0 && (limb[1] >> 63) == 0; }
  u128 low() const { return (static_cast<u128>(limb[1]) << 64) | limb[0]; }
  // Divides by 10 in place; returns the remainder.
  int divide10() {
    u128 rem = 0;
    for (int i = 3; i >= 0; --i) {
      u128 cur = (rem << 64) | limb[i];
      limb[i] = static_cast<std::uint64_t>(cur / 10);
      rem = cur % 10;
    }
    return static_cast<int>(rem);
  }
  void increment() {
    for (auto& l : limb)
      if (++l != 0) break;
  }
};

// Room for the digits of any 128-bit magnitude (at most 39).
constexpr size_t kMaxDigits = 40;

// Writes the decimal digits of v back to front, ending just before end; returns
// the first digit. Zero is one digit. Most amounts fit 64 bits: those take no
// 128-bit division at all, larger ones one per nineteen digits.
char* writeDigits(u128 v, char* end) {
  char* p = end;
  constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000ULL;  // 10^19
  while (v > UINT64_MAX) {
    auto chunk = static_cast<std::uint64_t>(v % kChunk);
    v /= kChunk;
    for (int k = 0; k < 19; ++k, chunk /= 10) *--p = static_cast<char>('0' + chunk % 10);
  }
  auto w = static_cast<std::uint64_t>(v);
  do {
    *--p = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w != 0);
  return p;
}

}  // namespace

Decimal Decimal::fromParts(__int128 mantissa, int scale) {
  Decimal d;
  if (scale < 0) {
    if (!scaleUp(mantissa, -scale)) overflow();
    scale = 0;
  }
  if (mantissa == static_cast<__int128>(u128(1) << 127)) overflow();  // no positive counterpart
  d.mantissa_ = mantissa;
  d.scale_ = scale;
  return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  if (i >= n) return std::nullopt;
  bool neg = false;
  if (text[i] == '+' || text[i] == '-') {
    neg = text[i] == '-';
    ++i;
  }
  __int128 m = 0;
  int scale = 0, count = 0;
  bool dot = false, any = false, cut = false;
  int firstCut = 0;
  // The first 18 significant digits are gathered in 64 bits, which most numbers
  // never outgrow; from then on in the full width.
  constexpr int kNarrowDigits = 18;
  std::uint64_t narrow = 0;
  bool wide = false;
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9' && !wide) {
      any = true;
      narrow = narrow * 10 + static_cast<unsigned>(c - '0');
      if (narrow != 0) ++count;
      if (dot) ++scale;
      if (count >= kNarrowDigits) {
        m = static_cast<__int128>(narrow);
        wide = true;
      }
    } else if (c >= '0' && c <= '9') {
      if (count >= kMaxPow10) {
        // Digits beyond 38 significant ones: past the point they are rounded away,
        // before it the number is out of range.
        if (!dot) return std::nullopt;
        if (!cut) firstCut = c - '0';
        cut = true;
        continue;
      }
      m = m * 10 + (c - '0');
      if (m != 0) ++count;
      if (dot) ++scale;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (!wide) m = static_cast<__int128>(narrow);
  if (!any) return std::nullopt;
  if (cut && firstCut >= 5) ++m;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
    if (i >= n) return std::nullopt;
    int e = 0;
    for (; i < n; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      if (e < 100000) e = e * 10 + (text[i] - '0');
    }
    scale += eneg ? e : -e;
  }
  if (i != n) return std::nullopt;
  if (scale < 0 && !scaleUp(m, -scale)) return std::nullopt;
  if (scale < 0) scale = 0;
  // At most 38 digits before the point, also after an exponent or rounding up a
  // run of nines: 1e38 would print as 39 digits that no longer read back.
  if (scale == 0 && m >= pow10(kMaxPow10)) return std::nullopt;
  Decimal d;
  d.mantissa_ = neg ? -m : m;
  d.scale_ = scale;
  // Far more decimals than any number of the host carries: drop trailing zeros, then round.
  while (d.scale_ > kMaxScale + 10 && d.mantissa_ % 10 == 0) {
    d.mantissa_ /= 10;
    --d.scale_;
  }
  if (d.scale_ > kMaxScale + 10) d = d.round(kMaxScale + 10);
  return d;
}

Decimal Decimal::parseOrThrow(std::string_view text) {
  auto d = parse(text);
  if (!d) throw std::invalid_argument("'" + std::string(text) + "' is not a number");
  return *d;
}

Decimal Decimal::fromDouble(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("not a finite number");
  if (std::fabs(value) >= 1e38) overflow();
  char buf[64];
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return parseOrThrow(buf).normalized();
}

Decimal Decimal::fromCom(const DECIMAL& d) {
  __int128 m = (static_cast<__int128>(d.Hi32) << 64) | d.Lo64;
  if (d.sign & DECIMAL_NEG) m = -m;
  return fromParts(m, d.scale);
}

Decimal Decimal::fromCurrency(const CY& cy) { return fromParts(cy.int64, 4); }

bool Decimal::toCom(DECIMAL& out) const {
  Decimal v = *this;
  if (v.scale_ > kMaxScale) v = v.round(kMaxScale);
  u128 m = magnitude(v.mantissa_);
  if ((m >> 96) != 0) return false;
  out.wReserved = VT_DECIMAL;
  out.scale = static_cast<BYTE>(v.scale_);
  out.sign = v.mantissa_ < 0 ? DECIMAL_NEG : 0;
  out.Hi32 = static_cast<std::uint32_t>(m >> 64);
  out.Lo64 = static_cast<std::uint64_t>(m);
  return true;
}

Decimal Decimal::roundDigits(int places, bool cut) const {
  int keep = places < 0 ? 0 : places;
  if (scale_ <= places) return withScale(keep);
  long long drop = static_cast<long long>(scale_) - places;  // digits removed, >= 1
  Decimal r;
  r.scale_ = keep;
  if (drop > kMaxPow10) {
    // |mantissa| < 2^127 < 10^39 / 2: whatever is left rounds to zero.
    return r;
  }
  __int128 div = pow10(static_cast<int>(drop));
  __int128 q = mantissa_ / div, rem = mantissa_ % div;
  u128 absr = magnitude(rem), d = static_cast<u128>(div);
  if (!cut && absr >= d - absr) q += mantissa_ < 0 ? -1 : 1;  // half away from zero
  // Back to `keep` decimals: q counts units of 10^-places.
  if (places < 0 && !scaleUp(q, -places)) overflow();
  r.mantissa_ = q;
  return r;
}

Decimal Decimal::round(int places) const { return roundDigits(places < 0 ? 0 : places, false); }

Decimal Decimal::truncate(int places) const { return roundDigits(places < 0 ? 0 : places, true); }

Decimal Decimal::withScale(int places) const {
  if (places <= scale_) return *this;
  Decimal d = *this;
  if (!scaleUp(d.mantissa_, places - scale_)) overflow();
  d.scale_ = places;
  return d;
}

Decimal Decimal::normalized() const {
  Decimal d = *this;
  while (d.scale_ > 0 && d.mantissa_ % 10 == 0) {
    d.mantissa_ /= 10;
    --d.scale_;
  }
  return d;
}

Decimal Decimal::abs() const { return fromParts(mantissa_ < 0 ? -mantissa_ : mantissa_, scale_); }

int Decimal::digitCount() const {
  if (mantissa_ == 0) return 0;
  char buf[kMaxDigits];
  return static_cast<int>(buf + kMaxDigits - writeDigits(magnitude(mantissa_), buf + kMaxDigits));
}

std::string Decimal::toString() const {
  char buf[kMaxDigits];
  const char* first = writeDigits(magnitude(mantissa_), buf + kMaxDigits);
  const auto count = static_cast<size_t>(buf + kMaxDigits - first);
  const size_t scale = scale_ > 0 ? static_cast<size_t>(scale_) : 0;
  const bool negative = mantissa_ < 0;
  if (scale == 0) {
    std::string s(negative + count, '-');
    std::memcpy(s.data() + negative, first, count);
    return s;
  }
  if (count > scale) {  // 12345 at scale 2: 123.45
    std::string s(negative + count + 1, '-');
    char* o = s.data() + negative;
    std::memcpy(o, first, count - scale);
    o[count - scale] = '.';
    std::memcpy(o + count - scale + 1, first + count - scale, scale);
    return s;
  }
  // The digits do not reach the point: 5 at scale 3 is 0.005.
  std::string s(negative + 2 + scale, '0');
  if (negative) s[0] = '-';
  s[negative + 1] = '.';
  std::memcpy(s.data() + s.size() - count, first, count);
  return s;
}

std::string Decimal::toFixed(int places) const { return round(places).toString(); }

long long Decimal::toInt64() const {
  __int128 q = scale_ > kMaxPow10 ? 0 : mantissa_ / pow10(scale_);
  if (q > INT64_MAX || q < INT64_MIN) throw std::overflow_error("number out of range");
  return static_cast<long long>(q);
}

double Decimal::toDouble() const { return std::strtod(toString().c_str(), nullptr); }

Decimal operator+(const Decimal& a, const Decimal& b) {
  __int128 x = a.mantissa_, y = b.mantissa_, sum;
  int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
  if (!scaleUp(x, s - a.scale_) || !scaleUp(y, s - b.scale_) || __builtin_add_overflow(x, y, &sum)) overflow();
  return Decimal::fromParts(sum, s);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
  U256 p = U256::product(magnitude(a.mantissa_), magnitude(b.mantissa_));
  long long scale = static_cast<long long>(a.scale_) + b.scale_;
  // Keep at most kMaxScale decimals, and fewer when the exact product does not fit:
  // drop digits one by one, rounding half away from zero on the last one dropped.
  int lastDropped = -1;
  while ((scale > Decimal::kMaxScale || !p.fitsSigned()) && scale > 0) {
    lastDropped = p.divide10();
    --scale;
  }
  if (lastDropped >= 5) p.increment();
  if (!p.fitsSigned()) overflow();
  Decimal r;
  r.mantissa_ = signedOf(p.low(), negative && p.low() != 0);
  r.scale_ = static_cast<int>(scale);
  while (r.scale_ > Decimal::kMaxScale && r.mantissa_ % 10 == 0) {
    r.mantissa_ /= 10;
    --r.scale_;
  }
  return r;
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
  if (b.mantissa_ == 0) throw std::domain_error("division by zero");
  if (scale < 0) scale = 0;
  bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
  u128 num = magnitude(a.mantissa_), den = magnitude(b.mantissa_);
  // a/b = num/den * 10^(b.scale - a.scale); the quotient is wanted with scale + 1 digits, then rounded.
  long long e = static_cast<long long>(b.scale_) - a.scale_ + scale + 1;
  if (e < 0) {
    // Divide by den * 10^-e; when that exceeds every mantissa the quotient is zero.
    if (-e > kMaxPow10) return fromParts(0, scale);
    __int128 d = static_cast<__int128>(den);
    if (!scaleUp(d, static_cast<int>(-e)) || d < 0) return fromParts(0, scale);
    den = static_cast<u128>(d);
    e = 0;
  }
  u128 q = num / den, rem = num % den;
  constexpr u128 kLimit = (~u128(0)) >> 1;
  for (long long k = 0; k < e; ++k) {
    // Next digit of rem * 10 / den, without forming rem * 10 (rem < den <= 2^127).
    u128 acc = 0;
    int digit = 0;
    for (int t = 0; t < 10; ++t) {
      acc += rem;
      if (acc >= den) {
        acc -= den;
        ++digit;
      }
    }
    rem = acc;
    if (q > (kLimit - static_cast<u128>(digit)) / 10) overflow();
    q = q * 10 + static_cast<u128>(digit);
  }
  Decimal r;
  r.mantissa_ = signedOf(q, negative);
  r.scale_ = scale + 1;
  return r.round(scale);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.sign() != b.sign()) return a.sign() <=> b.sign();
  __int128 x = a.mantissa_, y = b.mantissa_;
  int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
  // Scaling up the value with fewer decimals may overflow: it is then the larger in magnitude.
  bool xFits = scaleUp(x, s - a.scale_), yFits = scaleUp(y, s - b.scale_);
  if (!xFits || !yFits) {
    bool xBigger = !xFits;
    bool positive = a.sign() > 0;
    return (xBigger == positive) ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  return x < y ? std::strong_ordering::less : (x > y ? std::strong_ordering::greater : std::strong_ordering::equal);
}
