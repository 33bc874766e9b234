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

// Keeps the low 32 bits and sign-extends them, so a register always holds a 32-bit result in its
// 64-bit form: 2147483647 + 1 comes back as -2147483648.
int64_t Wrap32(uint64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}
// Keeps the low 32 bits with zero extension: 0 - 1 comes back as 4294967295.
int64_t WrapU32(uint64_t v) {
  return static_cast<uint32_t>(v);
}
// Arithmetic goes through unsigned values because signed overflow is undefined in C++, while
// unsigned overflow wraps modulo 2^64.
uint64_t U(int64_t v) {
  return static_cast<uint64_t>(v);
}

// Orders by byte value, bytes above 127 being the larger, and puts a prefix before the longer
// text: "ab" comes before "abc". No locale takes part. The result is brought to -1, 0 or 1.
int CompareStr(const TPsStr* a, const TPsStr* b) {
  int c = PsView(a).compare(PsView(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

// Runs from the entry of the topmost frame until HALT, or until a fault that Catch does not take.
// Registers are slots counted from base, globals are slots counted from stack_. CALL and RET move
// base and ip together with frames_. Work is paid for from budget_: calls and backward jumps take
// from it directly, bulk operations report their size through Spend.
void TPsMachine::Execute() {
  const TPsInstr* const code = code_.code.data();
  const TPsInstr* ip = code + frames_.back().routine->entry;
  TPsSlot* base = frames_.back().base;
  const TPsSlot* numbers = code_.numbers.data();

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

  // The outer loop exists for faults: once Catch has accepted one, the try block is entered again
  // and execution goes on at ip and base. Ordinary instructions stay in the inner loop.
  for (;;) {
    try {
      for (;;) {
        // ip is already past the instruction while it runs. Return addresses rely on this, and the
        // fault handler below steps back by one to find the line.
        const TPsInstr& I = *ip++;
        switch (I.op) {
        case TPsOpcode::NOP:
          break;
        // A bare slot copy that touches no reference count, so it does not suit a slot that owns a
        // heap object.
        case TPsOpcode::MOV:
          R(I.a) = R(I.b);
          break;
        // Retain comes before Release: if both registers hold the same object with a count of one,
        // the other order would free it before it is stored.
        case TPsOpcode::MOVS: {
          TPsHeapObj* o = R(I.b).h;
          TPsHeap::Retain(o);
          heap_.Release(R(I.a).h);
          R(I.a).h = o;
          break;
        }
        // Moves ownership without touching the count. The target's old content is not released, so
        // it must own nothing, and the two registers must differ or the reference is lost.
        case TPsOpcode::MOVMI:
          R(I.a) = R(I.b);
          R(I.b).h = nullptr;
          break;
        // Copies a reference into a register that owns nothing yet; an old reference there would
        // leak.
        case TPsOpcode::MOVSI:
          TPsHeap::Retain(R(I.b).h);
          R(I.a) = R(I.b);
          break;
        // Moves ownership and releases what the target held. A move onto itself has to stop here,
        // since the steps below would clear the slot and lose the object.
        case TPsOpcode::MOVM: {
          if (I.a == I.b)
            break;
          TPsHeapObj* o = R(I.b).h;
          R(I.b).h = nullptr;
          heap_.Release(R(I.a).h);
          R(I.a).h = o;
          break;
        }
        case TPsOpcode::LOADI:
          R(I.a).i = I.b;
          break;
        // The constant comes from the numbers table as a whole slot, so the same instruction loads
        // integers and floats.
        case TPsOpcode::LOADK:
          R(I.a) = numbers[I.b];
          break;
        case TPsOpcode::LOADS:
          heap_.Release(R(I.a).h);
          R(I.a).s = code_.strings[static_cast<size_t>(I.b)].Get();
          break;
        // Unlike LOADS, this releases nothing, so the register must not own a reference
        // beforehand.
        case TPsOpcode::LOADSI:
          R(I.a).s = code_.strings[static_cast<size_t>(I.b)].Get();
          break;
        // Zeroes b slots without releasing them. Small clears are free; above 64 slots half the
        // count is spent, so 200 slots cost 100.
        case TPsOpcode::CLR:
          if (I.b > 64)
            Spend(I.b >> 1);
          std::memset(&R(I.a), 0, sizeof(TPsSlot) * static_cast<size_t>(I.b));
          break;
        // The slot is emptied before the release, so it never points to an object that may already
        // be gone, and a later release of the frame finds null there.
        case TPsOpcode::REL: {
          TPsHeapObj* o = R(I.a).h;
          R(I.a).h = nullptr;
          heap_.Release(o);
          break;
        }
        // The value lies behind a pointer here and in the registers themselves in RELV. The type
        // tells ReleaseValue which slots to treat as references.
        case TPsOpcode::RELP: {
          const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
          Spend(t->slots >> 1);
          heap_.ReleaseValue(R(I.a).p, t);
          break;
        }
        case TPsOpcode::RELV: {
          const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
          Spend(t->slots >> 1);
          heap_.ReleaseValue(&R(I.a), t);
          break;
        }
        // Globals are addressed from the bottom of the stack, not from base, so every routine
        // reaches the same slot whatever its depth.
        case TPsOpcode::GETG:
          R(I.a) = stack_[I.b];
          break;
        case TPsOpcode::GETGS: {
          TPsHeapObj* o = stack_[I.b].h;
          TPsHeap::Retain(o);
          heap_.Release(R(I.a).h);
          R(I.a).h = o;
          break;
        }
        case TPsOpcode::SETG:
          stack_[I.a] = R(I.b);
          break;
        case TPsOpcode::SETGS: {
          TPsHeapObj* o = R(I.b).h;
          TPsHeap::Retain(o);
          heap_.Release(stack_[I.a].h);
          stack_[I.a].h = o;
          break;
        }
        // The result is a raw pointer into the stack. It must not be used after the frame owning
        // that register has gone.
        case TPsOpcode::LEA:
          R(I.a).p = &R(I.b);
          break;
        case TPsOpcode::LEAG:
          R(I.a).p = stack_ + I.b;
          break;
        case TPsOpcode::LDP:
          R(I.a) = R(I.b).p[I.c];
          break;
        // The object is retained before the old one is released, because that release may free the
        // very structure it was read from.
        case TPsOpcode::LDPS: {
          TPsHeapObj* o = R(I.b).p[I.c].h;
          TPsHeap::Retain(o);
          heap_.Release(R(I.a).h);
          R(I.a).h = o;
          break;
        }
        case TPsOpcode::STP:
          R(I.a).p[I.b] = R(I.c);
          break;
        case TPsOpcode::STPS: {
          TPsHeapObj* o = R(I.c).h;
          TPsHeap::Retain(o);
          TPsSlot& dst = R(I.a).p[I.b];
          heap_.Release(dst.h);
          dst.h = o;
          break;
        }
        case TPsOpcode::ADDP:
          R(I.a).p = R(I.b).p + I.c;
          break;
        // Index check for an array with fixed bounds. Subtracting low in unsigned arithmetic folds
        // both bounds into one comparison: with low 5 and count 5, index 9 gives 4 and passes,
        // while index 4 wraps to 2^64 - 1 and fails.
        case TPsOpcode::IDXS: {
          const TPsArrayDesc& d = code_.arrays[static_cast<size_t>(I.d)];
          int64_t i = R(I.c).i;
          uint64_t k = U(i) - U(d.low);
          if (k >= U(d.count))
            Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
          // Both offset and size are in slots: offset 2, size 3 and k 4 give the slot 14 places
          // after the base pointer.
          R(I.a).p = R(I.b).p + d.offset + static_cast<int64_t>(k) * d.size;
          break;
        }
        // Dynamic arrays start at zero. A null array has no elements, so every index faults, and
        // the unsigned comparison turns a negative index into a huge one.
        case TPsOpcode::IDXD: {
          TPsArr* a = R(I.b).a;
          int64_t i = R(I.c).i;
          if (!a || U(i) >= U(a->len))
            Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
          R(I.a).p = a->Data() + i * a->elem->slots;
          break;
        }
        // The array lies directly in the registers from b on, so no pointer is needed. One slot is
        // copied and no count is changed, which limits this to one-slot values without references.
        case TPsOpcode::LDX: {
          const TPsArrayDesc& d = code_.arrays[static_cast<size_t>(I.d)];
          int64_t i = R(I.c).i;
          uint64_t k = U(i) - U(d.low);
          if (k >= U(d.count))
            Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
          R(I.a) = (&R(I.b))[static_cast<int64_t>(k) * d.size];
          break;
        }
        case TPsOpcode::STX: {
          const TPsArrayDesc& d = code_.arrays[static_cast<size_t>(I.d)];
          int64_t i = R(I.b).i;
          uint64_t k = U(i) - U(d.low);
          if (k >= U(d.count))
            Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
          (&R(I.a))[static_cast<int64_t>(k) * d.size] = R(I.c);
          break;
        }
        // The index is not multiplied by the element size as in IDXD, so the elements must be one
        // slot wide. They are also copied without reference counting.
        case TPsOpcode::LDXD: {
          TPsArr* a = R(I.b).a;
          int64_t i = R(I.c).i;
          if (!a || U(i) >= U(a->len))
            Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
          R(I.a) = a->Data()[i];
          break;
        }
        case TPsOpcode::STXD: {
          TPsArr* a = R(I.a).a;
          int64_t i = R(I.b).i;
          if (!a || U(i) >= U(a->len))
            Fault(Format(Ansi("Индекс массива вне диапазона (%d)"), {i}));
          a->Data()[i] = R(I.c);
          break;
        }
        // Copies a whole structured value. Its references are retained before the old target's are
        // released, since both may share objects; copying onto itself is left out early.
        case TPsOpcode::COPYV: {
          TPsSlot* dst = R(I.a).p;
          TPsSlot* src = R(I.b).p;
          if (dst == src)
            break;
          const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
          Spend(t->slots >> 1);
          TPsHeap::RetainValue(src, t);
          heap_.ReleaseValue(dst, t);
          std::memcpy(dst, src, sizeof(TPsSlot) * static_cast<size_t>(t->slots));
          break;
        }
        // For a target that holds no references yet: nothing is released there before it is
        // overwritten.
        case TPsOpcode::COPYVI: {
          const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
          Spend(t->slots >> 1);
          TPsHeap::RetainValue(R(I.b).p, t);
          std::memcpy(R(I.a).p, R(I.b).p, sizeof(TPsSlot) * static_cast<size_t>(t->slots));
          break;
        }
        // Transfers the references instead of counting them. The source is zeroed afterwards,
        // otherwise two values would own the same objects and release them twice.
        case TPsOpcode::MOVEV: {
          TPsSlot* dst = R(I.a).p;
          TPsSlot* src = R(I.b).p;
          if (dst == src)
            break;
          const TPsType* t = code_.typeRefs[static_cast<size_t>(I.d)];
          Spend(t->slots >> 1);
          heap_.ReleaseValue(dst, t);
          std::memcpy(dst, src, sizeof(TPsSlot) * static_cast<size_t>(t->slots));
          std::memset(src, 0, sizeof(TPsSlot) * static_cast<size_t>(t->slots));
          break;
        }
        case TPsOpcode::ADD32:
          R(I.a).i = Wrap32(U(R(I.b).i) + U(R(I.c).i));
          break;
        case TPsOpcode::SUB32:
          R(I.a).i = Wrap32(U(R(I.b).i) - U(R(I.c).i));
          break;
        case TPsOpcode::MUL32:
          R(I.a).i = Wrap32(U(R(I.b).i) * U(R(I.c).i));
          break;
        case TPsOpcode::ADDU32:
          R(I.a).i = WrapU32(U(R(I.b).i) + U(R(I.c).i));
          break;
        case TPsOpcode::SUBU32:
          R(I.a).i = WrapU32(U(R(I.b).i) - U(R(I.c).i));
          break;
        case TPsOpcode::MULU32:
          R(I.a).i = WrapU32(U(R(I.b).i) * U(R(I.c).i));
          break;
        case TPsOpcode::ADD64:
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) + U(R(I.c).i));
          break;
        case TPsOpcode::SUB64:
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) - U(R(I.c).i));
          break;
        case TPsOpcode::MUL64:
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) * U(R(I.c).i));
          break;
        case TPsOpcode::ADDI32:
          R(I.a).i = Wrap32(U(R(I.b).i) + U(int64_t(I.c)));
          break;
        case TPsOpcode::ADDI64:
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) + U(int64_t(I.c)));
          break;
        // The division is done in 64 bits, so -2147483648 / -1 gives 2147483648 without overflow,
        // and Wrap32 turns that back into -2147483648.
        case TPsOpcode::DIV32: {
          int64_t y = R(I.c).i;
          if (y == 0)
            Fault(Ansi("Деление на ноль"));
          R(I.a).i = Wrap32(U(R(I.b).i / y));
          break;
        }
        case TPsOpcode::DIV64: {
          int64_t x = R(I.b).i, y = R(I.c).i;
          if (y == 0)
            Fault(Ansi("Деление на ноль"));
          // Dividing the smallest 64-bit integer by -1 overflows and traps on common processors.
          // Negating in unsigned arithmetic gives the wrapped result instead.
          R(I.a).i = y == -1 ? static_cast<int64_t>(0 - U(x)) : x / y;
          break;
        }
        case TPsOpcode::MOD64: {
          int64_t x = R(I.b).i, y = R(I.c).i;
          if (y == 0)
            Fault(Ansi("Деление на ноль"));
          // The remainder by -1 is zero for every x, and computing it with % would overflow for
          // the smallest integer.
          R(I.a).i = y == -1 ? 0 : x % y;
          break;
        }
        case TPsOpcode::NEG32:
          R(I.a).i = Wrap32(0 - U(R(I.b).i));
          break;
        case TPsOpcode::NEG64:
          R(I.a).i = static_cast<int64_t>(0 - U(R(I.b).i));
          break;
        case TPsOpcode::AND:
          R(I.a).i = R(I.b).i & R(I.c).i;
          break;
        case TPsOpcode::OR:
          R(I.a).i = R(I.b).i | R(I.c).i;
          break;
        case TPsOpcode::XOR:
          R(I.a).i = R(I.b).i ^ R(I.c).i;
          break;
        // Flips bit 0 alone, so the operand has to be exactly 0 or 1.
        case TPsOpcode::NOTB:
          R(I.a).i = R(I.b).i ^ 1;
          break;
        // Inverting sets or clears the bits above the integer's own width as well, so the result
        // is wrapped back to the kind given in c.
        case TPsOpcode::NOTI:
          R(I.a).i = PsWrapInt(static_cast<TPsIntKind>(I.c), ~R(I.b).i);
          break;
        // The count is masked because C++ leaves a shift by the full width undefined. A shift by
        // 33 therefore acts as a shift by 1.
        case TPsOpcode::SHL32:
          R(I.a).i = Wrap32(static_cast<uint32_t>(R(I.b).i) << (R(I.c).i & 31));
          break;
        case TPsOpcode::SHLU32:
          R(I.a).i = WrapU32(static_cast<uint32_t>(R(I.b).i) << (R(I.c).i & 31));
          break;
        case TPsOpcode::SHL64:
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) << (R(I.c).i & 63));
          break;
        // The shift is logical, also for signed values: zeros enter from the left, so -8 shifted
        // by 1 gives 2147483644.
        case TPsOpcode::SHR32:
          R(I.a).i = Wrap32(static_cast<uint32_t>(R(I.b).i) >> (R(I.c).i & 31));
          break;
        case TPsOpcode::SHRU32:
          R(I.a).i = WrapU32(static_cast<uint32_t>(R(I.b).i) >> (R(I.c).i & 31));
          break;
        case TPsOpcode::SHR64:
          R(I.a).i = static_cast<int64_t>(U(R(I.b).i) >> (R(I.c).i & 63));
          break;
        case TPsOpcode::WRAP:
          R(I.a).i = PsWrapInt(static_cast<TPsIntKind>(I.c), R(I.b).i);
          break;
        // Caps the register in place at a constant from the numbers table; MAXK does the same from
        // below. Together they clamp to a range.
        case TPsOpcode::MINK:
          if (R(I.a).i > numbers[I.b].i)
            R(I.a).i = numbers[I.b].i;
          break;
        case TPsOpcode::MAXK:
          if (R(I.a).i < numbers[I.b].i)
            R(I.a).i = numbers[I.b].i;
          break;
        case TPsOpcode::MINI:
          R(I.a).i = std::min(R(I.b).i, R(I.c).i);
          break;
        case TPsOpcode::MAXI:
          R(I.a).i = std::max(R(I.b).i, R(I.c).i);
          break;
        // When the comparison is false, which includes equal values and any NaN, the result is b.
        case TPsOpcode::MINF:
          R(I.a).f = R(I.c).f < R(I.b).f ? R(I.c).f : R(I.b).f;
          break;
        case TPsOpcode::MAXF:
          R(I.a).f = R(I.c).f > R(I.b).f ? R(I.c).f : R(I.b).f;
          break;
        // The smallest value has no positive counterpart: -2147483648 negates to 2147483648 and
        // wraps back to itself.
        case TPsOpcode::ABS32: {
          int64_t x = R(I.b).i;
          R(I.a).i = Wrap32(x < 0 ? 0 - U(x) : U(x));
          break;
        }
        case TPsOpcode::ABS64: {
          int64_t x = R(I.b).i;
          R(I.a).i = static_cast<int64_t>(x < 0 ? 0 - U(x) : U(x));
          break;
        }
        case TPsOpcode::ODD:
          R(I.a).i = R(I.b).i & 1;
          break;
        case TPsOpcode::EQI:
          R(I.a).i = R(I.b).i == R(I.c).i;
          break;
        case TPsOpcode::NEI:
          R(I.a).i = R(I.b).i != R(I.c).i;
          break;
        case TPsOpcode::LTI:
          R(I.a).i = R(I.b).i < R(I.c).i;
          break;
        case TPsOpcode::LEI:
          R(I.a).i = R(I.b).i <= R(I.c).i;
          break;
        case TPsOpcode::EQF:
          R(I.a).i = R(I.b).f == R(I.c).f;
          break;
        case TPsOpcode::NEF:
          R(I.a).i = R(I.b).f != R(I.c).f;
          break;
        case TPsOpcode::LTF:
          R(I.a).i = R(I.b).f < R(I.c).f;
          break;
        case TPsOpcode::LEF:
          R(I.a).i = R(I.b).f <= R(I.c).f;
          break;
        case TPsOpcode::EQS:
          R(I.a).i = CompareStr(R(I.b).s, R(I.c).s) == 0;
          break;
        case TPsOpcode::NES:
          R(I.a).i = CompareStr(R(I.b).s, R(I.c).s) != 0;
          break;
        case TPsOpcode::LTS:
          R(I.a).i = CompareStr(R(I.b).s, R(I.c).s) < 0;
          break;
        case TPsOpcode::LES:
          R(I.a).i = CompareStr(R(I.b).s, R(I.c).s) <= 0;
          break;
        // The result is tested before it is stored. Infinity and NaN go to FloatFault together
        // with the value.
        case TPsOpcode::ADDF: {
          double r = R(I.b).f + R(I.c).f;
          if (!std::isfinite(r))
            FloatFault(r);
          R(I.a).f = r;
          break;
        }
        case TPsOpcode::SUBF: {
          double r = R(I.b).f - R(I.c).f;
          if (!std::isfinite(r))
            FloatFault(r);
          R(I.a).f = r;
          break;
        }
        case TPsOpcode::MULF: {
          double r = R(I.b).f * R(I.c).f;
          if (!std::isfinite(r))
            FloatFault(r);
          R(I.a).f = r;
          break;
        }
        case TPsOpcode::DIVF: {
          double y = R(I.c).f;
          // This also catches negative zero, and it comes before the finite test so that division
          // by zero gets its own message.
          if (y == 0)
            Fault(Ansi("Деление на ноль"));
          double r = R(I.b).f / y;
          if (!std::isfinite(r))
            FloatFault(r);
          R(I.a).f = r;
          break;
        }
        case TPsOpcode::NEGF:
          R(I.a).f = -R(I.b).f;
          break;
        case TPsOpcode::ABSF:
          R(I.a).f = std::fabs(R(I.b).f);
          break;
        // Integers beyond 2^53 in magnitude may be rounded, as a double has 53 bits of precision.
        case TPsOpcode::I2F:
          R(I.a).f = static_cast<double>(R(I.b).i);
          break;
        case TPsOpcode::F2S: {
          double r;
          if (!PsToSingle(R(I.b).f, r))
            Fault(Ansi("Переполнение при операции с плавающей точкой"));
          R(I.a).f = r;
          break;
        }
        case TPsOpcode::FMATH: {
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
          case TPsMathFn::Int:
            r = std::trunc(x);
            break;
          case TPsMathFn::Frac:
            // The fraction keeps the sign of x: -2.75 gives -0.75.
            r = x - std::trunc(x);
            break;
          }
          R(I.a).f = r;
          break;
        }
        // ROUND takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        case TPsOpcode::TRUNC:
        case TPsOpcode::ROUND: {
          double x = R(I.b).f;
          double t = I.op == TPsOpcode::TRUNC ? std::trunc(x)
                     : x > 0                  ? std::trunc(x + 0.5)
                                              : std::trunc(x - 0.5);
          // The test is written as a negated range so that NaN fails it too. The upper bound is
          // exclusive because 2^63 itself does not fit into int64_t, and converting it would be
          // undefined.
          if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
            Fault(Ansi("Недопустимая операция с плавающей точкой"));
          R(I.a).i = static_cast<int64_t>(t);
          break;
        }
        case TPsOpcode::CONCAT:
          Concat(R(I.a), R(I.b).s, R(I.c).s);
          break;
        case TPsOpcode::APPEND:
          Append(R(I.a), PsView(R(I.b).s), R(I.b).s);
          break;
        // There is no string object behind a single character, so nullptr goes where APPEND passes
        // its source. The view points to a local and lasts for this call alone.
        case TPsOpcode::APPENDC: {
          char c = static_cast<char>(R(I.b).i);
          Append(R(I.a), std::string_view(&c, 1), nullptr);
          break;
        }
        case TPsOpcode::CHR2S:
          heap_.Release(R(I.a).h);
          // The cast keeps codes 128 to 255 from becoming negative.
          R(I.a).s = PsCharString(static_cast<unsigned char>(R(I.b).i));
          break;
        // String positions start at 1, hence the i - 1 below. An empty string rejects every index.
        case TPsOpcode::SIDX: {
          TPsStr* s = R(I.b).s;
          int64_t i = R(I.c).i;
          if (i < 1 || i > PsLength(s))
            Fault(Format(Ansi("Индекс строки вне диапазона (%d)"), {i}));
          R(I.a).i = static_cast<unsigned char>(s->Data()[i - 1]);
          break;
        }
        // The two forms differ in where the string slot is: in a register, or behind a pointer
        // held in one.
        case TPsOpcode::SSETC:
        case TPsOpcode::SSETCP: {
          TPsSlot& slot = I.op == TPsOpcode::SSETC ? R(I.a) : *R(I.a).p;
          int64_t i = R(I.b).i;
          if (i < 1 || i > PsLength(slot.s))
            Fault(Format(Ansi("Индекс строки вне диапазона (%d)"), {i}));
          // Strings are shared by reference count, so the write goes to the string Unique returns
          // for this slot. The bounds are checked first, so a bad index changes nothing.
          Unique(slot)->Data()[i - 1] = static_cast<char>(R(I.c).i);
          break;
        }
        case TPsOpcode::LENS:
          R(I.a).i = PsLength(R(I.b).s);
          break;
        case TPsOpcode::LENA:
          R(I.a).i = PsLength(R(I.b).a);
          break;
        // An empty array gives -1, so a loop from 0 to this value runs no times.
        case TPsOpcode::HIGHA:
          R(I.a).i = PsLength(R(I.b).a) - 1;
          break;
        case TPsOpcode::INTTOSTR: {
          // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no
          // terminating zero, so the length comes from the returned pointer.
          char buf[24];
          int64_t v = R(I.b).i;
          auto res = std::to_chars(buf, buf + sizeof buf, v);
          AssignText(R(I.a), std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
          break;
        }
        // The message quotes at most the first 100 bytes, so a huge text does not end up in it
        // whole.
        case TPsOpcode::STRTOINT: {
          int64_t v;
          if (!PsParseInt(PsView(R(I.b).s), v))
            Fault(
                Format(Ansi("\"%s\" не является целым числом"), {PsView(R(I.b).s).substr(0, 100)}));
          R(I.a).i = v;
          break;
        }
        case TPsOpcode::STRTOINTDEF: {
          int64_t v;
          // A text that does not parse yields the default from c instead of a fault.
          R(I.a).i = PsParseInt(PsView(R(I.b).s), v) ? v : R(I.c).i;
          break;
        }
        case TPsOpcode::FLOATTOSTR:
          AssignText(R(I.a), PsFormatFloat(R(I.b).f));
          break;
        case TPsOpcode::STRTOFLOAT: {
          double v;
          if (!PsParseFloat(PsView(R(I.b).s), v))
            Fault(Format(Ansi("\"%s\" не является числом"), {PsView(R(I.b).s).substr(0, 100)}));
          R(I.a).f = v;
          break;
        }
        case TPsOpcode::COPYS:
          // d is a register number here, not a table index as in most instructions that use it.
          Copy(R(I.a), R(I.b).s, R(I.c).i, R(I.d).i);
          break;
        // Gives a position counted from 1, or 0 when nothing is found: "ll" in "hello" gives 3. An
        // empty needle counts as not found, though memmem would report a match at the start.
        case TPsOpcode::POS: {
          std::string_view sub = PsView(R(I.b).s), s = PsView(R(I.c).s);
          Spend(static_cast<int64_t>(s.size()) >> 4);
          // memmem searches in linear time whatever the texts; a naive search
          // of a long needle in a long haystack would not.
          const void* at = sub.empty() || sub.size() > s.size()
                               ? nullptr
                               : memmem(s.data(), s.size(), sub.data(), sub.size());
          R(I.a).i = at ? static_cast<const char*>(at) - s.data() + 1 : 0;
          break;
        }
        case TPsOpcode::UPPER:
        case TPsOpcode::LOWER: {
          // Works on a copy, since other slots may share the source string.
          std::string text(PsView(R(I.b).s));
          Spend(static_cast<int64_t>(text.size()) >> 4);
          // A nonzero c selects the code page functions; otherwise just the letters a to z or A to
          // Z change, whose two cases lie 32 apart in ASCII.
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
          break;
        }
        // c chooses the side: 1 trims the left, 2 the right, other values both. Control characters
        // count as blanks. The checks of from against to keep an all-blank text from crossing over
        // and leave it empty.
        case TPsOpcode::TRIM: {
          std::string_view s = PsView(R(I.b).s);
          size_t from = 0, to = s.size();
          while (I.c != 2 && from < to && static_cast<unsigned char>(s[from]) <= ' ')
            ++from;
          while (I.c != 1 && to > from && static_cast<unsigned char>(s[to - 1]) <= ' ')
            --to;
          // With nothing to trim the existing string is assigned as it is, and no substring has to
          // be made.
          if (from == 0 && to == s.size())
            AssignStr(R(I.a), R(I.b).s);
          else
            AssignText(R(I.a), s.substr(from, to - from));
          break;
        }
        case TPsOpcode::INTTOHEX: {
          const AnsiString hex = PsHexDigits(R(I.b).i, I.d == 64);
          // c is a minimum width: FF with width 4 becomes 00FF, and a width of 1 still keeps both
          // digits.
          const int64_t n = std::max<int64_t>(R(I.c).i, static_cast<int64_t>(hex.size()));
          Spend(n >> 4);
          TPsStr* s = heap_.NewStr(n);
          const size_t zeros = static_cast<size_t>(n) - hex.size();
          std::memset(s->Data(), '0', zeros);
          std::memcpy(s->Data() + zeros, hex.data(), hex.size());
          // The old string is released after the new one is complete, so a fault while allocating
          // leaves the register as it was.
          heap_.Release(R(I.a).h);
          R(I.a).s = s;
          break;
        }
        case TPsOpcode::FORMAT:
          FormatValues(R(I.a), PsView(R(I.b).s), code_.formatArgs[static_cast<size_t>(I.d)], base);
          break;
        case TPsOpcode::FMTFLOAT: {
          std::string_view pattern = PsView(R(I.b).s);
          Spend(static_cast<int64_t>(pattern.size()) >> 4);
          AssignText(R(I.a), PsFormatFloatPattern(pattern, R(I.c).f));
          break;
        }
        case TPsOpcode::STROFCHAR: {
          int64_t n = R(I.c).i;
          // A count of zero or less gives the empty string, which is represented by null.
          if (n <= 0) {
            AssignStr(R(I.a), nullptr);
            break;
          }
          Spend(n >> 4);
          TPsStr* s = heap_.NewStr(n);
          std::memset(s->Data(), static_cast<int>(R(I.b).i), static_cast<size_t>(n));
          heap_.Release(R(I.a).h);
          R(I.a).s = s;
          break;
        }
        // The string is passed by pointer because it is changed where it stands, which may be a
        // variable outside this frame.
        case TPsOpcode::DELETE:
          Delete(*R(I.a).p, R(I.b).i, R(I.c).i);
          break;
        case TPsOpcode::INSERT:
          Insert(R(I.a).s, *R(I.b).p, R(I.c).i);
          break;
        case TPsOpcode::SETLENS:
          SetStrLength(*R(I.a).p, R(I.b).i);
          break;
        case TPsOpcode::SETLENA:
          SetArrLength(*R(I.a).p, R(I.b).i, code_.typeRefs[static_cast<size_t>(I.d)]);
          break;
        case TPsOpcode::EXCPARAM:
          AssignText(R(I.a), lastException_);
          break;
        case TPsOpcode::RAISE:
          // The text is copied into the fault, as the register may be released while frames are
          // unwound. No line is given, so the handler below fills it in.
          throw TPsFault{TPsFaultKind::Raised, AnsiString(PsView(R(I.b).s))};
        // ip already stands behind the jump, so a jump at 40 back to 30 spends 11. Forward jumps
        // cost nothing. CheckTime runs before ip changes, so a fault it raises belongs to the
        // jump's own line.
        case TPsOpcode::JMP:
          JUMP(I.a);
          break;
        case TPsOpcode::JT:
          if (R(I.a).i)
            JUMP(I.b);
          break;
        case TPsOpcode::JF:
          if (!R(I.a).i)
            JUMP(I.b);
          break;
        case TPsOpcode::JEQI:
          if (R(I.b).i == R(I.c).i)
            JUMP(I.a);
          break;
        case TPsOpcode::JNEI:
          if (R(I.b).i != R(I.c).i)
            JUMP(I.a);
          break;
        case TPsOpcode::JLTI:
          if (R(I.b).i < R(I.c).i)
            JUMP(I.a);
          break;
        case TPsOpcode::JLEI:
          if (R(I.b).i <= R(I.c).i)
            JUMP(I.a);
          break;
        // In the K forms c is the number to compare with, not a register.
        case TPsOpcode::JEQK:
          if (R(I.b).i == I.c)
            JUMP(I.a);
          break;
        case TPsOpcode::JNEK:
          if (R(I.b).i != I.c)
            JUMP(I.a);
          break;
        case TPsOpcode::JLTK:
          if (R(I.b).i < I.c)
            JUMP(I.a);
          break;
        case TPsOpcode::JLEK:
          if (R(I.b).i <= I.c)
            JUMP(I.a);
          break;
        case TPsOpcode::JGTK:
          if (R(I.b).i > I.c)
            JUMP(I.a);
          break;
        case TPsOpcode::JGEK:
          if (R(I.b).i >= I.c)
            JUMP(I.a);
          break;
        case TPsOpcode::JEQS:
          if (CompareStr(R(I.b).s, R(I.c).s) == 0)
            JUMP(I.a);
          break;
        case TPsOpcode::JNES:
          if (CompareStr(R(I.b).s, R(I.c).s) != 0)
            JUMP(I.a);
          break;
        // Entry test of a counting loop: a holds the counter, a + 1 the limit. An empty range
        // jumps to b. Otherwise the counter is copied to the loop variable in c, unless c is
        // negative. If c is a separate register, changing it in the body does not affect the
        // count.
        case TPsOpcode::FORTEST:
          if (R(I.a).i > R(I.a + 1).i) {
            ip = code + I.b;
          } else if (I.c >= 0) {
            R(I.c) = R(I.a);
          }
          break;
        case TPsOpcode::FORTESTD:
          if (R(I.a).i < R(I.a + 1).i) {
            ip = code + I.b;
          } else if (I.c >= 0) {
            R(I.c) = R(I.a);
          }
          break;
        // The limit is tested before the step, so the counter never passes it and cannot overflow
        // at the largest integer. From 1 to 3 it goes to 2, then 3, and then falls through to the
        // next instruction.
        case TPsOpcode::FORUP:
          if (R(I.a).i < R(I.a + 1).i) {
            ++R(I.a).i;
            if (I.c >= 0)
              R(I.c) = R(I.a);
            JUMP(I.b);
          }
          break;
        case TPsOpcode::FORDOWN:
          if (R(I.a).i > R(I.a + 1).i) {
            --R(I.a).i;
            if (I.c >= 0)
              R(I.c) = R(I.a);
            JUMP(I.b);
          }
          break;
        case TPsOpcode::CALL: {
          const TPsCodeRoutine& r = code_.routines[static_cast<size_t>(I.b)];
          // The new frame starts inside the caller's registers, so arguments placed from a on
          // become the callee's first slots without being copied.
          TPsSlot* nb = base + I.a;
          // Both limits are checked before anything is written or pushed, so a fault finds the
          // caller's frame still on top.
          if (nb + r.frameSize > stackEnd_)
            throw TPsFault{TPsFaultKind::Stack, Ansi("Переполнение стека")};
          if (frames_.size() >= static_cast<size_t>(limits_.maxCallDepth))
            throw TPsFault{TPsFaultKind::Stack, Ansi("Превышена допустимая глубина рекурсии")};
          // Calls are charged too, so recursion without any backward jump still reaches the clock.
          // Code size 40 and frame size 20 cost 50.
          if ((budget_ -= r.codeSize + (r.frameSize >> 1)) <= 0)
            CheckTime();
          // Results come first, arguments follow up to argSlots, then the rest. With 1 result
          // slot, argSlots 3 and frame size 10, slots 1 and 2 keep the arguments and all others
          // are zeroed. Stale data must not remain, since it could later be released as a
          // reference.
          if (r.resultSlots)
            std::memset(nb, 0, sizeof(TPsSlot) * static_cast<size_t>(r.resultSlots));
          std::memset(nb + r.argSlots, 0,
                      sizeof(TPsSlot) * static_cast<size_t>(r.frameSize - r.argSlots));
          frames_.push_back({&r, nb, static_cast<int32_t>(ip - code)});
          base = nb;
          ip = code + I.c;
          break;
        }
        case TPsOpcode::CALLH:
          CallHost(I.b, base + I.a);
          break;
        case TPsOpcode::RET: {
          // A copy, because the entry is popped before its return address is used.
          const TFrame f = frames_.back();
          // A frame never leaves handlers behind; this only guards the machine.
          while (!handlers_.empty() && handlers_.back().frame >= frames_.size() - 1)
            handlers_.pop_back();
          // LeaveFrame runs while the frame is still on frames_. The lines after it need a caller
          // beneath, so the outermost routine has to end with HALT rather than RET.
          LeaveFrame(f, false);
          frames_.pop_back();
          base = frames_.back().base;
          ip = code + f.returnPc;
          break;
        }
        case TPsOpcode::HALT:
          return;
        case TPsOpcode::TRY:
          // The handler remembers the index of its frame, which ties it to the routine that
          // installed it. TRY and ENDTRY must nest, as ENDTRY simply drops the newest one.
          handlers_.push_back({frames_.size() - 1, I.a, I.b, I.c, I.d});
          break;
        case TPsOpcode::ENDTRY:
          handlers_.pop_back();
          break;
        case TPsOpcode::RERAISE: {
          int64_t info = R(I.a).i;
          TPsFault f{static_cast<TPsFaultKind>(info >> 32), AnsiString(PsView(R(I.b).s)),
                     static_cast<int>(static_cast<uint32_t>(info))};
          throw f;
        }
        case TPsOpcode::Count:
          TV_PROGRAMMING_ERROR("PascalScript: bad instruction");
        }
      }
    } catch (TPsFault& fault) {
      // Zero means the line is not yet known. ip - 1 is the faulting instruction, also for a
      // failed CALL, since ip moves to the callee after the checks.
      if (fault.line == 0)
        fault.line = code_.lines[static_cast<size_t>(ip - 1 - code)];
      // A fault nobody handles leaves Execute with its line filled in. Exceptions of other types
      // are not caught here at all.
      if (!Catch(fault, ip, base))
        throw;
    }
  }
#undef R
#undef JUMP
}
