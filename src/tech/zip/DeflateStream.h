// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the deflated form of everything written to it into a destination
// stream (not owned). Finish must be called to write the last blocks; a stream
// destroyed unfinished leaves an incomplete deflate stream behind.
#include <cstdint>
#include <memory>
#include <vector>

#include "tech/MiscUtils/Stream.h"

class TDeflateStream : public TStream {
public:
  static constexpr int kRawDeflate = -15;
  static constexpr int kZlibFormat = 15;
  static constexpr int kDefaultLevel = -1;

  explicit TDeflateStream(TStream* destination, int level = kDefaultLevel,
                          int windowBits = kRawDeflate);
  ~TDeflateStream() override;

  // zlib failures are reported as "Compression error.".
  int32_t Write(const void* buffer, int32_t count) override;
  // Writes out every remaining block; later writes are programming errors.
  void Finish();
  // Only the position query: the count of bytes taken in so far.
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int32_t Read(void* buffer, int32_t count) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

private:
  struct TState;
  void Pump(int flush);

  TStream* destination_;          // not owned
  std::unique_ptr<TState> state_; // zlib's stream
  std::vector<unsigned char> output_;
  bool finished_ = false;
  int64_t position_ = 0;
};
