// Literals as parameters: one statement shape is translated and prepared once
// and run with the values of each text (as SQL Server's simple
// parameterization). A translation records what it depends on of each literal:
// always its T-SQL type, and its value when the generator read it (a folded
// conversion, TOP 1, a date part, an ORDER BY position); it is reused only for
// texts whose literals agree in those.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/bridge/Ast.h"
#include "simhost/bridge/Rewrites.h"
#include "simhost/bridge/Tokenizer.h"

namespace tsql::detail {

// Value and T-SQL type of a literal written as `text` (a minus sign included).
Typed LiteralTyped(ExprKind kind, const std::string& text, bool unicode, const Pos& pos);

// The literals of the batch text being run, by ordinal, with their values worked out once.
class RunLiterals {
 public:
  RunLiterals() = default;
  explicit RunLiterals(const std::vector<Token>& tokens);
  // Texts by ordinal, as ScanBatch gives them; they must outlive this object.
  explicit RunLiterals(std::vector<std::string_view> texts);
  bool empty() const { return texts_.empty(); }
  std::string Text(int slot, bool negative) const;
  // `at`: the expression's place in the parsed text (errors are placed there).
  const Typed& Of(int slot, ExprKind kind, bool negative, bool unicode, const Pos& at);
  // Whether the literal's T-SQL type is `type`: keys and plain strings are
  // checked from their text, without working out their value and SQL.
  bool HasType(int slot, ExprKind kind, bool negative, bool unicode, const Pos& at, const SqlType& type);

  // A literal's value read straight from its text: an int of up to nine digits,
  // or a string. Other literals (and any already typed) give nullopt: use Of.
  struct Plain {
    bool isText = false;
    long long i = 0;
    std::string_view text;
  };
  std::optional<Plain> PlainValue(int slot, ExprKind kind, bool negative) const;

 private:
  std::vector<std::string_view> texts_;
  std::vector<std::optional<Typed>> typed_;  // by slot, made at the first literal typed
  const std::optional<Typed>& TypedAt(size_t slot) const;
};

// One literal a translation depends on.
struct LiteralPin {
  int slot;
  ExprKind kind;
  bool negative;
  bool unicode;
  bool byValue;
  Pos pos;           // the expression's place
  SqlType type;      // its type when translated
  std::string text;  // its text, when byValue
};

// One literal parameter ":l<slot>" of a translation.
struct LiteralParameter {
  int slot;
  ExprKind kind;
  bool negative;
  bool unicode;
  Pos pos;
};

// What one translation read of the literals; set as the thread's current
// context while the generator runs, so that Typed::literal() records its reads.
class LiteralContext {
 public:
  LiteralContext(RunLiterals* literals, bool parameterize);
  ~LiteralContext();
  LiteralContext(const LiteralContext&) = delete;
  LiteralContext& operator=(const LiteralContext&) = delete;

  static LiteralContext* Current();

  // The literal expression's value and type; its SQL is its parameter when parameterizing.
  Typed Literal(const Expr& e);
  // The literal's text when the generator decides by it.
  std::string TextOf(const Expr& e);
  void PinValue(int slot);

  std::vector<LiteralPin> pins;
  std::vector<LiteralParameter> parameters;

 private:
  LiteralPin* Find(int slot);
  void Pin(const Expr& e, const SqlType& type);
  std::vector<int> pinIndex_;         // by slot: index in `pins`, -1 when not pinned
  std::vector<bool> parameterKnown_;  // by slot: in `parameters` already
  RunLiterals* literals_;
  bool parameterize_;
  LiteralContext* previous_;
};

// The text of a literal expression (the running text's when slotted), recording a value read.
std::string LiteralText(const Expr& e);

// Whether the running text's literals agree with what a translation depends on.
bool PinsHold(const std::vector<LiteralPin>& pins, RunLiterals& literals);

std::string LiteralParameterName(int slot);  // ":l<slot>"

}  // namespace tsql::detail
