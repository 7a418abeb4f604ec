// Literal values of the running text, their parameters and the pins a
// translation records (see Literals.h).
#include "simhost/bridge/Literals.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "simhost/bridge/SyntaxError.h"

namespace tsql::detail {

namespace {

// Types the number, string and binary literals of a running batch text and records which of them a
// translation depends on. RunLiterals keeps the texts by slot and caches a slot's value and type
// at its first Of call. While a LiteralContext lives, this per-thread pointer names it, so
// LiteralText and Typed::literal() reach it without a parameter; contexts nest, and the destructor
// puts the previous one back. Literal and TextOf add one pin per slot, PinValue narrows a pin from
// type to exact text, and PinsHold later tests the pins against another text's literals.
thread_local LiteralContext* tCurrent = nullptr;

// Literals are typed as SQL Server types them: int when the digits fit an int, else
// NUMERIC(p, s) of exactly the digits written (at most 38), FLOAT with an exponent.
// Most literals are keys and counters: up to nine digits (after an optional
// sign) always fit an int.
std::optional<long long> ShortInt(std::string_view t) {
  const size_t sign = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  const size_t digits = t.size() - sign;
  // Nine digits stay below 2147483647 whatever they are, so no overflow test is needed in the
  // loop. A dot or an exponent fails the digit test, and NumberLiteral takes its slower path.
  if (digits < 1 || digits > 9) return std::nullopt;
  long long v = 0;
  for (size_t i = sign; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  return t[0] == '-' ? -v : v;
}

// What ToCodePoints(t).size() gives, without building the code points.
size_t CodePointCount(std::string_view s) {
  size_t n = 0;
  // Only lead bytes are read, so a sequence cut off at the end still counts as one and nothing
  // past the end is touched. Bytes 61 C3 A9 advance by 1 and then 2, giving n = 2.
  for (size_t i = 0; i < s.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) i += 1;
    else if ((c >> 5) == 6) i += 2;
    else if ((c >> 4) == 14) i += 3;
    else if ((c >> 3) == 30) i += 4;
    else i += 1;
  }
  return n;
}

Typed NumberLiteral(const std::string& t, const Pos& pos) {
  if (auto v = ShortInt(t)) return Literal(Value::OfInt(*v), SqlType::Int());
  if (t.find_first_of("eE") != std::string::npos) {
    // strtod sets errno but does not clear it, so an old ERANGE would be mistaken for this call's.
    errno = 0;
    double v = std::strtod(t.c_str(), nullptr);
    // ERANGE is also reported for underflow; the size test lets "1e-400" through as a value near
    // zero while "1e400" throws.
    if (!std::isfinite(v) || (errno == ERANGE && std::fabs(v) > 1))
      throw SyntaxError("The floating point value '" + t + "' is out of the range of computer representation (8 bytes).",
                        pos.line, pos.column, 168);
    return Literal(Value::OfReal(v), SqlType::Float());
  }
  // Digits as written (the parser folds a leading minus into the literal): leading zeros of the
  // whole part do not count, all decimals do.
  size_t sign = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  size_t dot = t.find('.');
  std::string whole = t.substr(sign, dot == std::string::npos ? std::string::npos : dot - sign);
  std::string fraction = dot == std::string::npos ? "" : t.substr(dot + 1);
  size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == std::string::npos ? "" : whole.substr(firstDigit);
  // "-007.50" has whole part "7" and fraction "50", so p = 3 and scale = 2; "0.5" has an empty
  // whole part and becomes NUMERIC(1,1).
  int p = static_cast<int>(whole.size() + fraction.size()), scale = static_cast<int>(fraction.size());
  if (p > 38)
    throw SyntaxError("The number '" + t + "' is out of the range for numeric representation (maximum precision 38).",
                      pos.line, pos.column, 1007);
  auto d = Decimal::parse(t);
  if (!d) throw SyntaxError("Incorrect syntax near '" + t + "'.", pos.line, pos.column, 102);
  // At most ten counted digits keep toInt64 far from overflow. 2147483647 becomes an int here,
  // 2147483648 falls through to NUMERIC(10,0), and a long run of leading zeros before a small
  // number still gives an int.
  if (dot == std::string::npos && whole.size() <= 10) {
    long long v = d->toInt64();
    if (v >= INT32_MIN && v <= INT32_MAX) return Literal(Value::OfInt(v), SqlType::Int());
  }
  return Literal(Value::OfText(d->toString()), SqlType::Numeric(std::max(p, 1), scale));
}

// A string literal is (n)varchar of its length in characters, at least one.
SqlType StringLiteralType(std::string_view text, bool unicode) {
  const int n = std::max(static_cast<int>(CodePointCount(text)), 1);
  return unicode ? SqlType::NVarChar(n) : SqlType::VarChar(n);
}

// Length counts too: 'abc' is varchar(3) and 'abcd' varchar(4), so a pin by type made for one does
// not hold for the other.
bool SameType(const SqlType& a, const SqlType& b) {
  return a.cls == b.cls && a.name == b.name && a.length == b.length && a.precision == b.precision && a.scale == b.scale;
}

}  // namespace

Typed LiteralTyped(ExprKind kind, const std::string& text, bool unicode, const Pos& pos) {
  switch (kind) {
    case ExprKind::Number: return NumberLiteral(text, pos);
    case ExprKind::String: return Literal(Value::OfText(text), StringLiteralType(text, unicode));
    case ExprKind::BinaryLit: {
      std::string bytes;
      // Two hex digits make one byte: "0AFF" gives two bytes and varbinary(2). An empty literal
      // still gets length 1.
      for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
      SqlType t = ParseTypeName("varbinary", static_cast<int>(std::max<size_t>(bytes.size(), 1)), 0, true);
      return Literal(Value::OfBlob(bytes), t);
    }
    default: break;
  }
  throw SyntaxError("Incorrect syntax near '" + text + "'.", pos.line, pos.column, 102);
}

RunLiterals::RunLiterals(const std::vector<Token>& tokens) {
  // The position in texts_ becomes the slot, so literal tokens must come in ordinal order. The
  // views point into the tokens' own strings, which must outlive this object.
  for (const auto& t : tokens)
    if (t.literal >= 0) texts_.emplace_back(t.text);
}

RunLiterals::RunLiterals(std::vector<std::string_view> texts) : texts_(std::move(texts)) {}

const std::optional<Typed>& RunLiterals::TypedAt(size_t slot) const {
  static const std::optional<Typed> kNone;
  (void)texts_.at(slot);  // a slot the text lacks is an error, typed or not
  return slot < typed_.size() ? typed_[slot] : kNone;
}

std::string RunLiterals::Text(int slot, bool negative) const {
  const std::string_view t = texts_.at(static_cast<size_t>(slot));
  std::string out;
  out.reserve(t.size() + 1);
  if (negative) out += '-';
  out += t;
  return out;
}

const Typed& RunLiterals::Of(int slot, ExprKind kind, bool negative, bool unicode, const Pos& at) {
  // Sized once and never again, so references returned earlier stay valid. The cache is keyed by
  // slot alone: callers must pass the same kind, sign and unicode flag for a slot each time.
  if (typed_.empty()) typed_.resize(texts_.size());
  auto& cached = typed_.at(static_cast<size_t>(slot));
  if (!cached) cached = LiteralTyped(kind, Text(slot, negative), unicode, at);
  return *cached;
}

bool RunLiterals::HasType(int slot, ExprKind kind, bool negative, bool unicode, const Pos& at, const SqlType& type) {
  const size_t i = static_cast<size_t>(slot);
  if (!TypedAt(i)) {
    const std::string_view t = texts_[i];
    // Up to nine digits are an int with either sign, so `negative` need not be looked at. Other
    // numbers go through Of, which may throw for a value out of range.
    if (kind == ExprKind::Number && ShortInt(t)) {
      static const SqlType kInt = SqlType::Int();
      return SameType(kInt, type);
    }
    if (kind == ExprKind::String && !negative) return SameType(StringLiteralType(t, unicode), type);
  }
  return SameType(Of(slot, kind, negative, unicode, at).type, type);
}

std::optional<RunLiterals::Plain> RunLiterals::PlainValue(int slot, ExprKind kind, bool negative) const {
  const size_t i = static_cast<size_t>(slot);
  if (TypedAt(i)) return std::nullopt;
  const std::string_view t = texts_[i];
  if (kind == ExprKind::String && !negative) return Plain{true, 0, t};
  if (kind == ExprKind::Number)
    if (auto v = ShortInt(t)) return Plain{false, negative ? -*v : *v, {}};
  return std::nullopt;
}

LiteralContext::LiteralContext(RunLiterals* literals, bool parameterize)
    : literals_(literals && !literals->empty() ? literals : nullptr), parameterize_(parameterize), previous_(tCurrent) {
  // Contexts must be destroyed in reverse order of creation on the same thread, or the wrong one
  // becomes current.
  tCurrent = this;
}

LiteralContext::~LiteralContext() { tCurrent = previous_; }

LiteralContext* LiteralContext::Current() { return tCurrent; }

LiteralPin* LiteralContext::Find(int slot) {
  size_t at = static_cast<size_t>(slot);
  // The pointer leads into `pins` and is good only until the next push_back.
  return at < pinIndex_.size() && pinIndex_[at] >= 0 ? &pins[static_cast<size_t>(pinIndex_[at])] : nullptr;
}

// Slots are looked up by index: a batch may hold thousands of literals (an IN list of keys).
void LiteralContext::Pin(const Expr& e, const SqlType& type) {
  size_t at = static_cast<size_t>(e.slot);
  if (at >= pinIndex_.size()) {
    pinIndex_.resize(at + 1, -1);
    parameterKnown_.resize(at + 1, false);
  }
  pinIndex_[at] = static_cast<int>(pins.size());
  pins.push_back({e.slot, e.kind, e.negative, e.unicode, false, e.pos, type, {}});
}

Typed LiteralContext::Literal(const Expr& e) {
  if (e.slot < 0 || !literals_) return LiteralTyped(e.kind, e.text, e.unicode, e.pos);
  Typed t = literals_->Of(e.slot, e.kind, e.negative, e.unicode, e.pos);
  // The type is pinned at the first use only. Pin also grows parameterKnown_, which the lookup
  // below indexes without a bounds check.
  if (!Find(e.slot)) Pin(e, t.type);
  size_t at = static_cast<size_t>(e.slot);
  if (parameterize_) {
    // `t` is a copy, so the cached value keeps its own SQL. Setting the slot is what lets a later
    // Typed::literal() call pin the value.
    t.sql = LiteralParameterName(e.slot);
    t.slot = e.slot;
    if (!parameterKnown_[at]) {
      parameterKnown_[at] = true;
      parameters.push_back({e.slot, e.kind, e.negative, e.unicode, e.pos});
    }
  }
  return t;
}

void LiteralContext::PinValue(int slot) {
  if (!literals_ || slot < 0) return;
  LiteralPin* p = Find(slot);
  if (!p || p->byValue) return;  // a literal the generator never typed is not one of this translation
  p->byValue = true;
  p->text = literals_->Text(slot, p->negative);
}

std::string LiteralContext::TextOf(const Expr& e) {
  if (e.slot < 0 || !literals_) return e.text;
  // The pin must exist before PinValue runs, since PinValue ignores slots that have none.
  if (!Find(e.slot)) Pin(e, literals_->Of(e.slot, e.kind, e.negative, e.unicode, e.pos).type);
  PinValue(e.slot);
  return literals_->Text(e.slot, e.negative);
}

std::string LiteralText(const Expr& e) {
  LiteralContext* c = LiteralContext::Current();
  return c ? c->TextOf(e) : e.text;
}

const std::optional<Value>& Typed::literal() const {
  // Reading the value is itself the dependency: from here on the translation holds only for the
  // same text.
  if (slot >= 0)
    if (LiteralContext* c = LiteralContext::Current()) c->PinValue(slot);
  return literalValue;
}

bool PinsHold(const std::vector<LiteralPin>& pins, RunLiterals& literals) {
  for (const auto& p : pins) {
    if (p.byValue) {
      // Equal text of the same kind gives an equal type, so value pins need no type test.
      if (literals.Text(p.slot, p.negative) != p.text) return false;
    } else if (!literals.HasType(p.slot, p.kind, p.negative, p.unicode, p.pos, p.type)) {
      return false;
    }
  }
  return true;
}

std::string LiteralParameterName(int slot) { return ":l" + std::to_string(slot); }

}  // namespace tsql::detail
