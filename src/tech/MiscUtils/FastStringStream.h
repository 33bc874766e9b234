// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read-only stream over a byte string it holds.
#include "tech/MiscUtils/Stream.h"

class TFastStringStream : public TStream {
public:
  explicit TFastStringStream(AnsiString data) : data_(std::move(data)) {}

  int32_t Read(void* buffer, int32_t count) override;
  // Writing and changing the size are programming errors.
  int32_t Write(const void* buffer, int32_t count) override;
  void SetSize(int64_t newSize) override;
  // A position outside 0 ... size is a programming error.
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

  const AnsiString& Data() const { return data_; }

private:
  AnsiString data_;
  int64_t position_ = 0;
};
