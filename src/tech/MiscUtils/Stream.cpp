// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/Stream.h"

#include <limits>

#include "tech/MiscUtils/Errors.h"

// Builds the default size query and the whole-block transfers of a stream on the virtual Read,
// Write and Seek. A size query moves the position to the end and then back again.
int64_t TStream::Size() {
  const int64_t position = Seek(0, SeekOrigin::Current);
  const int64_t size = Seek(0, SeekOrigin::End);
  Seek(position, SeekOrigin::Beginning);
  return size;
}

void TStream::SetSize(int64_t) {
  TV_PROGRAMMING_ERROR("Stream.SetSize: not supported.");
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count != 0 && Read(buffer, count) != count)
    throw ETavoError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count)
    throw ETavoError("Stream write error");
}

void TStream::WriteBytes(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // Write counts in 32 bits, so a longer view goes out in pieces: 3000000000 bytes take
    // 2147483647, then 852516353.
    const auto piece = static_cast<int32_t>(
        std::min<size_t>(left, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
    WriteBuffer(p, piece);
    p += piece;
    left -= static_cast<size_t>(piece);
  }
}
