// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stream abstraction every reader and writer of the program works on.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

enum class SeekOrigin { Beginning, Current, End };

// The position a seek by `offset` from `origin` asks for, for a stream at
// `position` of `size` bytes; -1 when the sum overflows. Each stream decides
// which targets it accepts. Inline: memory streams seek on every Position().
inline int64_t SeekTarget(int64_t offset, SeekOrigin origin, int64_t position, int64_t size) {
  int64_t base = 0;
  switch (origin) {
  case SeekOrigin::Beginning:
    base = 0;
    break;
  case SeekOrigin::Current:
    base = position;
    break;
  case SeekOrigin::End:
    base = size;
    break;
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target))
    return -1;
  return target;
}

class TStream {
public:
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // Moves the position; returns the new position.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  // By default measured by seeking to the end and back.
  virtual int64_t Size();
  // Streams that cannot change their size raise a programming error.
  virtual void SetSize(int64_t newSize);

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(int64_t position) { Seek(position, SeekOrigin::Beginning); }

  // Whole reads and writes: a short read fails with "Stream read error", a
  // short write with "Stream write error".
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
  void WriteBytes(std::string_view bytes);
};
