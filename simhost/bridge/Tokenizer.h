// Splits T-SQL batch text into tokens with their line and column, so that the
// parser and every error can name the place in the batch. CR, LF and CR LF
// each end a line (the plug-in joins its batch lines with CR alone).
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace tsql::detail {

enum class TokenKind {
  Word,          // bare identifier or keyword: text as written
  QuotedName,    // [name] or "name": text without the quotes
  Number,        // 12, 1.5, 1e3
  Binary,        // 0x0A1B: text holds the hex digits
  String,        // 'text' or N'text': text unescaped, `unicode` tells N
  Variable,      // @name: text with the @
  SysVariable,   // @@name: text with the @@
  Symbol,        // operators and punctuation
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  bool unicode = false;
  int line = 1;
  int column = 1;
  size_t offset = 0;  // byte offset of the token's first character
  size_t endOffset = 0;
  int literal = -1;  // String, Number, Binary: ordinal among the batch's literals
};

// Throws SyntaxError for an unterminated string, name or comment.
std::vector<Token> Tokenize(const std::string& text);

// The cache key of a batch: its text with each literal replaced by a mark of its
// kind. Two texts of one key differ only in their literals' values, so they parse
// to the same tree.
std::string ShapeOf(const std::string& text, const std::vector<Token>& tokens);

// What a cached batch needs of a text to run it: its shape (as ShapeOf gives it)
// and its literals' texts by ordinal, found without building tokens or their places.
struct ScannedBatch {
  std::string shape;
  std::vector<std::string_view> literals;  // views of the text, or of `unescaped`
  std::list<std::string> unescaped;        // literal texts with doubled quotes undone (a list: stays put, costs nothing empty)
};

// False where Tokenize would throw; `out` then holds nothing of use. The views
// in `out` point into `text`, which must outlive them.
bool ScanBatch(const std::string& text, ScannedBatch& out);
bool ScanBatch(std::string&& text, ScannedBatch& out) = delete;  // the views would dangle

// Whether `shape` marks only literals: no mark byte sits in one of its comments
// or quoted names. MatchShape needs such a shape.
bool ShapeMarksOnlyLiterals(const std::string& shape, size_t literals);

// Whether `text` has the shape `shape` (as ScanBatch would give it), checked
// against the shape instead of scanning the whole text: the cheap way to find
// the cached batch of a text whose shape is known. On success `out` holds the
// literals (its `shape` is left empty); `shape` must pass ShapeMarksOnlyLiterals.
bool MatchShape(const std::string& text, const std::string& shape, ScannedBatch& out);
bool MatchShape(std::string&& text, const std::string& shape, ScannedBatch& out) = delete;

}  // namespace tsql::detail
