// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run-time values of the script machine: the 8-byte slot, counted strings and
// dynamic arrays, and the heap that owns them while a script runs.
//
// A string or array slot holds a pointer to a counted object or null (the
// empty string, the empty array). Assignment shares the object; a string is
// copied before it is changed while shared. Every object a run creates is
// also linked into the heap's list, so whatever a failed run leaves behind is
// freed when the run ends; live bytes are counted against the memory limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/PascalScript/PsTypes.h"

struct TPsHeapObj;
struct TPsStr;
struct TPsArr;

union TPsSlot {
  int64_t i;     // ordinal values, normalised to their kind's range
  double f;      // floating-point values
  TPsHeapObj* h; // a reference of either kind
  TPsStr* s;     // string
  TPsArr* a;     // dynamic array
  TPsSlot* p;    // address of a slot (var parameters, element addresses)
};
static_assert(sizeof(TPsSlot) == 8);

enum class TPsObjKind : uint8_t { String, Array };

struct TPsHeapObj {
  int32_t refs;     // references; negative for constants that are never freed
  TPsObjKind kind;  // what follows the header
  TPsHeapObj* prev; // the heap's list of live objects
  TPsHeapObj* next;
};

struct TPsStr : TPsHeapObj {
  int32_t len; // bytes in use
  int32_t cap; // bytes allocated (a NUL follows the last used byte)
  char* Data() { return reinterpret_cast<char*>(this + 1); }
};

struct TPsArr : TPsHeapObj {
  int32_t len;         // elements
  const TPsType* elem; // element type
  TPsSlot* Data() { return reinterpret_cast<TPsSlot*>(this + 1); }
};

inline std::string_view PsView(const TPsStr* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s + 1), static_cast<size_t>(s->len))
           : std::string_view();
}
inline int32_t PsLength(const TPsStr* s) {
  return s ? s->len : 0;
}
inline int32_t PsLength(const TPsArr* a) {
  return a ? a->len : 0;
}

// A string constant of a compiled program: a string object that no run
// frees, shared by every run.
class TPsConstString {
public:
  explicit TPsConstString(std::string_view text);
  TPsStr* Get() const { return str_; }

private:
  std::unique_ptr<uint64_t[]> storage_; // the object, aligned
  TPsStr* str_;
};

// Why a run stopped early. Runtime and Raised faults may be caught by the
// script's try ... except; the others end the run.
enum class TPsFaultKind : uint8_t { Runtime, Raised, Stop, Time, Memory, Stack };

struct TPsFault {
  TPsFaultKind kind;  // what happened
  AnsiString message; // short description, or the script's own message
  int line = 0;       // source line, filled in by the machine
};

class TPsHeap {
public:
  explicit TPsHeap(size_t limit);
  ~TPsHeap();
  TPsHeap(const TPsHeap&) = delete;
  TPsHeap& operator=(const TPsHeap&) = delete;

  // A new string of len bytes (contents undefined, NUL after them), counted
  // once; capacity may exceed len for strings that grow.
  TPsStr* NewStr(int64_t len, int64_t cap = 0);
  TPsStr* NewStr(std::string_view text);
  // A new zeroed array of len elements of type elem.
  TPsArr* NewArr(int64_t len, const TPsType* elem);
  // Grows a string the caller holds the only reference to, keeping its bytes.
  TPsStr* GrowStr(TPsStr* s, int64_t cap);

  static void Retain(TPsHeapObj* o) {
    if (o && o->refs >= 0)
      ++o->refs;
  }
  void Release(TPsHeapObj* o) {
    if (o && o->refs > 0 && --o->refs == 0)
      Free(o);
  }
  // Releases the references inside a value of type t and zeroes them.
  void ReleaseValue(TPsSlot* p, const TPsType* t);
  // Takes one more reference to everything a value of type t holds.
  static void RetainValue(TPsSlot* p, const TPsType* t);

  // Objects alive now.
  size_t LiveObjects() const;
  // Bytes a run may still take.
  size_t Available() const { return limit_ - used_; }
  // Reserves bytes outside the heap (the global area) against the limit.
  void Charge(int64_t bytes);
  [[noreturn]] void OutOfMemory() const;

private:
  void Free(TPsHeapObj* o);
  void* Allocate(int64_t bytes);
  void Link(TPsHeapObj* o);

  size_t limit_;    // bytes a run may hold
  size_t used_ = 0; // bytes held now
  TPsHeapObj head_; // sentinel of the list of live objects
};
