// libFuzzer target over the parts of the T-SQL bridge that read untrusted text:
// the tokenizer, the parser with its batch compiler, and the exact decimal code
// the plug-in also uses. Errors are expected; crashes and sanitizer reports are not.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Decimal.h"
#include "simhost/bridge/BatchProgram.h"
#include "simhost/bridge/SyntaxError.h"
#include "simhost/bridge/Tokenizer.h"

namespace {

void Check(bool condition, const char* what);

// A text of a known shape is found by matching it against the shape: the match
// must succeed exactly when a scan gives that shape, with the scan's literals.
// The second text puts other tokens where the first has literals, so that each
// literal's neighbours meet every kind of start.
void FuzzShapeMatch(const std::string& text, const std::vector<tsql::detail::Token>& tokens, const std::string& shape) {
  using tsql::detail::MatchShape;
  using tsql::detail::ScanBatch;
  using tsql::detail::ScannedBatch;
  size_t literals = 0;
  for (const auto& t : tokens) literals += t.literal >= 0 ? 1 : 0;
  if (!tsql::detail::ShapeMarksOnlyLiterals(shape, literals)) return;
  ScannedBatch matched;
  Check(MatchShape(text, shape, matched) && matched.literals.size() == literals, "a text does not match its own shape");
  static const char* const kSwaps[] = {"7",  "12.5", ".5",  "0x1F", "'z'", "N'z'", "n'y'", "'q''q'", "x",  "5x",
                                       "",   "1e5",  "1e+", "'",    "--",  "@a",   " 3",   "1.",     "0x", "[n]"};
  std::string other;
  size_t copied = 0;
  for (const auto& t : tokens) {
    if (t.literal < 0) continue;
    other.append(text, copied, t.offset - copied);
    other += kSwaps[(t.offset * 7 + text.size()) % (sizeof kSwaps / sizeof *kSwaps)];
    copied = t.endOffset;
  }
  other.append(text, copied, std::string::npos);
  ScannedBatch scanned;
  const bool same = ScanBatch(other, scanned) && scanned.shape == shape;
  Check(MatchShape(other, shape, matched) == same, "a match and a scan disagree on a text's shape");
  if (same) Check(matched.literals == scanned.literals, "a match and a scan give other literals");
}

void FuzzSql(const std::string& text) {
  std::vector<tsql::detail::Token> tokens;
  bool tokenized = true;
  try {
    tokens = tsql::detail::Tokenize(text);
  } catch (const tsql::detail::SyntaxError&) {
    tokenized = false;
  }
  // The batch cache's scan must find what the tokens give, or the wrong cached batch would run.
  tsql::detail::ScannedBatch scanned;
  Check(tsql::detail::ScanBatch(text, scanned) == tokenized, "scan and tokens disagree on a syntax error");
  if (tokenized) {
    Check(scanned.shape == tsql::detail::ShapeOf(text, tokens), "scan and tokens give other shapes");
    size_t n = 0;
    for (const auto& t : tokens) {
      if (t.literal < 0) continue;
      Check(n < scanned.literals.size() && scanned.literals[n] == t.text, "scan and tokens give other literals");
      ++n;
    }
    Check(n == scanned.literals.size(), "scan and tokens count other literals");
    FuzzShapeMatch(text, tokens, scanned.shape);
  }
  try {
    tsql::detail::CompileBatch(text);
  } catch (const tsql::detail::SyntaxError&) {
  }
}

void Check(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);  // escapes: libFuzzer reports it as a crash
}

// Every operation either gives a value or throws its documented error.
void FuzzDecimal(const std::string& text, int places) {
  size_t cut = text.find('|');
  auto a = Decimal::parse(text.substr(0, cut));
  auto b = cut == std::string::npos ? std::optional<Decimal>(Decimal(7)) : Decimal::parse(text.substr(cut + 1));
  if (!a || !b) return;
  // Printing and parsing again gives the same value.
  auto back = Decimal::parse(a->toString());
  Check(back && *back == *a, "toString does not parse back");
  auto guarded = [](auto&& op) {
    try {
      op();
    } catch (const std::overflow_error&) {
    } catch (const std::domain_error&) {
    }
  };
  guarded([&] { (void)(*a + *b).toString(); });
  guarded([&] { (void)(*a - *b).toString(); });
  guarded([&] {
    Decimal p = *a * *b;
    Check(p.sign() == a->sign() * b->sign() || p.isZero(), "product has the wrong sign");
  });
  guarded([&] { (void)Decimal::divide(*a, *b, places & 63).toString(); });
  guarded([&] { (void)a->roundDigits(places, (places & 1) != 0).toString(); });
  guarded([&] { (void)a->round(places).toFixed(places & 31); });
  guarded([&] { (void)a->withScale(places & 63); });
  guarded([&] { (void)a->toInt64(); });
  guarded([&] { (void)a->digitCount(); });
  (void)(*a <=> *b);
  Check((*a <=> *b) == 0 ? (*b <=> *a) == 0 : ((*a <=> *b) < 0) == ((*b <=> *a) > 0), "comparison is not antisymmetric");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte chooses the target: mostly SQL, a quarter decimals.
  if (data[0] < 192) {
    FuzzSql(rest);
  } else {
    int places = static_cast<int>(static_cast<int8_t>(data[0] * 37));
    FuzzDecimal(rest, places);
  }
  return 0;
}
