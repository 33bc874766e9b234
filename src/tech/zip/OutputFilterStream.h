// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A write-only view of another stream that counts the bytes written and reports
// every block. The ZIP writer computes a member's CRC-32 and size through it.
#include <cstdint>
#include <functional>

#include "tech/MiscUtils/Stream.h"

class TOutputFilterStream : public TStream {
public:
  // Receives the bytes of every write after they went to the destination.
  using TWriteEvent =
      std::function<void(TOutputFilterStream& sender, const void* buffer, int32_t count)>;

  explicit TOutputFilterStream(TStream* destination);

  int32_t Write(const void* buffer, int32_t count) override;
  // Only the position query (offset 0 from the current position).
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int32_t Read(void* buffer, int32_t count) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

  TWriteEvent OnWrite;

  TStream* Destination() const { return destination_; }

private:
  TStream* destination_; // not owned
  int64_t position_ = 0; // bytes written so far
};
