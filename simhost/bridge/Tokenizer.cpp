// T-SQL tokenizer: one pass over the text with a case per token class;
// quote doubling in strings and names, nested block comments.
#include "simhost/bridge/Tokenizer.h"

#include <cctype>

#include "simhost/bridge/SyntaxError.h"

namespace tsql::detail {
namespace {

// Character classes by table: the tokenizer sees every byte of every batch.
constexpr unsigned char kWordStart = 1, kWordChar = 2, kSymbol = 4, kSymbolPairLead = 8, kLineSpace = 16;
struct CharClasses {
  unsigned char of[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      bool digit = c >= '0' && c <= '9';
      if (letter || c == '_' || c == '#' || c >= 0x80) of[c] |= kWordStart;
      if (letter || digit || c == '_' || c == '#' || c == '$' || c >= 0x80) of[c] |= kWordChar;
    }
    for (const char* p = "+-*/%=<>(),.;:~&|^"; *p; ++p) of[static_cast<unsigned char>(*p)] |= kSymbol;
    for (const char* p = "<!>:+-*/"; *p; ++p) of[static_cast<unsigned char>(*p)] |= kSymbolPairLead;
    for (const char* p = "\n\r\v\f"; *p; ++p) of[static_cast<unsigned char>(*p)] |= kLineSpace;
  }
};
constexpr CharClasses kClasses;

bool IsWordStart(unsigned char c) { return kClasses.of[c] & kWordStart; }
bool IsWordChar(unsigned char c) { return kClasses.of[c] & kWordChar; }

class Scanner {
 public:
  explicit Scanner(const std::string& text) : s_(text) {}

  std::vector<Token> Run() {
    std::vector<Token> out;
    out.reserve(s_.size() / 4 + 1);
    for (;;) {
      SkipSpaceAndComments();
      Token& t = out.emplace_back();  // filled in place
      t.line = line_;
      t.column = column_;
      t.offset = pos_;
      if (pos_ >= s_.size()) {
        t.kind = TokenKind::End;
        t.endOffset = pos_;
        return out;
      }
      Scan(t);
      t.endOffset = pos_;
      if (t.kind == TokenKind::String || t.kind == TokenKind::Number || t.kind == TokenKind::Binary) t.literal = literals_++;
    }
  }

 private:
  char Peek(size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }

  void Advance() {
    char c = s_[pos_++];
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

  // Takes the characters from the current one while `keep` holds (never a line break) into `into`.
  template <class Keep>
  void TakeWhile(std::string& into, Keep keep) {
    size_t start = pos_;
    while (pos_ < s_.size() && keep(static_cast<unsigned char>(s_[pos_]))) {
      if ((static_cast<unsigned char>(s_[pos_]) & 0xC0) != 0x80) ++column_;
      ++pos_;
    }
    into.append(s_, start, pos_ - start);
  }

  void SkipSpaceAndComments() {
    for (;;) {
      if (pos_ >= s_.size()) return;
      char c = Peek();
      if (c == ' ' || c == '\t') {
        ++pos_;
        ++column_;
      } else if (static_cast<unsigned char>(c) < 0x80 ? (kClasses.of[static_cast<unsigned char>(c)] & kLineSpace) != 0
                                                        : std::isspace(static_cast<unsigned char>(c)) != 0) {
        Advance();
      } else if (c == '-' && Peek(1) == '-') {
        while (pos_ < s_.size() && Peek() != '\r' && Peek() != '\n') Advance();
      } else if (c == '/' && Peek(1) == '*') {
        int line = line_, column = column_;
        int depth = 0;
        do {
          if (pos_ >= s_.size()) throw SyntaxError("Missing end comment mark '*/'.", line, column, 113);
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

  std::string Quoted(char close, const char* what, int line, int column) {
    std::string v;
    Advance();  // opening quote
    for (;;) {
      if (pos_ >= s_.size())
        throw SyntaxError(std::string("Unclosed ") + what + ".", line, column, 105);
      char c = Peek();
      if (c == close) {
        Advance();
        if (Peek() == close) {
          v += close;
          Advance();
          continue;
        }
        return v;
      }
      v += c;
      // Advance takes a CR LF pair as one line break; the literal keeps both characters.
      if (c == '\r' && Peek(1) == '\n') v += '\n';
      Advance();
    }
  }

  void Scan(Token& t) {
    unsigned char c = static_cast<unsigned char>(Peek());
    if ((c == 'N' || c == 'n') && Peek(1) == '\'') {
      Advance();
      t.kind = TokenKind::String;
      t.unicode = true;
      t.text = Quoted('\'', "quotation mark after the character string", t.line, t.column);
      return;
    }
    if (c == '\'') {
      t.kind = TokenKind::String;
      t.text = Quoted('\'', "quotation mark after the character string", t.line, t.column);
      return;
    }
    if (c == '[') {
      t.kind = TokenKind::QuotedName;
      t.text = Quoted(']', "bracketed name", t.line, t.column);
      return;
    }
    if (c == '"') {
      t.kind = TokenKind::QuotedName;
      t.text = Quoted('"', "quoted name", t.line, t.column);
      return;
    }
    if (c == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      Advance();
      Advance();
      t.kind = TokenKind::Binary;
      while (std::isxdigit(static_cast<unsigned char>(Peek()))) {
        t.text += Peek();
        Advance();
      }
      return;
    }
    if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1))))) {
      t.kind = TokenKind::Number;
      TakeWhile(t.text, [](unsigned char ch) { return std::isdigit(ch) || ch == '.'; });
      if ((Peek() == 'e' || Peek() == 'E') &&
          (std::isdigit(static_cast<unsigned char>(Peek(1))) ||
           ((Peek(1) == '+' || Peek(1) == '-') && std::isdigit(static_cast<unsigned char>(Peek(2)))))) {
        t.text += Peek();
        Advance();
        t.text += Peek();
        Advance();
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
          t.text += Peek();
          Advance();
        }
      }
      return;
    }
    if (c == '@') {
      t.kind = Peek(1) == '@' ? TokenKind::SysVariable : TokenKind::Variable;
      t.text += '@';
      Advance();
      if (t.kind == TokenKind::SysVariable) {
        t.text += '@';
        Advance();
      }
      TakeWhile(t.text, [](unsigned char ch) { return IsWordChar(ch) || ch == '@'; });
      return;
    }
    if (IsWordStart(c)) {
      t.kind = TokenKind::Word;
      TakeWhile(t.text, IsWordChar);
      return;
    }
    static const char* const kTwoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>", "::", "+=", "-=", "*=", "/="};
    if (kClasses.of[c] & kSymbolPairLead) {
      for (const char* op : kTwoChar) {
        if (Peek() == op[0] && Peek(1) == op[1]) {
          t.kind = TokenKind::Symbol;
          t.text.assign(op, 2);
          Advance();
          Advance();
          return;
        }
      }
    }
    if (kClasses.of[c] & kSymbol) {
      t.kind = TokenKind::Symbol;
      t.text.assign(1, static_cast<char>(c));
      Advance();
      return;
    }
    throw SyntaxError(std::string("Incorrect syntax near '") + static_cast<char>(c) + "'.", t.line, t.column);
  }

  const std::string& s_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  int literals_ = 0;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& text) { return Scanner(text).Run(); }

}  // namespace tsql::detail
