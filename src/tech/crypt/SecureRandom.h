// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's only source of randomness: a generator built on RIPEMD-160,
// seeded once from the state of the machine, and the random functions and the
// stream digest built on it.
//
// The generator keeps a 20-byte pool and a block counter; every output block is
// RIPEMD-160 (pool, block counter as 8 bytes little-endian), and the counter
// advances with every block. Entropy is mixed into the pool by XOR with the
// digest of the entropy and an entropy counter. Requests are served from whole
// blocks; the unused tail of the last block is kept for the next request, so
// the output is one continuous stream of blocks until entropy is added.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Stream.h"
#include "tech/crypt/RipeMD160.h"

class TSecureRandom {
public:
  static constexpr int BlockSize = 20;
  // Gives the text that seeds the generator on its first request for bytes.
  using TSeedSource = std::function<AnsiString()>;

  explicit TSecureRandom(TSeedSource seedSource);
  TSecureRandom(const TSecureRandom&) = delete;
  TSecureRandom& operator=(const TSecureRandom&) = delete;
  ~TSecureRandom();

  // The program-wide generator, seeded from SystemSeedText.
  static TSecureRandom& Instance();

  void AddEntropy(std::string_view bytes);
  // Fills buffer with count bytes; a negative count is a programming error.
  void RandomBytes(void* buffer, int32_t count);
  // 0 when n < 2; otherwise a value from 0 to n - 1.
  int32_t RandomInt(int32_t n);
  // From 0 inclusive to 1 exclusive.
  double RandomFloat();

private:
  void Seed();
  void AddEntropyLocked(std::string_view bytes);
  void NextBlock(uint8_t* out);

  std::mutex lock_;
  TSeedSource seedSource_;
  // Every output block is one digest: the hash is kept rather than made
  // (and wiped on destruction) per block. Final leaves it reset.
  TRipeMD160 blockHash_;
  uint8_t pool_[BlockSize] = {};
  uint64_t blockCounter_ = 0;
  uint64_t entropyCounter_ = 0;
  uint8_t output_[BlockSize] = {};
  int readPosition_ = BlockSize; // BlockSize: nothing buffered
  bool seeded_ = false;
};

// The seed text of the program-wide generator: clocks, disk space, memory
// figures, process and thread ids, a random UUID and the time of day.
AnsiString SystemSeedText();

// The program-wide generator's functions.
void RandomBytes(void* buffer, int32_t count);
int32_t RandomInt(int32_t n);
double RandomFloat();

// A function from n to a value from 0 to n - 1; callers pass RandomInt.
using TRandomFunction = std::function<int32_t(int32_t)>;

// A position below `count` from the random function; a value outside the range
// is a programming error.
size_t RandomIndex(const TRandomFunction& random, size_t count);

// For i from the last index down to 1, exchanges the elements at i and at
// random(i + 1). List is anything with size() and operator[].
template <class List> void Shuffle(List& list, const TRandomFunction& random) {
  using std::swap;
  const auto count = static_cast<int64_t>(list.size());
  for (int64_t i = count - 1; i >= 1; --i) {
    const int32_t j = random(static_cast<int32_t>(i + 1));
    // A value outside the range would touch memory beyond the list.
    TV_ASSERT(j >= 0 && j <= i);
    if (j != i)
      swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

// The identity 0 ... n - 1 shuffled; n below 0 is a programming error.
std::vector<int32_t> RandomPermutation(int32_t n, const TRandomFunction& random);

// Checks that `permutation` holds each of 0 ... size - 1 exactly once.
void CheckPermutation(const std::vector<int32_t>& permutation, size_t size);

// Element i of the list becomes its former element permutation[i]. Lists of
// fewer than two elements are left alone; a permutation of another length, or
// one that is not a permutation at all, is a programming error.
template <class T>
void ApplyPermutation(std::vector<T>& list, const std::vector<int32_t>& permutation) {
  if (list.size() < 2)
    return;
  CheckPermutation(permutation, list.size());
  std::vector<T> former(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  for (size_t i = 0; i < list.size(); ++i)
    list[i] = std::move(former[static_cast<size_t>(permutation[i])]);
}

// Digest algorithm codes of StreamDigest.
constexpr int32_t DigestRipeMD160 = 2;

// The digest of the stream from its position to its end, read 4096 bytes at a
// time; the 20-byte RIPEMD-160 digest for DigestRipeMD160, the empty string for
// any other code.
AnsiString StreamDigest(int32_t algorithm, TStream& stream);
