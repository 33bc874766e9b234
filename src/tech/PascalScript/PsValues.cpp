// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PsValues.h"

#include <cstdlib>
#include <cstring>

#include "tech/MiscUtils/CodePage.h"

// Creates, grows, shares and frees the counted strings and arrays of a script run. Allocate checks
// the limit and counts the bytes of a new object, then Link puts it into the circular list around
// head_; Free undoes both, so its size formulas must match those used at allocation or used_
// drifts. Free and ReleaseValue work recursively: dropping the last reference to an array also
// drops what its elements hold. Constants are built outside the heap with a negative count, which
// makes Retain and Release pass them by.
TPsConstString::TPsConstString(std::string_view text) {
  size_t bytes = sizeof(TPsStr) + text.size() + 1;
  // Whole uint64_t units keep the header's pointers aligned; 41 bytes, for example, take (41 + 7)
  // / 8 = 6 units.
  storage_.reset(new uint64_t[(bytes + 7) / 8]);
  str_ = reinterpret_cast<TPsStr*>(storage_.get());
  str_->refs = -1;
  str_->kind = TPsObjKind::String;
  str_->prev = str_->next = nullptr;
  str_->len = static_cast<int32_t>(text.size());
  str_->cap = str_->len;
  if (!text.empty())
    std::memcpy(str_->Data(), text.data(), text.size());
  str_->Data()[text.size()] = '\0';
}

TPsHeap::TPsHeap(size_t limit) : limit_(limit) {
  head_.refs = -1;
  head_.kind = TPsObjKind::String;
  // An empty list is the sentinel pointing at itself, so Link and Free need no null checks at
  // either end.
  head_.prev = head_.next = &head_;
}

TPsHeap::~TPsHeap() {
  // Objects still linked here were lost by a failed run; their contents need
  // no releasing since every object of the run is in this list.
  TPsHeapObj* o = head_.next;
  while (o != &head_) {
    TPsHeapObj* next = o->next;
    std::free(o);
    o = next;
  }
}

void TPsHeap::OutOfMemory() const {
  throw TPsFault{TPsFaultKind::Memory, Ansi("Недостаточно памяти для выполнения сценария")};
}

size_t TPsHeap::LiveObjects() const {
  size_t n = 0;
  for (const TPsHeapObj* o = head_.next; o != &head_; o = o->next)
    ++n;
  return n;
}

void TPsHeap::Charge(int64_t bytes) {
  // Comparing with what is left avoids an overflowing sum, and used_ never passes limit_, so the
  // subtraction cannot wrap. With limit_ 100 and used_ 90, 10 bytes pass and 11 throw.
  if (bytes < 0 || static_cast<uint64_t>(bytes) > limit_ - used_)
    OutOfMemory();
  used_ += static_cast<size_t>(bytes);
}

void* TPsHeap::Allocate(int64_t bytes) {
  if (bytes < 0 || static_cast<uint64_t>(bytes) > limit_ - used_)
    OutOfMemory();
  void* p = std::malloc(static_cast<size_t>(bytes));
  if (!p)
    OutOfMemory();
  // Counted only once malloc has succeeded, so a failed request leaves used_ unchanged.
  used_ += static_cast<size_t>(bytes);
  return p;
}

void TPsHeap::Link(TPsHeapObj* o) {
  o->prev = &head_;
  o->next = head_.next;
  head_.next->prev = o;
  head_.next = o;
}

TPsStr* TPsHeap::NewStr(int64_t len, int64_t cap) {
  if (cap < len)
    cap = len;
  // cap is at least len by now, so this one upper bound covers both before they are narrowed to
  // int32_t.
  if (len < 0 || cap > INT32_MAX - 64)
    OutOfMemory();
  auto* s = static_cast<TPsStr*>(Allocate(static_cast<int64_t>(sizeof(TPsStr)) + cap + 1));
  s->refs = 1;
  s->kind = TPsObjKind::String;
  s->len = static_cast<int32_t>(len);
  s->cap = static_cast<int32_t>(cap);
  s->Data()[len] = '\0';
  Link(s);
  return s;
}

TPsStr* TPsHeap::NewStr(std::string_view text) {
  if (text.empty())
    return nullptr;
  TPsStr* s = NewStr(static_cast<int64_t>(text.size()));
  std::memcpy(s->Data(), text.data(), text.size());
  return s;
}

TPsStr* TPsHeap::GrowStr(TPsStr* s, int64_t cap) {
  if (cap <= s->cap)
    return s;
  if (cap > INT32_MAX - 64)
    OutOfMemory();
  int64_t extra = cap - s->cap;
  // Only the added bytes are checked and counted: growing from 10 to 30 takes 20 more.
  if (static_cast<uint64_t>(extra) > limit_ - used_)
    OutOfMemory();
  // Read before realloc, which may free the old block. If realloc fails, the old string stays
  // linked and counted.
  TPsHeapObj* prev = s->prev;
  TPsHeapObj* next = s->next;
  auto* grown =
      static_cast<TPsStr*>(std::realloc(s, sizeof(TPsStr) + static_cast<size_t>(cap) + 1));
  if (!grown)
    OutOfMemory();
  used_ += static_cast<size_t>(extra);
  grown->cap = static_cast<int32_t>(cap);
  // The neighbours still hold the old address, which may have moved; the caller must likewise go
  // on with the returned pointer.
  prev->next = grown;
  next->prev = grown;
  return grown;
}

TPsArr* TPsHeap::NewArr(int64_t len, const TPsType* elem) {
  int64_t slots = elem->slots;
  // Dividing the slot limit instead of multiplying len keeps the check itself from overflowing.
  if (len < 0 || len > INT32_MAX || len > kPsMaxTypeSlots / slots)
    OutOfMemory();
  int64_t bytes = static_cast<int64_t>(sizeof(TPsArr)) + len * slots * 8;
  auto* a = static_cast<TPsArr*>(Allocate(bytes));
  a->refs = 1;
  a->kind = TPsObjKind::Array;
  a->len = static_cast<int32_t>(len);
  a->elem = elem;
  // Zeroed slots are null references, so Free can walk the array even if no element was ever
  // assigned.
  if (len)
    std::memset(a->Data(), 0, static_cast<size_t>(len * slots * 8));
  Link(a);
  return a;
}

void TPsHeap::Free(TPsHeapObj* o) {
  o->prev->next = o->next;
  o->next->prev = o->prev;
  size_t bytes;
  if (o->kind == TPsObjKind::String) {
    // The size follows cap, not len, because cap is what was allocated.
    bytes = sizeof(TPsStr) + static_cast<size_t>(static_cast<TPsStr*>(o)->cap) + 1;
  } else {
    auto* a = static_cast<TPsArr*>(o);
    const TPsType* elem = a->elem;
    if (elem->hasManaged)
      for (int32_t i = 0; i < a->len; ++i)
        ReleaseValue(a->Data() + int64_t(i) * elem->slots, elem);
    bytes = sizeof(TPsArr) + static_cast<size_t>(a->len) * elem->slots * 8;
  }
  used_ -= bytes;
  std::free(o);
}

void TPsHeap::ReleaseValue(TPsSlot* p, const TPsType* t) {
  switch (t->kind) {
  case TPsTypeKind::String:
  case TPsTypeKind::DynArray: {
    // The slot is cleared first, so it never points at an object that Release has freed.
    TPsHeapObj* o = p->h;
    p->h = nullptr;
    Release(o);
    break;
  }
  case TPsTypeKind::Record:
    if (!t->hasManaged)
      break;
    for (const auto& f : t->fields)
      if (f.type->hasManaged)
        ReleaseValue(p + f.offset, f.type);
    break;
  case TPsTypeKind::StaticArray:
    if (!t->hasManaged)
      break;
    // Both bounds are inclusive: low 1 and high 3 give 3 elements.
    for (int64_t i = 0, n = t->high - t->low + 1; i < n; ++i)
      ReleaseValue(p + i * t->elem->slots, t->elem);
    break;
  default:
    break;
  }
}

void TPsHeap::RetainValue(TPsSlot* p, const TPsType* t) {
  switch (t->kind) {
  case TPsTypeKind::String:
  case TPsTypeKind::DynArray:
    // Only the outer object gains a reference. An array's elements stay counted once, by the
    // array, until Free releases them.
    Retain(p->h);
    break;
  case TPsTypeKind::Record:
    if (!t->hasManaged)
      break;
    for (const auto& f : t->fields)
      if (f.type->hasManaged)
        RetainValue(p + f.offset, f.type);
    break;
  case TPsTypeKind::StaticArray:
    if (!t->hasManaged)
      break;
    for (int64_t i = 0, n = t->high - t->low + 1; i < n; ++i)
      RetainValue(p + i * t->elem->slots, t->elem);
    break;
  default:
    break;
  }
}
