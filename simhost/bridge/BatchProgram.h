// A parsed batch flattened into a list of instructions with jumps: IF/ELSE,
// WHILE, BEGIN...END, GOTO and labels become conditional and plain jumps, so
// that the interpreter runs the batch as SQL Server does, statement by statement.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simhost/bridge/Ast.h"
#include "simhost/bridge/Tokenizer.h"

namespace tsql::detail {

struct Instruction {
  enum class Op { Run, Jump, JumpIfNot, Return } op = Op::Run;
  const Statement* statement = nullptr;  // Run: the statement; JumpIfNot: its IF/WHILE
  const Expr* condition = nullptr;       // JumpIfNot
  size_t target = 0;                     // Jump, JumpIfNot
  // JumpIfNot: where the whole IF or WHILE ends. A condition that fails with an error ends
  // the statement there, as SQL Server does; neither branch nor another round runs.
  size_t exit = 0;
};

struct BatchProgram {
  std::vector<StmtPtr> statements;  // owns the tree
  std::vector<Instruction> code;
  std::map<std::string, SqlType> variables;  // every DECLAREd variable (lower-case name) with its type
  // Literal ordinals that are values in expressions (the rest shape the batch: type lengths,
  // aliases, identity seeds); empty when compiled from text alone.
  std::vector<int> valueLiterals;
  // CREATE/ALTER TABLE keep source text (defaults, computed columns): such a batch serves only its own text.
  bool keepsSourceText = false;
};

// Parses and flattens; throws SyntaxError (a GOTO to an unknown label is error 133).
std::shared_ptr<BatchProgram> CompileBatch(const std::string& text);
// The same over the text's tokens, recording which literals are values (BatchProgram::valueLiterals).
std::shared_ptr<BatchProgram> CompileBatch(const std::string& text, const std::vector<Token>& tokens);

}  // namespace tsql::detail
