// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reader over another stream that may take at most a given number of bytes
// (its budget). Every read checks the budget before touching the stream, so a
// length read from damaged data never makes it allocate or read past its share.
#include <cstdint>

#include "tech/MiscUtils/Stream.h"

class TInputStream {
public:
  // A negative budget is a programming error.
  TInputStream(TStream& stream, int64_t budget);

  int64_t Left() const { return left_; }
  TStream& Stream() { return stream_; }

  // Little-endian integers.
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  // A signed 32-bit length, then that many bytes; a negative length fails with
  // "Invalid string size: %d.".
  AnsiString ReadString();
  void ReadBytes(void* buffer, int32_t count);
  AnsiString ReadBytes(int32_t count);

private:
  // Fails with "Insufficient data: %d byte(s) needed, %d available." unless
  // count bytes are left, then takes them from the budget.
  void Take(int64_t count);

  TStream& stream_;
  int64_t left_;
};
