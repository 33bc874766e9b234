// SPDX-License-Identifier: GPL-3.0-or-later
// Statements.
#include <algorithm>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"
#include "tech/PascalScript/PsParser.h"

// The position is passed in rather than read from tok_, because some callers build the node after
// its first tokens have been consumed.
std::unique_ptr<TPsStmt> TPsParser::NewStmt(TPsSK kind, int line, int col) {
  auto s = std::make_unique<TPsStmt>();
  s->kind = kind;
  s->line = line;
  s->col = col;
  return s;
}

// compound = "begin" statement_list "end"
std::unique_ptr<TPsStmt> TPsParser::ParseCompound() {
  auto s = NewStmt(TPsSK::Compound, tok_.line, tok_.col);
  Expect(TPsTok::kwBegin);
  ParseStatementList(s->stmts, TPsTok::kwEnd);
  Expect(TPsTok::kwEnd);
  return s;
}

// statement_list = statement { ";" statement }
void TPsParser::ParseStatementList(std::vector<std::unique_ptr<TPsStmt>>& into, TPsTok end1,
                                   TPsTok end2) {
  // The closing token is left for the caller to consume. After a semicolon the loop parses again
  // even when the list is about to end: in "begin a; end" the second pass sees "end", gets an
  // Empty statement, drops it and then returns. That is how trailing and doubled semicolons are
  // accepted without a special case. Eof as end2 means there is no second terminator.
  for (;;) {
    auto s = ParseStatement();
    if (s->kind != TPsSK::Empty)
      into.push_back(std::move(s));
    if (Accept(TPsTok::Semicolon))
      continue;
    if (tok_.kind == end1 || (end2 != TPsTok::Eof && tok_.kind == end2))
      return;
    ExpectedError(PsTokenText(TPsTok::Semicolon));
  }
}

// condition = expr of type Boolean
std::unique_ptr<TPsExpr> TPsParser::ParseCondition() {
  auto e = ParseExpr();
  // The error is placed at the expression's own position, since tok_ already lies past it.
  if (e->type->kind != TPsTypeKind::Boolean)
    ErrorAt(e->line, e->col, Ansi("Ожидается логическое выражение"));
  return e;
}

// statement = [ compound | if | case | for | while | repeat | with | try | simple ]
std::unique_ptr<TPsStmt> TPsParser::ParseStatement() {
  // Statements nest by recursion, so this counter bounds how deep the native call stack can grow.
  // It must be lowered again on the normal way out, otherwise it would count statements in
  // sequence as well as nested ones.
  if (++nesting_ > kMaxNesting)
    Error(Ansi("Слишком глубокая вложенность"));
  std::unique_ptr<TPsStmt> s;
  switch (tok_.kind) {
  case TPsTok::kwBegin:
    s = ParseCompound();
    break;
  case TPsTok::kwIf:
    s = ParseIf();
    break;
  case TPsTok::kwCase:
    s = ParseCase();
    break;
  case TPsTok::kwFor:
    s = ParseFor();
    break;
  case TPsTok::kwWhile:
    s = ParseWhile();
    break;
  case TPsTok::kwRepeat:
    s = ParseRepeat();
    break;
  case TPsTok::kwWith:
    s = ParseWith();
    break;
  case TPsTok::kwTry:
    s = ParseTry();
    break;
  case TPsTok::Ident:
    s = ParseSimpleStatement();
    break;
  case TPsTok::kwRaise:
    Error(Ansi("Оператор raise не поддерживается, используйте RaiseException"));
  case TPsTok::kwGoto:
    Error(Ansi("Метки не поддерживаются"));
  // These tokens can follow a place where a statement is optional. None is consumed here: the
  // caller needs it to close its own construct. "if a then else b" therefore gets an Empty node as
  // its first branch.
  case TPsTok::Semicolon:
  case TPsTok::kwEnd:
  case TPsTok::kwUntil:
  case TPsTok::kwExcept:
  case TPsTok::kwFinally:
  case TPsTok::kwElse:
    s = NewStmt(TPsSK::Empty, tok_.line, tok_.col);
    break;
  default:
    ExpectedError(Ansi("оператор"));
  }
  --nesting_;
  return s;
}

// simple = designator ":=" expr | call | "break" | "continue" | "exit" [ "(" expr ")" ]
std::unique_ptr<TPsStmt> TPsParser::ParseSimpleStatement() {
  int line = tok_.line, col = tok_.col;
  // Fields opened by with statements hide every other name.
  const TPsSymbol* sym = nullptr;
  bool field = false;
  for (const auto& w : withs_)
    if (w.recordType->FindField(PsKey(tok_.text)))
      field = true;
  // When an open with has a field of this name, sym stays null. A record field called Exit or
  // Break is then parsed as a designator instead of as the built-in.
  if (!field)
    sym = Lookup(PsKey(tok_.text));
  if (sym && sym->kind == TPsSymKind::Builtin) {
    switch (sym->builtin) {
    case TPsBuiltin::Break:
    case TPsBuiltin::Continue: {
      if (loopDepth_ == 0)
        Error(Format(Ansi("\"%s\" вне цикла"), {PsBuiltinName(sym->builtin)}));
      // finallyLoopDepth_ holds the loop depth at which the current finally block began. A jump is
      // legal only if its loop was opened inside that block. With a finally inside one loop the
      // value is 1: Break directly in the block has loopDepth_ 1 and is refused, while Break in a
      // further loop within the block has loopDepth_ 2 and is accepted.
      if (finallyLoopDepth_ >= loopDepth_)
        Error(Ansi("Нельзя выйти из блока finally"));
      Next();
      return NewStmt(sym->builtin == TPsBuiltin::Break ? TPsSK::Break : TPsSK::Continue, line, col);
    }
    case TPsBuiltin::Exit: {
      // Exit leaves the whole routine, so a loop inside the finally block makes no difference
      // here. A negative value means that no finally block is open.
      if (finallyLoopDepth_ >= 0)
        Error(Ansi("Нельзя выйти из блока finally"));
      Next();
      auto s = NewStmt(TPsSK::Exit, line, col);
      // The parentheses may be empty, so "Exit()" equals "Exit". A value needs an enclosing
      // routine with a result and is coerced to the type of that result; it becomes exprs[0], and
      // exprs stays empty without it.
      if (Accept(TPsTok::LParen)) {
        if (tok_.kind != TPsTok::RParen) {
          if (!routine_ || !routine_->result)
            Error(Ansi("Exit с параметром допустим только в функции"));
          s->exprs.push_back(Coerce(ParseExpr(), routine_->result));
        }
        Expect(TPsTok::RParen);
      }
      return s;
    }
    default:
      break;
    }
  }
  auto target = ParseIdentifierExpr(true);
  if (tok_.kind == TPsTok::Assign) {
    // An assignment is positioned at its ":=" sign, while a call statement below takes the
    // position of its first token.
    int aline = tok_.line, acol = tok_.col;
    Next();
    auto value = ParseExpr();
    // A call to a procedure yields an expression with a null type. It has to be caught before the
    // coercions below.
    if (!value->type)
      ErrorAt(value->line, value->col, Ansi("Процедура не возвращает значения"));
    auto s = NewStmt(TPsSK::Assign, aline, acol);
    // For an element of a string, the thing that must be writable is the string itself, held in
    // args[0], and the assigned value must become a Char.
    if (target->kind == TPsEK::StrIndex) {
      RequireWritable(*target->args[0]);
      value = Coerce(std::move(value), types_.Char());
    } else {
      RequireWritable(*target);
      value = Coerce(std::move(value), target->type);
    }
    s->exprs.push_back(std::move(target));
    s->exprs.push_back(std::move(value));
    return s;
  }
  // A designator that is neither assigned nor a call, such as a lone variable name, does nothing
  // and is refused.
  if (target->kind != TPsEK::Call && target->kind != TPsEK::Builtin)
    ErrorAt(line, col, Ansi("Ожидается присваивание или вызов подпрограммы"));
  auto s = NewStmt(TPsSK::ExprStmt, line, col);
  s->exprs.push_back(std::move(target));
  return s;
}

// if = "if" expr "then" statement [ "else" statement ]
std::unique_ptr<TPsStmt> TPsParser::ParseIf() {
  auto s = NewStmt(TPsSK::If, tok_.line, tok_.col);
  Next();
  s->exprs.push_back(ParseCondition());
  Expect(TPsTok::kwThen);
  s->stmts.push_back(ParseStatement());
  // An inner if reaches this test before the outer one returns to it, so in "if a then if b then x
  // else y" the else belongs to "if b". stmts has two entries in either case; a null second one
  // means there was no else, whereas an else with nothing after it gives an Empty node.
  if (Accept(TPsTok::kwElse))
    s->stmts.push_back(ParseStatement());
  else
    s->stmts.push_back(nullptr);
  return s;
}

// case = "case" expr "of" branch { ";" branch } [ ";" ] [ "else" statement_list ] "end"
// branch = label { "," label } ":" statement ; label = const_expr [ ".." const_expr ]
std::unique_ptr<TPsStmt> TPsParser::ParseCase() {
  auto s = NewStmt(TPsSK::Case, tok_.line, tok_.col);
  Next();
  auto sel = ParseExpr();
  const TPsType* st = sel->type;
  bool isString = st->kind == TPsTypeKind::String;
  if (!st->IsOrdinal() && !isString)
    ErrorAt(sel->line, sel->col, Ansi("Ожидается выражение порядкового или строкового типа"));
  Expect(TPsTok::kwOf);
  // Parses one label constant and checks it against the selector's type. With a string selector, a
  // Char label is turned into a one-character string, so that the comparisons further down can
  // rely on the s member alone.
  auto labelValue = [&](int line, int col) {
    TPsConstValue v = ParseConstExpr();
    bool ok;
    if (isString) {
      ok = v.type->kind == TPsTypeKind::String || v.type->kind == TPsTypeKind::Char;
      if (v.type->kind == TPsTypeKind::Char) {
        v.s = AnsiString(1, static_cast<char>(v.i));
        v.type = types_.String();
      }
    } else if (st->kind == TPsTypeKind::Integer) {
      ok = v.type->kind == TPsTypeKind::Integer;
    } else if (st->kind == TPsTypeKind::Enum) {
      // Two different enumerations share the same kind, so here the type objects themselves must
      // be identical.
      ok = v.type == st;
    } else {
      ok = v.type->kind == st->kind;
    }
    if (!ok)
      TypeMismatch(st, v.type, line, col);
    return v;
  };
  // Testing for the end before each branch allows a semicolon after the last branch, and also a
  // case without branches.
  while (tok_.kind != TPsTok::kwElse && tok_.kind != TPsTok::kwEnd) {
    TPsCaseBranch br;
    do {
      int line = tok_.line, col = tok_.col;
      TPsCaseLabel label;
      label.line = line;
      label.col = col;
      label.low = labelValue(line, col);
      if (Accept(TPsTok::DotDot)) {
        if (isString)
          ErrorAt(line, col, Ansi("Диапазоны недопустимы для строк"));
        label.high = labelValue(line, col);
        // Both bounds belong to the range, so "5..5" is valid and "6..5" is not.
        if (label.high.i < label.low.i)
          ErrorAt(line, col, Ansi("Нижняя граница больше верхней"));
      } else {
        // A single label is stored as a range of one value, which lets the overlap check treat
        // both forms alike.
        label.high = label.low;
      }
      br.labels.push_back(std::move(label));
    } while (Accept(TPsTok::Comma));
    Expect(TPsTok::Colon);
    br.body = ParseStatement();
    s->branches.push_back(std::move(br));
    if (!Accept(TPsTok::Semicolon))
      break;
  }
  // Overlapping labels are refused, as in the compiler scripts come from.
  {
    // Pointers into the branches are usable because no branch or label is added from here on.
    std::vector<const TPsCaseLabel*> all;
    for (const auto& br : s->branches)
      for (const auto& l : br.labels)
        all.push_back(&l);
    if (isString) {
      std::stable_sort(all.begin(), all.end(), [](auto a, auto b) { return a->low.s < b->low.s; });
      for (size_t i = 1; i < all.size(); ++i)
        if (all[i]->low.s == all[i - 1]->low.s)
          ErrorAt(all[i]->line, all[i]->col, Ansi("Повторяющаяся метка выбора"));
    } else {
      // After sorting by lower bound, comparing neighbours is enough: if each range starts above
      // the end of the one before it, no two ranges can meet. Labels 1..5, 9 and 3 sort to 1..5,
      // 3, 9, and 3 <= 5 reports the 3. The stable sort keeps equal labels in source order, so the
      // later one is reported.
      std::stable_sort(all.begin(), all.end(), [](auto a, auto b) { return a->low.i < b->low.i; });
      for (size_t i = 1; i < all.size(); ++i)
        if (all[i]->low.i <= all[i - 1]->high.i)
          ErrorAt(all[i]->line, all[i]->col, Ansi("Повторяющаяся метка выбора"));
    }
  }
  // The else part takes a list of statements up to "end", not a single one, hence the Compound
  // around it. A null entry in stmts means there is no else part.
  if (Accept(TPsTok::kwElse)) {
    auto e = NewStmt(TPsSK::Compound, tok_.line, tok_.col);
    ParseStatementList(e->stmts, TPsTok::kwEnd);
    s->stmts.push_back(std::move(e));
  } else {
    s->stmts.push_back(nullptr);
  }
  Expect(TPsTok::kwEnd);
  s->exprs.push_back(std::move(sel));
  return s;
}

// for = "for" ident ":=" expr ( "to" | "downto" ) expr "do" statement
std::unique_ptr<TPsStmt> TPsParser::ParseFor() {
  auto s = NewStmt(TPsSK::For, tok_.line, tok_.col);
  Next();
  int line = tok_.line, col = tok_.col;
  auto counter = ParseIdentifierExpr(true);
  // The counter must be a variable of its own. Fields, elements and var parameters, which stand
  // for another variable, are refused.
  if (counter->kind != TPsEK::Var || counter->var->storage == TPsStorage::VarParam)
    ErrorAt(line, col, Ansi("Переменная цикла должна быть простой переменной"));
  RequireWritable(*counter);
  RequireOrdinal(*counter);
  TPsVariable* v = counter->var;
  Expect(TPsTok::Assign);
  auto start = Coerce(ParseExpr(), v->type);
  if (tok_.kind == TPsTok::kwDownto)
    s->downto = true;
  else if (tok_.kind != TPsTok::kwTo)
    ExpectedError(PsTokenText(TPsTok::kwTo));
  Next();
  int lline = tok_.line, lcol = tok_.col;
  auto limit = ParseExpr();
  const TPsType* lt = limit->type;
  // The limit is checked for compatibility but not coerced to the counter's type as start is. An
  // integer limit keeps its own type, and the other ordinals are cast to Int64 below, so the limit
  // ends up with an integer type in both cases.
  bool ok = v->type->kind == TPsTypeKind::Integer ? lt->kind == TPsTypeKind::Integer
            : v->type->kind == TPsTypeKind::Enum  ? lt == v->type
                                                  : lt->kind == v->type->kind;
  if (!ok)
    TypeMismatch(v->type, lt, lline, lcol);
  if (lt->kind != TPsTypeKind::Integer)
    limit = MakeConvert(TPsConv::OrdCast, types_.Int64(), std::move(limit));
  Expect(TPsTok::kwDo);
  // The mark is set only after start and limit have been parsed, and is cleared after the body, so
  // it covers just the statements in which the counter must not be changed.
  v->readOnly = true;
  ++loopDepth_;
  s->stmts.push_back(ParseStatement());
  --loopDepth_;
  v->readOnly = false;
  s->var = v;
  s->exprs.push_back(std::move(start));
  s->exprs.push_back(std::move(limit));
  return s;
}

// while = "while" expr "do" statement
std::unique_ptr<TPsStmt> TPsParser::ParseWhile() {
  auto s = NewStmt(TPsSK::While, tok_.line, tok_.col);
  Next();
  s->exprs.push_back(ParseCondition());
  Expect(TPsTok::kwDo);
  // The raised depth is what permits Break and Continue in the body. Each loop restores it
  // afterwards.
  ++loopDepth_;
  s->stmts.push_back(ParseStatement());
  --loopDepth_;
  return s;
}

// repeat = "repeat" statement_list "until" expr
std::unique_ptr<TPsStmt> TPsParser::ParseRepeat() {
  auto s = NewStmt(TPsSK::Repeat, tok_.line, tok_.col);
  Next();
  ++loopDepth_;
  // The statements go straight into the node without a Compound, as "until" already closes the
  // list.
  ParseStatementList(s->stmts, TPsTok::kwUntil);
  --loopDepth_;
  Expect(TPsTok::kwUntil);
  s->exprs.push_back(ParseCondition());
  return s;
}

// with = "with" designator { "," designator } "do" statement
std::unique_ptr<TPsStmt> TPsParser::ParseWith() {
  // "with a, b do" becomes two nested nodes: the outer one holds a, and its only statement is a
  // With node holding b, which in turn holds the body.
  auto first = NewStmt(TPsSK::With, tok_.line, tok_.col);
  Next();
  TPsStmt* inner = first.get();
  size_t opened = 0;
  for (;;) {
    auto e = ParseExpr();
    if (e->type->kind != TPsTypeKind::Record)
      ErrorAt(e->line, e->col, Ansi("Ожидается запись"));
    inner->withId = nextWithId_++;
    // The record is opened after its own expression has been parsed and before the next one. In
    // "with a, b do" the name b may therefore be a field of a.
    withs_.push_back({inner->withId, e->type});
    ++opened;
    inner->exprs.push_back(std::move(e));
    if (!Accept(TPsTok::Comma))
      break;
    auto next = NewStmt(TPsSK::With, tok_.line, tok_.col);
    // Moving the unique_ptr into the parent does not move the node, so the raw pointer stays
    // valid.
    TPsStmt* raw = next.get();
    inner->stmts.push_back(std::move(next));
    inner = raw;
  }
  Expect(TPsTok::kwDo);
  inner->stmts.push_back(ParseStatement());
  // Removes just the records opened by this statement and leaves those of enclosing with
  // statements in place.
  withs_.resize(withs_.size() - opened);
  return first;
}

// try = "try" statement_list ( "except" statement_list | "finally" statement_list ) "end"
std::unique_ptr<TPsStmt> TPsParser::ParseTry() {
  int line = tok_.line, col = tok_.col;
  Next();
  auto body = NewStmt(TPsSK::Compound, tok_.line, tok_.col);
  ParseStatementList(body->stmts, TPsTok::kwExcept, TPsTok::kwFinally);
  std::unique_ptr<TPsStmt> s;
  auto handler = NewStmt(TPsSK::Compound, tok_.line, tok_.col);
  if (Accept(TPsTok::kwExcept)) {
    s = NewStmt(TPsSK::TryExcept, line, col);
    // "on" is not a keyword for the scanner and arrives as an identifier, so it is recognised by
    // its text, at the start of the block only.
    if (tok_.kind == TPsTok::Ident && PsKey(tok_.text) == "ON")
      Error(Ansi("Обработчики on ... do не поддерживаются"));
    ParseStatementList(handler->stmts, TPsTok::kwEnd);
  } else {
    Expect(TPsTok::kwFinally);
    s = NewStmt(TPsSK::TryFinally, line, col);
    // Break, Continue and Exit may not leave a finally block.
    int saved = finallyLoopDepth_;
    // Saving the old value lets finally blocks nest: after the inner block, the limit of the outer
    // one applies again.
    finallyLoopDepth_ = loopDepth_;
    ParseStatementList(handler->stmts, TPsTok::kwEnd);
    finallyLoopDepth_ = saved;
  }
  Expect(TPsTok::kwEnd);
  // For both kinds of try, stmts[0] is the protected body and stmts[1] the handler, each a
  // Compound.
  s->stmts.push_back(std::move(body));
  s->stmts.push_back(std::move(handler));
  return s;
}
