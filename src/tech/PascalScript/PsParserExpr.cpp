// SPDX-License-Identifier: GPL-3.0-or-later
// Expressions: operators by precedence, designators, calls and typecasts.
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"
#include "tech/PascalScript/PsParser.h"

// expr = simple_expr [ ( "=" | "<>" | "<" | "<=" | ">" | ">=" ) simple_expr ]
std::unique_ptr<TPsExpr> TPsParser::ParseExpr() {
  // ParseExpr and ParseFactor both count, so one pair of parentheses costs two levels. The limit
  // turns extremely deep input into a script error before recursion can exhaust the stack.
  if (++nesting_ > kMaxNesting)
    Error(Ansi("Слишком глубокая вложенность"));
  auto l = ParseSimpleExpr();
  TPsOp op;
  bool rel = true;
  switch (tok_.kind) {
  case TPsTok::Eq:
    op = TPsOp::Eq;
    break;
  case TPsTok::NotEq:
    op = TPsOp::Ne;
    break;
  case TPsTok::Less:
    op = TPsOp::Lt;
    break;
  case TPsTok::LessEq:
    op = TPsOp::Le;
    break;
  case TPsTok::Greater:
    op = TPsOp::Gt;
    break;
  case TPsTok::GreaterEq:
    op = TPsOp::Ge;
    break;
  case TPsTok::kwIn:
    // Error does not return, so the case cannot fall into default.
    Error(Ansi("Множества не поддерживаются"));
  default:
    rel = false;
    op = TPsOp::Eq;
    break;
  }
  // At most one comparison is taken, at the lowest precedence. In a = 1 and b = 2 the right side
  // is therefore (1 and b), and the second "=" is left for the caller to reject or use.
  if (rel) {
    // The position is saved before Next, so that errors about the operands' types point at the
    // operator.
    int line = tok_.line, col = tok_.col;
    Next();
    auto r = ParseSimpleExpr();
    l = MakeBinary(op, std::move(l), std::move(r), line, col);
  }
  // The counter goes down on the normal way out, so a new early return would need the same step or
  // later expressions would start too deep.
  --nesting_;
  return l;
}

// simple_expr = term { ( "+" | "-" | "or" | "xor" ) term }
std::unique_ptr<TPsExpr> TPsParser::ParseSimpleExpr() {
  auto l = ParseTerm();
  // Folding each result back into l makes the operators left-associative: 10 - 3 - 2 is (10 - 3) -
  // 2 = 5.
  for (;;) {
    TPsOp op;
    switch (tok_.kind) {
    case TPsTok::Plus:
      op = TPsOp::Add;
      break;
    case TPsTok::Minus:
      op = TPsOp::Sub;
      break;
    case TPsTok::kwOr:
      op = TPsOp::Or;
      break;
    case TPsTok::kwXor:
      op = TPsOp::Xor;
      break;
    default:
      return l;
    }
    int line = tok_.line, col = tok_.col;
    Next();
    auto r = ParseTerm();
    l = MakeBinary(op, std::move(l), std::move(r), line, col);
  }
}

// term = factor { ( "*" | "/" | "div" | "mod" | "and" | "shl" | "shr" ) factor }
std::unique_ptr<TPsExpr> TPsParser::ParseTerm() {
  auto l = ParseFactor();
  // Operators here bind tighter than those of ParseSimpleExpr, shifts included: 1 + 2 shl 3 is 1 +
  // 16 = 17. Among themselves they group from the left, so 100 div 10 div 2 is 5.
  for (;;) {
    TPsOp op;
    switch (tok_.kind) {
    case TPsTok::Star:
      op = TPsOp::Mul;
      break;
    case TPsTok::Slash:
      op = TPsOp::FDiv;
      break;
    case TPsTok::kwDiv:
      op = TPsOp::IDiv;
      break;
    case TPsTok::kwMod:
      op = TPsOp::Mod;
      break;
    case TPsTok::kwAnd:
      op = TPsOp::And;
      break;
    case TPsTok::kwShl:
      op = TPsOp::Shl;
      break;
    case TPsTok::kwShr:
      op = TPsOp::Shr;
      break;
    default:
      return l;
    }
    int line = tok_.line, col = tok_.col;
    Next();
    auto r = ParseFactor();
    l = MakeBinary(op, std::move(l), std::move(r), line, col);
  }
}

// factor = number | string | "(" expr ")" | "not" factor | ( "-" | "+" ) factor
//        | designator
std::unique_ptr<TPsExpr> TPsParser::ParseFactor() {
  // Signs and "not" recurse straight into ParseFactor without passing ParseExpr, so a long run of
  // them is bounded by this count alone.
  if (++nesting_ > kMaxNesting)
    Error(Ansi("Слишком глубокая вложенность"));
  int line = tok_.line, col = tok_.col;
  std::unique_ptr<TPsExpr> e;
  switch (tok_.kind) {
  case TPsTok::IntLit: {
    TPsConstValue v;
    v.i = tok_.ival;
    // The literal is typed by its value. A sign is not part of it: -5 is the Neg operator applied
    // to 5.
    v.type = IntConstType(v.i);
    Next();
    e = NewConst(v, line, col);
    break;
  }
  case TPsTok::RealLit: {
    TPsConstValue v;
    v.f = tok_.rval;
    v.type = types_.Extended();
    Next();
    e = NewConst(v, line, col);
    break;
  }
  case TPsTok::StrLit: {
    TPsConstValue v;
    // A literal of one character is a Char, and any other length, zero included, is a String.
    // Where a string is needed the Char is converted later by Coerce or ToString.
    if (tok_.text.size() == 1) {
      v.type = types_.Char();
      // Plain char may be signed, and a code above 127 would then become a negative ordinal
      // without this cast.
      v.i = static_cast<unsigned char>(tok_.text[0]);
    } else {
      v.type = types_.String();
      v.s = tok_.text;
    }
    Next();
    e = NewConst(v, line, col);
    // A string constant may be indexed: 'abc'[2].
    if (tok_.kind == TPsTok::LBracket)
      e = ParseSelectors(std::move(e));
    break;
  }
  case TPsTok::LParen: {
    Next();
    e = ParseExpr();
    Expect(TPsTok::RParen);
    // Selectors on a parenthesised value, as in (a + b)[1].
    if (tok_.kind == TPsTok::LBracket || tok_.kind == TPsTok::Dot)
      e = ParseSelectors(std::move(e));
    break;
  }
  case TPsTok::kwNot: {
    Next();
    // The operand is a single factor, so "not a = b" means (not a) = b.
    auto x = ParseFactor();
    e = MakeUnary(TPsOp::Not, std::move(x), line, col);
    break;
  }
  case TPsTok::Minus: {
    Next();
    // Negation binds tighter than multiplication: -2 * 3 is built as (-2) * 3.
    auto x = ParseFactor();
    e = MakeUnary(TPsOp::Neg, std::move(x), line, col);
    break;
  }
  case TPsTok::Plus: {
    Next();
    e = ParseFactor();
    // A leading plus adds no node to the tree; all that remains of it is the demand for a numeric
    // operand.
    RequireNumeric(*e);
    break;
  }
  case TPsTok::Ident:
    // With false, a function's own name inside an expression is a recursive call and not its
    // result variable.
    e = ParseIdentifierExpr(false);
    break;
  case TPsTok::kwString: {
    Next();
    if (tok_.kind != TPsTok::LParen)
      ExpectedError(PsTokenText(TPsTok::LParen));
    e = ParseTypecast(types_.String(), line, col);
    break;
  }
  case TPsTok::kwNil:
    Error(Ansi("Указатели не поддерживаются"));
  case TPsTok::LBracket:
    Error(Ansi("Множества не поддерживаются"));
  case TPsTok::At:
    Error(Ansi("Указатели не поддерживаются"));
  default:
    ExpectedError(Ansi("выражение"));
  }
  // ParseIdentifierExpr may hand back a call whose type is null. Stopping it here lets the
  // operator, index and argument code read the type of an expression without testing it.
  if (!e->type)
    ErrorAt(line, col, Ansi("Процедура не возвращает значения"));
  --nesting_;
  return e;
}

// designator = ident { "." ident | "[" expr { "," expr } "]" } | call
std::unique_ptr<TPsExpr> TPsParser::ParseIdentifierExpr(bool assignTarget) {
  int line = tok_.line, col = tok_.col;
  AnsiString name = tok_.text;
  AnsiString key = PsKey(name);
  Next();
  // Open "with" records hide ordinary symbols, and the reverse walk lets the innermost one win
  // when several have the same field.
  for (auto w = withs_.rbegin(); w != withs_.rend(); ++w) {
    if (const TPsField* f = w->recordType->FindField(key)) {
      // The base refers to the "with" scope by its id, so the record expression is not repeated in
      // the tree for each field.
      auto base = NewExpr(TPsEK::WithRef, w->recordType, line, col);
      base->withId = w->id;
      auto e = NewExpr(TPsEK::Field, f->type, line, col);
      e->field = f;
      Adopt(*e, std::move(base));
      return ParseSelectors(std::move(e));
    }
  }
  const TPsSymbol* s = Lookup(key);
  if (!s)
    ErrorAt(line, col, Format(Ansi("Неизвестный идентификатор \"%s\""), {name}));
  switch (s->kind) {
  case TPsSymKind::Const: {
    auto e = NewConst(s->cv, line, col);
    if (tok_.kind == TPsTok::LBracket)
      return ParseSelectors(std::move(e));
    return e;
  }
  case TPsSymKind::Var: {
    auto e = NewExpr(TPsEK::Var, s->var->type, line, col);
    e->var = s->var;
    return ParseSelectors(std::move(e));
  }
  case TPsSymKind::Type:
    // A type name has a meaning in an expression only as the start of a cast.
    if (tok_.kind != TPsTok::LParen)
      ErrorAt(line, col, Ansi("Ожидается выражение"));
    return ParseSelectors(ParseTypecast(s->type, line, col));
  case TPsSymKind::Routine: {
    TPsRoutine* r = s->routine;
    // On the left of an assignment, F := 1 inside F writes the result variable. An opening
    // parenthesis, another routine or a routine without a result makes it a call instead.
    if (assignTarget && r == routine_ && r->result && tok_.kind != TPsTok::LParen) {
      auto e = NewExpr(TPsEK::Var, r->result, line, col);
      e->var = r->resultVar;
      return ParseSelectors(std::move(e));
    }
    auto call = ParseCall(r, line, col);
    // A call without a value must skip ParseSelectors, which reads the type of its operand as soon
    // as it meets a selector.
    if (!call->type)
      return call;
    return ParseSelectors(std::move(call));
  }
  case TPsSymKind::Builtin: {
    auto e = ParseBuiltin(s->builtin, line, col);
    if (!e->type)
      return e;
    return ParseSelectors(std::move(e));
  }
  }
  return nullptr;
}

// selectors = { "." ident | "[" expr { "," expr } "]" }
std::unique_ptr<TPsExpr> TPsParser::ParseSelectors(std::unique_ptr<TPsExpr> e) {
  // Each selector wraps what was parsed so far, so a[1].b becomes a Field node over an Index node
  // over a.
  for (;;) {
    int line = tok_.line, col = tok_.col;
    if (tok_.kind == TPsTok::Dot) {
      Next();
      // Two positions are kept: a value that is not a record is reported at the dot, an unknown
      // field at its name.
      int fline = tok_.line, fcol = tok_.col;
      AnsiString name = ExpectIdent();
      if (e->type->kind != TPsTypeKind::Record)
        ErrorAt(line, col, Ansi("Ожидается запись"));
      const TPsField* f = e->type->FindField(PsKey(name));
      if (!f)
        ErrorAt(fline, fcol, Format(Ansi("Неизвестное поле \"%s\""), {name}));
      auto n = NewExpr(TPsEK::Field, f->type, e->line, e->col);
      n->field = f;
      Adopt(*n, std::move(e));
      e = std::move(n);
    } else if (tok_.kind == TPsTok::LBracket) {
      Next();
      // A comma is shorthand for another pair of brackets: a[i, j] gives the same nesting as
      // a[i][j].
      for (;;) {
        int iline = tok_.line, icol = tok_.col;
        auto idx = ParseExpr();
        const TPsType* t = e->type;
        std::unique_ptr<TPsExpr> n;
        if (t->kind == TPsTypeKind::StaticArray) {
          const TPsType* it = t->index;
          // Any integer type may index an integer range. An enum index must be of exactly the
          // declared enum, since two enums share a kind, while other index types need just the
          // same kind.
          bool ok = it->kind == TPsTypeKind::Integer ? idx->type->kind == TPsTypeKind::Integer
                    : it->kind == TPsTypeKind::Enum  ? idx->type == it
                                                     : idx->type->kind == it->kind;
          if (!ok)
            TypeMismatch(it, idx->type, iline, icol);
          // For array[1..3] the constant index 4 is refused here. Dynamic arrays and strings have
          // no such test in this method.
          if (idx->kind == TPsEK::Const && (idx->cv.i < t->low || idx->cv.i > t->high))
            ErrorAt(iline, icol, Ansi("Индекс вне диапазона"));
          n = NewExpr(TPsEK::Index, t->elem, e->line, e->col);
        } else if (t->kind == TPsTypeKind::DynArray) {
          RequireInteger(*idx);
          n = NewExpr(TPsEK::DynIndex, t->elem, e->line, e->col);
        } else if (t->kind == TPsTypeKind::String || t->kind == TPsTypeKind::Char) {
          RequireInteger(*idx);
          // A Char is indexed as a string, which is what makes a one-character literal such as
          // 'a'[1] work like longer ones.
          e = ToString(std::move(e));
          n = NewExpr(TPsEK::StrIndex, types_.Char(), e->line, e->col);
        } else {
          ErrorAt(line, col, Ansi("Ожидается массив или строка"));
        }
        // Run-time index faults point at the bracket.
        n->line = line;
        n->col = col;
        // The order is fixed: child 0 is the indexed value and child 1 the index.
        Adopt(*n, std::move(e));
        Adopt(*n, std::move(idx));
        e = std::move(n);
        if (!Accept(TPsTok::Comma))
          break;
        // An index after a comma needs an element that can itself be indexed. With an array of
        // strings a[i, 2] is a character, and a third index stops here.
        if (e->type->kind != TPsTypeKind::StaticArray && e->type->kind != TPsTypeKind::DynArray &&
            e->type->kind != TPsTypeKind::String)
          Error(Ansi("Слишком много индексов"));
      }
      Expect(TPsTok::RBracket);
    } else {
      return e;
    }
  }
}

// args = [ "(" [ expr { "," expr } ] ")" ]
void TPsParser::ParseArgList(std::vector<std::unique_ptr<TPsExpr>>& args) {
  // No parentheses and empty parentheses both leave args empty, so the caller has to check the
  // count.
  if (!Accept(TPsTok::LParen))
    return;
  if (Accept(TPsTok::RParen))
    return;
  do {
    args.push_back(ParseExpr());
  } while (Accept(TPsTok::Comma));
  Expect(TPsTok::RParen);
}

// call = routine_ident [ "(" [ expr { "," expr } ] ")" ]
std::unique_ptr<TPsExpr> TPsParser::ParseCall(TPsRoutine* r, int line, int col) {
  std::vector<std::unique_ptr<TPsExpr>> args;
  ParseArgList(args);
  // The count must match exactly; the loop below relies on it when it uses one index for both
  // lists.
  if (args.size() != r->params.size())
    ErrorAt(line, col, Format(Ansi("Неверное число параметров при вызове \"%s\""), {r->name}));
  auto call = NewExpr(TPsEK::Call, r->result, line, col);
  call->routine = r;
  for (size_t i = 0; i < args.size(); ++i) {
    const TPsParam& p = r->params[i];
    auto& a = args[i];
    // The routine writes to the caller's variable, so the argument must be writable and of the
    // same type; a conversion would produce a temporary value. Parameters of other modes go
    // through Coerce instead.
    if (p.mode == TPsParamMode::Var || p.mode == TPsParamMode::Out) {
      RequireWritable(*a);
      if (!PsSameType(a->type, p.type))
        ErrorAt(a->line, a->col,
                Format(Ansi("Тип переменной должен совпадать с типом параметра \"%s\""), {p.name}));
      Adopt(*call, std::move(a));
    } else {
      Adopt(*call, Coerce(std::move(a), p.type));
    }
  }
  return call;
}

// typecast = type_ident "(" expr ")"
std::unique_ptr<TPsExpr> TPsParser::ParseTypecast(const TPsType* t, int line, int col) {
  // The source decides which rule applies: ordinal pairs first, then text, then floats, and last a
  // cast to the same type.
  Expect(TPsTok::LParen);
  auto e = ParseExpr();
  Expect(TPsTok::RParen);
  const TPsType* from = e->type;
  if (t->IsOrdinal() && from->IsOrdinal()) {
    // A Boolean cast becomes the comparison x <> 0, so Boolean(2) is True and not an ordinal 2
    // outside the Boolean range.
    if (t->kind == TPsTypeKind::Boolean && from->kind != TPsTypeKind::Boolean) {
      TPsConstValue zero;
      zero.type = types_.Integer();
      // A Char or enum source first becomes Int64, so that MakeBinary compares two integers.
      if (from->kind != TPsTypeKind::Integer)
        e = MakeConvert(TPsConv::OrdCast, types_.Int64(), std::move(e));
      return MakeBinary(TPsOp::Ne, std::move(e), NewConst(zero, line, col), line, col);
    }
    if (t->kind == TPsTypeKind::Integer || t->kind == TPsTypeKind::Char) {
      // When the target holds the whole source range no value can change, and a plain change of
      // type is enough. A source range of 0..255 fits a target of 0..65535, but not the other way
      // round.
      if (from->low >= t->low && from->high <= t->high)
        return MakeConvert(TPsConv::OrdCast, t, std::move(e));
      // WrapInt is given an integer operand, so other ordinals pass through Int64 first.
      if (from->kind != TPsTypeKind::Integer)
        e = MakeConvert(TPsConv::OrdCast, types_.Int64(), std::move(e));
      return MakeConvert(TPsConv::WrapInt, t, std::move(e));
    }
    // Enum targets and Boolean to Boolean arrive here; the type changes without a range test at
    // this point.
    return MakeConvert(TPsConv::OrdCast, t, std::move(e));
  }
  if (t->kind == TPsTypeKind::String &&
      (from->kind == TPsTypeKind::String || from->kind == TPsTypeKind::Char))
    return ToString(std::move(e));
  // This covers casts between float types. An integer source does not qualify and ends in the
  // error below.
  if (t->kind == TPsTypeKind::Float && from->kind == TPsTypeKind::Float)
    return Coerce(std::move(e), t);
  // Casting a value to its own type adds no node.
  if (PsSameType(t, from))
    return e;
  ErrorAt(line, col,
          Format(Ansi("Недопустимое приведение типа \"%s\" к \"%s\""), {from->name, t->name}));
}
