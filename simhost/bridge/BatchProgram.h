// A parsed batch flattened into a list of instructions with jumps: IF/ELSE,
// WHILE, BEGIN...END, GOTO and labels become conditional and plain jumps, so
// that the interpreter runs the batch as SQL Server does, statement by statement.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simhost/bridge/Ast.h"

namespace tsql::detail {

struct Instruction {
  enum class Op { Run, Jump, JumpIfNot, Return } op = Op::Run;
  const Statement* statement = nullptr;  // Run: the statement; JumpIfNot: its IF/WHILE
  const Expr* condition = nullptr;       // JumpIfNot
  size_t target = 0;                     // Jump, JumpIfNot
};

struct BatchProgram {
  std::vector<StmtPtr> statements;  // owns the tree
  std::vector<Instruction> code;
  std::map<std::string, SqlType> variables;  // every DECLAREd variable (lower-case name) with its type
};

// Parses and flattens; throws SyntaxError (a GOTO to an unknown label is error 133).
std::shared_ptr<BatchProgram> CompileBatch(const std::string& text);

}  // namespace tsql::detail
