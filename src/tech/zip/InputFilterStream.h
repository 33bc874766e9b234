// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read-only, forward-only view of another stream, optionally limited to a
// number of bytes, that reports every block it delivers. The ZIP reader stacks
// these to keep a member's reads inside the member and to count its CRC-32.
#include <cstdint>
#include <functional>

#include "tech/MiscUtils/Stream.h"

class TInputFilterStream : public TStream {
public:
  // Receives the bytes of every read after they were delivered.
  using TReadEvent =
      std::function<void(TInputFilterStream& sender, const void* buffer, int32_t count)>;

  // limit: how many bytes the stream may deliver at most; -1 for no limit.
  TInputFilterStream(TStream* source, int64_t limit);

  int32_t Read(void* buffer, int32_t count) override;
  // Only forward: from the current position by offset >= 0, or from the
  // beginning to an offset not before the position. Skipped bytes are read
  // through Read, so OnRead sees them too.
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

  TReadEvent OnRead;

  TStream* Source() const { return source_; }
  int64_t Limit() const { return limit_; }

private:
  void Skip(int64_t count);

  TStream* source_;      // not owned
  int64_t limit_;        // -1: unlimited
  int64_t position_ = 0; // bytes delivered so far
};
