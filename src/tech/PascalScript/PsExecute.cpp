// SPDX-License-Identifier: GPL-3.0-or-later
// The instruction loop of the script machine.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/PascalScript/PsFormat.h"
#include "tech/PascalScript/PsMachine.h"
#include "tech/PascalScript/PsRuntime.h"

namespace {

// Keeps the low 32 bits and sign-extends them back to a full slot: 2147483647 + 1 arrives as
// 2147483648 and leaves as -2147483648. The argument is unsigned so that callers can let the sum
// or product overflow, which would be undefined for int64_t.
int64_t Wrap32(uint64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}
// Like Wrap32 but zero-extended: 0 - 1 arrives as 2^64 - 1 and leaves as 4294967295.
int64_t WrapU32(uint64_t v) {
  return static_cast<uint32_t>(v);
}
// Moves a value into arithmetic modulo 2^64. It also turns a negative index into a huge number,
// which lets the bounds checks below do with one comparison.
uint64_t U(int64_t v) {
  return static_cast<uint64_t>(v);
}

// Compares bytes, with no regard to locale or letter case; a text that is a prefix of the other
// sorts first. The result is brought down to -1, 0 or 1.
int CompareStr(const TPsStr* a, const TPsStr* b) {
  int c = PsView(a).compare(PsView(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

// Runs from the entry of the top frame until HALT returns or a fault finds no handler, so a frame
// must have been pushed before the call. ip and base are local copies of the machine's position:
// CALL and RET switch them together with frames_, and Catch receives both so that it can move them
// to a handler. Instructions signal errors by throwing TPsFault.
void TPsMachine::Execute() {
  const TPsInstr* const code = code_.code.data();
  const TPsInstr* ip = code + frames_.back().routine->entry;
  TPsSlot* base = frames_.back().base;
  const TPsSlot* numbers = code_.numbers.data();

// A register is a slot counted from the current frame's base, so the same number means another
// slot once CALL or RET has changed base.
#define R(x) base[x]
// A jump; going backwards spends the loop's length, so that every loop looks
// at the clock.
#define JUMP(target)                                                                               \
  do {                                                                                             \
    const TPsInstr* to_ = code + (target);                                                         \
    if (to_ <= ip && (budget_ -= ip - to_) <= 0)                                                   \
      CheckTime();                                                                                 \
    ip = to_;                                                                                      \
  } while (0)

// The instructions: with GCC and Clang each one ends by jumping to the code of
// the next one (one indirect jump in every instruction, each predicted on its
// own), elsewhere through a switch. A computed goto does not end the locals of
// the block it leaves: an instruction with a local that has a destructor ends
// with PS_NEXT_SCOPED, a plain goto back to next_, which does.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#define PS_LABEL(name, kinds) &&op_##name,
  // The table is indexed by the opcode's numeric value, so its order must match the enum. The last
  // entry is the address of the label op_Count, not a logical "and": the list before it ends with
  // a comma.
  static const void* const labels[] = {PS_OPCODES(PS_LABEL) && op_Count};
#undef PS_LABEL
#define PS_CASE(name) op_##name:
// cur is the instruction being executed and ip already points to the one after it. Jumps, return
// addresses and the line lookup in the catch block rely on that.
#define PS_DISPATCH()                                                                              \
  next_ : {                                                                                        \
    cur = ip++;                                                                                    \
    goto* labels[static_cast<uint8_t>(cur->op)];                                                   \
  }
// The braces keep both statements together, so that "if (...) PS_NEXT;" works as a single
// statement.
#define PS_NEXT                                                                                    \
  {                                                                                                \
    cur = ip++;                                                                                    \
    goto* labels[static_cast<uint8_t>(cur->op)];                                                   \
  }
#define PS_NEXT_SCOPED goto next_
#else
#define PS_CASE(name) case TPsOpcode::name:
#define PS_DISPATCH()                                                                              \
  cur = ip++;                                                                                      \
  switch (cur->op)
// The break has to reach the opcode switch, so neither PS_NEXT nor PS_NEXT_SCOPED may stand inside
// a nested loop or switch of an instruction.
#define PS_NEXT break
#define PS_NEXT_SCOPED break
#endif
// The operands are read through cur, not ip, so they stay readable after an instruction has
// changed ip.
#define I (*cur)
  const TPsInstr* cur = ip;

  // The outer loop enters the try block again after a handled fault; the inner one runs
  // instruction after instruction without leaving it.
  for (;;) {
    try {
      for (;;) {
        PS_DISPATCH() {
          PS_CASE(NOP)
          PS_NEXT;
          // A bare slot copy with no reference counting; strings and arrays go through MOVS and
          // its relatives.
          PS_CASE(MOV)
          R(I.a) = R(I.b);
          PS_NEXT;
          PS_CASE(MOVS) {
            TPsHeapObj* o = R(I.b).h;
            // Retain comes before Release: if both registers hold the same object with a single
            // reference, releasing first would free it while it is still needed.
            TPsHeap::Retain(o);
            heap_.Release(R(I.a).h);
            R(I.a).h = o;
            PS_NEXT;
          }
          // Hands the reference over without touching the count. The old content of the target is
          // not released, so the target must not own anything.
          PS_CASE(MOVMI)
          R(I.a) = R(I.b);
          R(I.b).h = nullptr;
          PS_NEXT;
          // A counted copy into a target that owns nothing yet; whatever it held is overwritten
          // without a release.
          PS_CASE(MOVSI)
          TPsHeap::Retain(R(I.b).h);
          R(I.a) = R(I.b);
          PS_NEXT;
          PS_CASE(MOVM) {
            if (I.a == I.b)
              PS_NEXT;
            // Ownership moves from b to a, so the object's count stays the same and only the old
            // content of a is released.
            TPsHeapObj* o = R(I.b).h;
            R(I.b).h = nullptr;
            heap_.Release(R(I.a).h);
            R(I.a).h = o;
            PS_NEXT;
          }
          // The operand itself is the value; LOADK takes a whole slot from the constant table
          // instead, so it serves integers and floats alike.
          PS_CASE(LOADI)
          R(I.a).i = I.b;
          PS_NEXT;
          PS_CASE(LOADK)
          R(I.a) = numbers[I.b];
          PS_NEXT;
          PS_CASE(LOADS)
          heap_.Release(R(I.a).h);
          R(I.a).s = code_.strings[static_cast<size_t>(I.b)].Get();
          PS_NEXT;
          // As LOADS, but without releasing the old content, so the register must not own anything
          // here.
          PS_CASE(LOADSI)
          R(I.a).s = code_.strings[static_cast<size_t>(I.b)].Get();
          PS_NEXT;
          // Zeroes b slots without releasing them, so they must not own references. Large blocks
          // are charged by size, since one instruction may do much work: 100 slots cost 50, while
          // 64 or fewer cost nothing extra.
          PS_CASE(CLR)
          if (I.b > 64)
            Spend(I.b >> 1);
          std::memset(&R(I.a), 0, sizeof(TPsSlot) * static_cast<size_t>(I.b));
          PS_NEXT;
          PS_CASE(REL) {
            // The slot is emptied before the release, so it does not point at an object that may
            // be gone.
            TPsHeapObj* o = R(I.a).h;
            R(I.a).h = nullptr;
            heap_.Release(o);
            PS_NEXT;
          }
          // Releases a value of several slots through an address held in a register; RELV does the
          // same for a value lying in the registers themselves.
          PS_CASE(RELP) {
            const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
            Spend(t->slots >> 1);
            heap_.ReleaseValue(R(I.a).p, t);
            PS_NEXT;
          }
          PS_CASE(RELV) {
            const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
            Spend(t->slots >> 1);
            heap_.ReleaseValue(&R(I.a), t);
            PS_NEXT;
          }
          // Globals are counted from stack_, the bottom of the stack, and not from base, so they
          // are reached the same way from any call depth.
          PS_CASE(GETG)
          R(I.a) = stack_[I.b];
          PS_NEXT;
          PS_CASE(GETGS) {
            TPsHeapObj* o = stack_[I.b].h;
            TPsHeap::Retain(o);
            heap_.Release(R(I.a).h);
            R(I.a).h = o;
            PS_NEXT;
          }
          PS_CASE(SETG)
          stack_[I.a] = R(I.b);
          PS_NEXT;
          PS_CASE(SETGS) {
            TPsHeapObj* o = R(I.b).h;
            TPsHeap::Retain(o);
            heap_.Release(stack_[I.a].h);
            stack_[I.a].h = o;
            PS_NEXT;
          }
          // The result is a raw address into the stack, to be used only as long as the frame it
          // points into is alive.
          PS_CASE(LEA)
          R(I.a).p = &R(I.b);
          PS_NEXT;
          PS_CASE(LEAG)
          R(I.a).p = stack_ + I.b;
          PS_NEXT;
          // The offset c is counted in slots, not in bytes.
          PS_CASE(LDP)
          R(I.a) = R(I.b).p[I.c];
          PS_NEXT;
          PS_CASE(LDPS) {
            TPsHeapObj* o = R(I.b).p[I.c].h;
            TPsHeap::Retain(o);
            heap_.Release(R(I.a).h);
            R(I.a).h = o;
            PS_NEXT;
          }
          PS_CASE(STP)
          R(I.a).p[I.b] = R(I.c);
          PS_NEXT;
          // The counted store through an address: the new value is retained before the old one is
          // released, for the same reason as in MOVS.
          PS_CASE(STPS) {
            TPsHeapObj* o = R(I.c).h;
            TPsHeap::Retain(o);
            TPsSlot& dst = R(I.a).p[I.b];
            heap_.Release(dst.h);
            dst.h = o;
            PS_NEXT;
          }
          PS_CASE(ADDP)
          R(I.a).p = R(I.b).p + I.c;
          PS_NEXT;
          PS_CASE(IDXS) {
            const TPsArrayDesc& d = code_.arrays[static_cast<size_t>(I.d)];
            int64_t i = R(I.c).i;
            // One unsigned comparison checks both ends. With low 1 and count 10, index 3 gives k =
            // 2, while index 0 wraps to 2^64 - 1 and fails.
            uint64_t k = U(i) - U(d.low);
            if (k >= U(d.count))
              Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
            R(I.a).p = R(I.b).p + d.offset + static_cast<int64_t>(k) * d.size;
            PS_NEXT;
          }
          PS_CASE(IDXD) {
            TPsArr* a = R(I.b).a;
            int64_t i = R(I.c).i;
            // A null pointer is an empty array, so any index into it faults. A negative index
            // becomes huge through U and fails the same comparison.
            if (!a || U(i) >= U(a->len))
              Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
            // Elements may span several slots: with three slots per element, index 2 starts at
            // slot 6.
            R(I.a).p = a->Data() + i * a->elem->slots;
            PS_NEXT;
          }
          // Reads an element of an array that lies in the registers from b on. The slot is copied
          // without counting, so this does not suit strings or arrays as elements.
          PS_CASE(LDX) {
            const TPsArrayDesc& d = code_.arrays[static_cast<size_t>(I.d)];
            int64_t i = R(I.c).i;
            uint64_t k = U(i) - U(d.low);
            if (k >= U(d.count))
              Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
            R(I.a) = (&R(I.b))[static_cast<int64_t>(k) * d.size];
            PS_NEXT;
          }
          // The operands are laid out differently from LDX: a is the array, b the index and c the
          // value.
          PS_CASE(STX) {
            const TPsArrayDesc& d = code_.arrays[static_cast<size_t>(I.d)];
            int64_t i = R(I.b).i;
            uint64_t k = U(i) - U(d.low);
            if (k >= U(d.count))
              Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
            (&R(I.a))[static_cast<int64_t>(k) * d.size] = R(I.c);
            PS_NEXT;
          }
          // The index is used as a slot number without scaling, so this fits only elements of one
          // slot that need no counting. Others take the way through IDXD.
          PS_CASE(LDXD) {
            TPsArr* a = R(I.b).a;
            int64_t i = R(I.c).i;
            if (!a || U(i) >= U(a->len))
              Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
            R(I.a) = a->Data()[i];
            PS_NEXT;
          }
          PS_CASE(STXD) {
            TPsArr* a = R(I.a).a;
            int64_t i = R(I.b).i;
            if (!a || U(i) >= U(a->len))
              Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
            a->Data()[i] = R(I.c);
            PS_NEXT;
          }
          PS_CASE(COPYV) {
            TPsSlot* dst = R(I.a).p;
            TPsSlot* src = R(I.b).p;
            // Source and target may be the same variable, and memcpy must not be given overlapping
            // ranges.
            if (dst == src)
              PS_NEXT;
            const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
            Spend(t->slots >> 1);
            // The source is retained first because both values may share objects; releasing the
            // target first could free one that is about to be copied.
            TPsHeap::RetainValue(src, t);
            heap_.ReleaseValue(dst, t);
            std::memcpy(dst, src, sizeof(TPsSlot) * static_cast<size_t>(t->slots));
            PS_NEXT;
          }
          // Copies into a target that holds nothing yet, so there is no release.
          PS_CASE(COPYVI) {
            const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
            Spend(t->slots >> 1);
            TPsHeap::RetainValue(R(I.b).p, t);
            std::memcpy(R(I.a).p, R(I.b).p, sizeof(TPsSlot) * static_cast<size_t>(t->slots));
            PS_NEXT;
          }
          PS_CASE(MOVEV) {
            TPsSlot* dst = R(I.a).p;
            TPsSlot* src = R(I.b).p;
            // Without this exit a move onto itself would release the value and then zero it.
            if (dst == src)
              PS_NEXT;
            const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
            Spend(t->slots >> 1);
            heap_.ReleaseValue(dst, t);
            std::memcpy(dst, src, sizeof(TPsSlot) * static_cast<size_t>(t->slots));
            // The references now belong to the target. Zeroing the source keeps them from being
            // released a second time.
            std::memset(src, 0, sizeof(TPsSlot) * static_cast<size_t>(t->slots));
            PS_NEXT;
          }
          PS_CASE(ADD32)
          R(I.a).i = Wrap32(U(R(I.b).i) + U(R(I.c).i));
          PS_NEXT;
          PS_CASE(SUB32)
          R(I.a).i = Wrap32(U(R(I.b).i) - U(R(I.c).i));
          PS_NEXT;
          // The low 32 bits of the product are right for signed operands too: 65536 * 65536 is
          // 2^32 and wraps to 0.
          PS_CASE(MUL32)
          R(I.a).i = Wrap32(U(R(I.b).i) * U(R(I.c).i));
          PS_NEXT;
          PS_CASE(ADDU32)
          R(I.a).i = WrapU32(U(R(I.b).i) + U(R(I.c).i));
          PS_NEXT;
          PS_CASE(SUBU32)
          R(I.a).i = WrapU32(U(R(I.b).i) - U(R(I.c).i));
          PS_NEXT;
          PS_CASE(MULU32)
          R(I.a).i = WrapU32(U(R(I.b).i) * U(R(I.c).i));
          PS_NEXT;
          PS_CASE(ADD64)
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) + U(R(I.c).i));
          PS_NEXT;
          PS_CASE(SUB64)
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) - U(R(I.c).i));
          PS_NEXT;
          PS_CASE(MUL64)
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) * U(R(I.c).i));
          PS_NEXT;
          // The constant c is sign-extended before the addition, so a negative one subtracts: with
          // c = -1 the value 5 becomes 4.
          PS_CASE(ADDI32)
          R(I.a).i = Wrap32(U(R(I.b).i) + U(int64_t(I.c)));
          PS_NEXT;
          PS_CASE(ADDI64)
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) + U(int64_t(I.c)));
          PS_NEXT;
          PS_CASE(DIV32) {
            int64_t y = R(I.c).i;
            if (y == 0)
              Fault(Ansi("Деление на ноль"));
            // The division runs in 64 bits, so -2147483648 / -1 gives 2147483648 without
            // overflowing, and Wrap32 turns it back into -2147483648.
            R(I.a).i = Wrap32(U(R(I.b).i / y));
            PS_NEXT;
          }
          PS_CASE(DIV64) {
            int64_t x = R(I.b).i, y = R(I.c).i;
            if (y == 0)
              Fault(Ansi("Деление на ноль"));
            // The smallest int64_t divided by -1 does not fit and can trap in the processor.
            // Negating it as unsigned gives the same smallest number instead.
            R(I.a).i = y == -1 ? static_cast<int64_t>(0 - U(x)) : x / y;
            PS_NEXT;
          }
          PS_CASE(MOD64) {
            int64_t x = R(I.b).i, y = R(I.c).i;
            if (y == 0)
              Fault(Ansi("Деление на ноль"));
            // Any number leaves remainder 0 with -1; computing it for the smallest int64_t would
            // overflow just as the division does.
            R(I.a).i = y == -1 ? 0 : x % y;
            PS_NEXT;
          }
          PS_CASE(NEG32)
          R(I.a).i = Wrap32(0 - U(R(I.b).i));
          PS_NEXT;
          PS_CASE(NEG64)
          R(I.a).i = static_cast<int64_t>(0 - U(R(I.b).i));
          PS_NEXT;
          PS_CASE(AND)
          R(I.a).i = R(I.b).i & R(I.c).i;
          PS_NEXT;
          PS_CASE(OR)
          R(I.a).i = R(I.b).i | R(I.c).i;
          PS_NEXT;
          PS_CASE(XOR)
          R(I.a).i = R(I.b).i ^ R(I.c).i;
          PS_NEXT;
          // Flips the lowest bit only, so it is a proper "not" only for a boolean held as 0 or 1.
          PS_CASE(NOTB)
          R(I.a).i = R(I.b).i ^ 1;
          PS_NEXT;
          // The complement also flips the bits above the type's width, so PsWrapInt brings the
          // result back to the integer kind in c.
          PS_CASE(NOTI)
          R(I.a).i = PsWrapInt(static_cast<TPsIntKind>(I.c), ~R(I.b).i);
          PS_NEXT;
          // The mask keeps the shift count below the width, as a larger one would be undefined:
          // shifting by 33 acts as shifting by 1.
          PS_CASE(SHL32)
          R(I.a).i = Wrap32(static_cast<uint32_t>(R(I.b).i) << (R(I.c).i & 31));
          PS_NEXT;
          PS_CASE(SHLU32)
          R(I.a).i = WrapU32(static_cast<uint32_t>(R(I.b).i) << (R(I.c).i & 31));
          PS_NEXT;
          PS_CASE(SHL64)
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) << (R(I.c).i & 63));
          PS_NEXT;
          // A logical shift even for signed values: zeros come in from the left, so -1 shifted by
          // 1 gives 2147483647. A shift by 0 keeps the sign through Wrap32.
          PS_CASE(SHR32)
          R(I.a).i = Wrap32(static_cast<uint32_t>(R(I.b).i) >> (R(I.c).i & 31));
          PS_NEXT;
          PS_CASE(SHRU32)
          R(I.a).i = WrapU32(static_cast<uint32_t>(R(I.b).i) >> (R(I.c).i & 31));
          PS_NEXT;
          PS_CASE(SHR64)
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) >> (R(I.c).i & 63));
          PS_NEXT;
          PS_CASE(WRAP)
          R(I.a).i = PsWrapInt(static_cast<TPsIntKind>(I.c), R(I.b).i);
          PS_NEXT;
          // Limits a register in place from above by a constant, as MAXK does from below.
          PS_CASE(MINK)
          if (R(I.a).i > numbers[I.b].i)
            R(I.a).i = numbers[I.b].i;
          PS_NEXT;
          PS_CASE(MAXK)
          if (R(I.a).i < numbers[I.b].i)
            R(I.a).i = numbers[I.b].i;
          PS_NEXT;
          PS_CASE(MINI)
          R(I.a).i = std::min(R(I.b).i, R(I.c).i);
          PS_NEXT;
          PS_CASE(MAXI)
          R(I.a).i = std::max(R(I.b).i, R(I.c).i);
          PS_NEXT;
          // If either operand is NaN the comparison is false and b is the result.
          PS_CASE(MINF)
          R(I.a).f = R(I.c).f < R(I.b).f ? R(I.c).f : R(I.b).f;
          PS_NEXT;
          PS_CASE(MAXF)
          R(I.a).f = R(I.c).f > R(I.b).f ? R(I.c).f : R(I.b).f;
          PS_NEXT;
          PS_CASE(ABS32) {
            int64_t x = R(I.b).i;
            // The negation is unsigned, so -2147483648 has no overflow and comes back as itself.
            R(I.a).i = Wrap32(x < 0 ? 0 - U(x) : U(x));
            PS_NEXT;
          }
          PS_CASE(ABS64) {
            int64_t x = R(I.b).i;
            R(I.a).i = static_cast<int64_t>(x < 0 ? 0 - U(x) : U(x));
            PS_NEXT;
          }
          // Works for negative numbers too: -3 gives 1, where the remainder by 2 would be -1.
          PS_CASE(ODD)
          R(I.a).i = R(I.b).i & 1;
          PS_NEXT;
          PS_CASE(EQI)
          R(I.a).i = R(I.b).i == R(I.c).i;
          PS_NEXT;
          PS_CASE(NEI)
          R(I.a).i = R(I.b).i != R(I.c).i;
          PS_NEXT;
          PS_CASE(LTI)
          R(I.a).i = R(I.b).i < R(I.c).i;
          PS_NEXT;
          PS_CASE(LEI)
          R(I.a).i = R(I.b).i <= R(I.c).i;
          PS_NEXT;
          PS_CASE(EQF)
          R(I.a).i = R(I.b).f == R(I.c).f;
          PS_NEXT;
          PS_CASE(NEF)
          R(I.a).i = R(I.b).f != R(I.c).f;
          PS_NEXT;
          PS_CASE(LTF)
          R(I.a).i = R(I.b).f < R(I.c).f;
          PS_NEXT;
          PS_CASE(LEF)
          R(I.a).i = R(I.b).f <= R(I.c).f;
          PS_NEXT;
          PS_CASE(EQS)
          R(I.a).i = CompareStr(R(I.b).s, R(I.c).s) == 0;
          PS_NEXT;
          PS_CASE(NES)
          R(I.a).i = CompareStr(R(I.b).s, R(I.c).s) != 0;
          PS_NEXT;
          PS_CASE(LTS)
          R(I.a).i = CompareStr(R(I.b).s, R(I.c).s) < 0;
          PS_NEXT;
          PS_CASE(LES)
          R(I.a).i = CompareStr(R(I.b).s, R(I.c).s) <= 0;
          PS_NEXT;
          PS_CASE(ADDF) {
            double r = R(I.b).f + R(I.c).f;
            // Catches both infinity and NaN, for instance 1e308 + 1e308 times 10. The same check
            // follows the other float operations up to DIVF.
            if (!std::isfinite(r))
              FloatFault(r);
            R(I.a).f = r;
            PS_NEXT;
          }
          PS_CASE(SUBF) {
            double r = R(I.b).f - R(I.c).f;
            if (!std::isfinite(r))
              FloatFault(r);
            R(I.a).f = r;
            PS_NEXT;
          }
          PS_CASE(MULF) {
            double r = R(I.b).f * R(I.c).f;
            if (!std::isfinite(r))
              FloatFault(r);
            R(I.a).f = r;
            PS_NEXT;
          }
          PS_CASE(DIVF) {
            double y = R(I.c).f;
            // Also true for negative zero; it is tested before dividing so that the fault names
            // the division and not an overflow.
            if (y == 0)
              Fault(Ansi("Деление на ноль"));
            double r = R(I.b).f / y;
            if (!std::isfinite(r))
              FloatFault(r);
            R(I.a).f = r;
            PS_NEXT;
          }
          PS_CASE(NEGF)
          R(I.a).f = -R(I.b).f;
          PS_NEXT;
          PS_CASE(ABSF)
          R(I.a).f = std::fabs(R(I.b).f);
          PS_NEXT;
          // Integers beyond 2^53 may lose low digits: 9007199254740993 becomes 9007199254740992.
          PS_CASE(I2F)
          R(I.a).f = static_cast<double>(R(I.b).i);
          PS_NEXT;
          // The value is brought to single precision but stays stored as a double; one that does
          // not fit faults.
          PS_CASE(F2S) {
            double r;
            if (!PsToSingle(R(I.b).f, r))
              Fault(Ansi("Переполнение при операции с плавающей точкой"));
            R(I.a).f = r;
            PS_NEXT;
          }
          PS_CASE(FMATH) {
            double x = R(I.b).f, r = 0;
            switch (static_cast<TPsMathFn>(I.c)) {
            case TPsMathFn::Sqrt:
              if (x < 0)
                Fault(Ansi("Недопустимая операция с плавающей точкой"));
              r = std::sqrt(x);
              break;
            case TPsMathFn::Sin:
              r = std::sin(x);
              break;
            case TPsMathFn::Cos:
              r = std::cos(x);
              break;
            case TPsMathFn::ArcTan:
              r = std::atan(x);
              break;
            // Int and Frac cut toward zero and keep the sign: -2.75 splits into -2 and -0.75.
            case TPsMathFn::Int:
              r = std::trunc(x);
              break;
            case TPsMathFn::Frac:
              r = x - std::trunc(x);
              break;
            }
            R(I.a).f = r;
            PS_NEXT;
          }
          PS_CASE(TRUNC)
          PS_CASE(ROUND) {
            double x = R(I.b).f;
            // ROUND takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
            double t = I.op == TPsOpcode::TRUNC ? std::trunc(x)
                       : x > 0                  ? std::trunc(x + 0.5)
                                                : std::trunc(x - 0.5);
            // The upper bound is excluded because 2^63 itself does not fit into int64_t. Written
            // as a negation, the test also rejects NaN, for which both comparisons are false.
            if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
              Fault(Ansi("Недопустимая операция с плавающей точкой"));
            R(I.a).i = static_cast<int64_t>(t);
            PS_NEXT;
          }
          PS_CASE(CONCAT)
          Concat(R(I.a), R(I.b).s, R(I.c).s);
          PS_NEXT;
          PS_CASE(APPEND)
          Append(R(I.a), PsView(R(I.b).s), R(I.b).s);
          PS_NEXT;
          // The one byte lives in a local, and there is no string object to hand over, hence the
          // null pointer.
          PS_CASE(APPENDC) {
            char c = static_cast<char>(R(I.b).i);
            Append(R(I.a), std::string_view(&c, 1), nullptr);
            PS_NEXT;
          }
          PS_CASE(CHR2S)
          heap_.Release(R(I.a).h);
          R(I.a).s = PsCharString(static_cast<unsigned char>(R(I.b).i));
          PS_NEXT;
          PS_CASE(SIDX) {
            TPsStr* s = R(I.b).s;
            int64_t i = R(I.c).i;
            // String positions start at 1, so position 1 reads byte 0.
            if (i < 1 || i > PsLength(s))
              Fault(Format(Ansi("Индекс строки вне диапазона (%d)"), {i}));
            R(I.a).i = static_cast<unsigned char>(s->Data()[i - 1]);
            PS_NEXT;
          }
          PS_CASE(SSETC)
          PS_CASE(SSETCP) {
            // SSETC has the string in the register itself, SSETCP has the address of the slot that
            // holds it; the rest is shared.
            TPsSlot& slot = I.op == TPsOpcode::SSETC ? R(I.a) : *R(I.a).p;
            int64_t i = R(I.b).i;
            if (i < 1 || i > PsLength(slot.s))
              Fault(Format(Ansi("Индекс строки вне диапазона (%d)"), {i}));
            // String objects are shared by counting, so the byte is written through the pointer
            // that Unique returns and not through the one checked above.
            Unique(slot)->Data()[i - 1] = static_cast<char>(R(I.c).i);
            PS_NEXT;
          }
          PS_CASE(LENS)
          R(I.a).i = PsLength(R(I.b).s);
          PS_NEXT;
          PS_CASE(LENA)
          R(I.a).i = PsLength(R(I.b).a);
          PS_NEXT;
          // An array of length 0 gives -1, so a loop from 0 to this value does not run.
          PS_CASE(HIGHA)
          R(I.a).i = PsLength(R(I.b).a) - 1;
          PS_NEXT;
          PS_CASE(INTTOSTR) {
            // The longest number, -9223372036854775808, takes 20 characters. to_chars writes no
            // terminating zero, so the length comes from res.ptr.
            char buf[24];
            int64_t v = R(I.b).i;
            auto res = std::to_chars(buf, buf + sizeof buf, v);
            AssignText(R(I.a), std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
            PS_NEXT;
          }
          PS_CASE(STRTOINT) {
            int64_t v;
            // The message quotes at most 100 bytes of the text, however long it is.
            if (!PsParseInt(PsView(R(I.b).s), v))
              Fault(Format(Ansi("\"%s\" не является целым числом"),
                           {PsView(R(I.b).s).substr(0, 100)}));
            R(I.a).i = v;
            PS_NEXT;
          }
          // A text that does not parse gives the value of register c instead of a fault.
          PS_CASE(STRTOINTDEF) {
            int64_t v;
            R(I.a).i = PsParseInt(PsView(R(I.b).s), v) ? v : R(I.c).i;
            PS_NEXT;
          }
          PS_CASE(FLOATTOSTR)
          AssignText(R(I.a), PsFormatFloat(R(I.b).f));
          PS_NEXT;
          PS_CASE(STRTOFLOAT) {
            double v;
            if (!PsParseFloat(PsView(R(I.b).s), v))
              Fault(Format(Ansi("\"%s\" не является числом"), {PsView(R(I.b).s).substr(0, 100)}));
            R(I.a).f = v;
            PS_NEXT;
          }
          // Here d is a register like b and c; in most instructions that use it, it is an index
          // into a table of the code.
          PS_CASE(COPYS)
          Copy(R(I.a), R(I.b).s, R(I.c).i, R(I.d).i);
          PS_NEXT;
          PS_CASE(POS) {
            std::string_view sub = PsView(R(I.b).s), s = PsView(R(I.c).s);
            Spend(static_cast<int64_t>(s.size()) >> 4);
            // memmem searches in linear time whatever the texts; a naive search
            // of a long needle in a long haystack would not.
            const void* at = sub.empty() || sub.size() > s.size()
                                 ? nullptr
                                 : memmem(s.data(), s.size(), sub.data(), sub.size());
            // The position counts from 1: "lo" in "hello" gives 4. Zero means not found, and an
            // empty needle or one longer than the text gives it too.
            R(I.a).i = at ? static_cast<const char*>(at) - s.data() + 1 : 0;
            PS_NEXT;
          }
          PS_CASE(UPPER)
          PS_CASE(LOWER) {
            std::string text(PsView(R(I.b).s));
            Spend(static_cast<int64_t>(text.size()) >> 4);
            // A nonzero c asks for the conversion that knows national letters; otherwise only the
            // Latin letters a to z change, by the distance of 32 between the cases.
            if (I.c != 0) {
              text = I.op == TPsOpcode::UPPER ? AnsiUpperCase(text) : AnsiLowerCase(text);
            } else {
              for (char& c : text) {
                if (I.op == TPsOpcode::UPPER && c >= 'a' && c <= 'z')
                  c = static_cast<char>(c - 32);
                if (I.op == TPsOpcode::LOWER && c >= 'A' && c <= 'Z')
                  c = static_cast<char>(c + 32);
              }
            }
            AssignText(R(I.a), text);
            // text is a std::string, so the block must be left in the way that runs its
            // destructor.
            PS_NEXT_SCOPED;
          }
          PS_CASE(TRIM) {
            std::string_view s = PsView(R(I.b).s);
            size_t from = 0, to = s.size();
            // c = 1 trims only the left end, c = 2 only the right, anything else both. Control
            // characters go along with blanks; the cast keeps bytes from 128 up from looking
            // negative and being trimmed.
            while (I.c != 2 && from < to && static_cast<unsigned char>(s[from]) <= ' ')
              ++from;
            while (I.c != 1 && to > from && static_cast<unsigned char>(s[to - 1]) <= ' ')
              --to;
            // If nothing was cut, the existing string object is passed on and no new text is
            // built.
            if (from == 0 && to == s.size())
              AssignStr(R(I.a), R(I.b).s);
            else
              AssignText(R(I.a), s.substr(from, to - from));
            PS_NEXT;
          }
          PS_CASE(INTTOHEX) {
            const AnsiString hex = PsHexDigits(R(I.b).i, I.d == 64);
            // The width is a minimum: two digits with width 4 get two zeros in front, while longer
            // numbers are not cut.
            const int64_t n = std::max<int64_t>(R(I.c).i, static_cast<int64_t>(hex.size()));
            Spend(n >> 4);
            TPsStr* s = heap_.NewStr(n);
            const size_t zeros = static_cast<size_t>(n) - hex.size();
            std::memset(s->Data(), '0', zeros);
            std::memcpy(s->Data() + zeros, hex.data(), hex.size());
            // The old string goes only after the new one is complete, so a fault during the
            // allocation leaves the register as it was.
            heap_.Release(R(I.a).h);
            R(I.a).s = s;
            PS_NEXT_SCOPED;
          }
          // d picks the description of the arguments from the code, and base is passed along
          // because they are given relative to the frame.
          PS_CASE(FORMAT)
          FormatValues(R(I.a), PsView(R(I.b).s), code_.formatArgs[static_cast<size_t>(I.d)], base);
          PS_NEXT;
          PS_CASE(FMTFLOAT) {
            std::string_view pattern = PsView(R(I.b).s);
            Spend(static_cast<int64_t>(pattern.size()) >> 4);
            AssignText(R(I.a), PsFormatFloatPattern(pattern, R(I.c).f));
            PS_NEXT;
          }
          PS_CASE(STROFCHAR) {
            int64_t n = R(I.c).i;
            if (n <= 0) {
              AssignStr(R(I.a), nullptr);
              PS_NEXT;
            }
            // Charged before the allocation, so a huge length is accounted for before the work
            // begins.
            Spend(n >> 4);
            TPsStr* s = heap_.NewStr(n);
            std::memset(s->Data(), static_cast<int>(R(I.b).i), static_cast<size_t>(n));
            heap_.Release(R(I.a).h);
            R(I.a).s = s;
            PS_NEXT;
          }
          // a holds the address of the string's slot, not the string, because the variable itself
          // is changed. The same holds for b in INSERT and for a in the two length instructions.
          PS_CASE(DELETE)
          Delete(*R(I.a).p, R(I.b).i, R(I.c).i);
          PS_NEXT;
          PS_CASE(INSERT)
          Insert(R(I.a).s, *R(I.b).p, R(I.c).i);
          PS_NEXT;
          PS_CASE(SETLENS)
          SetStrLength(*R(I.a).p, R(I.b).i);
          PS_NEXT;
          PS_CASE(SETLENA)
          SetArrLength(*R(I.a).p, R(I.b).i, code_.typeRefs[static_cast<size_t>(I.d)]);
          PS_NEXT;
          PS_CASE(EXCPARAM)
          AssignText(R(I.a), lastException_);
          PS_NEXT;
          // A script's own exception takes the same road as the machine's faults, so the one catch
          // block below serves both.
          PS_CASE(RAISE)
          throw TPsFault{TPsFaultKind::Raised, AnsiString(PsView(R(I.b).s))};
          // A jump from instruction 20 back to 10 costs 11, as ip already stands at 21. Forward
          // jumps cost nothing.
          PS_CASE(JMP)
          JUMP(I.a);
          PS_NEXT;
          // The target is in b here, since a holds the condition; the comparing jumps below have
          // it in a.
          PS_CASE(JT)
          if (R(I.a).i)
            JUMP(I.b);
          PS_NEXT;
          PS_CASE(JF)
          if (!R(I.a).i)
            JUMP(I.b);
          PS_NEXT;
          PS_CASE(JEQI)
          if (R(I.b).i == R(I.c).i)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JNEI)
          if (R(I.b).i != R(I.c).i)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JLTI)
          if (R(I.b).i < R(I.c).i)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JLEI)
          if (R(I.b).i <= R(I.c).i)
            JUMP(I.a);
          PS_NEXT;
          // In the K jumps c is the number itself, neither a register nor an index into the
          // constants.
          PS_CASE(JEQK)
          if (R(I.b).i == I.c)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JNEK)
          if (R(I.b).i != I.c)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JLTK)
          if (R(I.b).i < I.c)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JLEK)
          if (R(I.b).i <= I.c)
            JUMP(I.a);
          PS_NEXT;
          // The K forms need "greater" as well, since a constant cannot change places with the
          // register.
          PS_CASE(JGTK)
          if (R(I.b).i > I.c)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JGEK)
          if (R(I.b).i >= I.c)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JEQS)
          if (CompareStr(R(I.b).s, R(I.c).s) == 0)
            JUMP(I.a);
          PS_NEXT;
          PS_CASE(JNES)
          if (CompareStr(R(I.b).s, R(I.c).s) != 0)
            JUMP(I.a);
          PS_NEXT;
          // Entry test of a counting loop: a is the hidden counter, a + 1 the limit, and c the
          // script's variable, or negative if there is none. When the start is already past the
          // limit, the body is skipped and the variable is not written.
          PS_CASE(FORTEST)
          if (R(I.a).i > R(I.a + 1).i) {
            ip = code + I.b;
          } else if (I.c >= 0) {
            R(I.c) = R(I.a);
          }
          PS_NEXT;
          PS_CASE(FORTESTD)
          if (R(I.a).i < R(I.a + 1).i) {
            ip = code + I.b;
          } else if (I.c >= 0) {
            R(I.c) = R(I.a);
          }
          PS_NEXT;
          // The test comes before the step, so the counter does not pass the limit and cannot
          // overflow even at the largest integer. From 1 to 3 the body runs with 1, 2 and 3, and
          // the variable keeps 3 afterwards.
          PS_CASE(FORUP)
          if (R(I.a).i < R(I.a + 1).i) {
            ++R(I.a).i;
            // The variable is refilled from the counter, so where the two are separate registers,
            // changes the body makes to it do not alter the number of rounds.
            if (I.c >= 0)
              R(I.c) = R(I.a);
            JUMP(I.b);
          }
          PS_NEXT;
          PS_CASE(FORDOWN)
          if (R(I.a).i > R(I.a + 1).i) {
            --R(I.a).i;
            if (I.c >= 0)
              R(I.c) = R(I.a);
            JUMP(I.b);
          }
          PS_NEXT;
          // The new frame starts at register a of the caller, where the arguments already lie, so
          // they need no copying.
          PS_CASE(CALL) {
            const TPsCodeRoutine& r = code_.routines[static_cast<size_t>(I.b)];
            TPsSlot* nb = base + I.a;
            // Both limits are checked before anything is written or pushed, so the caller's frame
            // is still intact when the fault is thrown.
            if (nb + r.frameSize > stackEnd_)
              throw TPsFault{TPsFaultKind::Stack, Ansi("Переполнение стека")};
            if (frames_.size() >= static_cast<size_t>(limits_.maxCallDepth))
              throw TPsFault{TPsFaultKind::Stack, Ansi("Превышена допустимая глубина рекурсии")};
            // A call pays for the routine's code and half its frame, so recursion without any loop
            // also comes to look at the clock.
            if ((budget_ -= r.codeSize + (r.frameSize >> 1)) <= 0)
              CheckTime();
            if (r.resultSlots)
              std::memset(nb, 0, sizeof(TPsSlot) * static_cast<size_t>(r.resultSlots));
            // Everything but the arguments is zeroed, because counted stores release the old
            // content of their target. With 1 result slot, 3 argument slots and a frame of 8, slot
            // 0 and slots 3 to 7 are cleared, and 1 and 2 keep the arguments.
            std::memset(nb + r.argSlots, 0,
                        sizeof(TPsSlot) * static_cast<size_t>(r.frameSize - r.argSlots));
            // ip already points behind the CALL, so this index is where RET goes on.
            frames_.push_back({&r, nb, static_cast<int32_t>(ip - code)});
            base = nb;
            ip = code + I.c;
            PS_NEXT;
          }
          // No frame is pushed for a host routine; it gets the address of its slots within the
          // caller's frame.
          PS_CASE(CALLH)
          CallHost(I.b, base + I.a);
          PS_NEXT;
          PS_CASE(RET) {
            // A copy, since the entry is popped before its return address is used. There must be a
            // calling frame below this one, so the outermost routine has to end with HALT.
            const TFrame f = frames_.back();
            // A frame never leaves handlers behind; this only guards the machine.
            while (!handlers_.empty() && handlers_.back().frame >= frames_.size() - 1)
              handlers_.pop_back();
            // Most routines hold no strings or arrays: nothing to release.
            if (!f.routine->managed.empty() || f.routine->blockSize > 0)
              LeaveFrame(f, false);
            frames_.pop_back();
            base = frames_.back().base;
            ip = code + f.returnPc;
            PS_NEXT;
          }
          PS_CASE(HALT)
          return;
          // The handler remembers the index of its frame, which lets RET recognise handlers that
          // belong to the frame being left. Each ENDTRY removes the innermost one, so the two must
          // be paired.
          PS_CASE(TRY)
          handlers_.push_back({frames_.size() - 1, I.a, I.b, I.c, I.d});
          PS_NEXT;
          PS_CASE(ENDTRY)
          handlers_.pop_back();
          PS_NEXT;
          PS_CASE(RERAISE) {
            int64_t info = R(I.a).i;
            TPsFault f{static_cast<TPsFaultKind>(info >> 32), AnsiString(PsView(R(I.b).s)),
                       static_cast<int>(static_cast<uint32_t>(info))};
            throw f;
          }
          PS_CASE(Count)
          TV_PROGRAMMING_ERROR("PascalScript: bad instruction");
        }
      }
    } catch (TPsFault& fault) {
      // ip is one past the failing instruction, hence the - 1. JUMP and CALL look at the clock
      // before they change ip, so a timeout also gets the line of the jump or call. A line already
      // set is kept.
      if (fault.line == 0)
        fault.line = code_.lines[static_cast<size_t>(ip - 1 - code)];
      // If Catch finds a handler, the outer loop goes on from the ip and base it has set;
      // otherwise the fault leaves Execute for its caller.
      if (!Catch(fault, ip, base))
        throw;
    }
  }
#undef R
#undef JUMP
#undef I
#undef PS_CASE
#undef PS_DISPATCH
#undef PS_NEXT
#undef PS_NEXT_SCOPED
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}
