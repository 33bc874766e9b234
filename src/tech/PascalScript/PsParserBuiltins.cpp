// SPDX-License-Identifier: GPL-3.0-or-later
// Calls of built-in routines: argument checks, result types and folding of
// calls whose arguments are constants.
#include <cmath>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/PascalScript/PsParser.h"

namespace {

bool IsInt(const TPsType* t) {
  return t->kind == TPsTypeKind::Integer;
}

} // namespace

// low_high = ( "Low" | "High" ) "(" ( type_ident | expr ) ")"
std::unique_ptr<TPsExpr> TPsParser::ParseLowHigh(bool high, int line, int col) {
  // Type names are not expressions, so a lone identifier or "string" before ")" is examined first.
  // Everything else goes through ParseExpr, and for ordinals and static arrays nothing but the
  // static type of that expression is used.
  Expect(TPsTok::LParen);
  const TPsType* t = nullptr;
  std::unique_ptr<TPsExpr> e;
  // Looking one token ahead keeps casts on the expression path: in Low(T(x)) the identifier is
  // followed by "(", not ")", so ParseExpr gets it. An identifier that turns out not to be a type
  // is left unconsumed for the same reason.
  if (tok_.kind == TPsTok::Ident && Peek().kind == TPsTok::RParen) {
    const TPsSymbol* s = Lookup(PsKey(tok_.text));
    if (s && s->kind == TPsSymKind::Type) {
      t = s->type;
      Next();
    }
  }
  if (!t && tok_.kind == TPsTok::kwString && Peek().kind == TPsTok::RParen) {
    // Without this test ParseFactor would take the keyword for the start of a cast and complain
    // about a missing "(".
    Error(Ansi("Ожидается массив, строка или порядковый тип"));
  }
  if (!t) {
    e = ParseExpr();
    t = e->type;
  }
  Expect(TPsTok::RParen);
  TPsConstValue v;
  // An ordinal answer comes from the bounds of the type, so a parsed argument is dropped here and
  // no code to evaluate it enters the tree.
  if (t->IsOrdinal()) {
    // An integer bound is typed by its own value through IntConstType, except that a 64-bit type
    // is kept as it is. Other ordinals keep their type, so High of an enum is still a value of
    // that enum.
    v.type = t->kind == TPsTypeKind::Integer
                 ? (t->intKind == TPsIntKind::S64 ? t : IntConstType(high ? t->high : t->low))
                 : t;
    v.i = high ? t->high : t->low;
    return NewConst(v, line, col);
  }
  // For a static array low and high are the index bounds: array[3..7] gives 3 and 7. A non-integer
  // index type is kept, so the result can be used as an index again.
  if (t->kind == TPsTypeKind::StaticArray) {
    v.type =
        t->index->kind == TPsTypeKind::Integer ? IntConstType(high ? t->high : t->low) : t->index;
    v.i = high ? t->high : t->low;
    return NewConst(v, line, col);
  }
  // The e test demands a value. When a type name was given e is null, and a string or dynamic
  // array type falls through to the error because it has no length.
  if (e && (t->kind == TPsTypeKind::DynArray || t->kind == TPsTypeKind::String)) {
    if (!high) {
      v.type = types_.Integer();
      // Strings are indexed from 1 and dynamic arrays from 0, so Low is known now. High depends on
      // the current length and becomes a run-time node.
      v.i = t->kind == TPsTypeKind::String ? 1 : 0;
      return NewConst(v, line, col);
    }
    auto n = NewExpr(TPsEK::Builtin, types_.Integer(), line, col);
    n->builtin = static_cast<int>(TPsBuiltin::High);
    Adopt(*n, std::move(e));
    return n;
  }
  ErrorAt(line, col, Ansi("Ожидается массив, строка или порядковый тип"));
}

// format_call = "Format" "(" expr "," "[" [ expr { "," expr } ] "]" ")"
// The values in brackets are Delphi's array of const: integers, floats,
// strings, characters and booleans, each passed as its own kind.
std::unique_ptr<TPsExpr> TPsParser::ParseFormat(int line, int col) {
  // The bracketed list needs its own parser, since ParseFactor rejects "[" as a set. Child 0 of
  // the node is the format string and the values follow it in source order.
  auto n = NewExpr(TPsEK::Builtin, types_.String(), line, col);
  n->builtin = static_cast<int>(TPsBuiltin::Format);
  Expect(TPsTok::LParen);
  Adopt(*n, Coerce(ParseExpr(), types_.String()));
  Expect(TPsTok::Comma);
  Expect(TPsTok::LBracket);
  // An empty list is valid, as in Format('x', []), and leaves the format string as the single
  // child.
  if (tok_.kind != TPsTok::RBracket) {
    do {
      auto value = ParseExpr();
      const TPsTypeKind k = value->type->kind;
      // The values are adopted without Coerce, so each child's type still tells its kind. The type
      // is never null here, because ParseFactor refuses calls that return nothing.
      if (k != TPsTypeKind::Integer && k != TPsTypeKind::Float && k != TPsTypeKind::String &&
          k != TPsTypeKind::Char && k != TPsTypeKind::Boolean)
        ErrorAt(value->line, value->col,
                Format(Ansi("Значение типа \"%s\" нельзя передать в Format"), {value->type->name}));
      Adopt(*n, std::move(value));
    } while (Accept(TPsTok::Comma));
  }
  Expect(TPsTok::RBracket);
  Expect(TPsTok::RParen);
  return n;
}

// builtin_call = builtin_ident [ "(" [ expr { "," expr } ] ")" ]
std::unique_ptr<TPsExpr> TPsParser::ParseBuiltin(TPsBuiltin b, int line, int col) {
  // The work has two stages. The first switch takes the names with a syntax of their own and must
  // run before any argument is consumed; the rest share ParseArgList and are checked one by one in
  // the second switch.
  const AnsiString name = PsBuiltinName(b);
  auto fold = [&](TPsConstValue v) { return NewConst(v, line, col); };
  switch (b) {
  case TPsBuiltin::Break:
  case TPsBuiltin::Continue:
  case TPsBuiltin::Exit:
    // No break is needed, as ErrorAt does not return; otherwise control would run on into Low.
    ErrorAt(line, col, Format(Ansi("\"%s\" допустим только как оператор"), {name}));
  case TPsBuiltin::Low:
  case TPsBuiltin::High:
    return ParseLowHigh(b == TPsBuiltin::High, line, col);
  case TPsBuiltin::Format:
    return ParseFormat(line, col);
  case TPsBuiltin::Pi: {
    // Both Pi and Pi() are accepted, while Pi(1) fails on the missing ")".
    if (Accept(TPsTok::LParen))
      Expect(TPsTok::RParen);
    TPsConstValue v;
    v.type = types_.Extended();
    v.f = M_PI;
    return fold(v);
  }
  default:
    break;
  }

  std::vector<std::unique_ptr<TPsExpr>> args;
  ParseArgList(args);
  // Each case calls this before touching args[0] or a later element, because the helpers below
  // index the vector without checking its size.
  auto arity = [&](size_t lo, size_t hi) {
    if (args.size() < lo || args.size() > hi)
      ErrorAt(line, col, Format(Ansi("Неверное число параметров при вызове \"%s\""), {name}));
  };
  // b is captured by reference, so a case that reassigns b before calling node stores the new id.
  // GetArrayLength and SetArrayLength depend on this to share a node kind with Length and
  // SetLength.
  auto node = [&](const TPsType* type) {
    auto n = NewExpr(TPsEK::Builtin, type, line, col);
    n->builtin = static_cast<int>(b);
    return n;
  };
  auto stringArg = [&](size_t i) { args[i] = Coerce(std::move(args[i]), types_.String()); };
  // Integers of other widths are widened to Int64, so the run-time routine receives one width
  // whatever the script passed.
  auto intArg = [&](size_t i) {
    RequireInteger(*args[i]);
    if (args[i]->type->intKind != TPsIntKind::S64)
      args[i] = Coerce(std::move(args[i]), types_.Int64());
  };
  auto floatArg = [&](size_t i) {
    RequireNumeric(*args[i]);
    args[i] = ToFloat(std::move(args[i]));
  };
  // This moves the arguments into the node in call order and leaves null pointers in args, so it
  // has to be the last use of them.
  auto finish = [&](std::unique_ptr<TPsExpr> n) {
    for (auto& a : args)
      Adopt(*n, std::move(a));
    return n;
  };
  // An empty list would count as constant; the callers have required at least one argument through
  // arity first.
  auto allConst = [&] {
    for (auto& a : args)
      if (a->kind != TPsEK::Const)
        return false;
    return true;
  };

  switch (b) {
  case TPsBuiltin::IntToStr:
    arity(1, 1);
    // The argument keeps its own integer type here instead of being widened by intArg.
    RequireInteger(*args[0]);
    return finish(node(types_.String()));
  case TPsBuiltin::StrToInt:
  case TPsBuiltin::StrToFloat:
  case TPsBuiltin::UpperCase:
  case TPsBuiltin::LowerCase:
  case TPsBuiltin::AnsiUpperCase:
  case TPsBuiltin::AnsiLowerCase:
  case TPsBuiltin::Trim:
  case TPsBuiltin::TrimLeft:
  case TPsBuiltin::TrimRight:
    arity(1, 1);
    stringArg(0);
    return finish(node(b == TPsBuiltin::StrToInt     ? types_.Integer()
                       : b == TPsBuiltin::StrToFloat ? types_.Extended()
                                                     : types_.String()));
  case TPsBuiltin::StrToIntDef:
    arity(2, 2);
    stringArg(0);
    args[1] = Coerce(std::move(args[1]), types_.Integer());
    return finish(node(types_.Integer()));
  case TPsBuiltin::FloatToStr:
    arity(1, 1);
    floatArg(0);
    return finish(node(types_.String()));
  case TPsBuiltin::FormatFloat:
    arity(2, 2);
    stringArg(0);
    floatArg(1);
    return finish(node(types_.String()));
  case TPsBuiltin::IntToHex: {
    // The value's own kind says whether its two's complement has 32 or 64 bits.
    arity(2, 2);
    RequireInteger(*args[0]);
    // The type must be read before intArg(0), which may replace the argument by an Int64
    // conversion. For a 32-bit -1 the child then holds a 64-bit -1, while opType still records the
    // 32-bit kind.
    const TPsType* valueType = args[0]->type;
    intArg(0);
    intArg(1);
    auto n = node(types_.String());
    n->opType = valueType;
    return finish(std::move(n));
  }
  case TPsBuiltin::Length: {
    arity(1, 1);
    const TPsType* t = args[0]->type;
    // These lengths are known without running anything. An array[3..7] gives 7 - 3 + 1 = 5, and a
    // Char counts as a string of length 1 even when it is a variable.
    if (t->kind == TPsTypeKind::StaticArray ||
        (t->kind == TPsTypeKind::String && args[0]->kind == TPsEK::Const) ||
        t->kind == TPsTypeKind::Char) {
      TPsConstValue v;
      v.type = types_.Integer();
      v.i = t->kind == TPsTypeKind::StaticArray ? t->high - t->low + 1
            : t->kind == TPsTypeKind::Char      ? 1
                                                : static_cast<int64_t>(args[0]->cv.s.size());
      return fold(v);
    }
    if (t->kind != TPsTypeKind::String && t->kind != TPsTypeKind::DynArray)
      ErrorAt(args[0]->line, args[0]->col, Ansi("Ожидается строка или массив"));
    return finish(node(types_.Integer()));
  }
  case TPsBuiltin::GetArrayLength:
    arity(1, 1);
    if (args[0]->type->kind != TPsTypeKind::DynArray)
      ErrorAt(args[0]->line, args[0]->col, Ansi("Ожидается динамический массив"));
    // The id changes before node reads it, so the tree holds a plain Length call; the stricter
    // test for a dynamic array has been made by then.
    b = TPsBuiltin::Length;
    return finish(node(types_.Integer()));
  case TPsBuiltin::Copy:
    arity(3, 3);
    stringArg(0);
    intArg(1);
    intArg(2);
    return finish(node(types_.String()));
  case TPsBuiltin::Pos:
    arity(2, 2);
    stringArg(0);
    stringArg(1);
    return finish(node(types_.Integer()));
  case TPsBuiltin::StringOfChar:
    arity(2, 2);
    args[0] = Coerce(std::move(args[0]), types_.Char());
    intArg(1);
    return finish(node(types_.String()));
  case TPsBuiltin::Abs:
  case TPsBuiltin::Sqr: {
    arity(1, 1);
    RequireNumeric(*args[0]);
    const TPsType* t = args[0]->type;
    if (IsInt(t)) {
      // Sqr gets the type of the argument multiplied by itself, while Abs stays within 64-bit or
      // plain Integer.
      const TPsType* rt = b == TPsBuiltin::Sqr            ? IntResultType(*args[0], *args[0])
                          : t->intKind == TPsIntKind::S64 ? types_.Int64()
                                                          : types_.Integer();
      // This overrides both choices, because an unsigned 32-bit value such as 4000000000 does not
      // fit a signed 32-bit Integer.
      if (t->intKind == TPsIntKind::U32)
        rt = types_.Int64();
      if (args[0]->kind == TPsEK::Const) {
        TPsConstValue v;
        // Signed overflow is undefined in C++, so the arithmetic is unsigned and wraps. Abs of
        // -9223372036854775808 therefore folds to the same number, and Abs of -5 to 5.
        uint64_t x = static_cast<uint64_t>(args[0]->cv.i);
        v.i = b == TPsBuiltin::Sqr
                  ? static_cast<int64_t>(x * x)
                  : (args[0]->cv.i < 0 ? static_cast<int64_t>(0 - x) : args[0]->cv.i);
        // The constant is typed by the result, not by the argument: Sqr(300) is typed as 90000.
        v.type = IntConstType(v.i);
        return fold(v);
      }
      auto n = node(rt);
      n->opType = rt;
      return finish(std::move(n));
    }
    args[0] = ToFloat(std::move(args[0]));
    if (args[0]->kind == TPsEK::Const) {
      TPsConstValue v;
      v.type = types_.Extended();
      v.f = b == TPsBuiltin::Sqr ? args[0]->cv.f * args[0]->cv.f : std::fabs(args[0]->cv.f);
      // A square beyond the floating-point range would otherwise enter the tree as infinity.
      if (!std::isfinite(v.f))
        ErrorAt(line, col, Ansi("Переполнение при вычислении константы"));
      return fold(v);
    }
    auto n = node(types_.Extended());
    n->opType = types_.Extended();
    return finish(std::move(n));
  }
  case TPsBuiltin::Sqrt:
  case TPsBuiltin::Sin:
  case TPsBuiltin::Cos:
  case TPsBuiltin::ArcTan:
  case TPsBuiltin::Int:
  case TPsBuiltin::Frac:
    arity(1, 1);
    // An integer argument is accepted and converted. The call stays a run-time node even when the
    // argument is constant.
    floatArg(0);
    return finish(node(types_.Extended()));
  case TPsBuiltin::Trunc:
  case TPsBuiltin::Round:
    arity(1, 1);
    floatArg(0);
    if (allConst()) {
      double x = args[0]->cv.f;
      // Halves are rounded away from zero: 2.5 becomes trunc(3.0) = 3 and -2.5 becomes trunc(-3.0)
      // = -3. Zero takes the last branch and still gives 0.
      double t = b == TPsBuiltin::Trunc ? std::trunc(x)
                 : x > 0                ? std::trunc(x + 0.5)
                                        : std::trunc(x - 0.5);
      // Casting an out-of-range double to an integer is undefined, so the test comes first. The
      // upper limit is exclusive because 2^63 itself does not fit, and the negated form also
      // rejects NaN.
      if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        ErrorAt(line, col, Ansi("Константа вне допустимого диапазона"));
      TPsConstValue v;
      v.type = types_.Int64();
      v.i = static_cast<int64_t>(t);
      return fold(v);
    }
    return finish(node(types_.Int64()));
  case TPsBuiltin::Max:
  case TPsBuiltin::Min: {
    arity(2, 2);
    RequireNumeric(*args[0]);
    RequireNumeric(*args[1]);
    // One float argument is enough to make the whole comparison a float one; both arguments are
    // then brought to the common type.
    const bool ints = IsInt(args[0]->type) && IsInt(args[1]->type);
    const TPsType* t = ints ? IntResultType(*args[0], *args[1]) : types_.Extended();
    for (auto& a : args)
      a = ints ? Coerce(std::move(a), t) : ToFloat(std::move(a));
    if (allConst()) {
      // For Max(3, 7) the comparison is false and true == false gives false, so the second
      // argument wins. For Min(3, 7) false == false gives true and the first wins. Equal values
      // give the same result either way.
      const bool firstWins = (b == TPsBuiltin::Max) == (ints ? args[0]->cv.i >= args[1]->cv.i
                                                             : args[0]->cv.f >= args[1]->cv.f);
      TPsConstValue v = args[firstWins ? 0 : 1]->cv;
      if (ints)
        v.type = IntConstType(v.i);
      return fold(v);
    }
    auto n = node(t);
    n->opType = t;
    return finish(std::move(n));
  }
  case TPsBuiltin::Odd:
    arity(1, 1);
    RequireInteger(*args[0]);
    if (allConst()) {
      TPsConstValue v;
      v.type = types_.Boolean();
      // The low bit is also right for negative numbers: -3 & 1 is 1, whereas -3 % 2 would give -1
      // in C++.
      v.i = args[0]->cv.i & 1;
      return fold(v);
    }
    return finish(node(types_.Boolean()));
  case TPsBuiltin::Ord: {
    arity(1, 1);
    RequireOrdinal(*args[0]);
    const TPsType* t = args[0]->type;
    // Unsigned 32-bit and 64-bit sources need Int64 to hold all their values; the other ordinals
    // fit Integer.
    const TPsType* rt =
        t->kind == TPsTypeKind::Integer
            ? (t->intKind == TPsIntKind::S64 || t->intKind == TPsIntKind::U32 ? types_.Int64()
                                                                              : types_.Integer())
            : types_.Integer();
    if (t->kind == TPsTypeKind::Integer && args[0]->kind == TPsEK::Const)
      rt = IntConstType(args[0]->cv.i);
    // Ord changes the type and not the value, so it becomes a conversion node and needs no
    // run-time routine.
    return MakeConvert(TPsConv::OrdCast, rt, std::move(args[0]));
  }
  case TPsBuiltin::Chr:
    arity(1, 1);
    RequireInteger(*args[0]);
    // This is the same conversion that ParseTypecast builds for a Char cast of an integer type
    // wider than Char.
    return MakeConvert(TPsConv::WrapInt, types_.Char(), std::move(args[0]));
  case TPsBuiltin::Succ:
  case TPsBuiltin::Pred: {
    arity(1, 1);
    RequireOrdinal(*args[0]);
    const TPsType* t = args[0]->type;
    if (args[0]->kind == TPsEK::Const) {
      TPsConstValue v = args[0]->cv;
      // For Pred the -1 becomes 2^64 - 1 when added as unsigned, which wraps round to a
      // subtraction of one and avoids signed overflow.
      v.i = static_cast<int64_t>(static_cast<uint64_t>(v.i) + (b == TPsBuiltin::Succ ? 1 : -1));
      // An integer may leave its old subtype and is typed anew, so Succ(255) is 256. Other
      // ordinals must stay within their bounds: with bounds 0..2 the successor of 2 is an error.
      if (t->kind == TPsTypeKind::Integer)
        v.type = IntConstType(v.i);
      else if (v.i < t->low || v.i > t->high)
        ErrorAt(line, col, Ansi("Константа вне допустимого диапазона"));
      return fold(v);
    }
    auto n = node(t);
    n->opType = t;
    return finish(std::move(n));
  }
  case TPsBuiltin::ExceptionParam:
    arity(0, 0);
    return finish(node(types_.String()));
  case TPsBuiltin::RaiseException:
    arity(2, 2);
    args[0] = Coerce(std::move(args[0]), types_.Exception());
    stringArg(1);
    // A null type marks a call without a value. ParseFactor tests for it and rejects such a call
    // inside an expression.
    return finish(node(nullptr));
  case TPsBuiltin::Delete:
    arity(3, 3);
    // The routine changes the variable itself, so the argument is never coerced: a converted copy
    // would take the change instead. For that reason a Char variable is refused here, though
    // stringArg would accept it as a value.
    RequireWritable(*args[0]);
    if (args[0]->type->kind != TPsTypeKind::String)
      ErrorAt(args[0]->line, args[0]->col, Ansi("Ожидается строковая переменная"));
    intArg(1);
    intArg(2);
    return finish(node(nullptr));
  case TPsBuiltin::Insert:
    arity(3, 3);
    stringArg(0);
    // The variable to change is the second argument here, unlike in Delete, and the first is an
    // ordinary value.
    RequireWritable(*args[1]);
    if (args[1]->type->kind != TPsTypeKind::String)
      ErrorAt(args[1]->line, args[1]->col, Ansi("Ожидается строковая переменная"));
    intArg(2);
    return finish(node(nullptr));
  case TPsBuiltin::SetLength:
  case TPsBuiltin::SetArrayLength: {
    arity(2, 2);
    RequireWritable(*args[0]);
    TPsTypeKind k = args[0]->type->kind;
    // A string is accepted for SetLength but not for SetArrayLength.
    if (k != TPsTypeKind::DynArray && (k != TPsTypeKind::String || b == TPsBuiltin::SetArrayLength))
      ErrorAt(args[0]->line, args[0]->col,
              b == TPsBuiltin::SetLength ? Ansi("Ожидается строка или динамический массив")
                                         : Ansi("Ожидается динамический массив"));
    intArg(1);
    // Both names share one node id. The change must come after the checks above, which still use b
    // to choose the rule and the message.
    b = TPsBuiltin::SetLength;
    return finish(node(nullptr));
  }
  case TPsBuiltin::Inc:
  case TPsBuiltin::Dec:
    arity(1, 2);
    RequireWritable(*args[0]);
    RequireOrdinal(*args[0]);
    if (args.size() == 2) {
      intArg(1);
    } else {
      // A missing step is filled in as the constant 1, so Inc and Dec nodes have two children in
      // both forms.
      TPsConstValue one;
      one.type = types_.Int64();
      one.i = 1;
      args.push_back(NewConst(one, line, col));
    }
    return finish(node(nullptr));
  default:
    break;
  }
  // A built-in that has a name but no case above ends here. It is reported as an error of the
  // program, not of the script, so a new built-in needs its own case.
  TV_PROGRAMMING_ERROR("PascalScript: built-in without a parser: " + name);
}
