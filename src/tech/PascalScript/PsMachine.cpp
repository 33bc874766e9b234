// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PsMachine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/PascalScript/PsRuntime.h"

namespace {

// Work between two looks at the clock, in instructions: a backward jump
// counts the instructions it jumps over, a call the length of the routine,
// string and array work one unit per 16 bytes.
constexpr int64_t kBudget = 1 << 16;

// The stack of the last machine a thread ended, kept for its next run: a
// script run then costs no allocation of the whole stack, whatever the
// allocator would do with a block of that size (hand back memory used
// before, or map fresh pages and consolidate its free lists).
// Set when the thread's spare stack is gone: a machine that outlives it (one
// kept by a static object, destroyed after the thread's objects) frees its
// stack itself. Trivially destructible, so readable until the thread ends.
thread_local bool spareStackGone = false;

// Holds at most one block and owns it while it does: Take hands the ownership to the machine,
// GiveBack returns it.
class TSpareStack {
public:
  ~TSpareStack() {
    std::free(block_);
    spareStackGone = true;
  }
  TSpareStack() = default;
  TSpareStack(const TSpareStack&) = delete;
  TSpareStack& operator=(const TSpareStack&) = delete;

  // A block of at least `slots` slots, not cleared; null when there is no
  // memory. `slots` becomes the size of the block.
  TPsSlot* Take(size_t& slots) {
    if (block_ != nullptr && slots_ >= slots) {
      TPsSlot* block = block_;
      block_ = nullptr;
      // The caller learns the full size, so that a larger block is recorded with its true capacity
      // when it comes back.
      slots = slots_;
      return block;
    }
    // A kept block that is too small is freed first, so the two do not exist side by side.
    std::free(block_);
    block_ = nullptr;
    return static_cast<TPsSlot*>(std::malloc(slots * sizeof(TPsSlot)));
  }
  // Keeps the block unless one is kept already or it is too large to keep.
  void GiveBack(TPsSlot* block, size_t slots) {
    if (block_ == nullptr && slots <= kMaxKeptSlots) {
      block_ = block;
      slots_ = slots;
    } else {
      std::free(block);
    }
  }

private:
  static constexpr size_t kMaxKeptSlots = size_t(2) << 20; // 16 MiB
  TPsSlot* block_ = nullptr;
  size_t slots_ = 0;
};

thread_local TSpareStack spareStack;

TPsSlot* TakeStack(size_t& slots) {
  // The flag must be asked before spareStack is touched, as using a thread-local object after its
  // destructor is undefined behaviour.
  if (spareStackGone)
    return static_cast<TPsSlot*>(std::malloc(slots * sizeof(TPsSlot)));
  return spareStack.Take(slots);
}

void GiveBackStack(TPsSlot* block, size_t slots) {
  if (spareStackGone)
    std::free(block);
  else
    spareStack.GiveBack(block, slots);
}

} // namespace

// ---- host calls -------------------------------------------------------------

const TPsSlot& TPsHostCall::Arg(size_t i) const {
  TV_ASSERT(i < info_.params.size());
  // A parameter's number is not its place in the frame: slot 0 is used for the result, and
  // paramSlots gives the offset.
  return frame_[info_.paramSlots[i]];
}

int64_t TPsHostCall::IntArg(size_t i) const {
  const TPsSlot& s = Arg(i);
  if (info_.params[i]->kind == TPsTypeKind::Float) {
    double t = std::trunc(s.f);
    // Converting a double outside the 64-bit range is undefined, so such values and NaN give 0.
    // The upper bound is exclusive because 2^63 itself no longer fits. 2.9 gives 2 and -2.9 gives
    // -2.
    return t >= -9223372036854775808.0 && t < 9223372036854775808.0 ? static_cast<int64_t>(t) : 0;
  }
  return s.i;
}

double TPsHostCall::FloatArg(size_t i) const {
  const TPsSlot& s = Arg(i);
  if (info_.params[i]->kind == TPsTypeKind::Float)
    return s.f;
  // Integers beyond 2^53 may lose their lowest digits here.
  return static_cast<double>(s.i);
}

AnsiString TPsHostCall::StrArg(size_t i) const {
  const TPsSlot& s = Arg(i);
  // A Char lives in its slot as a number, not as a string object, so the text is built from the
  // code.
  if (info_.params[i]->kind == TPsTypeKind::Char)
    return AnsiString(1, static_cast<char>(s.i));
  TV_ASSERT(info_.params[i]->kind == TPsTypeKind::String);
  return AnsiString(PsView(s.s));
}

void TPsHostCall::SetInt(int64_t v) {
  const TPsType* t = info_.result;
  TV_ASSERT(t && t->IsOrdinal());
  // The slot must hold a value of the declared result type, whatever the host computed: for a
  // Char, 321 is stored as 65.
  frame_[0].i = t->kind == TPsTypeKind::Integer ? PsWrapInt(t->intKind, v)
                : t->kind == TPsTypeKind::Char  ? static_cast<uint8_t>(v)
                                                : v;
}

void TPsHostCall::SetFloat(double v) {
  const TPsType* t = info_.result;
  TV_ASSERT(t && t->kind == TPsTypeKind::Float);
  // Infinities and NaN are stopped here and become a fault in the script instead of a result.
  if (!std::isfinite(v))
    Fail(Ansi("Недопустимая операция с плавающей точкой"));
  if (t->floatKind == TPsFloatKind::Single && !PsToSingle(v, v))
    Fail(Ansi("Переполнение при операции с плавающей точкой"));
  frame_[0].f = v;
}

void TPsHostCall::SetStr(std::string_view v) {
  const TPsType* t = info_.result;
  TV_ASSERT(t && t->kind == TPsTypeKind::String);
  // Made before the old result is released, because v may point into it.
  TPsStr* s = heap_.NewStr(v);
  heap_.Release(frame_[0].h);
  frame_[0].s = s;
}

void TPsHostCall::Fail(const AnsiString& message) {
  throw TPsFault{TPsFaultKind::Runtime, message};
}

void TPsHostCall::Stop(const AnsiString& message) {
  // Differs from Fail in the kind alone, but Catch refuses this kind, so no handler in the script
  // can intercept it.
  throw TPsFault{TPsFaultKind::Stop, message};
}

// ---- machine ------------------------------------------------------------------

TPsMachine::TPsMachine(const TPsCode& code, std::vector<const TPsHostFunction*> hosts,
                       const TPsRunLimits& limits)
    : code_(code), hosts_(std::move(hosts)), limits_(limits), heap_(limits.memoryLimit) {
  // CallHost uses one index for both lists, so they have to match entry by entry.
  TV_ASSERT(hosts_.size() == code_.hosts.size());
}

TPsMachine::~TPsMachine() {
  if (stack_ != nullptr)
    GiveBackStack(stack_, stackCapacity_);
}

void TPsMachine::Fault(const AnsiString& message) const {
  throw TPsFault{TPsFaultKind::Runtime, message};
}

void TPsMachine::FloatFault(double v) const {
  Fault(std::isnan(v) ? Ansi("Недопустимая операция с плавающей точкой")
                      : Ansi("Переполнение при операции с плавающей точкой"));
}

void TPsMachine::CheckTime() {
  // Refilled before the clock is read, so the next look is a full budget away.
  budget_ = kBudget;
  if (std::chrono::steady_clock::now() > deadline_)
    throw TPsFault{TPsFaultKind::Time, Ansi("Превышено допустимое время выполнения сценария.")};
}

void TPsMachine::Spend(int64_t units) {
  // Callers pay before they do the work. A string operation on 1 MiB costs 65536 units, the whole
  // budget, and so forces a look at the clock.
  budget_ -= units;
  if (budget_ <= 0)
    CheckTime();
}

void TPsMachine::Run() {
  // The global area is counted against the memory limit; the frames have a
  // fixed stack of their own. Only the main block's frame is cleared here:
  // every call clears the frame it opens, so the rest of the stack is never
  // read before it is written, and a run costs only the stack it uses.
  heap_.Charge(int64_t(code_.globalSlots) * 8);
  // The globals lie at the bottom of the stack, in the main block's frame, so their slots are
  // added to the limit set for the frames.
  int64_t total = int64_t(code_.globalSlots) + limits_.stackSlots;
  if (code_.main.frameSize > total)
    heap_.OutOfMemory();
  // A machine runs once; a second run would lose the block of the first.
  TV_ASSERT(stack_ == nullptr);
  stackCapacity_ = static_cast<size_t>(total);
  stack_ = TakeStack(stackCapacity_);
  // OutOfMemory has to leave by an exception, as the next statement writes to the stack.
  if (!stack_)
    heap_.OutOfMemory();
  std::memset(stack_, 0, static_cast<size_t>(code_.main.frameSize) * sizeof(TPsSlot));
  // Taken from the limit and not from stackCapacity_, which may be larger for a reused block: the
  // depth a script can reach must not depend on what ran before.
  stackEnd_ = stack_ + total;
  frames_.clear();
  handlers_.clear();
  frames_.push_back({&code_.main, stack_, -1});
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.timeLimitMs);
  budget_ = kBudget;
  Execute();
}

// Needs the stack that Run took, since the globals are read from it. What the heap still counts
// afterwards is held by something other than the globals.
size_t TPsMachine::ReleaseGlobalsAndCount() {
  for (const auto& g : code_.globals)
    heap_.ReleaseValue(stack_ + g.slot, g.type);
  return heap_.LiveObjects();
}

void TPsMachine::LeaveFrame(const TFrame& f, bool withResult) {
  for (const auto& v : f.routine->managed)
    heap_.ReleaseValue(f.base + v.slot, v.type);
  // The result is not among the managed variables. It is released only when the frame is abandoned
  // and no caller will take it over.
  if (withResult && f.routine->result)
    heap_.ReleaseValue(f.base, f.routine->result);
  ReleaseBlock(f, 0);
}

// Every slot of the block holds nothing or a reference the frame owns: what
// expressions held when a fault interrupted them is released here.
void TPsMachine::ReleaseBlock(const TFrame& f, int32_t from) {
  TPsSlot* block = f.base + f.routine->blockFirst;
  for (int32_t i = from; i < f.routine->blockSize; ++i) {
    TPsHeapObj* o = block[i].h;
    // Cleared before the release, so the slot does not keep a pointer to an object that may be
    // gone.
    block[i].h = nullptr;
    heap_.Release(o);
  }
}

// Returns false when the fault has to travel on. Otherwise ip and base are set so that execution
// continues at the handler.
bool TPsMachine::Catch(TPsFault& fault, const TPsInstr*& ip, TPsSlot*& base) {
  // Time limits and stops are not for scripts to handle, even with a handler in place.
  if (fault.kind != TPsFaultKind::Runtime && fault.kind != TPsFaultKind::Raised)
    return false;
  if (handlers_.empty())
    return false;
  THandler h = handlers_.back();
  // Removed before the jump, so a fault inside the handler reaches the next outer one.
  handlers_.pop_back();
  // h.frame is an index into frames_: with four frames and h.frame 1, the upper two are abandoned
  // together with their results.
  while (frames_.size() - 1 > h.frame) {
    LeaveFrame(frames_.back(), true);
    frames_.pop_back();
  }
  // The handler's own frame lives on with its variables. Block slots below blockDepth were in use
  // when the handler was set and are kept.
  ReleaseBlock(frames_.back(), h.blockDepth);
  base = frames_.back().base;
  ip = code_.code.data() + h.pc;
  if (h.messageReg >= 0) {
    // Packs the kind into the upper 32 bits and the line into the lower; the unsigned cast keeps a
    // negative line from spreading into the kind.
    base[h.infoReg].i = (int64_t(static_cast<uint8_t>(fault.kind)) << 32) | uint32_t(fault.line);
    AssignText(base[h.messageReg], fault.message);
  } else {
    lastException_ = fault.message;
  }
  return true;
}

void TPsMachine::AssignStr(TPsSlot& dst, TPsStr* s) {
  // Retained first: if dst holds the last reference to this very string, releasing first would
  // destroy it. s may be null for the empty string.
  TPsHeap::Retain(s);
  heap_.Release(dst.h);
  dst.s = s;
}

void TPsMachine::AssignText(TPsSlot& dst, std::string_view text) {
  // The text may lie inside the string dst holds, so the new string is complete before the old one
  // goes. dst takes over the new reference without a further Retain.
  TPsStr* s =
      text.size() == 1 ? PsCharString(static_cast<unsigned char>(text[0])) : heap_.NewStr(text);
  heap_.Release(dst.h);
  dst.s = s;
}

void TPsMachine::Concat(TPsSlot& dst, TPsStr* a, TPsStr* b) {
  int64_t la = PsLength(a), lb = PsLength(b);
  // With one side empty the other is shared instead of copied.
  if (lb == 0)
    return AssignStr(dst, a);
  if (la == 0)
    return AssignStr(dst, b);
  Spend((la + lb) >> 4);
  TPsStr* s = heap_.NewStr(la + lb);
  std::memcpy(s->Data(), a->Data(), static_cast<size_t>(la));
  std::memcpy(s->Data() + la, b->Data(), static_cast<size_t>(lb));
  heap_.Release(dst.h);
  dst.s = s;
}

// Adds to the end of dst, in place where possible. tailObj is the string object that tail belongs
// to, or null when there is none to share.
void TPsMachine::Append(TPsSlot& dst, std::string_view tail, TPsStr* tailObj) {
  if (tail.empty())
    return;
  TPsStr* s = dst.s;
  int64_t len = PsLength(s);
  if (len == 0 && tailObj)
    return AssignStr(dst, tailObj);
  int64_t need = len + static_cast<int64_t>(tail.size());
  Spend(static_cast<int64_t>(tail.size()) >> 4);
  if (s && s->refs == 1) {
    if (need > s->cap) {
      bool self = tailObj == s;
      // Doubling keeps a loop of short appends from copying the text each time. Near the 32-bit
      // limit only what is needed is requested.
      int64_t cap = std::max<int64_t>(need, int64_t(s->cap) * 2);
      if (cap > INT32_MAX - 64)
        cap = need;
      s = heap_.GrowStr(s, cap);
      dst.s = s;
      // Growing may move the text, and when a string is appended to itself tail would still point
      // to the old place.
      if (self)
        tail = std::string_view(s->Data(), static_cast<size_t>(len));
    }
    // The length is updated after the copy, and the closing zero is written anew because the old
    // one has been overwritten.
    std::memmove(s->Data() + len, tail.data(), tail.size());
    s->len = static_cast<int32_t>(need);
    s->Data()[need] = '\0';
    return;
  }
  // Shared or constant: a new string with room to grow.
  TPsStr* n = heap_.NewStr(need, need + need / 2 > INT32_MAX - 64 ? need : need + need / 2);
  if (len)
    std::memcpy(n->Data(), s->Data(), static_cast<size_t>(len));
  std::memcpy(n->Data() + len, tail.data(), tail.size());
  // Released last, as tail may be a view of the same string.
  heap_.Release(dst.h);
  dst.s = n;
}

// Makes the string in the slot writable in place, by a copy if others refer to it. The slot must
// not be empty, since s is read without a check.
TPsStr* TPsMachine::Unique(TPsSlot& slot) {
  TPsStr* s = slot.s;
  if (s->refs == 1)
    return s;
  TPsStr* n = heap_.NewStr(PsView(s));
  heap_.Release(s);
  slot.s = n;
  return n;
}

void TPsMachine::SetStrLength(TPsSlot& slot, int64_t n) {
  if (n <= 0) {
    heap_.Release(slot.h);
    slot.s = nullptr;
    return;
  }
  TPsStr* s = slot.s;
  int64_t len = PsLength(s);
  // A shared string is copied even when the length stays the same, so that later writes through
  // the slot do not show elsewhere.
  if (n == len && s->refs == 1)
    return;
  Spend(n >> 4);
  TPsStr* t = heap_.NewStr(n);
  int64_t keep = std::min(len, n);
  if (keep)
    std::memcpy(t->Data(), s->Data(), static_cast<size_t>(keep));
  // Added characters are zero bytes, not whatever the memory held.
  if (n > keep)
    std::memset(t->Data() + keep, 0, static_cast<size_t>(n - keep));
  heap_.Release(slot.h);
  slot.s = t;
}

void TPsMachine::SetArrLength(TPsSlot& slot, int64_t n, const TPsType* arrayType) {
  const TPsType* elem = arrayType->elem;
  if (n < 0)
    n = 0;
  TPsArr* a = slot.a;
  int64_t len = PsLength(a);
  // A slot has 8 bytes, so two slots make one unit of 16 bytes.
  Spend((n + len) * elem->slots >> 1);
  // Like the compiler scripts come from, SetLength leaves the array unshared.
  TPsArr* t = n ? heap_.NewArr(n, elem) : nullptr;
  int64_t keep = std::min(len, n);
  if (keep) {
    std::memcpy(t->Data(), a->Data(), static_cast<size_t>(keep * elem->slots * 8));
    // The raw copy doubles the references inside the elements. They are counted here, before the
    // old array is released and gives up its own.
    if (elem->hasManaged)
      for (int64_t i = 0; i < keep; ++i)
        TPsHeap::RetainValue(t->Data() + i * elem->slots, elem);
  }
  heap_.Release(slot.h);
  slot.a = t;
}

void TPsMachine::Copy(TPsSlot& dst, TPsStr* s, int64_t index, int64_t count) {
  int64_t len = PsLength(s);
  if (index < 1)
    index = 1;
  // Covers the null string as well, whose length is 0, so s is not read below.
  if (count <= 0 || index > len)
    return AssignStr(dst, nullptr);
  // Compared with what is left instead of adding index and count, which could overflow. Copying 10
  // characters from index 5 of "abcdef" leaves 2.
  if (count > len - index + 1)
    count = len - index + 1;
  if (index == 1 && count == len)
    return AssignStr(dst, s);
  Spend(count >> 4);
  AssignText(dst, std::string_view(s->Data() + index - 1, static_cast<size_t>(count)));
}

void TPsMachine::Delete(TPsSlot& slot, int64_t index, int64_t count) {
  int64_t len = PsLength(slot.s);
  // An index below 1 deletes nothing, whereas Copy moves it to 1.
  if (index < 1 || index > len || count <= 0)
    return;
  if (count > len - index + 1)
    count = len - index + 1;
  Spend(len >> 4);
  TPsStr* s = Unique(slot);
  // Deleting 3 characters at index 2 of "abcdef" moves the last 2 bytes to offset 1 and leaves
  // "aef".
  std::memmove(s->Data() + index - 1, s->Data() + index - 1 + count,
               static_cast<size_t>(len - index + 1 - count));
  s->len = static_cast<int32_t>(len - count);
  s->Data()[s->len] = '\0';
  // An empty string has to be null, so the object is given up.
  if (s->len == 0) {
    heap_.Release(slot.h);
    slot.s = nullptr;
  }
}

void TPsMachine::Insert(TPsStr* src, TPsSlot& slot, int64_t index) {
  int64_t n = PsLength(src);
  if (n == 0)
    return;
  int64_t len = PsLength(slot.s);
  if (index < 1)
    index = 1;
  // An index past the end appends.
  if (index > len + 1)
    index = len + 1;
  Spend((len + n) >> 4);
  TPsStr* t = heap_.NewStr(len + n);
  TPsStr* s = slot.s;
  // With an empty target s is null, but then index is 1 and neither of the two copies from s takes
  // place.
  if (index > 1)
    std::memcpy(t->Data(), s->Data(), static_cast<size_t>(index - 1));
  std::memcpy(t->Data() + index - 1, src->Data(), static_cast<size_t>(n));
  if (len - index + 1 > 0)
    std::memcpy(t->Data() + index - 1 + n, s->Data() + index - 1,
                static_cast<size_t>(len - index + 1));
  heap_.Release(slot.h);
  slot.s = t;
}

void TPsMachine::CallHost(int32_t index, TPsSlot* frame) {
  const TPsHostInfo& info = code_.hosts[static_cast<size_t>(index)];
  if (info.result)
    frame[0].i = 0;
  TPsHostCall call(heap_, info, frame);
  // The call owns its managed arguments, so they are released both on return and on a fault.
  auto releaseArgs = [&] {
    for (size_t i = 0; i < info.params.size(); ++i)
      if (info.params[i]->IsManaged())
        heap_.ReleaseValue(frame + info.paramSlots[i], info.params[i]);
  };
  try {
    (*hosts_[static_cast<size_t>(index)])(call);
  } catch (const ETavoError& e) {
    releaseArgs();
    if (info.result && info.result->IsManaged())
      heap_.ReleaseValue(frame, info.result);
    // Turned into a runtime fault, which a handler in the script can catch like its own errors.
    throw TPsFault{TPsFaultKind::Runtime, e.Message()};
  } catch (const TPsFault&) {
    releaseArgs();
    if (info.result && info.result->IsManaged())
      heap_.ReleaseValue(frame, info.result);
    throw;
  }
  releaseArgs();
}

void TPsMachine::FormatValues(TPsSlot& dst, std::string_view pattern,
                              const std::vector<TPsFormatArg>& args, const TPsSlot* base) {
  // Strings are passed as views, so the slots must stay unchanged until the text is finished; dst
  // is assigned last and may be one of them.
  std::vector<TPsFormatValue> values;
  values.reserve(args.size());
  for (const TPsFormatArg& a : args) {
    const TPsSlot& slot = base[a.reg];
    TPsFormatValue v;
    v.kind = a.kind;
    switch (a.kind) {
    case TPsFormatKind::Float:
      v.f = slot.f;
      break;
    case TPsFormatKind::String:
      v.s = PsView(slot.s);
      break;
    case TPsFormatKind::Char:
      v.c = static_cast<char>(slot.i);
      break;
    default:
      v.i = slot.i;
      break;
    }
    values.push_back(v);
  }
  Spend(static_cast<int64_t>(pattern.size() + args.size()) >> 4);
  AnsiString text;
  // The limit stops an oversized width or precision before the text is built, and keeps the length
  // within the 32 bits of a string's len.
  const size_t room = std::min<size_t>(heap_.Available(), INT32_MAX - 64);
  switch (PsFormat(pattern, values, room, text)) {
  case TPsFormatResult::Done:
    break;
  case TPsFormatResult::BadFormat:
    // Fault throws, so the cases do not run into each other. The message quotes at most 100 bytes
    // of the pattern.
    Fault(Format(Ansi("Неверный формат \"%s\" или несовместимый аргумент"),
                 {pattern.substr(0, 100)}));
  case TPsFormatResult::NoArgument:
    Fault(Format(Ansi("Нет аргумента для формата \"%s\""), {pattern.substr(0, 100)}));
  case TPsFormatResult::TooLong:
    heap_.OutOfMemory();
  }
  Spend(static_cast<int64_t>(text.size()) >> 4);
  AssignText(dst, text);
}
