// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message digests. THash is what callers see; TBaseHash collects input into
// whole blocks for the algorithm; TBaseMD completes the last block the way the
// MD family does (a 1 bit, zeros, the message length in bits).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

class THash {
public:
  virtual ~THash() = default;
  virtual int32_t DigestSize() const = 0;
  virtual int32_t BlockSize() const = 0;
  // Starts a new message and wipes what is left of the previous one.
  virtual void Reset() = 0;
  virtual void Update(const void* data, size_t count) = 0;
  // Completes the message, writes DigestSize() bytes and resets.
  virtual void Final(void* digest) = 0;

  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  // Final as a byte string of DigestSize() bytes.
  AnsiString Final();
};

class TBaseHash : public THash {
public:
  static constexpr size_t MaxBlockSize = 128;

  ~TBaseHash() override;
  int32_t BlockSize() const override { return static_cast<int32_t>(blockSize_); }
  void Reset() override;
  void Update(const void* data, size_t count) override;
  using THash::Update;

  // Overwrites memory with 255, 170, 85 and then 0, so that no part of a hashed
  // message (which may be a secret, such as the random generator's pool) stays
  // behind in a freed or reused object.
  static void Wipe(void* memory, size_t count);

protected:
  explicit TBaseHash(size_t blockSize);
  // Sets the chaining state of a new message.
  virtual void InitState() = 0;
  // Processes `count` whole blocks that lie one after another at `blocks`.
  virtual void ProcessBlocks(const uint8_t* blocks, size_t count) = 0;

  uint8_t* Buffer() { return buffer_.data(); }
  size_t Buffered() const { return buffered_; }
  void SetBuffered(size_t count) { buffered_ = count; }
  // Bytes given to Update since the last reset.
  uint64_t MessageLength() const { return length_; }

private:
  size_t blockSize_;
  std::array<uint8_t, MaxBlockSize> buffer_{};
  size_t buffered_ = 0;
  uint64_t length_ = 0;
};

// The padding of MD4, MD5 and RIPEMD: 0x80, zeros up to 8 bytes before a block
// end, then the message length in bits as 64 bits, least significant byte first.
class TBaseMD : public TBaseHash {
public:
  void Final(void* digest) override;
  using THash::Final;

protected:
  using TBaseHash::TBaseHash;
  // Writes the digest of the completed message.
  virtual void OutputDigest(uint8_t* digest) = 0;
};
