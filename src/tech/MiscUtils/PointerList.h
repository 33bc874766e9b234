// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list of pointers, not owned, duplicates allowed, that keeps its first
// entries inside itself. Model objects hold listener and aspect lists of one
// or two entries all but always, and a session copy of a large question makes
// thousands of such objects: their lists then take no memory of their own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

template <class T, uint32_t Inline = 2> class TPointerList {
  static_assert(Inline > 0);

public:
  TPointerList() = default;
  TPointerList(const TPointerList&) = delete;
  TPointerList& operator=(const TPointerList&) = delete;
  ~TPointerList() {
    if (items_ != inline_)
      delete[] items_;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* const* begin() const { return items_; }
  T* const* end() const { return items_ + size_; }

  void push_back(T* item) {
    if (size_ == capacity_)
      Grow();
    items_[size_++] = item;
  }
  // Removes the first occurrence; false when there is none.
  bool remove(T* item) {
    T** const last = items_ + size_;
    T** const found = std::find(items_, last, item);
    if (found == last)
      return false;
    std::copy(found + 1, last, found);
    --size_;
    return true;
  }

  // Calls `visit` on every entry of a copy taken first: an entry told of a
  // change may add or remove entries meanwhile, and the walk stays well
  // defined. Short lists, the usual case, are copied onto the stack.
  template <class Visit> void VisitSnapshot(Visit visit) const {
    constexpr uint32_t kOnStack = 8;
    const uint32_t count = size_;
    T* onStack[kOnStack];
    std::unique_ptr<T*[]> onHeap;
    T** copy = onStack;
    if (count > kOnStack) {
      onHeap.reset(new T*[count]);
      copy = onHeap.get();
    }
    std::copy(items_, items_ + count, copy);
    for (uint32_t i = 0; i < count; ++i)
      visit(copy[i]);
  }

private:
  void Grow() {
    const uint32_t capacity = capacity_ * 2;
    T** items = new T*[capacity];
    std::copy(items_, items_ + size_, items);
    if (items_ != inline_)
      delete[] items_;
    items_ = items;
    capacity_ = capacity;
  }

  T* inline_[Inline];
  T** items_ = inline_;
  uint32_t size_ = 0;
  uint32_t capacity_ = Inline;
};
