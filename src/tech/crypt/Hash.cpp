// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/crypt/Hash.h"

#include <algorithm>
#include <cstring>

#include "tech/MiscUtils/Errors.h"

// Gathers input of any length into whole blocks and adds the closing padding. Update leaves fewer
// than blockSize_ bytes buffered, and TBaseMD::Final relies on that room for its 0x80 byte. Final
// must call OutputDigest before Reset, since Reset replaces the chaining state the digest is read
// from.
AnsiString THash::Final() {
  AnsiString digest(static_cast<size_t>(DigestSize()), '\0');
  Final(digest.data());
  return digest;
}

// InitState is pure virtual at this level, so the derived constructor has to set the first
// chaining state.
TBaseHash::TBaseHash(size_t blockSize) : blockSize_(blockSize) {
  TV_ASSERT(blockSize > 0 && blockSize <= MaxBlockSize);
}

TBaseHash::~TBaseHash() {
  Wipe(buffer_.data(), buffer_.size());
}

void TBaseHash::Wipe(void* memory, size_t count) {
  // Writes through a volatile pointer are not removed as dead stores, even when
  // the memory is freed right after.
  // Eight bytes at a time where the memory allows it.
  auto* bytes = static_cast<uint8_t*>(memory);
  // Bytes up to the next 8-byte boundary: an address with remainder 5 gives 3, an aligned one
  // gives (8 - 0) % 8 = 0.
  const size_t head = std::min(count, (8 - reinterpret_cast<uintptr_t>(bytes) % 8) % 8);
  const size_t words = (count - head) / 8;
  volatile uint8_t* const p = bytes;
  volatile uint64_t* const w = reinterpret_cast<uint64_t*>(bytes + head);
  for (uint8_t value : {uint8_t(255), uint8_t(170), uint8_t(85), uint8_t(0)}) {
    for (size_t i = 0; i < head; ++i)
      p[i] = value;
    // The multiplication repeats the byte in all eight places: 170 becomes 0xAAAAAAAAAAAAAAAA.
    for (size_t i = 0; i < words; ++i)
      w[i] = 0x0101010101010101ULL * value;
    for (size_t i = head + words * 8; i < count; ++i)
      p[i] = value;
  }
}

void TBaseHash::Reset() {
  Wipe(buffer_.data(), buffer_.size());
  buffered_ = 0;
  length_ = 0;
  InitState();
}

void TBaseHash::Update(const void* data, size_t count) {
  // Comes before the null check, so an empty view without data is accepted.
  if (count == 0)
    return;
  TV_ASSERT(data != nullptr);
  const auto* p = static_cast<const uint8_t*>(data);
  length_ += count;
  // With 64-byte blocks, 60 bytes buffered and 10 arriving, 4 complete the block and the other 6
  // end up at the start of the buffer.
  if (buffered_ > 0) {
    const size_t take = std::min(count, blockSize_ - buffered_);
    std::memcpy(buffer_.data() + buffered_, p, take);
    buffered_ += take;
    p += take;
    count -= take;
    if (buffered_ < blockSize_)
      return;
    ProcessBlocks(buffer_.data(), 1);
    buffered_ = 0;
  }
  // Whole blocks are hashed where they lie, without a copy.
  const size_t blocks = count / blockSize_;
  if (blocks > 0) {
    ProcessBlocks(p, blocks);
    p += blocks * blockSize_;
    count -= blocks * blockSize_;
  }
  std::memcpy(buffer_.data(), p, count);
  buffered_ = count;
}

void TBaseMD::Final(void* digest) {
  TV_ASSERT(digest != nullptr);
  const size_t blockSize = static_cast<size_t>(BlockSize());
  const uint64_t bits = MessageLength() * 8;
  uint8_t* buffer = Buffer();
  size_t used = Buffered();
  buffer[used++] = 0x80;
  // The length needs the last 8 bytes of a block. With 64-byte blocks, 55 buffered bytes make used
  // 56 and still fit; 56 make it 57, so the padding runs on into a second block.
  if (used > blockSize - 8) {
    std::memset(buffer + used, 0, blockSize - used);
    ProcessBlocks(buffer, 1);
    used = 0;
  }
  std::memset(buffer + used, 0, blockSize - 8 - used);
  for (int i = 0; i < 8; ++i)
    buffer[blockSize - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  ProcessBlocks(buffer, 1);
  OutputDigest(static_cast<uint8_t*>(digest));
  Reset();
}
