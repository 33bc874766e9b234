// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by every reader and writer of streams. Integers are
// little-endian and written byte by byte.
#include <cstdint>

#include "tech/MiscUtils/Stream.h"

// Copies from the source's position to its end in 4096-byte blocks; returns the
// number of bytes copied.
int64_t CopyStream(TStream& source, TStream& target);
// All bytes from the position to the end (empty if none).
AnsiString ReadRestAsString(TStream& stream);
// The same for streams that cannot tell their size: the bytes are gathered in a
// memory stream first.
AnsiString ReadStreamAsString(TStream& stream);
// A signed 32-bit length, then that many bytes; a length below 0 or above limit
// fails with "String size %d is out of range 0...%d.". Memory grows with the
// bytes actually read, not with the length field.
AnsiString ReadBoundedString(TStream& stream, int32_t limit);
// Signed 32-bit length, then the bytes.
void WriteLengthString(TStream& stream, std::string_view text);

void WriteInt32(TStream& stream, int32_t value);
int32_t ReadInt32(TStream& stream);
