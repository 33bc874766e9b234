// SPDX-License-Identifier: GPL-3.0-or-later
// Code generation: expressions, calls and built-in routines.
#include "tech/MiscUtils/Errors.h"
#include "tech/PascalScript/PsBuiltins.h"
#include "tech/PascalScript/PsCodeGen.h"

namespace {

// Callers that negate the value must also rule out INT32_MIN: it passes here, but its negation,
// 2147483648, does not fit an instruction's 32-bit operand.
bool FitsImm(int64_t v) {
  return v >= INT32_MIN && v <= INT32_MAX;
}

// Every ordinal type is held in a register as an integer, so one family of integer comparisons and
// jumps serves them all.
bool IsIntLike(const TPsType* t) {
  return t->IsOrdinal();
}

// The comparison that is true exactly when op is false. This holds for ordinals and for string
// equality but not for floats: with a NaN both a < b and a >= b are false. GenCondJump therefore
// never uses the negated operator for floats.
TPsOp Negate(TPsOp op) {
  switch (op) {
  case TPsOp::Eq:
    return TPsOp::Ne;
  case TPsOp::Ne:
    return TPsOp::Eq;
  case TPsOp::Lt:
    return TPsOp::Ge;
  case TPsOp::Le:
    return TPsOp::Gt;
  case TPsOp::Gt:
    return TPsOp::Le;
  default:
    return TPsOp::Lt; // Ge
  }
}

// The comparison with its operands swapped: a < b is b > a.
TPsOp Swap(TPsOp op) {
  switch (op) {
  case TPsOp::Lt:
    return TPsOp::Gt;
  case TPsOp::Le:
    return TPsOp::Ge;
  case TPsOp::Gt:
    return TPsOp::Lt;
  case TPsOp::Ge:
    return TPsOp::Le;
  // Eq and Ne are symmetric and stay as they are.
  default:
    return op;
  }
}

// Only Integer types carry a meaningful intKind; a Char is wrapped as an unsigned byte.
TPsIntKind WrapKind(const TPsType* t) {
  return t->kind == TPsTypeKind::Integer ? t->intKind : TPsIntKind::U8;
}

// As Delphi passes a value in an array of const: every integer kind but
// Int64 as a 32-bit Integer.
TPsFormatKind FormatKind(const TPsType* t) {
  switch (t->kind) {
  case TPsTypeKind::Integer:
    return t->intKind == TPsIntKind::S64 ? TPsFormatKind::Int64 : TPsFormatKind::Int32;
  case TPsTypeKind::Float:
    return TPsFormatKind::Float;
  case TPsTypeKind::String:
    return TPsFormatKind::String;
  case TPsTypeKind::Char:
    return TPsFormatKind::Char;
  default:
    return TPsFormatKind::Boolean;
  }
}

} // namespace

// Returns the register that holds the value of e. A variable kept in registers is used where it
// stands, without a copy, so the caller must not write to a register whose temp flag is false.
// Anything else is computed into a new temporary, so the caller takes a Mark first and calls
// FreeTo once the consuming instruction is emitted.
TPsCodeGen::TOperand TPsCodeGen::GenOperand(const TPsExpr& e) {
  int32_t reg;
  if (RegisterVar(e, reg))
    return {reg, false};
  // Such a cast changes only the type and not the register contents, so the variable's own
  // register serves here too.
  if (e.kind == TPsEK::Convert && e.conv == TPsConv::OrdCast && RegisterVar(*e.args[0], reg))
    return {reg, false};
  if (e.kind == TPsEK::Call)
    return {GenCall(e), true};
  if (e.kind == TPsEK::Const && e.type->kind == TPsTypeKind::String) {
    // A constant string is never released: its slot needs no clearing before
    // nor releasing after.
    int32_t r = AllocReg(1);
    line_ = e.line;
    Emit(TPsOpcode::LOADSI, r, StringConst(e.cv.s));
    return {r, true};
  }
  // AllocTemp picks the reference block for strings and dynamic arrays, so a half-built value has
  // an owner if an error unwinds the frame.
  int32_t r = AllocTemp(e.type);
  GenInto(e, r, true);
  return {r, true};
}

// Brings an ordinal back into the range of its type after 64-bit arithmetic: a Char of 255 plus 1
// leaves 256 in the register, and wrapping as U8 makes it 0. For Int64 and the other ordinal types
// it emits nothing.
void TPsCodeGen::GenWrap(const TPsType* t, int32_t reg) {
  if (t->kind == TPsTypeKind::Char ||
      (t->kind == TPsTypeKind::Integer && t->intKind != TPsIntKind::S64))
    Emit(TPsOpcode::WRAP, reg, reg, static_cast<int32_t>(WrapKind(t)));
}

// Computes e into dst and leaves the allocation state as it found it: each case that allocates
// frees back to mark, here or in the method it calls. fresh tells that dst holds nothing the
// expression may still read. When it is false, dst may be a variable that occurs in e, so it must
// not be written before the last operand has been read.
void TPsCodeGen::GenInto(const TPsExpr& e, int32_t dst, bool fresh) {
  TMark mark = Mark();
  switch (e.kind) {
  case TPsEK::Const: {
    line_ = e.line;
    const TPsType* t = e.type;
    if (t->kind == TPsTypeKind::Float)
      Emit(TPsOpcode::LOADK, dst, FloatConst(e.cv.f));
    else if (t->kind == TPsTypeKind::String)
      Emit(TPsOpcode::LOADS, dst, StringConst(e.cv.s));
    else if (FitsImm(e.cv.i))
      Emit(TPsOpcode::LOADI, dst, static_cast<int32_t>(e.cv.i));
    else
      Emit(TPsOpcode::LOADK, dst, NumberConst(e.cv.i));
    return;
  }
  case TPsEK::Var:
  case TPsEK::Field:
  case TPsEK::Index:
  case TPsEK::DynIndex:
  case TPsEK::WithRef: {
    const TPsType* t = e.type;
    // Only values that fill one register and own no reference may take the indexed loads below;
    // records, arrays and strings go through a place.
    bool scalar = !t->IsComposite() && !t->IsManaged();
    int32_t base;
    // An element of an array that lies in registers is read by register number plus index, without
    // forming an address. A constant index is left to GenPlace.
    if (scalar && e.kind == TPsEK::Index && e.args[1]->kind != TPsEK::Const &&
        RegisterVar(*e.args[0], base)) {
      TOperand i = GenOperand(*e.args[1]);
      line_ = e.line;
      Emit(TPsOpcode::LDX, dst, base, i.reg, ArrayDesc(e.args[0]->type, 0));
      FreeTo(mark);
      return;
    }
    // Here base is the register that holds the reference to the dynamic array, so the instruction
    // needs no array descriptor.
    if (scalar && e.kind == TPsEK::DynIndex && RegisterVar(*e.args[0], base)) {
      TOperand i = GenOperand(*e.args[1]);
      line_ = e.line;
      Emit(TPsOpcode::LDXD, dst, base, i.reg);
      FreeTo(mark);
      return;
    }
    // The place may use temporaries for its address, so they are freed only after the load.
    TPlace p = GenPlace(e);
    LoadPlace(p, t, dst);
    FreeTo(mark);
    return;
  }
  case TPsEK::StrIndex: {
    TOperand s = GenOperand(*e.args[0]);
    TOperand i = GenOperand(*e.args[1]);
    line_ = e.line;
    Emit(TPsOpcode::SIDX, dst, s.reg, i.reg);
    FreeTo(mark);
    return;
  }
  case TPsEK::Unary:
    GenUnary(e, dst);
    return;
  case TPsEK::Binary:
    GenBinary(e, dst, fresh);
    return;
  case TPsEK::Convert:
    GenConvert(e, dst, fresh);
    return;
  // The result lies in the callee's frame area and belongs to nobody else, so it is moved to dst
  // and not copied. A record or static array is moved through two addresses, allocated above the
  // result; FreeTo then drops the result's slots along with them.
  case TPsEK::Call: {
    int32_t b = GenCall(e);
    const TPsType* t = e.type;
    if (t->IsComposite()) {
      int32_t d = AllocReg(2);
      Emit(TPsOpcode::LEA, d, dst);
      Emit(TPsOpcode::LEA, d + 1, b);
      Emit(TPsOpcode::MOVEV, d, d + 1, 0, TypeRef(t));
    } else {
      Emit(t->IsManaged() ? TPsOpcode::MOVM : TPsOpcode::MOV, dst, b);
    }
    FreeTo(mark);
    return;
  }
  // GenBuiltin leaves its operands allocated, so they are freed here.
  case TPsEK::Builtin:
    GenBuiltin(e, dst);
    FreeTo(mark);
    return;
  }
}

// opType is the type the operation is carried out in and selects the instruction.
void TPsCodeGen::GenUnary(const TPsExpr& e, int32_t dst) {
  TMark mark = Mark();
  TOperand x = GenOperand(*e.args[0]);
  line_ = e.line;
  const TPsType* t = e.opType;
  if (e.op == TPsOp::Neg) {
    if (t->kind == TPsTypeKind::Float)
      Emit(TPsOpcode::NEGF, dst, x.reg);
    else
      Emit(t->intKind == TPsIntKind::S64 ? TPsOpcode::NEG64 : TPsOpcode::NEG32, dst, x.reg);
  } else if (t->kind == TPsTypeKind::Boolean) {
    // Logical not must yield 0 or 1, which inverting the bits would not, so it has its own
    // instruction. The integer form gets the kind as an operand.
    Emit(TPsOpcode::NOTB, dst, x.reg);
  } else {
    Emit(TPsOpcode::NOTI, dst, x.reg, static_cast<int32_t>(t->intKind));
  }
  FreeTo(mark);
}

void TPsCodeGen::GenConvert(const TPsExpr& e, int32_t dst, bool fresh) {
  const TPsExpr& x = *e.args[0];
  // The cast needs no instruction of its own, so the operand is computed straight into dst and
  // keeps the caller's fresh flag.
  if (e.conv == TPsConv::OrdCast) {
    GenInto(x, dst, fresh);
    return;
  }
  TMark mark = Mark();
  TOperand o = GenOperand(x);
  line_ = e.line;
  switch (e.conv) {
  case TPsConv::IntToFloat:
    Emit(TPsOpcode::I2F, dst, o.reg);
    break;
  case TPsConv::CharToStr:
    Emit(TPsOpcode::CHR2S, dst, o.reg);
    break;
  case TPsConv::WrapInt:
    Emit(TPsOpcode::WRAP, dst, o.reg, static_cast<int32_t>(WrapKind(e.type)));
    break;
  case TPsConv::FloatToSingle:
    Emit(TPsOpcode::F2S, dst, o.reg);
    break;
  case TPsConv::OrdCast:
    break;
  }
  FreeTo(mark);
}

// Except for the short-circuit forms, dst is written by one instruction after both operands are
// ready, so it may be the register of an operand: x := x + 1 becomes a single add from x to x.
void TPsCodeGen::GenBinary(const TPsExpr& e, int32_t dst, bool fresh) {
  const TPsExpr& l = *e.args[0];
  const TPsExpr& r = *e.args[1];
  const TPsType* t = e.opType;
  TMark mark = Mark();
  // For b := c and b, dst is the register of b and not fresh. Computing c into it would destroy b
  // before it is read, so the result is built in a new register v: c goes to v, JF skips the right
  // operand if v is false, otherwise b goes to v, and then v is moved to b.
  if ((e.op == TPsOp::And || e.op == TPsOp::Or) && t->kind == TPsTypeKind::Boolean) {
    // Short-circuit: the right operand runs only when it decides.
    int32_t v = fresh ? dst : AllocReg(1);
    GenInto(l, v, true);
    int32_t skip = Emit(e.op == TPsOp::And ? TPsOpcode::JF : TPsOpcode::JT, v);
    GenInto(r, v, true);
    // The skip lands before the move, so both paths deliver v. When the left operand decides, its
    // value is already the result.
    Patch(skip, Here());
    if (v != dst)
      Emit(TPsOpcode::MOV, dst, v);
    FreeTo(mark);
    return;
  }
  bool isInt = t->kind == TPsTypeKind::Integer;
  // x + constant and x - constant take an immediate operand.
  if (isInt && (e.op == TPsOp::Add || e.op == TPsOp::Sub) && r.kind == TPsEK::Const &&
      (t->intKind == TPsIntKind::S32 || t->intKind == TPsIntKind::S64) && FitsImm(r.cv.i) &&
      r.cv.i != INT32_MIN) {
    TOperand a = GenOperand(l);
    line_ = e.line;
    // Subtraction becomes addition of the negated constant: x - 5 adds -5. This is why INT32_MIN
    // is excluded above.
    int32_t imm = static_cast<int32_t>(e.op == TPsOp::Add ? r.cv.i : -r.cv.i);
    Emit(t->intKind == TPsIntKind::S32 ? TPsOpcode::ADDI32 : TPsOpcode::ADDI64, dst, a.reg, imm);
    FreeTo(mark);
    return;
  }
  TOperand a = GenOperand(l);
  TOperand b = GenOperand(r);
  line_ = e.line;
  TPsOpcode op = TPsOpcode::NOP;
  bool swap = false;
  // Every integer kind other than Int64 and U32 takes the signed 32-bit form.
  auto pick3 = [&](TPsOpcode s32, TPsOpcode u32, TPsOpcode s64) {
    return t->intKind == TPsIntKind::S64 ? s64 : t->intKind == TPsIntKind::U32 ? u32 : s32;
  };
  bool isFloat = t->kind == TPsTypeKind::Float;
  bool isStr = t->kind == TPsTypeKind::String;
  switch (e.op) {
  case TPsOp::Add:
    op = isFloat ? TPsOpcode::ADDF : pick3(TPsOpcode::ADD32, TPsOpcode::ADDU32, TPsOpcode::ADD64);
    break;
  case TPsOp::Sub:
    op = isFloat ? TPsOpcode::SUBF : pick3(TPsOpcode::SUB32, TPsOpcode::SUBU32, TPsOpcode::SUB64);
    break;
  case TPsOp::Mul:
    op = isFloat ? TPsOpcode::MULF : pick3(TPsOpcode::MUL32, TPsOpcode::MULU32, TPsOpcode::MUL64);
    break;
  case TPsOp::FDiv:
    op = TPsOpcode::DIVF;
    break;
  case TPsOp::IDiv:
    // A U32 value such as 3000000000 lies outside the signed 32-bit range, so everything but S32
    // divides in 64 bits.
    op = t->intKind == TPsIntKind::S32 ? TPsOpcode::DIV32 : TPsOpcode::DIV64;
    break;
  case TPsOp::Mod:
    // One instruction serves all kinds: a remainder is never larger in magnitude than the
    // dividend, so it needs no wrapping.
    op = TPsOpcode::MOD64;
    break;
  case TPsOp::Shl:
    op = pick3(TPsOpcode::SHL32, TPsOpcode::SHLU32, TPsOpcode::SHL64);
    break;
  case TPsOp::Shr:
    op = pick3(TPsOpcode::SHR32, TPsOpcode::SHRU32, TPsOpcode::SHR64);
    break;
  // Only the bitwise forms of And and Or get here, since the Boolean ones have returned above. Xor
  // serves both, because it always needs both operands.
  case TPsOp::And:
    op = TPsOpcode::AND;
    break;
  case TPsOp::Or:
    op = TPsOpcode::OR;
    break;
  case TPsOp::Xor:
    op = TPsOpcode::XOR;
    break;
  case TPsOp::Concat:
    op = TPsOpcode::CONCAT;
    break;
  case TPsOp::Eq:
  case TPsOp::Ne:
  case TPsOp::Lt:
  case TPsOp::Le:
  case TPsOp::Gt:
  case TPsOp::Ge: {
    TPsOp cmp = e.op;
    // There are instructions only for Eq, Ne, Lt and Le. a > b is emitted as b < a: only the
    // registers trade places, while the operands are still generated left first.
    if (cmp == TPsOp::Gt || cmp == TPsOp::Ge) {
      swap = true;
      cmp = Swap(cmp);
    }
    // Index into the three tables below, which must keep the order Eq, Ne, Lt, Le. After the swap
    // nothing else is possible, so the last branch means Le.
    int k = cmp == TPsOp::Eq ? 0 : cmp == TPsOp::Ne ? 1 : cmp == TPsOp::Lt ? 2 : 3;
    static const TPsOpcode ints[] = {TPsOpcode::EQI, TPsOpcode::NEI, TPsOpcode::LTI,
                                     TPsOpcode::LEI};
    static const TPsOpcode floats[] = {TPsOpcode::EQF, TPsOpcode::NEF, TPsOpcode::LTF,
                                       TPsOpcode::LEF};
    static const TPsOpcode strs[] = {TPsOpcode::EQS, TPsOpcode::NES, TPsOpcode::LTS,
                                     TPsOpcode::LES};
    op = isFloat ? floats[k] : isStr ? strs[k] : ints[k];
    break;
  }
  default:
    break;
  }
  TV_ASSERT(op != TPsOpcode::NOP);
  if (swap)
    Emit(op, dst, b.reg, a.reg);
  else
    Emit(op, dst, a.reg, b.reg);
  FreeTo(mark);
}

// Emits code that jumps when e equals when and falls through otherwise. The jumps have no target
// yet: their positions are appended to jumps, and the caller must patch every one of them.
// Conditions are split into direct compare-and-jump instructions where possible, so that no
// Boolean value has to be built first.
void TPsCodeGen::GenCondJump(const TPsExpr& e, bool when, std::vector<int32_t>& jumps) {
  TMark mark = Mark();
  if (e.kind == TPsEK::Const) {
    // A constant condition costs one unconditional jump or no code at all.
    if ((e.cv.i != 0) == when)
      jumps.push_back(Emit(TPsOpcode::JMP));
    return;
  }
  // Not emits nothing; it only turns the wanted outcome round. The type check keeps the bitwise
  // not of an integer out of this.
  if (e.kind == TPsEK::Unary && e.op == TPsOp::Not && e.type->kind == TPsTypeKind::Boolean) {
    GenCondJump(*e.args[0], !when, jumps);
    return;
  }
  if (e.kind == TPsEK::Binary && e.opType->kind == TPsTypeKind::Boolean &&
      (e.op == TPsOp::And || e.op == TPsOp::Or)) {
    bool isAnd = e.op == TPsOp::And;
    if (isAnd != when) {
      // and, jumping when false / or, jumping when true: either operand decides.
      GenCondJump(*e.args[0], when, jumps);
      GenCondJump(*e.args[1], when, jumps);
    } else {
      // The left operand alone can only rule the jump out. To jump when a and b is true, a false a
      // skips past the test of b and falls through, and b then decides. For or with when false the
      // roles of true and false are exchanged.
      std::vector<int32_t> skip;
      GenCondJump(*e.args[0], !when, skip);
      GenCondJump(*e.args[1], when, jumps);
      PatchAll(skip, Here());
    }
    return;
  }
  // Relies on the comparison operators being consecutive in TPsOp, from Eq to Ge.
  if (e.kind == TPsEK::Binary && e.op >= TPsOp::Eq && e.op <= TPsOp::Ge) {
    const TPsExpr& l = *e.args[0];
    const TPsExpr& r = *e.args[1];
    // Jumping when a comparison is false is jumping when its opposite is true. Only the ordinal
    // and string equality branches below use cmp.
    TPsOp cmp = when ? e.op : Negate(e.op);
    if (IsIntLike(e.opType)) {
      const TPsExpr* reg = &l;
      const TPsExpr* imm = nullptr;
      if (r.kind == TPsEK::Const && FitsImm(r.cv.i)) {
        imm = &r;
      } else if (l.kind == TPsEK::Const && FitsImm(l.cv.i)) {
        // The constant must be the second operand, so the comparison is mirrored. For 5 < x
        // jumping when false, Lt is first negated to Ge and then swapped to Le, giving a jump if x
        // <= 5.
        imm = &l;
        reg = &r;
        cmp = Swap(cmp);
      }
      if (imm) {
        TOperand a = GenOperand(*reg);
        line_ = e.line;
        // Indexed by the distance from Eq, so the table must follow the order of the operators in
        // TPsOp.
        static const TPsOpcode ops[] = {TPsOpcode::JEQK, TPsOpcode::JNEK, TPsOpcode::JLTK,
                                        TPsOpcode::JLEK, TPsOpcode::JGTK, TPsOpcode::JGEK};
        jumps.push_back(Emit(ops[static_cast<int>(cmp) - static_cast<int>(TPsOp::Eq)], 0, a.reg,
                             static_cast<int32_t>(imm->cv.i)));
        FreeTo(mark);
        return;
      }
      TOperand a = GenOperand(l);
      TOperand b = GenOperand(r);
      line_ = e.line;
      int32_t x = a.reg, y = b.reg;
      // The register forms exist only for Eq, Ne, Lt and Le, so Gt and Ge exchange their
      // registers.
      if (cmp == TPsOp::Gt || cmp == TPsOp::Ge) {
        std::swap(x, y);
        cmp = Swap(cmp);
      }
      TPsOpcode op = cmp == TPsOp::Eq   ? TPsOpcode::JEQI
                     : cmp == TPsOp::Ne ? TPsOpcode::JNEI
                     : cmp == TPsOp::Lt ? TPsOpcode::JLTI
                                        : TPsOpcode::JLEI;
      jumps.push_back(Emit(op, 0, x, y));
      FreeTo(mark);
      return;
    }
    // Only equality of strings has its own jumps; ordering goes the general way below.
    if (e.opType->kind == TPsTypeKind::String && (cmp == TPsOp::Eq || cmp == TPsOp::Ne)) {
      TOperand a = GenOperand(l);
      TOperand b = GenOperand(r);
      line_ = e.line;
      jumps.push_back(Emit(cmp == TPsOp::Eq ? TPsOpcode::JEQS : TPsOpcode::JNES, 0, a.reg, b.reg));
      FreeTo(mark);
      return;
    }
  }
  // Everything else, float comparisons included, is computed as a Boolean and then tested. The
  // operator is kept and the jump chosen by when, so a comparison with NaN counts as false and a
  // jump on false is taken.
  TOperand o = GenOperand(e);
  jumps.push_back(Emit(when ? TPsOpcode::JT : TPsOpcode::JF, o.reg));
  FreeTo(mark);
}

// Arguments go to the registers where the callee's frame will begin: Result
// first, then each parameter (a var parameter as an address and the array
// that holds it). Strings and arrays are computed into the reference block
// and moved to their places just before the call, so that an error while
// later arguments are computed leaves no reference without an owner. A
// string or array result moves into the reference block as well; any other
// result stays where the frame began.
int32_t TPsCodeGen::GenCall(const TPsExpr& e) {
  const TPsRoutine* r = e.routine;
  // For a function with a one-slot result and the parameters (n: Integer; var s: string), base
  // holds Result, base + 1 holds n, base + 2 the address of s and base + 3 its owner: argSlots is
  // 3.
  int32_t base = freeReg_;
  int32_t resultSlots = r->result ? r->result->slots : 0;
  int32_t argSlots = 0;
  for (const auto& p : r->params)
    argSlots += p.mode == TPsParamMode::Var || p.mode == TPsParamMode::Out ? 2 : p.type->slots;
  // The whole area is reserved before any argument is computed, so temporaries and the frames of
  // nested calls, as in f(g(x)), lie above it and cannot overwrite arguments already in place.
  AllocReg(resultSlots + argSlots);
  TMark argMark = Mark();
  struct TMove {
    int32_t to, from; // argument slot, register holding the value
    bool share;       // the value stays where it is (a variable)
  };
  std::vector<TMove> moves;
  int32_t pr = base + resultSlots;
  for (size_t i = 0; i < r->params.size(); ++i) {
    const TPsParam& p = r->params[i];
    const TPsExpr& arg = *e.args[i];
    if (p.mode == TPsParamMode::Var || p.mode == TPsParamMode::Out) {
      // The owner slot is allocated before mark, so the FreeTo below drops only what the address
      // computation used and the owner lasts until the moves.
      int32_t owner = AllocTemp(tree_.types.String());
      TMark mark = Mark();
      TPlace place = GenPlace(arg, owner);
      PlaceToPtr(place, pr);
      // An out parameter starts without the strings and arrays it held.
      if (p.mode == TPsParamMode::Out && p.type->hasManaged)
        Emit(TPsOpcode::RELP, pr, 0, 0, TypeRef(p.type));
      FreeTo(mark);
      moves.push_back({pr + 1, owner, false});
      pr += 2;
      continue;
    }
    const TPsType* t = p.type;
    if (t->IsComposite()) {
      // The slots may still contain remains of earlier use, which must not be taken for
      // references.
      if (t->hasManaged)
        Emit(TPsOpcode::CLR, pr, t->slots);
      TMark mark = Mark();
      TPlace src = GenPlace(arg);
      int32_t d = AllocReg(2);
      Emit(TPsOpcode::LEA, d, pr);
      PlaceToPtr(src, d + 1);
      // The result of a call has no other user and is moved. Any other source is copied, so that
      // the callee's changes to its parameter do not reach the caller's variable.
      Emit(arg.kind == TPsEK::Call ? TPsOpcode::MOVEV : TPsOpcode::COPYVI, d, d + 1, 0, TypeRef(t));
      FreeTo(mark);
    } else if (t->IsManaged()) {
      TOperand o = GenOperand(arg);
      // A variable keeps its value and shares it with the parameter; a temporary hands its value
      // over.
      moves.push_back({pr, o.reg, !o.temp});
    } else {
      // A plain value owns nothing, so it can be computed directly into its argument slot.
      GenInto(arg, pr, true);
    }
    pr += t->slots;
  }
  // Computing the arguments has changed line_, possibly to other lines; the call itself belongs to
  // its own line.
  line_ = e.line;
  for (const TMove& m : moves)
    Emit(m.share ? TPsOpcode::MOVSI : TPsOpcode::MOVMI, m.to, m.from);
  Emit(r->isHost ? TPsOpcode::CALLH : TPsOpcode::CALL, base, r->index);
  // The callee has released its arguments; what was moved there is gone.
  Forget(argMark);
  // Gives up the argument slots but keeps the result allocated.
  freeReg_ = base + resultSlots;
  if (r->result && r->result->IsManaged()) {
    int32_t m = AllocTemp(r->result);
    Emit(TPsOpcode::MOVMI, m, base);
    // The reference now lives in the block slot m, so the slot at base is empty and free again.
    freeReg_ = base;
    return m;
  }
  // A record or array result that contains references stays at base but is recorded as a
  // temporary, so that the caller's FreeTo releases what was not moved out of it.
  if (r->result && r->result->hasManaged)
    temps_.push_back({base, r->result, false});
  return base;
}

// Computes all arguments in order, then emits the instruction for the function. The operands stay
// allocated on return; GenInto, the caller, frees them.
void TPsCodeGen::GenBuiltin(const TPsExpr& e, int32_t dst) {
  auto b = static_cast<TPsBuiltin>(e.builtin);
  std::vector<TOperand> a;
  for (const auto& arg : e.args)
    a.push_back(GenOperand(*arg));
  line_ = e.line;
  auto r = [&](size_t i) { return a[i].reg; };
  switch (b) {
  case TPsBuiltin::IntToStr:
    Emit(TPsOpcode::INTTOSTR, dst, r(0));
    break;
  case TPsBuiltin::StrToInt:
    Emit(TPsOpcode::STRTOINT, dst, r(0));
    break;
  case TPsBuiltin::StrToIntDef:
    Emit(TPsOpcode::STRTOINTDEF, dst, r(0), r(1));
    break;
  case TPsBuiltin::FloatToStr:
    Emit(TPsOpcode::FLOATTOSTR, dst, r(0));
    break;
  case TPsBuiltin::StrToFloat:
    Emit(TPsOpcode::STRTOFLOAT, dst, r(0));
    break;
  case TPsBuiltin::Length:
    Emit(e.args[0]->type->kind == TPsTypeKind::String ? TPsOpcode::LENS : TPsOpcode::LENA, dst,
         r(0));
    break;
  // Strings are indexed from 1, so the highest index is the length: 3 for 'abc', while a dynamic
  // array of three elements gives 2.
  case TPsBuiltin::High:
    Emit(e.args[0]->type->kind == TPsTypeKind::String ? TPsOpcode::LENS : TPsOpcode::HIGHA, dst,
         r(0));
    break;
  case TPsBuiltin::Copy:
    Emit(TPsOpcode::COPYS, dst, r(0), r(1), r(2));
    break;
  case TPsBuiltin::Pos:
    Emit(TPsOpcode::POS, dst, r(0), r(1));
    break;
  case TPsBuiltin::UpperCase:
  case TPsBuiltin::AnsiUpperCase:
    // The last operand is 1 for the Ansi variant and 0 for the plain one; LowerCase works the same
    // way.
    Emit(TPsOpcode::UPPER, dst, r(0), b == TPsBuiltin::AnsiUpperCase);
    break;
  case TPsBuiltin::LowerCase:
  case TPsBuiltin::AnsiLowerCase:
    Emit(TPsOpcode::LOWER, dst, r(0), b == TPsBuiltin::AnsiLowerCase);
    break;
  case TPsBuiltin::Trim:
    // The last operand selects the ends to trim: 0 both, 1 left, 2 right.
    Emit(TPsOpcode::TRIM, dst, r(0), 0);
    break;
  case TPsBuiltin::TrimLeft:
    Emit(TPsOpcode::TRIM, dst, r(0), 1);
    break;
  case TPsBuiltin::TrimRight:
    Emit(TPsOpcode::TRIM, dst, r(0), 2);
    break;
  case TPsBuiltin::IntToHex:
    // The width matters for negative numbers, whose hexadecimal digits depend on how many bits are
    // shown.
    Emit(TPsOpcode::INTTOHEX, dst, r(0), r(1), e.opType->intKind == TPsIntKind::S64 ? 64 : 32);
    break;
  case TPsBuiltin::FormatFloat:
    Emit(TPsOpcode::FMTFLOAT, dst, r(0), r(1));
    break;
  case TPsBuiltin::Format: {
    // The number of values varies, so their registers and kinds go into a list in the code object
    // and the instruction carries the index of that list. Argument 0 is the format string and is
    // passed separately.
    std::vector<TPsFormatArg> list;
    for (size_t i = 1; i < e.args.size(); ++i)
      list.push_back({r(i), FormatKind(e.args[i]->type)});
    code_.formatArgs.push_back(std::move(list));
    Emit(TPsOpcode::FORMAT, dst, r(0), 0, static_cast<int32_t>(code_.formatArgs.size() - 1));
    break;
  }
  case TPsBuiltin::Max:
  case TPsBuiltin::Min: {
    const bool isFloat = e.opType->kind == TPsTypeKind::Float;
    const TPsOpcode op = b == TPsBuiltin::Max ? (isFloat ? TPsOpcode::MAXF : TPsOpcode::MAXI)
                                              : (isFloat ? TPsOpcode::MINF : TPsOpcode::MINI);
    Emit(op, dst, r(0), r(1));
    break;
  }
  case TPsBuiltin::StringOfChar:
    Emit(TPsOpcode::STROFCHAR, dst, r(0), r(1));
    break;
  case TPsBuiltin::Abs:
    if (e.opType->kind == TPsTypeKind::Float)
      Emit(TPsOpcode::ABSF, dst, r(0));
    else
      Emit(e.opType->intKind == TPsIntKind::S64 ? TPsOpcode::ABS64 : TPsOpcode::ABS32, dst, r(0));
    break;
  case TPsBuiltin::Sqr: {
    const TPsType* t = e.opType;
    TPsOpcode op = t->kind == TPsTypeKind::Float   ? TPsOpcode::MULF
                   : t->intKind == TPsIntKind::S64 ? TPsOpcode::MUL64
                   : t->intKind == TPsIntKind::U32 ? TPsOpcode::MULU32
                                                   : TPsOpcode::MUL32;
    // The operand is computed once and used twice, so a call inside it runs only once.
    Emit(op, dst, r(0), r(0));
    break;
  }
  case TPsBuiltin::Sqrt:
    Emit(TPsOpcode::FMATH, dst, r(0), static_cast<int32_t>(TPsMathFn::Sqrt));
    break;
  case TPsBuiltin::Sin:
    Emit(TPsOpcode::FMATH, dst, r(0), static_cast<int32_t>(TPsMathFn::Sin));
    break;
  case TPsBuiltin::Cos:
    Emit(TPsOpcode::FMATH, dst, r(0), static_cast<int32_t>(TPsMathFn::Cos));
    break;
  case TPsBuiltin::ArcTan:
    Emit(TPsOpcode::FMATH, dst, r(0), static_cast<int32_t>(TPsMathFn::ArcTan));
    break;
  case TPsBuiltin::Int:
    Emit(TPsOpcode::FMATH, dst, r(0), static_cast<int32_t>(TPsMathFn::Int));
    break;
  case TPsBuiltin::Frac:
    Emit(TPsOpcode::FMATH, dst, r(0), static_cast<int32_t>(TPsMathFn::Frac));
    break;
  case TPsBuiltin::Trunc:
    Emit(TPsOpcode::TRUNC, dst, r(0));
    break;
  case TPsBuiltin::Round:
    Emit(TPsOpcode::ROUND, dst, r(0));
    break;
  case TPsBuiltin::Odd:
    Emit(TPsOpcode::ODD, dst, r(0));
    break;
  case TPsBuiltin::Succ:
  case TPsBuiltin::Pred: {
    const TPsType* t = e.opType;
    int32_t step = b == TPsBuiltin::Succ ? 1 : -1;
    Emit(t->kind == TPsTypeKind::Integer && t->intKind == TPsIntKind::S32 ? TPsOpcode::ADDI32
                                                                          : TPsOpcode::ADDI64,
         dst, r(0), step);
    // ADDI32 already works in 32 bits. The other types are added in 64 bits and narrowed
    // afterwards: Pred of Char 0 gives -1, which wraps to 255.
    if (!(t->kind == TPsTypeKind::Integer && t->intKind == TPsIntKind::S32))
      GenWrap(t, dst);
    break;
  }
  case TPsBuiltin::ExceptionParam:
    Emit(TPsOpcode::EXCPARAM, dst);
    break;
  default:
    TV_PROGRAMMING_ERROR("PascalScript: built-in function without code");
  }
}

// Changes a variable or element by an amount. The tree must supply the amount as a second argument
// even for a plain Inc(x), since it is read unconditionally.
void TPsCodeGen::GenIncDec(const TPsExpr& e, bool inc) {
  const TPsExpr& x = *e.args[0];
  const TPsExpr& n = *e.args[1];
  const TPsType* t = x.type;
  TMark mark = Mark();
  bool isS32 = t->kind == TPsTypeKind::Integer && t->intKind == TPsIntKind::S32;
  // INT32_MIN is left out because Dec negates the constant.
  bool imm = n.kind == TPsEK::Const && FitsImm(n.cv.i) && n.cv.i != INT32_MIN;
  TOperand amount{0, false};
  if (!imm)
    amount = GenOperand(n);
  int32_t reg;
  TPlace p;
  bool inRegister = RegisterVar(x, reg);
  if (!inRegister) {
    // The place is computed once and used for both load and store, so an index expression with
    // side effects runs only once.
    p = GenPlace(x);
    reg = AllocReg(1);
    LoadPlace(p, t, reg);
  }
  line_ = e.line;
  if (imm) {
    int32_t k = static_cast<int32_t>(inc ? n.cv.i : -n.cv.i);
    Emit(isS32 ? TPsOpcode::ADDI32 : TPsOpcode::ADDI64, reg, reg, k);
  } else {
    Emit(isS32 ? (inc ? TPsOpcode::ADD32 : TPsOpcode::SUB32)
               : (inc ? TPsOpcode::ADD64 : TPsOpcode::SUB64),
         reg, reg, amount.reg);
  }
  // A Byte of 0 decremented by 1 becomes -1 in 64 bits and wraps to 255.
  if (!isS32)
    GenWrap(t, reg);
  if (!inRegister)
    StorePlace(p, t, reg);
  FreeTo(mark);
}

// Generates the built-in routines called as statements. Those that change a string or array take
// its address last, after the other arguments are computed, because code in those arguments could
// move what the address points to.
void TPsCodeGen::GenBuiltinProc(const TPsExpr& e) {
  auto b = static_cast<TPsBuiltin>(e.builtin);
  TMark mark = Mark();
  switch (b) {
  case TPsBuiltin::Inc:
  case TPsBuiltin::Dec:
    GenIncDec(e, b == TPsBuiltin::Inc);
    return;
  case TPsBuiltin::RaiseException: {
    TOperand k = GenOperand(*e.args[0]);
    TOperand m = GenOperand(*e.args[1]);
    line_ = e.line;
    Emit(TPsOpcode::RAISE, k.reg, m.reg);
    break;
  }
  case TPsBuiltin::Delete: {
    TOperand i = GenOperand(*e.args[1]);
    TOperand n = GenOperand(*e.args[2]);
    TPlace p = GenPlace(*e.args[0]);
    int32_t ptr = AllocReg(1);
    PlaceToPtr(p, ptr);
    line_ = e.line;
    Emit(TPsOpcode::DELETE, ptr, i.reg, n.reg);
    break;
  }
  // The source order is text, target, index; the target is the second argument but is still
  // generated last.
  case TPsBuiltin::Insert: {
    TOperand s = GenOperand(*e.args[0]);
    TOperand i = GenOperand(*e.args[2]);
    TPlace p = GenPlace(*e.args[1]);
    int32_t ptr = AllocReg(1);
    PlaceToPtr(p, ptr);
    line_ = e.line;
    Emit(TPsOpcode::INSERT, s.reg, ptr, i.reg);
    break;
  }
  case TPsBuiltin::SetLength: {
    TOperand n = GenOperand(*e.args[1]);
    TPlace p = GenPlace(*e.args[0]);
    int32_t ptr = AllocReg(1);
    PlaceToPtr(p, ptr);
    line_ = e.line;
    const TPsType* t = e.args[0]->type;
    if (t->kind == TPsTypeKind::String)
      Emit(TPsOpcode::SETLENS, ptr, n.reg);
    else
      Emit(TPsOpcode::SETLENA, ptr, n.reg, 0, TypeRef(t));
    break;
  }
  default:
    TV_PROGRAMMING_ERROR("PascalScript: built-in procedure without code");
  }
  FreeTo(mark);
}
