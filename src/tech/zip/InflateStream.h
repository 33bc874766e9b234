// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the inflated form of a deflate stream taken from a source stream (not
// owned). Raw deflate (window bits -15) is what ZIP members and the picture
// sources of papers hold; 15 reads a zlib stream with header and Adler-32.
#include <cstdint>
#include <memory>
#include <vector>

#include "tech/MiscUtils/Stream.h"

class TInflateStream : public TStream {
public:
  static constexpr int kRawDeflate = -15;
  static constexpr int kZlibFormat = 15;

  explicit TInflateStream(TStream* source, int windowBits = kRawDeflate);
  ~TInflateStream() override;

  // Gives 0 once the deflate stream has ended. Invalid data, or a source that
  // ends before the deflate stream does, fail with "Decompression error.".
  int32_t Read(void* buffer, int32_t count) override;
  // Only the position query (offset 0 from the current position): the count of
  // inflated bytes delivered so far.
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

  // True once the end of the deflate stream has been reached.
  bool Finished() const { return finished_; }

private:
  struct TState;
  TStream* source_;               // not owned
  std::unique_ptr<TState> state_; // zlib's stream
  std::vector<unsigned char> input_;
  bool finished_ = false;
  int64_t position_ = 0;
};
