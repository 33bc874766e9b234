// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/SmallObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(SmallObjectPool, FreedBlocksComeBackForSizesOfTheirStep) {
  struct TCase {
    size_t freed;
    size_t asked; // a size of the same 16-byte step
  };
  for (const TCase& c :
       {TCase{1, 16}, TCase{16, 1}, TCase{17, 32}, TCase{100, 97}, TCase{256, 241}}) {
    SCOPED_TRACE(c.freed);
    void* block = AllocateSmallObject(c.freed);
    std::memset(block, 0xAB, c.freed);
    FreeSmallObject(block, c.freed);
    void* again = AllocateSmallObject(c.asked);
    EXPECT_EQ(again, block);
    std::memset(again, 0xCD, c.asked); // the whole size asked is usable
    FreeSmallObject(again, c.asked);
  }
  // The next step, and sizes past the largest, get blocks of their own.
  void* small = AllocateSmallObject(16);
  FreeSmallObject(small, 16);
  void* next = AllocateSmallObject(17);
  EXPECT_NE(next, small);
  FreeSmallObject(next, 17);
  void* large = AllocateSmallObject(4000);
  std::memset(large, 0, 4000);
  FreeSmallObject(large, 4000);
}

// Blocks made on one thread and freed on another, many more than a thread
// keeps, and a thread ending with blocks kept: the address sanitizer sees any
// block given back twice or used after it was.
TEST(SmallObjectPool, BlocksMoveBetweenThreads) {
  constexpr size_t kCount = 300000; // past what a thread keeps of 16 bytes
  std::vector<void*> blocks(kCount);
  for (void*& block : blocks) {
    block = AllocateSmallObject(16);
    std::memset(block, 1, 16);
  }
  std::thread freeing([&blocks] {
    for (void* block : blocks)
      FreeSmallObject(block, 16);
    void* reused = AllocateSmallObject(8);
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), reused), blocks.end());
    FreeSmallObject(reused, 8);
  });
  freeing.join();
  for (void*& block : blocks)
    block = AllocateSmallObject(16);
  for (void* block : blocks)
    FreeSmallObject(block, 16);
}

} // namespace
