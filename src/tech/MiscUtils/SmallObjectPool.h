// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for the small model objects that are made and destroyed by the
// thousand: the items and text runs of a session copy, for instance. Freed
// blocks are kept per thread, by size in steps of 16 bytes up to 256, and
// handed out again; that is several times cheaper than the general allocator
// for this pattern. Each thread keeps at most a few MiB this way and gives
// the rest back; larger objects go to the general allocator directly.
#include <cstddef>

void* AllocateSmallObject(size_t size);
// `size` is what the block was allocated for.
void FreeSmallObject(void* block, size_t size) noexcept;

// A base that gives a class and its subclasses this memory. Under the address
// sanitizer the objects go to the general allocator, so that it sees each.
class TSmallObject {
public:
#ifdef TAVO_SANITIZE
  static constexpr bool kPooled = false;
#else
  static constexpr bool kPooled = true;
#endif
  static void* operator new(size_t size) {
    return kPooled ? AllocateSmallObject(size) : ::operator new(size);
  }
  static void operator delete(void* block, size_t size) noexcept {
    if (kPooled)
      FreeSmallObject(block, size);
    else
      ::operator delete(block);
  }
};
