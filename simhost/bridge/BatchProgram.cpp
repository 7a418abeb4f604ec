// Flattens the statement tree of a batch into instructions with jumps.
#include "simhost/bridge/BatchProgram.h"

#include "simhost/bridge/Catalog.h"
#include "simhost/bridge/Parser.h"
#include "simhost/bridge/SyntaxError.h"

namespace tsql::detail {
namespace {

class Flattener {
 public:
  explicit Flattener(BatchProgram& p) : p_(p) {}

  void Emit(const Statement& s) {
    switch (s.kind) {
      case StmtKind::Block:
        for (const auto& b : s.body) Emit(*b);
        break;
      case StmtKind::If: {
        size_t test = Add({Instruction::Op::JumpIfNot, &s, s.condition.get(), 0});
        Emit(*s.thenBranch);
        if (s.elseBranch) {
          size_t skip = Add({Instruction::Op::Jump, &s, nullptr, 0});
          p_.code[test].target = p_.code.size();
          Emit(*s.elseBranch);
          p_.code[skip].target = p_.code.size();
        } else {
          p_.code[test].target = p_.code.size();
        }
        p_.code[test].exit = p_.code.size();
        break;
      }
      case StmtKind::While: {
        size_t top = p_.code.size();
        size_t test = Add({Instruction::Op::JumpIfNot, &s, s.condition.get(), 0});
        loops_.push_back({top, {}});
        Emit(*s.thenBranch);
        Add({Instruction::Op::Jump, &s, nullptr, top});
        size_t end = p_.code.size();
        p_.code[test].target = end;
        p_.code[test].exit = end;
        for (size_t b : loops_.back().breaks) p_.code[b].target = end;
        loops_.pop_back();
        break;
      }
      case StmtKind::Break:
      case StmtKind::Continue:
        if (loops_.empty())
          throw SyntaxError("Cannot use a BREAK or CONTINUE statement outside the scope of a WHILE statement.", s.pos.line, s.pos.column, 135);
        if (s.kind == StmtKind::Break) loops_.back().breaks.push_back(Add({Instruction::Op::Jump, &s, nullptr, 0}));
        else Add({Instruction::Op::Jump, &s, nullptr, loops_.back().top});
        break;
      case StmtKind::Label:
        if (labels_.count(s.table))
          throw SyntaxError("The label '" + s.table + "' has already been declared. Label names must be unique within a query batch or stored procedure.", s.pos.line, s.pos.column, 132);
        labels_[s.table] = p_.code.size();
        break;
      case StmtKind::Goto:
        gotos_.push_back({Add({Instruction::Op::Jump, &s, nullptr, 0}), &s});
        break;
      case StmtKind::Return: Add({Instruction::Op::Return, &s, nullptr, 0}); break;
      case StmtKind::Declare:
        for (const auto& d : s.declarations) {
          std::string key = LowerName(d.name);
          if (p_.variables.count(key))
            throw SyntaxError("The variable name '" + d.name + "' has already been declared. Variable names must be unique within a query batch or stored procedure.", d.pos.line, d.pos.column, 134);
          p_.variables[key] = d.type;
        }
        Add({Instruction::Op::Run, &s, nullptr, 0});
        break;
      default: Add({Instruction::Op::Run, &s, nullptr, 0});
    }
  }

  void ResolveGotos() {
    for (const auto& [index, s] : gotos_) {
      auto it = labels_.find(s->table);
      if (it == labels_.end())
        throw SyntaxError("A GOTO statement references the label '" + s->table + "' but the label has not been declared.", s->pos.line, s->pos.column, 133);
      p_.code[index].target = it->second;
    }
  }

 private:
  size_t Add(Instruction i) {
    p_.code.push_back(i);
    return p_.code.size() - 1;
  }
  struct Loop {
    size_t top;
    std::vector<size_t> breaks;
  };
  BatchProgram& p_;
  std::vector<Loop> loops_;
  std::map<std::string, size_t> labels_;
  std::vector<std::pair<size_t, const Statement*>> gotos_;
};

}  // namespace

namespace {

void Flatten(BatchProgram& p) {
  Flattener f(p);
  for (const auto& s : p.statements) f.Emit(*s);
  f.ResolveGotos();
}

bool KeepsSourceText(const Statement& s) {
  if (s.kind == StmtKind::CreateTable || s.kind == StmtKind::AlterTableAdd) return true;
  for (const auto& b : s.body)
    if (KeepsSourceText(*b)) return true;
  return (s.thenBranch && KeepsSourceText(*s.thenBranch)) || (s.elseBranch && KeepsSourceText(*s.elseBranch));
}

}  // namespace

std::shared_ptr<BatchProgram> CompileBatch(const std::string& text) {
  auto p = std::make_shared<BatchProgram>();
  p->statements = ParseBatch(text);
  Flatten(*p);
  return p;
}

std::shared_ptr<BatchProgram> CompileBatch(const std::string& text, const std::vector<Token>& tokens) {
  auto p = std::make_shared<BatchProgram>();
  p->statements = ParseBatch(text, tokens, p->valueLiterals);
  Flatten(*p);
  for (const auto& s : p->statements) p->keepsSourceText = p->keepsSourceText || KeepsSourceText(*s);
  return p;
}

}  // namespace tsql::detail
