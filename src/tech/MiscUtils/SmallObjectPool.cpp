// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/SmallObjectPool.h"

#include <cstdint>
#include <new>

namespace {

constexpr size_t kStep = 16;
constexpr size_t kLargest = 256;
constexpr size_t kClasses = kLargest / kStep;
// Blocks kept per size class at most: 2 MiB of the largest, more of the smaller.
constexpr uint32_t kKeptBytesPerClass = 2 << 20;

struct TFreeBlock {
  TFreeBlock* next;
};

// Plain data, valid for the whole life of the thread: blocks freed after the
// thread's cleaner is gone (by objects destroyed at the very end) go to the
// general allocator.
struct TThreadLists {
  TFreeBlock* heads[kClasses];
  uint32_t counts[kClasses];
  bool closed;
};
thread_local TThreadLists lists;

// Gives a thread's kept blocks back when the thread ends.
struct TThreadCleaner {
  ~TThreadCleaner() {
    lists.closed = true;
    for (size_t c = 0; c < kClasses; ++c) {
      while (TFreeBlock* block = lists.heads[c]) {
        lists.heads[c] = block->next;
        ::operator delete(block);
      }
      lists.counts[c] = 0;
    }
  }
};

void EnsureCleaner() {
  static thread_local TThreadCleaner cleaner;
  (void)cleaner;
}

size_t ClassOf(size_t size) {
  return (size + kStep - 1) / kStep - 1;
}

} // namespace

void* AllocateSmallObject(size_t size) {
  if (size == 0 || size > kLargest)
    return ::operator new(size);
  const size_t c = ClassOf(size);
  if (TFreeBlock* block = lists.heads[c]) {
    lists.heads[c] = block->next;
    --lists.counts[c];
    return block;
  }
  return ::operator new((c + 1) * kStep);
}

void FreeSmallObject(void* block, size_t size) noexcept {
  if (block == nullptr)
    return;
  if (size == 0 || size > kLargest || lists.closed) {
    ::operator delete(block);
    return;
  }
  const size_t c = ClassOf(size);
  if (lists.counts[c] >= kKeptBytesPerClass / ((c + 1) * kStep)) {
    ::operator delete(block);
    return;
  }
  if (lists.counts[c] == 0)
    EnsureCleaner();
  auto* free = static_cast<TFreeBlock*>(block);
  free->next = lists.heads[c];
  lists.heads[c] = free;
  ++lists.counts[c];
}
