// T-SQL tokenizer: one pass over the text with a case per token class;
// quote doubling in strings and names, nested block comments. The same
// scanner serves the parser (tokens with places) and the batch cache's
// lookup (shape and literals only), so that the two never disagree.
#include "simhost/bridge/Tokenizer.h"

#include <algorithm>
#include <cctype>

#include "simhost/bridge/SyntaxError.h"

namespace tsql::detail {
namespace {

// Character classes by table: the tokenizer sees every byte of every batch.
constexpr unsigned char kWordStart = 1, kWordChar = 2, kSymbol = 4, kSymbolPairLead = 8, kLineSpace = 16, kDigit = 32,
                        kSkipLead = 64;  // may start space or a comment
struct CharClasses {
  unsigned char of[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      bool digit = c >= '0' && c <= '9';
      if (letter || c == '_' || c == '#' || c >= 0x80) of[c] |= kWordStart;
      if (letter || digit || c == '_' || c == '#' || c == '$' || c >= 0x80) of[c] |= kWordChar;
      if (digit) of[c] |= kDigit;
      if (c >= 0x80 || c == '-' || c == '/') of[c] |= kSkipLead;
    }
    for (const char* p = "+-*/%=<>(),.;:~&|^"; *p; ++p) of[static_cast<unsigned char>(*p)] |= kSymbol;
    for (const char* p = "<!>:+-*/"; *p; ++p) of[static_cast<unsigned char>(*p)] |= kSymbolPairLead;
    for (const char* p = "\n\r\v\f"; *p; ++p) of[static_cast<unsigned char>(*p)] |= kLineSpace | kSkipLead;
  }
};
constexpr CharClasses kClasses;

bool IsWordChar(unsigned char c) { return kClasses.of[c] & kWordChar; }
bool IsDigit(unsigned char c) { return kClasses.of[c] & kDigit; }
bool IsLiteral(TokenKind k) { return k == TokenKind::String || k == TokenKind::Number || k == TokenKind::Binary; }

// kPlaces: keep each token's line and column (the parser's errors need them; the cache's lookup does not).
template <bool kPlaces>
class Scanner {
 public:
  explicit Scanner(const std::string& text, size_t from = 0) : s_(text), n_(text.size()), pos_(from) {}

  // The token that starts exactly at the scanner's place (no space or comment before it).
  TokenKind ScanOne(bool& unicode, std::string_view& text) {
    if (pos_ >= n_) return TokenKind::End;
    return Scan(unicode, text);
  }

  // emit(kind, unicode, text, offset) for each token, the End token last; the
  // text may point into the scanner's own buffer until the next token.
  template <class Emit>
  void Run(Emit&& emit) {
    for (;;) {
      SkipSpaceAndComments();
      if constexpr (kPlaces) {
        tokenLine_ = line_;
        tokenColumn_ = column_;
      }
      const size_t start = pos_;
      if (pos_ >= n_) {
        emit(TokenKind::End, false, std::string_view(), start);
        return;
      }
      bool unicode = false;
      std::string_view text;
      TokenKind kind = Scan(unicode, text);
      emit(kind, unicode, text, start);
    }
  }

  int tokenLine() const { return tokenLine_; }
  int tokenColumn() const { return tokenColumn_; }
  size_t pos() const { return pos_; }
  bool InOwnBuffer(std::string_view v) const { return !v.empty() && v.data() == own_.data(); }

 private:
  char Peek(size_t ahead = 0) const { return pos_ + ahead < n_ ? s_[pos_ + ahead] : '\0'; }

  void Advance() {
    char c = s_[pos_++];
    if constexpr (kPlaces) {
      if (c == '\r') {
        if (Peek() == '\n') ++pos_;
        ++line_;
        column_ = 1;
      } else if (c == '\n') {
        ++line_;
        column_ = 1;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++column_;  // columns count characters, not UTF-8 continuation bytes
      }
    }
  }

  // Moves over characters that hold no line break.
  void Columns(size_t to) {
    if constexpr (kPlaces)
      for (size_t i = pos_; i < to; ++i)
        if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) ++column_;
    pos_ = to;
  }

  // Moves to `to`, which is not inside a CR LF pair.
  void MoveTo(size_t to) {
    if constexpr (kPlaces) {
      while (pos_ < to) Advance();
    } else {
      pos_ = to;
    }
  }

  template <class Keep>
  std::string_view TakeWhile(size_t from, Keep keep) {
    size_t end = pos_;
    // No class kept here holds NUL, and the string ends in one: no bound check per byte.
    const char* text = s_.c_str();
    while (keep(static_cast<unsigned char>(text[end]))) ++end;
    Columns(end);
    return View(from, end - from);
  }

  void SkipSpaceAndComments() {
    while (pos_ < n_) {
      const unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == ' ' || c == '\t') {
        ++pos_;
        if constexpr (kPlaces) ++column_;
        continue;
      }
      if (!(kClasses.of[c] & kSkipLead)) return;  // most tokens start here
      if (c >= 0x80) {
        if (std::isspace(c) == 0) return;
        Advance();
      } else if (kClasses.of[c] & kLineSpace) {
        Advance();
      } else if (c == '-' && Peek(1) == '-') {
        while (pos_ < n_ && s_[pos_] != '\r' && s_[pos_] != '\n') Advance();
      } else if (c == '/' && Peek(1) == '*') {
        int line = line_, column = column_;
        int depth = 0;
        do {
          if (pos_ >= n_) throw SyntaxError("Missing end comment mark '*/'.", line, column, 113);
          if (Peek() == '/' && Peek(1) == '*') {
            ++depth;
            Advance();
            Advance();
          } else if (Peek() == '*' && Peek(1) == '/') {
            --depth;
            Advance();
            Advance();
          } else {
            Advance();
          }
        } while (depth > 0);
      } else {
        return;
      }
    }
  }

  std::string_view View(size_t from, size_t length) const { return std::string_view(s_.data() + from, length); }

  // The text between the quotes: a view of the batch, or of own_ where doubled quotes were undone.
  std::string_view Quoted(char close, const char* what) {
    Advance();  // opening quote
    const size_t start = pos_;
    bool doubled = false;
    for (;;) {
      const size_t at = s_.find(close, pos_);
      if (at == std::string::npos) throw SyntaxError(std::string("Unclosed ") + what + ".", tokenLine_, tokenColumn_, 105);
      if (at + 1 < n_ && s_[at + 1] == close) {
        if (!doubled) own_.clear();
        doubled = true;
        own_.append(s_, pos_, at + 1 - pos_);  // the characters and one quote
        MoveTo(at);
        Advance();
        Advance();
        continue;
      }
      std::string_view v;
      if (doubled) {
        own_.append(s_, pos_, at - pos_);
        v = own_;
      } else {
        v = View(start, at - start);
      }
      MoveTo(at);
      Advance();  // closing quote
      return v;
    }
  }

  // One class lookup picks the token's case: this runs for every token of every batch.
  TokenKind Scan(bool& unicode, std::string_view& text) {
    const size_t start = pos_;
    const unsigned char c = static_cast<unsigned char>(s_[pos_]);
    const unsigned char cls = kClasses.of[c];
    if (cls & kWordStart) {
      if ((c == 'N' || c == 'n') && Peek(1) == '\'') {
        Advance();
        unicode = true;
        text = Quoted('\'', "quotation mark after the character string");
        return TokenKind::String;
      }
      text = TakeWhile(start, IsWordChar);
      return TokenKind::Word;
    }
    if (cls & kDigit) {
      if (c == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
        Columns(pos_ + 2);
        text = TakeWhile(pos_, [](unsigned char ch) { return std::isxdigit(ch) != 0; });
        return TokenKind::Binary;
      }
      return Number(start, text);
    }
    switch (c) {
      case '\'':
        text = Quoted('\'', "quotation mark after the character string");
        return TokenKind::String;
      case '[':
        text = Quoted(']', "bracketed name");
        return TokenKind::QuotedName;
      case '"':
        text = Quoted('"', "quoted name");
        return TokenKind::QuotedName;
      case '@': {
        const bool system = Peek(1) == '@';
        Columns(pos_ + (system ? 2 : 1));
        text = TakeWhile(start, [](unsigned char ch) { return IsWordChar(ch) || ch == '@'; });
        return system ? TokenKind::SysVariable : TokenKind::Variable;
      }
      case '.':
        if (IsDigit(static_cast<unsigned char>(Peek(1)))) return Number(start, text);
        break;
      default: break;
    }
    if (cls & kSymbolPairLead) {
      static const char* const kTwoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>", "::", "+=", "-=", "*=", "/="};
      const char next = Peek(1);
      for (const char* op : kTwoChar) {
        if (static_cast<char>(c) == op[0] && next == op[1]) {
          Columns(pos_ + 2);
          text = View(start, 2);
          return TokenKind::Symbol;
        }
      }
    }
    if (cls & kSymbol) {
      Columns(pos_ + 1);
      text = View(start, 1);
      return TokenKind::Symbol;
    }
    throw SyntaxError(std::string("Incorrect syntax near '") + static_cast<char>(c) + "'.", tokenLine_, tokenColumn_);
  }

  // Digits and dots, then an exponent only where a digit follows it.
  TokenKind Number(size_t start, std::string_view& text) {
    TakeWhile(start, [](unsigned char ch) { return IsDigit(ch) || ch == '.'; });
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(static_cast<unsigned char>(Peek(1))) ||
         ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(static_cast<unsigned char>(Peek(2)))))) {
      Columns(pos_ + 2);
      TakeWhile(start, IsDigit);
    }
    text = View(start, pos_ - start);
    return TokenKind::Number;
  }

  const std::string& s_;
  const size_t n_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  int tokenLine_ = 1;
  int tokenColumn_ = 1;
  std::string own_;
};

// A literal's place in a shape: a byte no batch that tokenizes holds outside a
// literal, comment or quoted name, then its kind, and how it starts: N'...',
// or a number's leading dot (a word before it ends at a dot, not at a digit).
constexpr char kMark = '\x01';
constexpr size_t kMarkSize = 3;
char LiteralLead(TokenKind kind, bool unicode, std::string_view text) {
  if (unicode) return 'N';
  return kind == TokenKind::Number && !text.empty() && text[0] == '.' ? '.' : '_';
}
void PutLiteralMark(std::string& shape, TokenKind kind, bool unicode, std::string_view text) {
  const char mark[kMarkSize] = {kMark, static_cast<char>('a' + static_cast<int>(kind)), LiteralLead(kind, unicode, text)};
  shape.append(mark, kMarkSize);
}

}  // namespace

std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> out;
  out.reserve(text.size() / 4 + 1);
  Scanner<true> scanner(text);
  int literals = 0;
  scanner.Run([&](TokenKind kind, bool unicode, std::string_view v, size_t offset) {
    Token& t = out.emplace_back();
    t.kind = kind;
    t.text.assign(v);
    t.unicode = unicode;
    t.line = scanner.tokenLine();
    t.column = scanner.tokenColumn();
    t.offset = offset;
    t.endOffset = scanner.pos();
    if (IsLiteral(kind)) t.literal = literals++;
  });
  return out;
}

std::string ShapeOf(const std::string& text, const std::vector<Token>& tokens) {
  std::string shape;
  shape.reserve(text.size() + 16);
  size_t copied = 0;
  for (const auto& t : tokens) {
    if (t.literal < 0) continue;
    shape.append(text, copied, t.offset - copied);
    PutLiteralMark(shape, t.kind, t.unicode, t.text);
    copied = t.endOffset;
  }
  shape.append(text, copied, std::string::npos);
  return shape;
}

bool ScanBatch(const std::string& text, ScannedBatch& out) {
  out.shape.clear();
  out.literals.clear();
  out.unescaped.clear();
  out.shape.reserve(text.size() + 16);
  Scanner<false> scanner(text);
  size_t copied = 0;
  try {
    scanner.Run([&](TokenKind kind, bool unicode, std::string_view v, size_t offset) {
      if (!IsLiteral(kind)) return;
      if (scanner.InOwnBuffer(v)) v = out.unescaped.emplace_back(v);
      out.literals.push_back(v);
      out.shape.append(text, copied, offset - copied);
      PutLiteralMark(out.shape, kind, unicode, v);
      copied = scanner.pos();
    });
  } catch (const SyntaxError&) {
    out.shape.clear();
    return false;
  }
  out.shape.append(text, copied, std::string::npos);
  return true;
}

bool ShapeMarksOnlyLiterals(const std::string& shape, size_t literals) {
  return static_cast<size_t>(std::count(shape.begin(), shape.end(), kMark)) == literals;
}

// Segment by segment: the text between literals must be the shape's, byte for
// byte, and each literal must scan as a token of the mark's kind and lead. The
// tokenizer reads a segment the same way in both texts: it starts between
// tokens, and the literal after it starts with a byte of the same class, which
// the segment's last token did not take in either.
bool MatchShape(const std::string& text, const std::string& shape, ScannedBatch& out) {
  out.shape.clear();
  out.literals.clear();
  out.unescaped.clear();
  size_t t = 0, s = 0;
  for (;;) {
    const size_t mark = shape.find(kMark, s);
    const size_t segment = (mark == std::string::npos ? shape.size() : mark) - s;
    if (text.size() - t < segment || text.compare(t, segment, shape, s, segment) != 0) return false;
    t += segment;
    if (mark == std::string::npos) return t == text.size();
    if (mark + kMarkSize > shape.size()) return false;
    Scanner<false> scanner(text, t);
    bool unicode = false;
    std::string_view v;
    TokenKind kind;
    try {
      kind = scanner.ScanOne(unicode, v);
    } catch (const SyntaxError&) {
      return false;
    }
    if (!IsLiteral(kind) || shape[mark + 1] != static_cast<char>('a' + static_cast<int>(kind)) ||
        shape[mark + 2] != LiteralLead(kind, unicode, v))
      return false;
    if (scanner.InOwnBuffer(v)) v = out.unescaped.emplace_back(v);
    out.literals.push_back(v);
    t = scanner.pos();
    s = mark + kMarkSize;
  }
}

}  // namespace tsql::detail
