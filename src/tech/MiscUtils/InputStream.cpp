// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/InputStream.h"

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Decodes integers and length-prefixed strings from another stream; every read ends in one of the
// two ReadBytes overloads, which charge the budget through Take first.
TInputStream::TInputStream(TStream& stream, int64_t budget) : stream_(stream), left_(budget) {
  if (budget < 0)
    TV_PROGRAMMING_ERROR("InputStream: negative budget.");
}

void TInputStream::Take(int64_t count) {
  if (count > left_)
    throw ETavoError(Format("Insufficient data: %d byte(s) needed, %d available.", {count, left_}));
  left_ -= count;
}

int32_t TInputStream::ReadInt32() {
  return static_cast<int32_t>(ReadUInt32());
}

uint32_t TInputStream::ReadUInt32() {
  unsigned char b[4];
  ReadBytes(b, 4);
  // Bytes 01 02 00 00 give 513 on any host; the casts keep a top byte of 0x80 or more from
  // overflowing a signed int.
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

AnsiString TInputStream::ReadString() {
  const int32_t length = ReadInt32();
  if (length < 0)
    throw ETavoError(Format("Invalid string size: %d.", {length}));
  // The prefix is already charged: with 10 bytes left, a length of 7 fails, as only 6 remain.
  return ReadBytes(length);
}

void TInputStream::ReadBytes(void* buffer, int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("InputStream.ReadBytes: negative count.");
  // Nothing is given back to the budget if ReadBuffer throws.
  Take(count);
  stream_.ReadBuffer(buffer, count);
}

AnsiString TInputStream::ReadBytes(int32_t count) {
  if (count < 0)
    TV_PROGRAMMING_ERROR("InputStream.ReadBytes: negative count.");
  Take(count);
  AnsiString out(static_cast<size_t>(count), '\0');
  stream_.ReadBuffer(out.data(), count);
  return out;
}
