// Recursive-descent T-SQL parser. Statements need no separators; a word
// followed by ":" is a label; table hints are read and dropped here.
#include "simhost/bridge/Parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "simhost/bridge/SyntaxError.h"
#include "simhost/bridge/Tokenizer.h"

namespace tsql::detail {
namespace {

// The cast to unsigned char is needed because std::toupper has undefined behaviour for a negative
// char, which a non-ASCII byte can be. Keywords, labels and function names are compared in this
// upper-case form, so their case in the batch does not matter.
std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Words that end an expression or a name list and are never aliases.
const std::set<std::string>& Reserved() {
  // With no separators between statements, this set is what stops an optional alias from
  // swallowing the next keyword: in "IF @a = 1 SELECT 1 ELSE SELECT 2" the ELSE would otherwise
  // become the alias of the first 1. Entries must be upper case, since lookups pass through Upper.
  // A bracketed name such as [ORDER] has another token kind and is never looked up here.
  static const std::set<std::string> words = {
      "SELECT", "FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INSERT", "UPDATE", "DELETE", "SET",
      "IF", "ELSE", "BEGIN", "END", "DECLARE", "EXEC", "EXECUTE", "RETURN", "GOTO", "WHILE", "ON", "JOIN",
      "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "APPLY", "AS", "AND", "OR", "NOT", "IS", "NULL",
      "IN", "LIKE", "BETWEEN", "EXISTS", "CASE", "WHEN", "THEN", "VALUES", "INTO", "CREATE", "ALTER", "DROP",
      "TRUNCATE", "COMMIT", "ROLLBACK", "RAISERROR", "PRINT", "WITH", "OPTION", "DISTINCT", "TOP", "BY",
      "ESCAPE", "COLLATE", "ALL", "PRIMARY", "KEY", "DEFAULT", "CONSTRAINT", "FOREIGN", "REFERENCES",
      "CHECK", "UNIQUE", "OVER", "BREAK", "CONTINUE", "USE", "TRAN", "TRANSACTION", "EXCEPT", "INTERSECT",
      "OUTPUT", "ADD", "TABLE", "WORK", "IDENTITY", "CLUSTERED", "NONCLUSTERED", "FOR", "PROCEDURE", "PROC"};
  return words;
}

// Needed only for the old form without WITH: after a table name, "(" followed by one of these
// words is a hint list, and "(" followed by anything else in a FROM list is taken for a
// table-valued function.
const std::set<std::string>& TableHints() {
  static const std::set<std::string> hints = {"NOLOCK", "TABLOCKX", "TABLOCK", "UPDLOCK", "ROWLOCK", "HOLDLOCK",
                                              "READPAST", "XLOCK", "PAGLOCK", "READUNCOMMITTED", "READCOMMITTED",
                                              "SERIALIZABLE", "REPEATABLEREAD", "NOWAIT", "INDEX"};
  return hints;
}

// Reads the token list once from front to back: i_ only moves forward and every choice is made by
// looking ahead, so no token is read twice. Expression methods are layered by precedence, loosest
// first: Or, And, Not, Predicate, Additive, Multiplicative, Unary, Primary. Statement methods take
// the tokens they own and leave the cursor on the first one they do not know, which the caller
// then accepts or refuses. Failure is always a thrown SyntaxError; there is no recovery and no
// partial result.
class Parser {
 public:
  // text_ is a reference, so the text must outlive the parser. The token list must end with an End
  // token: AtEnd and the clamping in Ahead rely on it, and no method moves the cursor past it.
  explicit Parser(const std::string& text) : text_(text), toks_(Tokenize(text)) {}
  // Literal expressions of a batch carry their ordinal, so that one parse serves every text of the same shape.
  Parser(const std::string& text, std::vector<Token> tokens, std::vector<int>* slots)
      : text_(text), toks_(std::move(tokens)), slots_(slots) {}

  // Returns the top-level statements in source order. Stray semicolons between them are skipped
  // here, so an empty batch or one made only of ";" gives an empty vector rather than an error.
  std::vector<StmtPtr> Batch() {
    std::vector<StmtPtr> out;
    while (!AtEnd()) {
      if (IsSym(";")) {
        ++i_;
        continue;
      }
      if (IsWord("GO") ) throw Error("'GO' is a client batch separator, not a T-SQL statement");
      out.push_back(Statement());
    }
    return out;
  }

  // Anything left after the expression is an error, a trailing ";" included, so "1 2" is refused
  // rather than read as 1.
  ExprPtr LoneExpression() {
    auto e = Expression();
    if (!AtEnd()) throw Unexpected();
    return e;
  }

 private:
  // ---- token helpers ----
  const Token& Cur() const { return toks_[i_]; }
  // Clamped to the last token, so looking past the end of the batch yields End instead of reading
  // outside the vector.
  const Token& Ahead(size_t n) const { return toks_[std::min(i_ + n, toks_.size() - 1)]; }
  bool AtEnd() const { return Cur().kind == TokenKind::End; }
  bool IsSym(const char* s) const { return Cur().kind == TokenKind::Symbol && Cur().text == s; }
  // Matches bare words only: a quoted name such as [select] has its own token kind and never acts
  // as a keyword. `w` must be given in upper case, because only the token's side is converted.
  bool IsWord(const char* w) const { return Cur().kind == TokenKind::Word && Upper(Cur().text) == w; }
  bool AheadWord(size_t n, const char* w) const {
    return Ahead(n).kind == TokenKind::Word && Upper(Ahead(n).text) == w;
  }
  bool AheadSym(size_t n, const char* s) const { return Ahead(n).kind == TokenKind::Symbol && Ahead(n).text == s; }
  Pos Here() const { return {Cur().line, Cur().column}; }

  // Takes its position from the current token, so a caller has to throw before moving the cursor
  // past the offending token.
  SyntaxError Error(const std::string& msg) const { return SyntaxError(msg, Cur().line, Cur().column); }
  SyntaxError Unexpected() const {
    if (AtEnd()) return Error("Incorrect syntax near the end of the batch.");
    return Error("Incorrect syntax near '" + Cur().text + "'.");
  }
  // A whole number token within 0..max (a type length, an identity seed): "1.5",
  // "1e3" or a run of digits too long for the target are errors, never a wrap or a throw
  // of the standard library.
  long long WholeNumber(long long max) {
    // The cursor moves only after all the checks have passed, so the error names the number
    // itself. The number is read as part of the syntax and never reaches Slot, so it does not
    // appear among the batch's literal slots.
    if (Cur().kind != TokenKind::Number) throw Unexpected();
    const std::string& t = Cur().text;
    long long v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || v < 0 || v > max) throw Unexpected();
    ++i_;
    return v;
  }
  // For constructs that are recognised but not translated. The separate number 40000 lets them be
  // told apart from plain syntax errors, which carry no number of their own here.
  SyntaxError Unsupported(const std::string& what) const {
    return SyntaxError("Unsupported T-SQL construct: " + what, Cur().line, Cur().column, 40000);
  }

  void ExpectSym(const char* s) {
    if (!IsSym(s)) throw Unexpected();
    ++i_;
  }
  void ExpectWord(const char* w) {
    if (!IsWord(w)) throw Unexpected();
    ++i_;
  }
  bool AcceptSym(const char* s) {
    if (IsSym(s)) {
      ++i_;
      return true;
    }
    return false;
  }
  bool AcceptWord(const char* w) {
    if (IsWord(w)) {
      ++i_;
      return true;
    }
    return false;
  }

  // Tells whether the current token may serve as an optional name. A quoted name always may; a
  // bare word may unless it is reserved.
  bool IsName() const {
    return Cur().kind == TokenKind::QuotedName ||
           (Cur().kind == TokenKind::Word && !Reserved().count(Upper(Cur().text)));
  }
  // A bare word followed by ":" starts a label, never an alias or a name.
  bool AtLabel() const {
    return Cur().kind == TokenKind::Word && AheadSym(1, ":") && !Reserved().count(Upper(Cur().text));
  }
  // Takes any word, reserved ones included, so where a name is optional the caller must test
  // IsName first. Where the syntax demands a name, as after AS or a dot, no such test is made.
  std::string Name() {
    if (Cur().kind == TokenKind::QuotedName || Cur().kind == TokenKind::Word) return toks_[i_++].text;
    throw Unexpected();
  }

  // Multi-part name: a.b.c, [db]..T (empty parts allowed between dots).
  std::vector<std::string> QualifiedName() {
    std::vector<std::string> parts;
    parts.push_back(Name());
    // The dot before "*" is left unread so that PrimaryBody can turn "T.*" into a Star node that
    // carries the parts.
    while (IsSym(".") && !AheadSym(1, "*")) {
      ++i_;
      // Two dots in a row stand for an omitted part: "[db]..T" gives "db", "", "T". The second dot
      // is not consumed here but by the next turn of the loop.
      if (IsSym(".")) {
        parts.push_back("");
        continue;
      }
      parts.push_back(Name());
    }
    return parts;
  }

  // Table name: database and schema parts are dropped; sys.* and
  // INFORMATION_SCHEMA.* keep their schema since they name catalog views.
  void TableName(TableRef& ref) {
    // Only the last two parts matter: "dbo.T" and "db..T" both give table "T", while
    // "db.sys.objects" gives schema "SYS" and table "sys.objects". The prefix is written in a
    // fixed case whatever the batch used; the name after it keeps its own.
    auto parts = QualifiedName();
    ref.table = parts.back();
    if (parts.size() >= 2) {
      std::string schema = Upper(parts[parts.size() - 2]);
      if (schema == "SYS" || schema == "INFORMATION_SCHEMA") {
        ref.schema = schema;
        ref.table = (schema == "SYS" ? "sys." : "INFORMATION_SCHEMA.") + parts.back();
      }
    }
  }
  // Serves statements that keep only a table string. A catalog view still shows its schema there,
  // as the prefix TableName put in front.
  std::string TargetName() {
    TableRef r;
    TableName(r);
    return r.table;
  }

  // Original text from the given token up to the last one consumed, so it must be called after the
  // construct is read and before anything that follows it. Blanks and comments inside are kept,
  // those after the last token are not. If nothing was consumed the end lies before the start and
  // the result is empty.
  std::string SourceText(size_t fromToken) const {
    size_t b = toks_[fromToken].offset;
    size_t e = toks_[i_ > 0 ? i_ - 1 : 0].endOffset;
    return e > b ? text_.substr(b, e - b) : std::string();
  }

  // ---- types ----
  // Character and binary types without a length are 30 long in CAST/CONVERT and 1 long elsewhere.
  SqlType Type(bool inCast = false) {
    // The position is taken before the name is read, since an unknown type is reported only after
    // its arguments are consumed and the error should point at the type.
    Pos p = Here();
    std::string n = Name();
    int a1 = 0, a2 = 0;
    bool hasArgs = false;
    if (AcceptSym("(")) {
      hasArgs = true;
      if (AcceptWord("MAX")) {
        // MAX travels as length -1, which WholeNumber can never return, so it cannot be confused
        // with a written length. For "decimal(10,2)" a1 is 10 and a2 is 2.
        a1 = -1;
      } else {
        a1 = static_cast<int>(WholeNumber(2147483647));
        if (AcceptSym(",")) a2 = static_cast<int>(WholeNumber(2147483647));
      }
      ExpectSym(")");
    }
    SqlType t = ParseTypeName(n, a1, a2, hasArgs);
    // "DECLARE @s varchar" becomes length 1 here, while the same word in a CAST keeps the length
    // ParseTypeName gave it. sysname is excepted because it is a character type with a length of
    // its own and is normally written without one.
    if (!hasArgs && !inCast && (t.cls == TypeClass::Text || t.cls == TypeClass::Binary) && t.length > 0 &&
        t.name != "sysname")
      t.length = 1;
    if (t.cls == TypeClass::Unknown)
      throw SyntaxError("Unsupported data type '" + n + "'.", p.line, p.column, 2715);
    return t;
  }

  // ---- expressions ----
  ExprPtr Make(ExprKind k, Pos p) {
    auto e = std::make_shared<Expr>();
    e->kind = k;
    e->pos = p;
    return e;
  }

 public:
  // Entry point for every nested expression. The Nesting guard counts this level before the
  // descent starts, which bounds the recursion through parentheses, function arguments and
  // subqueries.
  ExprPtr Expression() {
    Nesting nesting(*this);
    return Or();
  }

 private:
  // The loop makes the tree lean left: "a OR b OR c" becomes ((a OR b) OR c). Each new node is
  // sealed at once, so a very long chain is refused as it grows and not after the whole tree is
  // built.
  ExprPtr Or() {
    auto left = And();
    while (IsWord("OR")) {
      Pos p = Here();
      ++i_;
      auto e = Make(ExprKind::Binary, p);
      e->op = "OR";
      e->args = {left, And()};
      left = Seal(e);
    }
    return left;
  }
  ExprPtr And() {
    auto left = Not();
    while (IsWord("AND")) {
      Pos p = Here();
      ++i_;
      auto e = Make(ExprKind::Binary, p);
      e->op = "AND";
      e->args = {left, Not()};
      left = Seal(e);
    }
    return left;
  }
  // A run of NOTs is read in a loop and wrapped from the inside out, so that a long
  // run costs no stack here; the nesting limit still refuses one too deep to translate.
  ExprPtr Not() {
    std::vector<Pos> nots;
    while (IsWord("NOT")) {
      nots.push_back(Here());
      ++i_;
    }
    ExprPtr e = Predicate();
    // The last NOT read is the innermost, so the positions are walked backwards; each node then
    // carries the place of its own keyword.
    for (auto p = nots.rbegin(); p != nots.rend(); ++p) {
      auto n = Make(ExprKind::Unary, *p);
      n->op = "NOT";
      n->args = {e};
      e = Seal(n);
    }
    return e;
  }

  // The node may come back unchanged from Additive and already be sealed. Sealing again does no
  // harm, because the height is worked out afresh from the children.
  ExprPtr Predicate() { return Seal(PredicateBody()); }

  ExprPtr PredicateBody() {
    Pos p = Here();
    if (IsWord("EXISTS")) {
      ++i_;
      ExpectSym("(");
      auto e = Make(ExprKind::Exists, p);
      e->query = Query();
      ExpectSym(")");
      return e;
    }
    auto left = Additive();
    // Comparisons do not chain: one operator is read and the node returned, so in "a = b = c" the
    // second "=" is left over and the caller refuses it.
    static const std::set<std::string> cmp = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
    if (Cur().kind == TokenKind::Symbol && cmp.count(Cur().text)) {
      Pos op = Here();
      std::string o = toks_[i_++].text;
      // The alternative spellings are folded into standard ones, so later stages meet only six
      // comparison operators. "Not less than" equals ">=" for NULL operands too, since both are
      // then unknown.
      if (o == "!=") o = "<>";
      if (o == "!<") o = ">=";
      if (o == "!>") o = "<=";
      if (IsWord("ALL") || IsWord("ANY") || IsWord("SOME")) throw Unsupported(Upper(Cur().text) + " comparison");
      auto e = Make(ExprKind::Binary, op);
      e->op = o;
      e->args = {left, Additive()};
      return e;
    }
    bool negated = false;
    // NOT is consumed only when IN, LIKE or BETWEEN follows. Any other NOT after an operand
    // belongs to whatever encloses the expression.
    if (IsWord("NOT") && (AheadWord(1, "IN") || AheadWord(1, "LIKE") || AheadWord(1, "BETWEEN"))) {
      negated = true;
      ++i_;
    }
    if (AcceptWord("IN")) {
      ExpectSym("(");
      ExprPtr e;
      // Only a SELECT directly after the parenthesis makes the subquery form. In both forms
      // args[0] is the tested value; in the list form the candidates follow it, so "x IN (1, 2)"
      // has three args.
      if (IsWord("SELECT")) {
        e = Make(ExprKind::InSubquery, p);
        e->args = {left};
        e->query = Query();
      } else {
        e = Make(ExprKind::InList, p);
        e->args = {left};
        do {
          e->args.push_back(Expression());
        } while (AcceptSym(","));
      }
      ExpectSym(")");
      e->negated = negated;
      return e;
    }
    if (AcceptWord("LIKE")) {
      auto e = Make(ExprKind::Like, p);
      // args holds the value, the pattern and, only when ESCAPE is written, the escape expression
      // as a third entry.
      e->args = {left, Additive()};
      if (AcceptWord("ESCAPE")) e->args.push_back(Additive());
      e->negated = negated;
      return e;
    }
    if (AcceptWord("BETWEEN")) {
      auto e = Make(ExprKind::Between, p);
      // The bounds are read with Additive so that the AND between them is not taken for the
      // logical one. In "x BETWEEN 1 AND 5 AND y = 2" the bounds are 1 and 5, and the second AND
      // is left for And().
      auto lo = Additive();
      ExpectWord("AND");
      e->args = {left, lo, Additive()};
      e->negated = negated;
      return e;
    }
    if (negated) throw Unexpected();
    if (IsWord("IS")) {
      ++i_;
      auto e = Make(ExprKind::IsNull, p);
      e->negated = AcceptWord("NOT");
      ExpectWord("NULL");
      e->args = {left};
      return e;
    }
    return left;
  }

  // The bitwise operators share the level of + and - as in T-SQL, so "a + b & c" is read as ((a +
  // b) & c).
  ExprPtr Additive() {
    auto left = Multiplicative();
    while (Cur().kind == TokenKind::Symbol &&
           (Cur().text == "+" || Cur().text == "-" || Cur().text == "&" || Cur().text == "|" || Cur().text == "^")) {
      Pos p = Here();
      auto e = Make(ExprKind::Binary, p);
      e->op = toks_[i_++].text;
      e->args = {left, Multiplicative()};
      left = Seal(e);
    }
    return left;
  }
  ExprPtr Multiplicative() {
    auto left = Unary();
    while (Cur().kind == TokenKind::Symbol && (Cur().text == "*" || Cur().text == "/" || Cur().text == "%")) {
      Pos p = Here();
      auto e = Make(ExprKind::Binary, p);
      e->op = toks_[i_++].text;
      e->args = {left, Unary()};
      left = Seal(e);
    }
    return left;
  }
  // Has a Nesting guard of its own because it calls itself for each sign: a long run such as "- -
  // - 1" would otherwise recurse without passing through Expression.
  ExprPtr Unary() {
    Nesting nesting(*this);
    if (Cur().kind == TokenKind::Symbol && (Cur().text == "-" || Cur().text == "+" || Cur().text == "~")) {
      Pos p = Here();
      std::string op = toks_[i_++].text;
      auto operand = Unary();
      if (op == "+") return operand;
      // The sign is folded into the literal, so "-5" is one Number node with text "-5" and
      // `negative` set; its slot still names the unsigned token. A literal already negative is
      // wrapped in a Unary node instead, since another sign in front would give the text "--5". A
      // unary plus is simply dropped.
      if (op == "-" && operand->kind == ExprKind::Number && operand->text[0] != '-') {
        operand->text = "-" + operand->text;
        operand->negative = true;
        return operand;
      }
      auto e = Make(ExprKind::Unary, p);
      e->op = op;
      e->args = {operand};
      return Seal(e);
    }
    auto e = Primary();
    if (IsWord("COLLATE")) {
      ++i_;
      Name();  // SQL Server's comparison rules are the bridge's collation already
    }
    return e;
  }

  // Shared by a query's ORDER BY and the one inside OVER. ASC is the default, so writing it leaves
  // no trace in the item.
  std::vector<OrderItem> OrderList() {
    std::vector<OrderItem> items;
    do {
      OrderItem it;
      it.expr = Expression();
      if (AcceptWord("DESC")) it.descending = true;
      else AcceptWord("ASC");
      items.push_back(it);
    } while (AcceptSym(","));
    return items;
  }

  ExprPtr Primary() { return Seal(PrimaryBody()); }

  ExprPtr PrimaryBody() {
    Pos p = Here();
    // The reference stays valid after the cursor moves, because the token vector is not changed
    // while parsing.
    const Token& t = Cur();
    switch (t.kind) {
      case TokenKind::Number: {
        auto e = Make(ExprKind::Number, p);
        e->text = t.text;
        Slot(*e, t);
        ++i_;
        return e;
      }
      case TokenKind::String: {
        auto e = Make(ExprKind::String, p);
        e->text = t.text;
        e->unicode = t.unicode;
        Slot(*e, t);
        ++i_;
        return e;
      }
      case TokenKind::Binary: {
        auto e = Make(ExprKind::BinaryLit, p);
        e->text = t.text;
        Slot(*e, t);
        ++i_;
        return e;
      }
      case TokenKind::Variable: {
        auto e = Make(ExprKind::Variable, p);
        e->name = t.text;
        ++i_;
        return e;
      }
      case TokenKind::SysVariable: {
        auto e = Make(ExprKind::SysVariable, p);
        e->name = Upper(t.text);
        ++i_;
        return e;
      }
      case TokenKind::Symbol:
        if (t.text == "(") {
          ++i_;
          ExprPtr e;
          // Other parentheses leave no node behind: the inner expression is returned as it is, and
          // grouping lives only in the shape of the tree. "(a + b) * c" is a "*" node whose first
          // argument is the "+" node.
          if (IsWord("SELECT")) {
            e = Make(ExprKind::Subquery, p);
            e->query = Query();
          } else {
            e = Expression();
          }
          ExpectSym(")");
          return e;
        }
        // Reached only where an operand is expected, as in "SELECT *" or "COUNT(*)". After an
        // operand the same symbol is consumed by Multiplicative.
        if (t.text == "*") {
          ++i_;
          return Make(ExprKind::Star, p);
        }
        throw Unexpected();
      case TokenKind::Word:
      case TokenKind::QuotedName: break;
      case TokenKind::End: throw Unexpected();
    }
    std::string w = Upper(t.text);
    if (t.kind == TokenKind::Word) {
      if (w == "NULL") {
        ++i_;
        return Make(ExprKind::Null, p);
      }
      if (w == "CASE") return Case();
      if ((w == "CAST" || w == "TRY_CAST") && AheadSym(1, "(")) {
        i_ += 2;
        auto e = Make(ExprKind::Cast, p);
        e->args = {Expression()};
        ExpectWord("AS");
        e->type = Type(true);
        ExpectSym(")");
        return e;
      }
      if ((w == "CONVERT" || w == "TRY_CONVERT") && AheadSym(1, "(")) {
        i_ += 2;
        // The type comes first in the text, but the node has the layout CAST produces: the value
        // in args[0]. A style argument, when given, becomes args[1].
        auto e = Make(ExprKind::Cast, p);
        e->type = Type(true);
        ExpectSym(",");
        e->args = {Expression()};
        if (AcceptSym(",")) e->args.push_back(Expression());
        ExpectSym(")");
        return e;
      }
      if (w == "IIF" && AheadSym(1, "(")) {
        i_ += 2;
        auto e = Make(ExprKind::Case, p);
        // Built in the layout Case() uses for a CASE without an operand: "IIF(a > b, 1, 2)" gives
        // {null, a > b, 1, 2} with hasElse set. Walks over args must therefore allow a null first
        // entry.
        e->args.push_back(nullptr);
        e->args.push_back(Expression());
        ExpectSym(",");
        e->args.push_back(Expression());
        ExpectSym(",");
        e->args.push_back(Expression());
        e->hasElse = true;
        ExpectSym(")");
        return e;
      }
      // A reserved word cannot start an operand, which is how a missing expression is noticed, as
      // in "WHERE ORDER BY". LEFT and RIGHT are join words as well as functions, and the
      // parenthesis after them decides.
      if (Reserved().count(w) && !(AheadSym(1, "(") && (w == "LEFT" || w == "RIGHT")))
        throw Unexpected();
    }
    auto parts = QualifiedName();
    if (IsSym("(")) {
      // Functions are checked against the supported list while parsing, so an unknown one is
      // refused even in a branch that would never run. A name with several parts, such as
      // "dbo.f()", is refused whatever its last part is.
      if (parts.size() > 1 || !IsSupportedFunction(Upper(parts.back()))) {
        std::string full;
        for (const auto& part : parts) full += (full.empty() ? "" : ".") + part;
        throw SyntaxError("Unsupported T-SQL construct: function " + full + "()", p.line, p.column, 40000);
      }
      ++i_;
      auto e = Make(ExprKind::Function, p);
      e->name = Upper(parts.back());
      e->parts = parts;
      if (!IsSym(")")) {
        // DISTINCT is kept as a flag; ALL is the default meaning and is only skipped.
        if (AcceptWord("DISTINCT")) e->distinct = true;
        else AcceptWord("ALL");
        do {
          // Arguments are ordinary expressions, so the date part in "DATEADD(day, 1, d)" arrives
          // as a one-part Column named "day".
          e->args.push_back(Expression());
        } while (AcceptSym(","));
      }
      ExpectSym(")");
      if (IsWord("OVER")) {
        ++i_;
        // Recorded separately because "OVER ()" leaves both partitionBy and overOrder empty, and
        // the call must still be told apart from a plain aggregate.
        e->hasOver = true;
        ExpectSym("(");
        if (AcceptWord("PARTITION")) {
          ExpectWord("BY");
          do {
            e->partitionBy.push_back(Expression());
          } while (AcceptSym(","));
        }
        if (AcceptWord("ORDER")) {
          ExpectWord("BY");
          e->overOrder = OrderList();
        }
        ExpectSym(")");
      }
      return e;
    }
    if (IsSym(".") && AheadSym(1, "*")) {
      i_ += 2;
      auto e = Make(ExprKind::Star, p);
      e->parts = parts;
      return e;
    }
    // Any name without parentheses ends here, so CURRENT_TIMESTAMP also becomes a one-part Column
    // node.
    auto e = Make(ExprKind::Column, p);
    e->parts = parts;
    return e;
  }

  ExprPtr Case() {
    Pos p = Here();
    ++i_;
    auto e = Make(ExprKind::Case, p);
    // args[0] is the operand of a simple CASE, or null for the searched form. WHEN and THEN pairs
    // follow, then the ELSE value if there is one: "CASE x WHEN 1 THEN 'a' ELSE 'b' END" gives {x,
    // 1, 'a', 'b'}. hasElse marks that the last entry has no partner.
    e->args.push_back(IsWord("WHEN") ? nullptr : Expression());
    if (!IsWord("WHEN")) throw Unexpected();
    while (AcceptWord("WHEN")) {
      e->args.push_back(Expression());
      ExpectWord("THEN");
      e->args.push_back(Expression());
    }
    if (AcceptWord("ELSE")) {
      e->args.push_back(Expression());
      e->hasElse = true;
    }
    ExpectWord("END");
    return e;
  }

  // ---- queries ----
  void SkipTableHints() {
    // WITH (NOLOCK), WITH(TABLOCKX) and the old form (NOLOCK): locking is SQLite's.
    if (IsWord("WITH") && AheadSym(1, "(")) {
      ++i_;
    } else if (!(IsSym("(") && Ahead(1).kind == TokenKind::Word && TableHints().count(Upper(Ahead(1).text)))) {
      return;
    }
    ExpectSym("(");
    // Hints may have parentheses of their own: in "(INDEX(1), NOLOCK)" the depth goes 1, 2, 1, 0.
    // The test for the end keeps an unclosed list from running past the last token.
    int depth = 1;
    while (depth > 0) {
      if (AtEnd()) throw Unexpected();
      if (IsSym("(")) ++depth;
      if (IsSym(")")) --depth;
      ++i_;
    }
  }

  // Returns an empty string when no alias is present. A word followed by ":" is left alone, so in
  // "SELECT a FROM T done: PRINT 1" the word "done" stays a label for the next statement.
  std::string OptionalAlias() {
    if (AcceptWord("AS")) return Name();
    if (IsName() && !AtLabel() && !(Cur().kind == TokenKind::Word && TableHints().count(Upper(Cur().text)) && false))
      return Name();
    return "";
  }

  // `join` says how this source is attached to those before it. The ON condition is not read here:
  // FromList adds it for the join kinds that have one.
  TableRef TableSource(JoinKind join) {
    TableRef ref;
    ref.join = join;
    ref.pos = Here();
    if (IsSym("(")) {
      ++i_;
      if (!IsWord("SELECT")) throw Unsupported("parenthesised join or VALUES list in FROM");
      ref.derived = Query();
      ExpectSym(")");
      ref.alias = OptionalAlias();
      if (ref.alias.empty()) throw Error("A derived table needs an alias.");
      return ref;
    }
    if (Cur().kind == TokenKind::Variable) throw Unsupported("table variable");
    TableName(ref);
    if (IsSym("(")) {
      // Looks only, without consuming: if the word after the parenthesis is a hint, SkipTableHints
      // below reads the list.
      if (!(Ahead(1).kind == TokenKind::Word && TableHints().count(Upper(Ahead(1).text))))
        throw Unsupported("table-valued function '" + ref.table + "'");
    }
    // Hints are accepted on either side of the alias, as in "T (NOLOCK) a" and "T a WITH
    // (NOLOCK)", hence the two calls.
    SkipTableHints();
    ref.alias = OptionalAlias();
    SkipTableHints();
    return ref;
  }

  // Produces a flat list in source order in which each entry carries its own join kind and
  // condition: "A JOIN B ON x LEFT JOIN C ON y" gives First A, Inner B with x, Left C with y. The
  // order must be kept, since each join applies to everything before it. Every join has to be
  // followed at once by its ON, so "A JOIN B JOIN C ON x ON y" is refused.
  std::vector<TableRef> FromList() {
    std::vector<TableRef> refs;
    refs.push_back(TableSource(JoinKind::First));
    for (;;) {
      JoinKind k;
      if (AcceptSym(",")) {
        // A comma means the same as CROSS JOIN, and neither has an ON; the filter, if any, stands
        // in WHERE.
        refs.push_back(TableSource(JoinKind::Cross));
        continue;
      }
      if (IsWord("JOIN") || (IsWord("INNER") && AheadWord(1, "JOIN"))) {
        AcceptWord("INNER");
        ++i_;
        k = JoinKind::Inner;
      } else if ((IsWord("LEFT") || IsWord("RIGHT") || IsWord("FULL")) &&
                 (AheadWord(1, "JOIN") || (AheadWord(1, "OUTER") && AheadWord(2, "JOIN")))) {
        k = IsWord("LEFT") ? JoinKind::Left : IsWord("RIGHT") ? JoinKind::Right : JoinKind::Full;
        ++i_;
        AcceptWord("OUTER");
        ExpectWord("JOIN");
      } else if (IsWord("CROSS") && AheadWord(1, "JOIN")) {
        i_ += 2;
        refs.push_back(TableSource(JoinKind::Cross));
        continue;
      } else if ((IsWord("OUTER") || IsWord("CROSS")) && AheadWord(1, "APPLY")) {
        k = IsWord("OUTER") ? JoinKind::OuterApply : JoinKind::CrossApply;
        i_ += 2;
        auto ref = TableSource(k);
        // APPLY is accepted only over a parenthesised query, and it takes no ON because the query
        // itself refers to the sources on its left.
        if (!ref.derived) throw Unsupported("APPLY of a table-valued function");
        refs.push_back(ref);
        continue;
      } else {
        break;
      }
      auto ref = TableSource(k);
      ExpectWord("ON");
      ref.on = Expression();
      refs.push_back(ref);
    }
    return refs;
  }

 public:
  // UNION branches are collected in the first Select in source order, each with its ALL flag,
  // since "a UNION ALL b UNION c" mixes the two kinds. A trailing ORDER BY also lands on that
  // first Select, although with unions it sorts the combined result.
  SelectPtr Query() {
    auto first = SimpleSelect();
    while (IsWord("UNION")) {
      ++i_;
      Select::Union u;
      u.all = AcceptWord("ALL");
      if (IsSym("(")) throw Unsupported("parenthesised UNION branch");
      u.select = SimpleSelect();
      first->unions.push_back(u);
    }
    if (IsWord("EXCEPT") || IsWord("INTERSECT")) throw Unsupported(Upper(Cur().text));
    if (AcceptWord("ORDER")) {
      ExpectWord("BY");
      first->orderBy = OrderList();
    }
    if (IsWord("OPTION") && AheadSym(1, "(")) throw Unsupported("query OPTION clause");
    if (IsWord("FOR")) throw Unsupported("FOR XML/BROWSE");
    // SimpleSelect sealed this node before its unions and ORDER BY were known, so the height has
    // to be worked out again.
    return Seal(first);
  }

 private:
  SelectPtr SimpleSelect() {
    auto s = std::make_shared<Select>();
    s->pos = Here();
    ExpectWord("SELECT");
    if (AcceptWord("DISTINCT")) s->distinct = true;
    else AcceptWord("ALL");
    if (AcceptWord("TOP")) {
      // Without parentheses only a Primary is read. A full Expression would take the star in
      // "SELECT TOP 5 * FROM T" for a multiplication and fail at FROM.
      if (AcceptSym("(")) {
        s->top = Expression();
        ExpectSym(")");
      } else {
        s->top = Primary();
      }
      if (AcceptWord("PERCENT")) throw Unsupported("TOP PERCENT");
      if (IsWord("WITH") && AheadWord(1, "TIES")) throw Unsupported("TOP WITH TIES");
    }
    do {
      SelectItem item;
      item.pos = Here();
      // The forms with "=" must be tested before the general case, because Expression would read
      // "@v = a" or "Total = a + b" as a comparison. Only one token of lookahead is needed, since
      // the target is a single token.
      if (Cur().kind == TokenKind::Variable && AheadSym(1, "=")) {
        item.assignTo = Cur().text;
        i_ += 2;
        item.expr = Expression();
      } else if ((Cur().kind == TokenKind::QuotedName || (Cur().kind == TokenKind::Word && IsName())) &&
                 AheadSym(1, "=")) {
        item.alias = Name();
        ++i_;
        item.expr = Expression();
      } else if (Cur().kind == TokenKind::String && AheadSym(1, "=")) {
        item.alias = toks_[i_].text;
        i_ += 2;
        item.expr = Expression();
      } else {
        item.expr = Expression();
        if (AcceptWord("AS")) {
          // A string is accepted as an alias with or without AS. It is taken straight from the
          // token, so it gets no slot and stays fixed in the parsed tree.
          item.alias = Cur().kind == TokenKind::String ? toks_[i_++].text : Name();
        } else if (Cur().kind == TokenKind::String) {
          item.alias = toks_[i_++].text;
        } else if (IsName() && !AtLabel()) {
          item.alias = Name();
        }
      }
      s->items.push_back(item);
    } while (AcceptSym(","));
    if (AcceptWord("INTO")) s->into = TargetName();
    if (AcceptWord("FROM")) s->from = FromList();
    if (AcceptWord("WHERE")) s->where = Expression();
    if (AcceptWord("GROUP")) {
      ExpectWord("BY");
      do {
        s->groupBy.push_back(Expression());
      } while (AcceptSym(","));
    }
    if (AcceptWord("HAVING")) s->having = Expression();
    return Seal(s);
  }

  // ---- statements ----
  StmtPtr MakeStmt(StmtKind k, Pos p) {
    auto s = std::make_shared<tsql::detail::Statement>();
    s->kind = k;
    s->pos = p;
    return s;
  }

  // The text is cut before the ";" is accepted, so it ends with the statement's own last token.
  // Since each inner statement takes its semicolon too, the ELSE in "IF @a = 1 PRINT 'x'; ELSE
  // PRINT 'y'" is still found by the IF.
  StmtPtr Statement() {
    Nesting nesting(*this);
    size_t start = i_;
    auto s = StatementBody();
    s->text = SourceText(start);
    AcceptSym(";");
    return s;
  }

  StmtPtr StatementBody() {
    Pos p = Here();
    // Tested before the keywords. Label and GOTO names are both stored in upper case in `table`,
    // so they match whatever case the batch used.
    if (AtLabel()) {
      auto s = MakeStmt(StmtKind::Label, p);
      s->table = Upper(Name());
      ExpectSym(":");
      return s;
    }
    if (IsSym("(") && AheadWord(1, "SELECT")) {
      // A query in parentheses is a statement of its own in T-SQL.
      ++i_;
      auto s = MakeStmt(StmtKind::Select, p);
      s->select = Query();
      ExpectSym(")");
      if (IsWord("UNION") || IsWord("ORDER")) throw Unsupported("UNION or ORDER BY after a parenthesised query");
      return s;
    }
    if (Cur().kind != TokenKind::Word) {
      if (IsSym("(")) throw Unsupported("parenthesised statement");
      throw Unexpected();
    }
    std::string w = Upper(Cur().text);
    if (w == "SELECT") {
      auto s = MakeStmt(StmtKind::Select, p);
      s->select = Query();
      return s;
    }
    if (w == "WITH") throw Unsupported("common table expression (WITH)");
    if (w == "INSERT") return Insert();
    if (w == "UPDATE") return Update();
    if (w == "DELETE") return Delete();
    if (w == "CREATE") return Create();
    if (w == "ALTER") return Alter();
    if (w == "DROP") {
      ++i_;
      if (!AcceptWord("TABLE")) throw Unsupported("DROP " + Upper(Cur().text));
      auto s = MakeStmt(StmtKind::DropTable, p);
      if (IsWord("IF") && AheadWord(1, "EXISTS")) {
        i_ += 2;
        s->ifExists = true;
      }
      s->table = TargetName();
      return s;
    }
    if ((w == "DISABLE" || w == "ENABLE") && AheadWord(1, "TRIGGER")) {
      i_ += 2;
      auto s = MakeStmt(StmtKind::TriggerState, p);
      s->targetAlias = Name();
      ExpectWord("ON");
      s->table = TargetName();
      // The flag is borrowed here: true means ENABLE, false means DISABLE. targetAlias holds the
      // trigger's name and `table` the table it belongs to.
      s->ifExists = w == "ENABLE";
      return s;
    }
    if (w == "TRUNCATE") {
      ++i_;
      ExpectWord("TABLE");
      auto s = MakeStmt(StmtKind::Truncate, p);
      s->table = TargetName();
      return s;
    }
    if (w == "DECLARE") return Declare();
    if (w == "SET") return Set();
    if (w == "IF") {
      ++i_;
      auto s = MakeStmt(StmtKind::If, p);
      s->condition = Expression();
      s->thenBranch = Statement();
      // An ELSE goes to the nearest IF still being read, because the inner call gets to look for
      // it first. elseBranch stays null when there is none.
      if (AcceptWord("ELSE")) s->elseBranch = Statement();
      return s;
    }
    if (w == "WHILE") {
      ++i_;
      auto s = MakeStmt(StmtKind::While, p);
      s->condition = Expression();
      s->thenBranch = Statement();
      return s;
    }
    if (w == "BEGIN") {
      ++i_;
      // BEGIN opens either a transaction or a block. Only a block needs an END, so the transaction
      // form returns before the loop below.
      if (AcceptWord("TRAN") || AcceptWord("TRANSACTION")) {
        auto s = MakeStmt(StmtKind::BeginTran, p);
        TransactionName();
        return s;
      }
      if (IsWord("TRY") || IsWord("CATCH") || IsWord("DISTRIBUTED")) throw Unsupported("BEGIN " + Upper(Cur().text));
      auto s = MakeStmt(StmtKind::Block, p);
      while (!IsWord("END")) {
        if (AtEnd()) throw Error("BEGIN without END.");
        if (AcceptSym(";")) continue;
        s->body.push_back(Statement());
      }
      ++i_;
      return s;
    }
    if (w == "COMMIT" || w == "ROLLBACK") {
      ++i_;
      auto s = MakeStmt(w == "COMMIT" ? StmtKind::Commit : StmtKind::Rollback, p);
      if (AcceptWord("TRAN") || AcceptWord("TRANSACTION")) TransactionName();
      else AcceptWord("WORK");
      return s;
    }
    if (w == "SAVE") throw Unsupported("SAVE TRANSACTION");
    if (w == "GOTO") {
      ++i_;
      auto s = MakeStmt(StmtKind::Goto, p);
      s->table = Upper(Name());
      return s;
    }
    if (w == "RETURN") {
      ++i_;
      auto s = MakeStmt(StmtKind::Return, p);
      // The return value is optional and nothing separates statements, so only tokens that cannot
      // begin a keyword statement are taken as its start. In "RETURN SELECT 1" the SELECT is a new
      // statement.
      if (Cur().kind == TokenKind::Number || Cur().kind == TokenKind::Variable || IsSym("(") || IsSym("-"))
        s->args.push_back(Expression());
      return s;
    }
    if (w == "BREAK" || w == "CONTINUE") {
      ++i_;
      return MakeStmt(w == "BREAK" ? StmtKind::Break : StmtKind::Continue, p);
    }
    if (w == "RAISERROR") {
      ++i_;
      auto s = MakeStmt(StmtKind::Raiserror, p);
      ExpectSym("(");
      do {
        s->args.push_back(Expression());
      } while (AcceptSym(","));
      ExpectSym(")");
      if (AcceptWord("WITH")) {
        do {
          // The options after WITH are checked for form only and then dropped.
          Name();
        } while (AcceptSym(","));
      }
      if (s->args.size() < 3) throw Error("RAISERROR needs a message, a severity and a state.");
      return s;
    }
    if (w == "THROW") throw Unsupported("THROW");
    if (w == "PRINT") {
      ++i_;
      auto s = MakeStmt(StmtKind::Print, p);
      s->args.push_back(Expression());
      return s;
    }
    if (w == "EXEC" || w == "EXECUTE") return Exec();
    if (w == "USE") {
      ++i_;
      // The database name is read and forgotten, in line with TableName, which drops database
      // parts as well.
      auto s = MakeStmt(StmtKind::Noop, p);
      Name();
      return s;
    }
    throw Unsupported("statement '" + Cur().text + "'");
  }

  void TransactionName() {
    // The name is optional and not recorded. The label test keeps "COMMIT TRAN done:" from losing
    // its label.
    if ((IsName() && !AtLabel()) || Cur().kind == TokenKind::Variable) ++i_;
  }

  StmtPtr Insert() {
    Pos p = Here();
    ++i_;
    auto s = MakeStmt(StmtKind::Insert, p);
    if (IsWord("TOP")) throw Unsupported("INSERT TOP");
    AcceptWord("INTO");
    s->table = TargetName();
    // Hints come before the column list, so they must be removed first for the parenthesis that
    // follows to be read as columns.
    SkipTableHints();
    if (IsSym("(")) {
      ++i_;
      do {
        // Stays empty when the statement has no column list. The number of values in a row is not
        // compared with it here.
        s->columns.push_back(Name());
      } while (AcceptSym(","));
      ExpectSym(")");
    }
    if (IsWord("OUTPUT")) throw Unsupported("OUTPUT clause");
    if (AcceptWord("VALUES")) {
      do {
        // Each parenthesised group is one entry in `rows`: "VALUES (1, 2), (3, 4)" gives two rows
        // of two expressions. Exactly one source is filled in: rows, select or defaultValues.
        ExpectSym("(");
        std::vector<ExprPtr> row;
        do {
          if (IsWord("DEFAULT")) throw Unsupported("DEFAULT in a VALUES list");
          row.push_back(Expression());
        } while (AcceptSym(","));
        ExpectSym(")");
        s->rows.push_back(row);
      } while (AcceptSym(","));
    } else if (IsWord("SELECT")) {
      s->select = Query();
    } else if (IsWord("DEFAULT") && AheadWord(1, "VALUES")) {
      i_ += 2;
      s->defaultValues = true;
    } else if (IsWord("EXEC") || IsWord("EXECUTE")) {
      throw Unsupported("INSERT ... EXEC");
    } else {
      throw Unexpected();
    }
    return s;
  }

  std::vector<Assignment> SetList() {
    std::vector<Assignment> sets;
    do {
      Assignment a;
      a.pos = Here();
      if (Cur().kind == TokenKind::Variable) {
        // A variable keeps its "@", which is what tells "SET @v = 1" from a column assignment in
        // the same list. For a qualified column only the last part is kept.
        a.column = toks_[i_++].text;
      } else {
        auto parts = QualifiedName();
        a.column = parts.back();
      }
      if (Cur().kind != TokenKind::Symbol ||
          (Cur().text != "=" && Cur().text != "+=" && Cur().text != "-=" && Cur().text != "*=" && Cur().text != "/="))
        throw Unexpected();
      // A compound operator is stored as written and not expanded, so "n += 1" has op "+=" and a
      // value of just 1.
      a.op = toks_[i_++].text;
      if (Cur().kind == TokenKind::Word && Upper(Cur().text) == "DEFAULT" && !AheadSym(1, "("))
        throw Unsupported("SET column = DEFAULT");
      a.value = Expression();
      sets.push_back(a);
    } while (AcceptSym(","));
    return sets;
  }

  StmtPtr Update() {
    Pos p = Here();
    ++i_;
    auto s = MakeStmt(StmtKind::Update, p);
    if (AcceptWord("TOP")) {
      ExpectSym("(");
      s->top = Expression();
      ExpectSym(")");
    }
    // May be the alias of a source in the FROM list, as in "UPDATE a SET x = 1 FROM T a"; the name
    // is stored as written and not resolved here.
    s->table = TargetName();
    SkipTableHints();
    ExpectWord("SET");
    s->sets = SetList();
    if (IsWord("OUTPUT")) throw Unsupported("OUTPUT clause");
    if (AcceptWord("FROM")) s->from = FromList();
    if (AcceptWord("WHERE")) {
      if (IsWord("CURRENT")) throw Unsupported("WHERE CURRENT OF");
      s->where = Expression();
    }
    return s;
  }

  StmtPtr Delete() {
    Pos p = Here();
    ++i_;
    auto s = MakeStmt(StmtKind::Delete, p);
    if (AcceptWord("TOP")) {
      ExpectSym("(");
      s->top = Expression();
      ExpectSym(")");
    }
    // The first FROM is an optional word before the target and the second opens the source list,
    // so "DELETE a FROM T a" has target "a" and one source, T.
    AcceptWord("FROM");
    s->table = TargetName();
    SkipTableHints();
    if (IsWord("OUTPUT")) throw Unsupported("OUTPUT clause");
    if (AcceptWord("FROM")) s->from = FromList();
    if (AcceptWord("WHERE")) s->where = Expression();
    return s;
  }

  std::string RawTextUntilBalanced(size_t start) const { return SourceText(start); }

  // REFERENCES table [(column)] [ON DELETE CASCADE | NO ACTION] [ON UPDATE NO ACTION]
  void References(ForeignKey& fk) {
    ExpectWord("REFERENCES");
    // refColumn stays empty when the column is left out.
    fk.refTable = TargetName();
    if (AcceptSym("(")) {
      fk.refColumn = Name();
      if (IsSym(",")) throw Unsupported("FOREIGN KEY of several columns");
      ExpectSym(")");
    }
    // ON DELETE and ON UPDATE may come in either order. NO ACTION is the default behaviour and
    // leaves nothing in the key; only a delete cascade is recorded.
    while (AcceptWord("ON")) {
      bool del = AcceptWord("DELETE");
      if (!del) ExpectWord("UPDATE");
      if (AcceptWord("CASCADE")) {
        if (!del) throw Unsupported("ON UPDATE CASCADE");
        fk.cascadeDelete = true;
      } else if (IsWord("NO") && AheadWord(1, "ACTION")) {
        i_ += 2;
      } else {
        throw Unsupported("foreign key action " + Upper(Cur().text));
      }
    }
  }

  ColumnDef ColumnDefinition() {
    ColumnDef c;
    // Holds the name from CONSTRAINT until the next option is read. It is cleared after each other
    // option, so it names only the one right behind it, and only a foreign key keeps it.
    std::string constraintName;
    c.pos = Here();
    c.name = Name();
    if (AcceptWord("AS")) {
      size_t start = i_;
      c.computed = Expression();
      // Taken before PERSISTED is read, so the stored text is the bare expression. A computed
      // column returns early: it has no declared type and none of the options below.
      c.computedText = SourceText(start);
      if (AcceptWord("PERSISTED")) AcceptWord("NOT") && AcceptWord("NULL");
      return c;
    }
    c.type = Type();
    // Options may stand in any order, so the loop goes on until a token it does not know, normally
    // the "," or ")" after the column.
    for (;;) {
      if (AcceptWord("NULL")) {
        c.nullable = true;
      } else if (IsWord("NOT") && AheadWord(1, "NULL")) {
        i_ += 2;
        c.nullable = false;
        // Separates a written NOT NULL from one implied by IDENTITY or PRIMARY KEY, which clear
        // `nullable` without setting this flag.
        c.notNullGiven = true;
      } else if (AcceptWord("IDENTITY")) {
        c.identity = true;
        c.nullable = false;
        if (AcceptSym("(")) {
          if (Cur().kind != TokenKind::Number && !IsSym("-")) throw Unexpected();
          bool neg = AcceptSym("-");
          // The sign is a token of its own, so "IDENTITY(-5, 1)" reads 5 and multiplies by -1. The
          // limit is the largest 64-bit value, so the product cannot overflow.
          c.identitySeed = WholeNumber(9223372036854775807LL) * (neg ? -1 : 1);
          ExpectSym(",");
          if (Cur().kind != TokenKind::Number || toks_[i_].text != "1")
            throw Unsupported("IDENTITY increment other than 1");
          ++i_;
          ExpectSym(")");
        }
      } else if (AcceptWord("CONSTRAINT")) {
        constraintName = Name();
        continue;
      } else if (IsWord("REFERENCES") || IsWord("FOREIGN")) {
        ForeignKey fk;
        fk.pos = Here();
        fk.name = constraintName;
        fk.column = c.name;
        if (AcceptWord("FOREIGN")) ExpectWord("KEY");
        References(fk);
        c.references.push_back(fk);
      } else if (AcceptWord("DEFAULT")) {
        size_t start = i_;
        // Unary reads a single operand, so the options behind it stay for the loop: in "DEFAULT 0
        // NOT NULL" the value is 0. A larger expression needs parentheses, which defaultText keeps
        // though the tree does not.
        c.defaultValue = Unary();
        c.defaultText = SourceText(start);
      } else if (IsWord("PRIMARY") && AheadWord(1, "KEY")) {
        i_ += 2;
        c.primaryKey = true;
        c.nullable = false;
        if (!AcceptWord("CLUSTERED")) AcceptWord("NONCLUSTERED");
      } else if (AcceptWord("UNIQUE")) {
        c.unique = true;
        if (!AcceptWord("CLUSTERED")) AcceptWord("NONCLUSTERED");
      } else if (IsWord("COLLATE")) {
        ++i_;
        Name();
      } else if (IsWord("CHECK")) {
        throw Unsupported(Upper(Cur().text) + " constraint");
      } else {
        break;
      }
      constraintName.clear();
    }
    return c;
  }

  void TableElements(StmtPtr& s) {
    ExpectSym("(");
    do {
      // A column really named after one of these words has to be quoted, and then it has another
      // token kind and goes to ColumnDefinition.
      if (IsWord("CONSTRAINT") || IsWord("PRIMARY") || IsWord("UNIQUE") || IsWord("FOREIGN")) {
        std::string constraintName;
        if (AcceptWord("CONSTRAINT")) constraintName = Name();
        if (IsWord("FOREIGN")) {
          ForeignKey fk;
          fk.pos = Here();
          fk.name = constraintName;
          ++i_;
          ExpectWord("KEY");
          ExpectSym("(");
          fk.column = Name();
          if (IsSym(",")) throw Unsupported("FOREIGN KEY of several columns");
          ExpectSym(")");
          References(fk);
          s->foreignKeys.push_back(fk);
          // In a do-while loop, continue jumps to the condition, so the comma after the foreign
          // key is still consumed before the next element.
          continue;
        }
        TableConstraint tc;
        if (IsWord("PRIMARY")) {
          i_++;
          ExpectWord("KEY");
          tc.kind = TableConstraint::PrimaryKey;
        } else if (AcceptWord("UNIQUE")) {
          tc.kind = TableConstraint::Unique;
        } else {
          throw Unsupported(Upper(Cur().text) + " constraint");
        }
        if (!AcceptWord("CLUSTERED")) AcceptWord("NONCLUSTERED");
        ExpectSym("(");
        do {
          // Key columns keep their order; ASC and DESC are accepted and dropped, as is the choice
          // of clustering above.
          tc.columns.push_back(Name());
          if (!AcceptWord("ASC")) AcceptWord("DESC");
        } while (AcceptSym(","));
        ExpectSym(")");
        s->constraints.push_back(tc);
      } else if (IsWord("CHECK") || IsWord("INDEX")) {
        throw Unsupported(Upper(Cur().text) + " in CREATE TABLE");
      } else {
        s->columnDefs.push_back(ColumnDefinition());
      }
    } while (AcceptSym(","));
    ExpectSym(")");
  }

  StmtPtr Create() {
    Pos p = Here();
    ++i_;
    if (AcceptWord("TABLE")) {
      auto s = MakeStmt(StmtKind::CreateTable, p);
      s->table = TargetName();
      TableElements(s);
      // The filegroup after ON is read and dropped.
      if (AcceptWord("ON")) Name();
      return s;
    }
    bool unique = AcceptWord("UNIQUE");
    if (!AcceptWord("CLUSTERED")) AcceptWord("NONCLUSTERED");
    if (AcceptWord("INDEX")) {
      auto s = MakeStmt(StmtKind::CreateIndex, p);
      s->ifExists = unique;  // reused: UNIQUE index
      // The index name goes into targetAlias and the indexed table into `table`, the same split
      // TriggerState uses.
      s->targetAlias = Name();
      ExpectWord("ON");
      s->table = TargetName();
      ExpectSym("(");
      do {
        s->columns.push_back(Name());
        if (!AcceptWord("ASC")) AcceptWord("DESC");
      } while (AcceptSym(","));
      ExpectSym(")");
      if (IsWord("INCLUDE") || IsWord("WHERE") || IsWord("WITH")) throw Unsupported("index options");
      return s;
    }
    throw Unsupported("CREATE " + Cur().text);
  }

  StmtPtr Alter() {
    Pos p = Here();
    ++i_;
    if (!AcceptWord("TABLE")) throw Unsupported("ALTER " + Cur().text);
    auto s = MakeStmt(StmtKind::AlterTableAdd, p);
    s->table = TargetName();
    if (!AcceptWord("ADD")) throw Unsupported("ALTER TABLE " + Cur().text);
    do {
      if (IsWord("CONSTRAINT") || IsWord("PRIMARY") || IsWord("FOREIGN")) throw Unsupported("ALTER TABLE ADD CONSTRAINT");
      // One ADD may list several columns, as in "ADD a int, b int"; each takes the same options as
      // in CREATE TABLE.
      s->columnDefs.push_back(ColumnDefinition());
    } while (AcceptSym(","));
    return s;
  }

  StmtPtr Declare() {
    Pos p = Here();
    ++i_;
    auto s = MakeStmt(StmtKind::Declare, p);
    do {
      Declaration d;
      d.pos = Here();
      if (Cur().kind != TokenKind::Variable) throw Unexpected();
      d.name = toks_[i_++].text;
      AcceptWord("AS");
      if (IsWord("TABLE")) throw Unsupported("table variable");
      if (IsWord("CURSOR")) throw Unsupported("cursor");
      // Called without the cast flag, so "DECLARE @c char" declares a length of 1. `init` stays
      // null when no value is given.
      d.type = Type();
      if (AcceptSym("=")) d.init = Expression();
      s->declarations.push_back(d);
    } while (AcceptSym(","));
    return s;
  }

  StmtPtr Set() {
    Pos p = Here();
    ++i_;
    // A variable makes this an assignment, anything else a session option. Unlike the SET of an
    // UPDATE, it takes exactly one assignment.
    if (Cur().kind == TokenKind::Variable) {
      auto s = MakeStmt(StmtKind::Set, p);
      Assignment a;
      a.pos = Here();
      a.column = toks_[i_++].text;
      if (Cur().kind != TokenKind::Symbol || (Cur().text != "=" && Cur().text != "+=" && Cur().text != "-=" &&
                                              Cur().text != "*=" && Cur().text != "/="))
        throw Unexpected();
      a.op = toks_[i_++].text;
      a.value = Expression();
      s->sets.push_back(a);
      return s;
    }
    // Session options: XACT_ABORT is kept (table: option name, args[0]: ON/OFF);
    // NOCOUNT, ANSI_*, DATEFORMAT and the like have no effect here.
    auto s = MakeStmt(StmtKind::SetOption, p);
    std::string option = Upper(Name());
    // These three are refused rather than ignored, because they change what later statements do
    // and dropping them would silently alter results.
    if (option == "IDENTITY_INSERT" || option == "ROWCOUNT" || option == "TRANSACTION")
      throw Unsupported("SET " + option);
    while (AcceptSym(",")) Name();
    // For a list such as "SET ANSI_NULLS, QUOTED_IDENTIFIER ON" only the first option is kept. An
    // ON or OFF is stored in targetAlias; any other value, as in "SET DATEFORMAT dmy", is skipped.
    s->table = option;
    if (IsWord("ON") || IsWord("OFF")) {
      s->targetAlias = Upper(toks_[i_++].text);
    } else {
      if (Cur().kind == TokenKind::Word || Cur().kind == TokenKind::Number) ++i_;
      else throw Unexpected();
    }
    return s;
  }

  StmtPtr Exec() {
    Pos p = Here();
    ++i_;
    if (IsSym("(")) {
      ++i_;
      auto s = MakeStmt(StmtKind::ExecDynamic, p);
      s->args.push_back(Expression());
      ExpectSym(")");
      return s;
    }
    if (Cur().kind == TokenKind::Variable && AheadSym(1, "=")) throw Unsupported("EXEC @result = procedure");
    auto parts = QualifiedName();
    std::string name = parts.back();
    auto s = MakeStmt(StmtKind::Exec, p);
    s->table = name;
    // sp_executesql with a lone statement argument does the same as EXEC('...'), so both share one
    // kind with the text expression in args[0].
    if (Upper(name) == "SP_EXECUTESQL") s->kind = StmtKind::ExecDynamic;
    bool first = true;
    while (first || AcceptSym(",")) {
      // The first argument has no comma before it, so the code has to decide whether there is one
      // at all. In "EXEC p SELECT 1" the reserved SELECT ends the call; NULL is reserved too but
      // is a valid argument. Each further argument needs a comma.
      if (first) {
        // Arguments begin on the same statement; a reserved word or label ends the call.
        if (AtEnd() || IsSym(";") || AtLabel() ||
            (Cur().kind == TokenKind::Word && Reserved().count(Upper(Cur().text)) && !IsWord("NULL")))
          break;
      }
      first = false;
      std::string argName;
      if (Cur().kind == TokenKind::Variable && AheadSym(1, "=")) {
        argName = toks_[i_].text;
        i_ += 2;
      }
      s->args.push_back(Expression());
      // Kept parallel to args, with an empty string for a positional argument: "EXEC p @a = 1, 2"
      // gives args {1, 2} and names {"@a", ""}.
      s->argNames.push_back(argName);
      if (AcceptWord("OUTPUT") || AcceptWord("OUT")) throw Unsupported("OUTPUT parameter");
    }
    if (s->kind == StmtKind::ExecDynamic && (s->args.size() != 1))
      throw Unsupported("sp_executesql with parameters");
    return s;
  }

  // Does nothing when the parser was made from text alone or the token has no ordinal. Otherwise
  // the slot is noted both in the node and in the caller's list, so a literal consumed as syntax,
  // such as a type length, can be told by its absence from that list.
  void Slot(Expr& e, const Token& t) {
    if (!slots_ || t.literal < 0) return;
    e.slot = t.literal;
    slots_->push_back(t.literal);
  }

  // Nested expressions and statements recurse, here and in every later walk over the tree (the
  // generator, the rewrites, freeing it): past a depth no real batch reaches, the batch is refused
  // as SQL Server refuses it, before the recursion can exhaust the stack. A chain of operators is
  // read in a loop but makes the tree as deep as nested parentheses would, so the tree's height
  // counts against the same limit as the parser's own nesting.
  static constexpr int kNestingLimit = 256;
  [[noreturn]] static void TooDeep(int line, int column) {
    throw SyntaxError("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into "
                      "smaller queries.", line, column, 191);
  }
  struct Nesting {
    Parser& parser;
    explicit Nesting(Parser& p) : parser(p) {
      if (++parser.depth_ > kNestingLimit) {
        // The destructor does not run for an object whose constructor throws, so the count has to
        // be restored by hand.
        --parser.depth_;
        TooDeep(parser.Cur().line, parser.Cur().column);
      }
    }
    ~Nesting() { --parser.depth_; }
  };
  void CheckHeight(int height, const Pos& p) const {
    // Height is added to the depth at which the node sits. A select item of a top-level SELECT is
    // at depth 2, so a chain "1 + 1 + ..." may have 254 operands: its height is 254 and the sum is
    // 256.
    if (depth_ + height > kNestingLimit) TooDeep(p.line, p.column);
  }
  // A null child counts as 0, which covers the empty operand of a searched CASE and absent clauses
  // such as WHERE.
  static int HeightOf(const ExprPtr& e) { return e ? e->height : 0; }
  static int HeightOf(const SelectPtr& s) { return s ? s->height : 0; }
  // Sets a finished node's height from its children's (each already sealed) and checks it.
  ExprPtr Seal(ExprPtr e) {
    // A subquery's height counts like an argument's, so nesting through queries and through
    // expressions adds up. A leaf gets height 1 and "1 + 2" gets 2.
    int h = HeightOf(e->query);
    for (const auto& a : e->args) h = std::max(h, HeightOf(a));
    for (const auto& a : e->partitionBy) h = std::max(h, HeightOf(a));
    for (const auto& o : e->overOrder) h = std::max(h, HeightOf(o.expr));
    e->height = h + 1;
    CheckHeight(e->height, e->pos);
    return e;
  }
  SelectPtr Seal(SelectPtr s) {
    int h = std::max(HeightOf(s->top), std::max(HeightOf(s->where), HeightOf(s->having)));
    for (const auto& i : s->items) h = std::max(h, HeightOf(i.expr));
    for (const auto& t : s->from) h = std::max(h, std::max(HeightOf(t.derived), HeightOf(t.on)));
    for (const auto& g : s->groupBy) h = std::max(h, HeightOf(g));
    for (const auto& u : s->unions) h = std::max(h, HeightOf(u.select));
    for (const auto& o : s->orderBy) h = std::max(h, HeightOf(o.expr));
    s->height = h + 1;
    CheckHeight(s->height, s->pos);
    return s;
  }

  const std::string& text_;
  std::vector<Token> toks_;
  // Null unless the batch was parsed from tokens with a slot list. Not owned; it has to outlive
  // the parser.
  std::vector<int>* slots_ = nullptr;
  size_t i_ = 0;
  // Number of Nesting guards alive at the moment, for statements, expressions and unary operands
  // together.
  int depth_ = 0;
};

}  // namespace

// Expects the name in upper case. CAST, CONVERT and IIF are missing from the set because
// PrimaryBody reads them before it gets to this check.
bool IsSupportedFunction(const std::string& n) {
  static const std::set<std::string> names = {
      "ABS", "APP_NAME", "ASCII", "AVG", "CEILING", "CHAR", "CHARINDEX", "COALESCE", "COLUMNPROPERTY", "COL_LENGTH",
      "CONCAT", "COUNT", "COUNT_BIG", "CURRENT_TIMESTAMP", "DATALENGTH", "DATEADD", "DATEDIFF", "DATEPART", "DAY",
      "DB_NAME", "DENSE_RANK", "FLOOR", "GETDATE", "HOST_NAME", "ISNULL", "ISNUMERIC", "LEFT", "LEN", "LOWER",
      "LTRIM", "MAX", "MIN", "MONTH", "NCHAR", "NEWID", "NULLIF", "OBJECT_ID", "ORIGINAL_LOGIN", "RANK", "REPLACE",
      "REPLICATE", "REVERSE", "RIGHT", "ROUND", "ROW_NUMBER", "RTRIM", "SCOPE_IDENTITY", "SIGN", "SPACE",
      "SUBSTRING", "SUM", "SUSER_NAME", "SUSER_SNAME", "SYSDATETIME", "TRIM", "UNICODE", "UPPER", "USER_NAME", "YEAR"};
  return names.count(n) > 0;
}

std::vector<StmtPtr> ParseBatch(const std::string& text) { return Parser(text).Batch(); }

// The tokens must come from this same text, since statement texts are cut out of it by token
// offsets. They are copied, so the caller's list is left as it was. Ordinals are appended to
// `slots` in the order they are parsed; the vector is not cleared first.
std::vector<StmtPtr> ParseBatch(const std::string& text, const std::vector<Token>& tokens, std::vector<int>& slots) {
  return Parser(text, tokens, &slots).Batch();
}

// Literals get no slots on this path, so the resulting tree belongs to this one text.
ExprPtr ParseExpression(const std::string& text) { return Parser(text).LoneExpression(); }

}  // namespace tsql::detail
