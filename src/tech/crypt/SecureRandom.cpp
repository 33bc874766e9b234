// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/crypt/SecureRandom.h"

#include <algorithm>
#include <cstring>

#include "tech/crypt/RipeMD160.h"

namespace {

// Produces random bytes by hashing a pool with a counter, and derives integers, fractions, indexes
// and permutations from random values. lock_ guards the pool, counters and buffered output:
// RandomBytes and AddEntropy take it, while Seed, AddEntropyLocked and NextBlock expect it to be
// held already, since the mutex is not recursive. StreamDigest stands apart and uses only the
// hash.
void PutLE64(uint8_t* out, uint64_t value) {
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

TSecureRandom::TSecureRandom(TSeedSource seedSource) : seedSource_(std::move(seedSource)) {
  TV_ASSERT(seedSource_ != nullptr);
}

TSecureRandom::~TSecureRandom() {
  TBaseHash::Wipe(pool_, sizeof(pool_));
  TBaseHash::Wipe(output_, sizeof(output_));
}

TSecureRandom& TSecureRandom::Instance() {
  // Built on the first call; the language makes this initialisation happen once even when several
  // threads arrive together.
  static TSecureRandom instance(SystemSeedText);
  return instance;
}

void TSecureRandom::AddEntropy(std::string_view bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  AddEntropyLocked(bytes);
}

void TSecureRandom::AddEntropyLocked(std::string_view bytes) {
  TRipeMD160 hash;
  hash.Update(bytes);
  uint8_t counter[8];
  // Without the counter, adding the same bytes twice would XOR the same digest twice and leave the
  // pool as it was.
  PutLE64(counter, entropyCounter_);
  hash.Update(counter, sizeof(counter));
  uint8_t digest[TRipeMD160::Size];
  hash.Final(digest);
  ++entropyCounter_;
  for (int i = 0; i < BlockSize; ++i)
    pool_[i] ^= digest[i];
  TBaseHash::Wipe(digest, sizeof(digest));
  ++blockCounter_;
  // Drops the unread tail of output_, so the next request already depends on the new pool.
  readPosition_ = BlockSize;
}

void TSecureRandom::Seed() {
  TV_ASSERT(TRipeMD160().DigestSize() == BlockSize);
  // Runs with lock_ held, so the seed source must not ask this generator for bytes. If it throws,
  // seeded_ stays false and the next request tries again.
  AddEntropyLocked(seedSource_());
  seeded_ = true;
}

void TSecureRandom::NextBlock(uint8_t* out) {
  blockHash_.Update(pool_, sizeof(pool_));
  uint8_t counter[8];
  PutLE64(counter, blockCounter_);
  blockHash_.Update(counter, sizeof(counter));
  blockHash_.Final(out);
  ++blockCounter_;
}

void TSecureRandom::RandomBytes(void* buffer, int32_t count) {
  TV_ASSERT(count >= 0);
  if (count > 0)
    TV_ASSERT(buffer != nullptr);
  std::lock_guard<std::mutex> guard(lock_);
  if (!seeded_)
    Seed();
  auto* out = static_cast<uint8_t*>(buffer);
  size_t wanted = static_cast<size_t>(count);
  // With readPosition_ at 15, a request for 50 bytes takes 5 from output_, writes two whole blocks
  // straight to out, and takes the last 5 from a fresh output_, leaving readPosition_ at 5.
  const size_t buffered = std::min(wanted, static_cast<size_t>(BlockSize - readPosition_));
  std::memcpy(out, output_ + readPosition_, buffered);
  readPosition_ += static_cast<int>(buffered);
  out += buffered;
  wanted -= buffered;
  if (wanted == 0)
    return;
  for (; wanted >= BlockSize; wanted -= BlockSize, out += BlockSize)
    NextBlock(out);
  if (wanted > 0) {
    NextBlock(output_);
    std::memcpy(out, output_, wanted);
    readPosition_ = static_cast<int>(wanted);
  }
}

int32_t TSecureRandom::RandomInt(int32_t n) {
  if (n < 2)
    return 0;
  uint8_t bytes[4];
  RandomBytes(bytes, 4);
  const uint64_t v = uint64_t(bytes[0]) | uint64_t(bytes[1]) << 8 | uint64_t(bytes[2]) << 16 |
                     uint64_t(bytes[3]) << 24;
  // Scales v from the range below 2^32 to the range below n: v = 2^31 with n = 10 gives 5. The
  // product stays below 2^63, so it cannot overflow.
  return static_cast<int32_t>((v * static_cast<uint64_t>(n)) >> 32);
}

double TSecureRandom::RandomFloat() {
  uint8_t bytes[4];
  RandomBytes(bytes, 4);
  const uint32_t v = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                     uint32_t(bytes[3]) << 24;
  // A double holds every 32-bit value exactly, so even the largest, 4294967295, stays below 1
  // after the division.
  return static_cast<double>(v) / 4294967296.0;
}

void RandomBytes(void* buffer, int32_t count) {
  TSecureRandom::Instance().RandomBytes(buffer, count);
}

int32_t RandomInt(int32_t n) {
  return TSecureRandom::Instance().RandomInt(n);
}

double RandomFloat() {
  return TSecureRandom::Instance().RandomFloat();
}

size_t RandomIndex(const TRandomFunction& random, size_t count) {
  const int32_t position = random(static_cast<int32_t>(count));
  // With count 0 no position can pass this check.
  TV_ASSERT(position >= 0 && static_cast<size_t>(position) < count);
  return static_cast<size_t>(position);
}

std::vector<int32_t> RandomPermutation(int32_t n, const TRandomFunction& random) {
  TV_ASSERT(n >= 0);
  std::vector<int32_t> permutation(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    permutation[static_cast<size_t>(i)] = i;
  Shuffle(permutation, random);
  return permutation;
}

void CheckPermutation(const std::vector<int32_t>& permutation, size_t size) {
  TV_ASSERT(permutation.size() == size);
  std::vector<bool> seen(size, false);
  for (const int32_t index : permutation) {
    // The length matches and no index repeats or leaves the range, so none can be missing either.
    TV_ASSERT(index >= 0 && static_cast<size_t>(index) < size && !seen[static_cast<size_t>(index)]);
    seen[static_cast<size_t>(index)] = true;
  }
}

AnsiString StreamDigest(int32_t algorithm, TStream& stream) {
  // An unknown code returns before the stream is read, leaving its position alone.
  if (algorithm != DigestRipeMD160)
    return AnsiString();
  TRipeMD160 hash;
  uint8_t chunk[4096];
  for (;;) {
    const int32_t read = stream.Read(chunk, sizeof(chunk));
    if (read <= 0)
      break;
    // Checked before hashing, so a wrong count from Read cannot carry Update past the end of
    // chunk.
    TV_ASSERT(read <= static_cast<int32_t>(sizeof(chunk)));
    hash.Update(chunk, static_cast<size_t>(read));
  }
  return hash.Final();
}
