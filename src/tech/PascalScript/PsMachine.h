// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The script machine: runs compiled code (PsBytecode.h) over a stack of
// slots, with counted strings and arrays on a heap that is capped, a call
// depth that is capped, and a deadline checked on every backward jump and
// call (every few thousand of them, or sooner after long string work).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tech/PascalScript/PsBytecode.h"
#include "tech/PascalScript/PsValues.h"

class TPsHostCall;
using TPsHostFunction = std::function<void(TPsHostCall&)>;

struct TPsRunLimits {
  int timeLimitMs = 5000;                // the script stops after this much time
  size_t memoryLimit = size_t(64) << 20; // bytes of strings, arrays and globals
  int maxCallDepth = 10000;              // nested calls
  int32_t stackSlots = 1 << 20;          // slots for the frames of calls
};

// What a host routine sees of its call.
class TPsHostCall {
public:
  TPsHostCall(TPsHeap& heap, const TPsHostInfo& info, TPsSlot* frame)
      : heap_(heap), info_(info), frame_(frame) {}
  size_t ArgCount() const { return info_.params.size(); }
  // Arguments by position: integers (and other ordinals), floats, strings
  // (a character reads as a one-character string).
  int64_t IntArg(size_t i) const;
  double FloatArg(size_t i) const;
  AnsiString StrArg(size_t i) const;
  // The result, converted to the declared result type.
  void SetInt(int64_t v);
  void SetFloat(double v);
  void SetStr(std::string_view v);
  // A run-time error at the call, which the script may catch.
  [[noreturn]] void Fail(const AnsiString& message);
  // Ends the script; the message is the error's whole text.
  [[noreturn]] void Stop(const AnsiString& message);

private:
  const TPsSlot& Arg(size_t i) const;
  TPsHeap& heap_;
  const TPsHostInfo& info_;
  TPsSlot* frame_; // Result first, then the arguments
};

class TPsMachine {
public:
  // hosts: one function per host routine of the code, by index.
  TPsMachine(const TPsCode& code, std::vector<const TPsHostFunction*> hosts,
             const TPsRunLimits& limits);
  ~TPsMachine();
  TPsMachine(const TPsMachine&) = delete;
  TPsMachine& operator=(const TPsMachine&) = delete;

  // Runs the main block; a fault that ends the run escapes as TPsFault with
  // its line.
  void Run();
  // The global area, valid after Run (also after a failed one).
  TPsSlot* Globals() const { return stack_; }
  // Releases the globals and counts the strings and arrays still alive; after
  // a run that ended normally each of them is one the machine lost track of.
  size_t ReleaseGlobalsAndCount();

private:
  struct TFrame {
    const TPsCodeRoutine* routine; // what runs in it
    TPsSlot* base;                 // its first slot
    int32_t returnPc;              // where the caller continues
  };
  struct THandler {
    size_t frame;       // index of the frame that set it
    int32_t pc;         // where the handler begins
    int32_t infoReg;    // finally: the slot that keeps the kind and line of the fault
    int32_t messageReg; // finally: the slot that keeps its message; -1 for except
    int32_t blockDepth; // reference temporaries live when the statement began
  };

  void Execute();
  // Takes the fault to the innermost handler; false when none may take it.
  bool Catch(TPsFault& fault, const TPsInstr*& ip, TPsSlot*& base);
  void LeaveFrame(const TFrame& f, bool withResult);
  void ReleaseBlock(const TFrame& f, int32_t from);
  void CheckTime();
  void Spend(int64_t units);
  [[noreturn]] void Fault(const AnsiString& message) const;
  [[noreturn]] void FloatFault(double v) const;

  // string and array work of the instructions
  void AssignStr(TPsSlot& dst, TPsStr* s);
  void AssignText(TPsSlot& dst, std::string_view text);
  void Concat(TPsSlot& dst, TPsStr* a, TPsStr* b);
  void Append(TPsSlot& dst, std::string_view tail, TPsStr* tailObj);
  TPsStr* Unique(TPsSlot& slot);
  void SetStrLength(TPsSlot& slot, int64_t n);
  void SetArrLength(TPsSlot& slot, int64_t n, const TPsType* arrayType);
  void Copy(TPsSlot& dst, TPsStr* s, int64_t index, int64_t count);
  void Delete(TPsSlot& slot, int64_t index, int64_t count);
  void Insert(TPsStr* src, TPsSlot& slot, int64_t index);
  void CallHost(int32_t index, TPsSlot* frame);
  void FormatValues(TPsSlot& dst, std::string_view pattern, const std::vector<TPsFormatArg>& args,
                    const TPsSlot* base);

  const TPsCode& code_;
  std::vector<const TPsHostFunction*> hosts_;
  TPsRunLimits limits_;
  TPsHeap heap_;
  TPsSlot* stack_ = nullptr; // globals, then the frames
  TPsSlot* stackEnd_ = nullptr;
  size_t stackCapacity_ = 0;       // slots of the block stack_ points to
  std::vector<TFrame> frames_;     // active frames, the current one last
  std::vector<THandler> handlers_; // active try statements, innermost last
  AnsiString lastException_;       // what ExceptionParam returns
  int64_t budget_ = 0;             // work left before the next look at the clock
  std::chrono::steady_clock::time_point deadline_;
};
