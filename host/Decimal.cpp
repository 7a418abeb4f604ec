// Exact decimal arithmetic on a 128-bit mantissa.
#include "host/Decimal.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "host/com/ComTypes.h"

namespace {

__int128 pow10(int n) {
  __int128 r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

// Brings both to the same scale (the larger one).
void align(__int128& a, int sa, __int128& b, int sb, int& scale) {
  scale = sa > sb ? sa : sb;
  a *= pow10(scale - sa);
  b *= pow10(scale - sb);
}

std::string digits(__int128 v) {
  if (v == 0) return "0";
  std::string s;
  while (v > 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return s;
}

}  // namespace

Decimal Decimal::fromParts(__int128 mantissa, int scale) {
  Decimal d;
  if (scale < 0) {
    mantissa *= pow10(-scale);
    scale = 0;
  }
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
  bool dot = false;
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      if (count > 36) return std::nullopt;
      m = m * 10 + (c - '0');
      if (m != 0) ++count;
      if (dot) ++scale;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
    if (i >= n) return std::nullopt;
    int e = 0;
    for (; i < n; ++i) {
      if (text[i] < '0' || text[i] > '9' || e > 60) return std::nullopt;
      e = e * 10 + (text[i] - '0');
    }
    scale += eneg ? e : -e;
  }
  if (i != n) return std::nullopt;
  // digits must have been seen
  bool any = false;
  for (char c : text)
    if (c >= '0' && c <= '9') any = true;
  if (!any) return std::nullopt;
  Decimal d = fromParts(neg ? -m : m, scale);
  while (d.scale_ > kMaxScale + 10 && d.mantissa_ % 10 == 0) {
    d.mantissa_ /= 10;
    --d.scale_;
  }
  return d;
}

Decimal Decimal::parseOrThrow(std::string_view text) {
  auto d = parse(text);
  if (!d) throw std::invalid_argument("'" + std::string(text) + "' is not a number");
  return *d;
}

Decimal Decimal::fromDouble(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("not a finite number");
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
  __int128 m = v.mantissa_ < 0 ? -v.mantissa_ : v.mantissa_;
  if ((m >> 96) != 0) return false;
  out.wReserved = VT_DECIMAL;
  out.scale = static_cast<BYTE>(v.scale_);
  out.sign = v.mantissa_ < 0 ? DECIMAL_NEG : 0;
  out.Hi32 = static_cast<std::uint32_t>(m >> 64);
  out.Lo64 = static_cast<std::uint64_t>(m);
  return true;
}

Decimal Decimal::round(int places) const {
  if (places < 0) places = 0;
  if (scale_ <= places) return withScale(places);
  __int128 div = pow10(scale_ - places);
  __int128 q = mantissa_ / div, r = mantissa_ % div;
  __int128 absr = r < 0 ? -r : r;
  if (absr * 2 >= div) q += mantissa_ < 0 ? -1 : 1;
  return fromParts(q, places);
}

Decimal Decimal::truncate(int places) const {
  if (places < 0) places = 0;
  if (scale_ <= places) return withScale(places);
  return fromParts(mantissa_ / pow10(scale_ - places), places);
}

Decimal Decimal::withScale(int places) const {
  if (places <= scale_) return *this;
  return fromParts(mantissa_ * pow10(places - scale_), places);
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

std::string Decimal::toString() const {
  __int128 m = mantissa_ < 0 ? -mantissa_ : mantissa_;
  std::string s = digits(m);
  if (scale_ > 0) {
    if (static_cast<int>(s.size()) <= scale_) s.insert(0, static_cast<size_t>(scale_ - s.size() + 1), '0');
    s.insert(s.size() - static_cast<size_t>(scale_), ".");
  }
  if (mantissa_ < 0) s.insert(0, "-");
  return s;
}

std::string Decimal::toFixed(int places) const { return round(places).toString(); }

long long Decimal::toInt64() const {
  __int128 q = mantissa_ / pow10(scale_);
  if (q > INT64_MAX || q < INT64_MIN) throw std::overflow_error("number out of range");
  return static_cast<long long>(q);
}

double Decimal::toDouble() const { return std::strtod(toString().c_str(), nullptr); }

Decimal operator+(const Decimal& a, const Decimal& b) {
  __int128 x = a.mantissa_, y = b.mantissa_;
  int s;
  align(x, a.scale_, y, b.scale_, s);
  return Decimal::fromParts(x + y, s);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  Decimal r = Decimal::fromParts(a.mantissa_ * b.mantissa_, a.scale_ + b.scale_);
  // keep the scale bounded so that chains of products cannot overflow quietly
  while (r.scale_ > Decimal::kMaxScale && r.mantissa_ % 10 == 0) {
    r.mantissa_ /= 10;
    --r.scale_;
  }
  if (r.scale_ > Decimal::kMaxScale) r = r.round(Decimal::kMaxScale);
  return r;
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
  if (b.mantissa_ == 0) throw std::domain_error("division by zero");
  // a/b = (ma / 10^sa) / (mb / 10^sb); compute with one extra digit, then round
  int extra = scale + 1 + b.scale_ - a.scale_;
  __int128 num = a.mantissa_, den = b.mantissa_;
  if (extra >= 0)
    num *= pow10(extra);
  else
    den *= pow10(-extra);
  __int128 q = num / den;
  Decimal r = fromParts(q, scale + 1);
  return r.round(scale);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  __int128 x = a.mantissa_, y = b.mantissa_;
  int s;
  align(x, a.scale_, y, b.scale_, s);
  return x < y ? std::strong_ordering::less : (x > y ? std::strong_ordering::greater : std::strong_ordering::equal);
}
