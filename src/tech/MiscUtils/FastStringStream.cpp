// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/FastStringStream.h"

#include <algorithm>
#include <cstring>

#include "tech/MiscUtils/Errors.h"

// Serves reads from the held string and refuses every change to it. Seek keeps position_ between 0
// and the size, and Read relies on that when it works out how much is left.
int32_t TFastStringStream::Read(void* buffer, int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("FastStringStream.Read: negative count.");
  const int64_t left = Size() - position_;
  const auto n = static_cast<int32_t>(std::min<int64_t>(count, left));
  // Covers both a zero count and a position at the end.
  if (n <= 0)
    return 0;
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t TFastStringStream::Write(const void*, int32_t) {
  TV_PROGRAMMING_ERROR("FastStringStream.Write: the stream is read-only.");
}

void TFastStringStream::SetSize(int64_t) {
  TV_PROGRAMMING_ERROR("FastStringStream.SetSize: the stream is read-only.");
}

int64_t TFastStringStream::Seek(int64_t offset, SeekOrigin origin) {
  const int64_t target = SeekTarget(offset, origin, position_, Size());
  // The size itself is a valid target: with 5 bytes, 5 is accepted and 6 is not.
  if (target < 0 || target > Size())
    TV_PROGRAMMING_ERROR("FastStringStream.Seek: position out of range.");
  position_ = target;
  return position_;
}
