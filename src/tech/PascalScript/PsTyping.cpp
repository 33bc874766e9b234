// SPDX-License-Identifier: GPL-3.0-or-later
// Typing of expressions: operator rules, implicit conversions, constant folding.
#include <cmath>
#include <cstring>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"
#include "tech/PascalScript/PsParser.h"
#include "tech/PascalScript/PsRuntime.h"

namespace {

// Deepest expression tree accepted; the code generator recurses over it.
constexpr int kMaxExprDepth = 400;

bool IsInt(const TPsType* t) {
  return t->kind == TPsTypeKind::Integer;
}
bool IsFloat(const TPsType* t) {
  return t->kind == TPsTypeKind::Float;
}
bool IsNumeric(const TPsType* t) {
  return IsInt(t) || IsFloat(t);
}
// Char counts as text, which is why adding two characters joins them into a string.
bool IsText(const TPsType* t) {
  return t->kind == TPsTypeKind::String || t->kind == TPsTypeKind::Char;
}

// Compares the common prefix as unsigned bytes, then lets the shorter string come first, so "ab"
// is less than "abc". An empty prefix skips memcmp.
int CompareBytes(const AnsiString& a, const AnsiString& b) {
  size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0)
    return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

template <typename T> bool Compare(TPsOp op, T a, T b) {
  switch (op) {
  case TPsOp::Eq:
    return a == b;
  case TPsOp::Ne:
    return a != b;
  case TPsOp::Lt:
    return a < b;
  case TPsOp::Le:
    return a <= b;
  case TPsOp::Gt:
    return a > b;
  case TPsOp::Ge:
    return a >= b;
  default:
    return false;
  }
}

// Depends on Eq to Ge standing together in TPsOp; an operator inserted between them would be taken
// for a comparison.
bool IsCompare(TPsOp op) {
  return op >= TPsOp::Eq && op <= TPsOp::Ge;
}

} // namespace

std::unique_ptr<TPsExpr> TPsParser::NewExpr(TPsEK kind, const TPsType* type, int line, int col) {
  auto e = std::make_unique<TPsExpr>();
  e->kind = kind;
  e->type = type;
  e->line = line;
  e->col = col;
  return e;
}

// The node takes its type from the value, so v.type must be set before the call.
std::unique_ptr<TPsExpr> TPsParser::NewConst(const TPsConstValue& v, int line, int col) {
  auto e = NewExpr(TPsEK::Const, v.type, line, col);
  e->cv = v;
  return e;
}

// Children are attached here so that depth stays right: a leaf has depth 1, and a sum of two
// leaves has 2. The check runs on each attachment, so a tree that is too deep is refused while it
// is being built.
void TPsParser::Adopt(TPsExpr& parent, std::unique_ptr<TPsExpr> child) {
  if (child->depth + 1 > parent.depth)
    parent.depth = child->depth + 1;
  if (parent.depth > kMaxExprDepth)
    ErrorAt(child->line, child->col, Ansi("Слишком сложное выражение"));
  parent.args.push_back(std::move(child));
}

void TPsParser::TypeMismatch(const TPsType* a, const TPsType* b, int line, int col) {
  ErrorAt(line, col, Format(Ansi("Несовместимые типы: \"%s\" и \"%s\""), {a->name, b->name}));
}

void TPsParser::RequireOrdinal(const TPsExpr& e) {
  if (!e.type->IsOrdinal())
    ErrorAt(e.line, e.col, Ansi("Ожидается выражение порядкового типа"));
}

void TPsParser::RequireInteger(const TPsExpr& e) {
  if (!IsInt(e.type))
    ErrorAt(e.line, e.col, Ansi("Ожидается целое выражение"));
}

void TPsParser::RequireNumeric(const TPsExpr& e) {
  if (!IsNumeric(e.type))
    ErrorAt(e.line, e.col, Ansi("Ожидается числовое выражение"));
}

// Picks by value alone: 2147483647 is Integer, 2147483648 is Int64. Cardinal is not chosen here.
const TPsType* TPsParser::IntConstType(int64_t v) const {
  return v >= INT32_MIN && v <= INT32_MAX ? types_.Integer() : types_.Int64();
}

// The kind integer arithmetic works in: Integer when both operands fit it,
// Cardinal when both fit that, Int64 otherwise. A constant operand fits
// whatever its value fits.
const TPsType* TPsParser::IntResultType(const TPsExpr& a, const TPsExpr& b) const {
  // A constant is judged by its value and other operands by the range of their type. A Byte
  // variable plus the constant 3000000000 gives Cardinal, while a SmallInt variable with a
  // Cardinal one gives Int64, because SmallInt can be negative.
  auto fits = [](const TPsExpr& e, int64_t lo, int64_t hi) {
    if (e.kind == TPsEK::Const)
      return e.cv.i >= lo && e.cv.i <= hi;
    return e.type->low >= lo && e.type->high <= hi;
  };
  if (fits(a, INT32_MIN, INT32_MAX) && fits(b, INT32_MIN, INT32_MAX))
    return types_.Integer();
  if (fits(a, 0, UINT32_MAX) && fits(b, 0, UINT32_MAX))
    return types_.Int(TPsIntKind::U32);
  return types_.Int64();
}

// A constant is converted at once and comes back as a new constant, so no Convert node is put
// above it. That lets MakeBinary still fold operands it has just converted.
std::unique_ptr<TPsExpr> TPsParser::MakeConvert(TPsConv conv, const TPsType* to,
                                                std::unique_ptr<TPsExpr> e) {
  if (e->kind == TPsEK::Const) {
    TPsConstValue v = e->cv;
    switch (conv) {
    case TPsConv::IntToFloat:
      v.f = static_cast<double>(v.i);
      break;
    case TPsConv::CharToStr:
      v.s = AnsiString(1, static_cast<char>(v.i));
      break;
    case TPsConv::WrapInt:
      // A target that is not an integer type wraps to one byte, so 321 becomes 65.
      v.i = PsWrapInt(to->kind == TPsTypeKind::Integer ? to->intKind : TPsIntKind::U8, v.i);
      break;
    case TPsConv::FloatToSingle:
      if (!PsToSingle(v.f, v.f))
        ErrorAt(e->line, e->col, Ansi("Переполнение при вычислении константы"));
      break;
    // The ordinal stays the same; only the type set below changes.
    case TPsConv::OrdCast:
      break;
    }
    v.type = to;
    return NewConst(v, e->line, e->col);
  }
  auto c = NewExpr(TPsEK::Convert, to, e->line, e->col);
  c->conv = conv;
  Adopt(*c, std::move(e));
  return c;
}

// The caller must have checked that the operand is numeric, since anything that is not a float
// gets an integer conversion. A float of any kind passes unchanged.
std::unique_ptr<TPsExpr> TPsParser::ToFloat(std::unique_ptr<TPsExpr> e) {
  if (IsFloat(e->type))
    return e;
  return MakeConvert(TPsConv::IntToFloat, types_.Extended(), std::move(e));
}

// Expects a string or a Char, as IsText admits; any other type would wrongly be converted as a
// character.
std::unique_ptr<TPsExpr> TPsParser::ToString(std::unique_ptr<TPsExpr> e) {
  if (e->type->kind == TPsTypeKind::String)
    return e;
  return MakeConvert(TPsConv::CharToStr, types_.String(), std::move(e));
}

// Makes an expression fit a required type, either returning it, retyping it or wrapping it in a
// conversion. Integers become floats and characters become strings, but not the other way round.
std::unique_ptr<TPsExpr> TPsParser::Coerce(std::unique_ptr<TPsExpr> e, const TPsType* to) {
  const TPsType* from = e->type;
  switch (to->kind) {
  case TPsTypeKind::Integer:
    if (!IsInt(from))
      break;
    // A value whose whole range fits, such as a Byte going to Integer, needs no node and keeps its
    // own type. Constants are left to the next test, which looks at the value instead.
    if (from->low >= to->low && from->high <= to->high && e->kind != TPsEK::Const)
      return e;
    // The constant 5 is simply relabelled as Byte. One outside the range goes on to WrapInt, which
    // is folded: 300 to Byte gives 44.
    if (e->kind == TPsEK::Const && e->cv.i >= to->low && e->cv.i <= to->high) {
      e->cv.type = to;
      e->type = to;
      return e;
    }
    return MakeConvert(TPsConv::WrapInt, to, std::move(e));
  case TPsTypeKind::Float:
    if (IsInt(from)) {
      e = MakeConvert(TPsConv::IntToFloat, types_.Extended(), std::move(e));
    } else if (!IsFloat(from)) {
      break;
    }
    // The variable from still holds the type before any conversion, so an integer going to Single
    // is first made Extended and then rounded. Only a value that was Single already skips the
    // rounding.
    if (to->floatKind == TPsFloatKind::Single &&
        !(IsFloat(from) && from->floatKind == TPsFloatKind::Single))
      return MakeConvert(TPsConv::FloatToSingle, to, std::move(e));
    if (e->kind == TPsEK::Const)
      e->cv.type = to;
    return e;
  case TPsTypeKind::String:
    if (from->kind == TPsTypeKind::String)
      return e;
    if (from->kind == TPsTypeKind::Char)
      return ToString(std::move(e));
    break;
  // Characters, booleans, enumerations, records and arrays have no implicit conversion and must
  // match under PsSameType.
  default:
    if (PsSameType(from, to))
      return e;
    break;
  }
  // Names the required type first. Control must not come back from this call, since no value is
  // returned after it.
  TypeMismatch(to, from, e->line, e->col);
}

// Looks only at the type of the left operand to choose the arithmetic, so both sides must already
// be converted to a common form, as MakeBinary does before calling.
TPsConstValue TPsParser::FoldBinary(TPsOp op, const TPsConstValue& a, const TPsConstValue& b,
                                    int line, int col) {
  TPsConstValue r;
  const TPsType* at = a.type;
  if (IsCompare(op)) {
    r.type = types_.Boolean();
    // Strings are reduced to -1, 0 or 1 and compared with 0. Characters, booleans and enumerations
    // share the integer branch, as their values are in i.
    if (at->kind == TPsTypeKind::String)
      r.i = Compare(op, CompareBytes(a.s, b.s), 0);
    else if (IsFloat(at))
      r.i = Compare(op, a.f, b.f);
    else
      r.i = Compare(op, a.i, b.i);
    return r;
  }
  if (op == TPsOp::Concat) {
    r.type = types_.String();
    r.s = a.s + b.s;
    return r;
  }
  if (IsFloat(at)) {
    r.type = types_.Extended();
    switch (op) {
    case TPsOp::Add:
      r.f = a.f + b.f;
      break;
    case TPsOp::Sub:
      r.f = a.f - b.f;
      break;
    case TPsOp::Mul:
      r.f = a.f * b.f;
      break;
    case TPsOp::FDiv:
      if (b.f == 0)
        ErrorAt(line, col, Ansi("Деление на ноль"));
      r.f = a.f / b.f;
      break;
    default:
      break;
    }
    // Catches results out of range for a double, such as 1e308 * 10, at compile time.
    if (!std::isfinite(r.f))
      ErrorAt(line, col, Ansi("Переполнение при вычислении константы"));
    return r;
  }
  // Booleans are held as 0 or 1, so the bitwise operators give a proper 0 or 1 again.
  if (at->kind == TPsTypeKind::Boolean) {
    r.type = types_.Boolean();
    switch (op) {
    case TPsOp::And:
      r.i = a.i & b.i;
      break;
    case TPsOp::Or:
      r.i = a.i | b.i;
      break;
    case TPsOp::Xor:
      r.i = a.i ^ b.i;
      break;
    default:
      break;
    }
    return r;
  }
  // Integer constants are computed in 64 bits, as untyped constants are.
  uint64_t x = static_cast<uint64_t>(a.i), y = static_cast<uint64_t>(b.i);
  int64_t v = 0;
  switch (op) {
  case TPsOp::Add:
    // Adding as unsigned makes overflow wrap around, where signed overflow would be undefined.
    // Subtraction and multiplication do the same.
    v = static_cast<int64_t>(x + y);
    break;
  case TPsOp::Sub:
    v = static_cast<int64_t>(x - y);
    break;
  case TPsOp::Mul:
    v = static_cast<int64_t>(x * y);
    break;
  case TPsOp::IDiv:
  case TPsOp::Mod:
    if (b.i == 0)
      ErrorAt(line, col, Ansi("Деление на ноль"));
    // Dividing the smallest Int64 by -1 overflows in C++, so -1 is handled by wrapping negation,
    // with remainder 0. Other divisors truncate toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
    if (b.i == -1)
      v = op == TPsOp::IDiv ? static_cast<int64_t>(0 - x) : 0;
    else
      v = op == TPsOp::IDiv ? a.i / b.i : a.i % b.i;
    break;
  case TPsOp::Shl:
    // A shift by 64 or more is undefined in C++, so only the low six bits of the count are used: 1
    // shl 65 gives 2.
    v = static_cast<int64_t>(x << (y & 63));
    break;
  case TPsOp::Shr:
    // The operand is unsigned, so zeros come in from the left: -1 shr 63 gives 1.
    v = static_cast<int64_t>(x >> (y & 63));
    break;
  case TPsOp::And:
    v = a.i & b.i;
    break;
  case TPsOp::Or:
    v = a.i | b.i;
    break;
  case TPsOp::Xor:
    v = a.i ^ b.i;
    break;
  default:
    break;
  }
  // The type follows the result, not the operands: 2000000000 * 2 gives 4000000000, which becomes
  // Int64.
  r.type = IntConstType(v);
  r.i = v;
  return r;
}

// Finds the rule for the operand types, converts the operands, then folds two constants or builds
// a node. A null opType after the switch means that no rule matched. The position passed in is
// that of the operator.
std::unique_ptr<TPsExpr> TPsParser::MakeBinary(TPsOp op, std::unique_ptr<TPsExpr> l,
                                               std::unique_ptr<TPsExpr> r, int line, int col) {
  const TPsType* lt = l->type;
  const TPsType* rt = r->type;
  const TPsType* type = nullptr;   // result
  const TPsType* opType = nullptr; // operands
  switch (op) {
  case TPsOp::Add:
    if (IsText(lt) && IsText(rt)) {
      // The operator is rewritten so that FoldBinary and the finished node see a concatenation,
      // not an addition.
      op = TPsOp::Concat;
      l = ToString(std::move(l));
      r = ToString(std::move(r));
      type = opType = types_.String();
      break;
    }
    [[fallthrough]];
  case TPsOp::Sub:
  case TPsOp::Mul:
    if (IsInt(lt) && IsInt(rt)) {
      // The operands keep their own integer kinds; opType alone records the kind the operation
      // works in.
      type = opType = IntResultType(*l, *r);
    } else if (IsNumeric(lt) && IsNumeric(rt)) {
      l = ToFloat(std::move(l));
      r = ToFloat(std::move(r));
      type = opType = types_.Extended();
    }
    break;
  case TPsOp::FDiv:
    if (IsNumeric(lt) && IsNumeric(rt)) {
      // Both sides become floats even when they are integers, so 7 / 2 gives 3.5.
      l = ToFloat(std::move(l));
      r = ToFloat(std::move(r));
      type = opType = types_.Extended();
    }
    break;
  case TPsOp::IDiv:
  case TPsOp::Mod:
    if (IsInt(lt) && IsInt(rt))
      type = opType = IntResultType(*l, *r);
    break;
  case TPsOp::Shl:
  case TPsOp::Shr:
    if (IsInt(lt) && IsInt(rt)) {
      // Only the left operand sets the width, as the right one is just a count. A constant is
      // judged by its value, and kinds narrower than 32 bits work as Integer.
      const TPsType* left = l->kind == TPsEK::Const ? IntConstType(l->cv.i) : lt;
      if (left->intKind == TPsIntKind::S64)
        type = types_.Int64();
      else if (left->intKind == TPsIntKind::U32)
        type = types_.Int(TPsIntKind::U32);
      else
        type = types_.Integer();
      opType = type;
    }
    break;
  case TPsOp::And:
  case TPsOp::Or:
  case TPsOp::Xor:
    if (lt->kind == TPsTypeKind::Boolean && rt->kind == TPsTypeKind::Boolean)
      type = opType = types_.Boolean();
    else if (IsInt(lt) && IsInt(rt))
      type = opType = IntResultType(*l, *r);
    break;
  case TPsOp::Eq:
  case TPsOp::Ne:
  case TPsOp::Lt:
  case TPsOp::Le:
  case TPsOp::Gt:
  case TPsOp::Ge:
    // The result type is set before the operands are checked, so success has to be judged by
    // opType rather than type.
    type = types_.Boolean();
    if (IsInt(lt) && IsInt(rt)) {
      // Int64 holds the values of every integer kind exactly, so an Integer of -1 compares as less
      // than a Cardinal of 3000000000.
      opType = types_.Int64();
    } else if (IsNumeric(lt) && IsNumeric(rt)) {
      l = ToFloat(std::move(l));
      r = ToFloat(std::move(r));
      opType = types_.Extended();
    } else if (lt->kind == TPsTypeKind::Char && rt->kind == TPsTypeKind::Char) {
      // Two characters are compared by ordinal without building strings; a character against a
      // string takes the next branch.
      opType = types_.Char();
    } else if (IsText(lt) && IsText(rt)) {
      l = ToString(std::move(l));
      r = ToString(std::move(r));
      opType = types_.String();
    } else if ((lt->kind == TPsTypeKind::Boolean && rt->kind == TPsTypeKind::Boolean) ||
               (lt->kind == TPsTypeKind::Enum && lt == rt)) {
      opType = lt;
    }
    break;
  default:
    break;
  }
  // No operand has been moved when this is reached, and lt and rt hold the original types for the
  // message. Operands of one type, or any comparison, report the operator as not applicable; other
  // pairs report a mismatch.
  if (!opType) {
    if (PsSameType(lt, rt) || IsCompare(op))
      ErrorAt(line, col, Format(Ansi("Операция не применима к типу \"%s\""), {lt->name}));
    TypeMismatch(lt, rt, line, col);
  }
  // This must follow the conversions above, because folding relies on operands of matching form.
  if (l->kind == TPsEK::Const && r->kind == TPsEK::Const) {
    TPsConstValue v = FoldBinary(op, l->cv, r->cv, line, col);
    return NewConst(v, l->line, l->col);
  }
  int eline = l->line, ecol = l->col;
  auto e = NewExpr(TPsEK::Binary, type, eline, ecol);
  e->op = op;
  e->opType = opType;
  // Position of the operator: run-time faults of the operation (division by
  // zero) point at the line where the operator stands.
  e->line = line;
  e->col = col;
  // The left operand goes in first, since consumers read it as args[0] and the right one as
  // args[1].
  Adopt(*e, std::move(l));
  Adopt(*e, std::move(r));
  return e;
}

std::unique_ptr<TPsExpr> TPsParser::MakeUnary(TPsOp op, std::unique_ptr<TPsExpr> x, int line,
                                              int col) {
  const TPsType* t = x->type;
  const TPsType* type = nullptr;
  if (op == TPsOp::Neg) {
    if (IsInt(t)) {
      // A negated Cardinal can fall below the range of Integer, so it is widened to Int64.
      // Narrower kinds work in Integer.
      type = (t->intKind == TPsIntKind::S64 || t->intKind == TPsIntKind::U32) ? types_.Int64()
                                                                              : types_.Integer();
      if (x->kind == TPsEK::Const)
        type = nullptr; // folded below
    } else if (IsFloat(t)) {
      type = types_.Extended();
    } else {
      ErrorAt(line, col, Format(Ansi("Операция не применима к типу \"%s\""), {t->name}));
    }
    if (x->kind == TPsEK::Const) {
      TPsConstValue v = x->cv;
      if (IsFloat(t)) {
        v.f = -v.f;
        v.type = types_.Extended();
      } else {
        // Negating as unsigned avoids signed overflow for the smallest Int64. The type is chosen
        // again from the result, so negating 2147483648, an Int64 constant, gives -2147483648 as
        // an Integer.
        v.i = static_cast<int64_t>(0 - static_cast<uint64_t>(v.i));
        v.type = IntConstType(v.i);
      }
      return NewConst(v, line, col);
    }
  } else { // Not
    if (t->kind == TPsTypeKind::Boolean || IsInt(t))
      type = t;
    else
      ErrorAt(line, col, Format(Ansi("Операция не применима к типу \"%s\""), {t->name}));
    if (x->kind == TPsEK::Const) {
      TPsConstValue v = x->cv;
      if (t->kind == TPsTypeKind::Boolean)
        v.i ^= 1;
      else
        v.i = v.type->intKind == TPsIntKind::S64 || v.type->intKind == TPsIntKind::S32
                  ? ~v.i
                  : PsWrapInt(v.type->intKind, ~v.i);
      return NewConst(v, line, col);
    }
  }
  auto e = NewExpr(TPsEK::Unary, type, line, col);
  e->op = op;
  e->opType = type;
  Adopt(*e, std::move(x));
  return e;
}

// A field or static array element is a place only if the value containing it is one, so a field of
// a record returned by a call is not. A dynamic array element qualifies whatever its base, because
// the array slot holds a reference to the elements.
bool TPsParser::IsPlace(const TPsExpr& e) const {
  switch (e.kind) {
  case TPsEK::Var:
  case TPsEK::WithRef:
  case TPsEK::DynIndex:
    return true;
  case TPsEK::Field:
  case TPsEK::Index:
    return IsPlace(*e.args[0]);
  default:
    return false;
  }
}

void TPsParser::RequireWritable(const TPsExpr& e) {
  if (!IsPlace(e))
    ErrorAt(e.line, e.col, Ansi("Требуется переменная"));
  // Follows fields and static array elements down to the variable that contains them, so assigning
  // r.x is refused when r is read-only. The walk stops at a dynamic array element, which lies
  // outside the variable's own slots.
  const TPsExpr* root = &e;
  while (root->kind == TPsEK::Field || root->kind == TPsEK::Index)
    root = root->args[0].get();
  if (root->kind == TPsEK::Var && root->var->readOnly)
    ErrorAt(e.line, e.col, Format(Ansi("Нельзя изменять \"%s\""), {root->var->name}));
}
