// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/StreamUtils.h"

#include <algorithm>
#include <limits>

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/Format.h"

namespace {
// Size of the stack buffer in CopyStream, so copying needs no heap memory of its own.
constexpr int32_t kCopyBlock = 4096;
// Pieces in which a bounded string is read, so a false length costs at most this
// much memory before the stream runs dry.
constexpr int32_t kStringPiece = 1 << 16;
} // namespace

int64_t CopyStream(TStream& source, TStream& target) {
  char block[kCopyBlock];
  int64_t total = 0;
  for (;;) {
    const int32_t n = source.Read(block, kCopyBlock);
    // A short read does not end the copy; only a count of 0 or below does. Each block must be
    // written whole, or WriteBuffer throws and the bytes already copied stay in the target.
    if (n <= 0)
      break;
    target.WriteBuffer(block, n);
    total += n;
  }
  return total;
}

AnsiString ReadRestAsString(TStream& stream) {
  const int64_t left = stream.Size() - stream.Position();
  if (left <= 0)
    return {};
  // ReadBuffer counts in int32_t, so a longer rest is refused before the string is allocated.
  if (left > std::numeric_limits<int32_t>::max())
    throw ETavoError("Stream read error");
  AnsiString out(static_cast<size_t>(left), '\0');
  stream.ReadBuffer(out.data(), static_cast<int32_t>(left));
  return out;
}

AnsiString ReadStreamAsString(TStream& stream) {
  TFastMemoryStream memory;
  CopyStream(stream, memory);
  return memory.ToString();
}

AnsiString ReadBoundedString(TStream& stream, int32_t limit) {
  const int32_t length = ReadInt32(stream);
  if (length < 0 || length > limit)
    throw ETavoError(Format("String size %d is out of range 0...%d.", {length, limit}));
  AnsiString out;
  out.reserve(static_cast<size_t>(std::min(length, kStringPiece)));
  int32_t left = length;
  while (left > 0) {
    // With a length of 150000 the pieces are 65536, 65536 and 18928 bytes. A stream that ends
    // early makes ReadBuffer throw before the string grows further.
    const int32_t piece = std::min(left, kStringPiece);
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(piece));
    stream.ReadBuffer(out.data() + at, piece);
    left -= piece;
  }
  return out;
}

void WriteLengthString(TStream& stream, std::string_view text) {
  // The length field is a signed 32-bit number, so the size is checked before the cast could turn
  // it negative.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    TV_PROGRAMMING_ERROR("WriteLengthString: string too long.");
  WriteInt32(stream, static_cast<int32_t>(text.size()));
  stream.WriteBytes(text);
}

void WriteInt32(TStream& stream, int32_t value) {
  // Shifting the unsigned form takes the bytes lowest first: -2 is written as FE FF FF FF.
  const auto v = static_cast<uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  stream.WriteBuffer(b, 4);
}

int32_t ReadInt32(TStream& stream) {
  unsigned char b[4];
  stream.ReadBuffer(b, 4);
  // Each byte is widened to uint32_t before its shift; as a plain int, a top byte of 128 or more
  // would be shifted into the sign bit.
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                              uint32_t(b[3]) << 24);
}
