// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The raw deflate form (RFC 1951, no zlib header or trailer) in which a picture
// keeps the clipboard data it was pasted from. The same bytes go into the
// picture's source member of a test file without recompression.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

namespace PaperSource {

// Default level, window bits -15, memory level 8.
AnsiString Deflate(std::string_view bytes);
// Inflates a whole raw deflate stream. Fails with "Decompression error." when the
// stream is corrupt, ends early, or would give more than maxSize bytes.
AnsiString Inflate(std::string_view compressed, int64_t maxSize);
// Inflates without keeping the result, for the CRC-32 and size of what the
// stream holds. Fails like Inflate (maxSize being 2^31 - 1).
void Measure(std::string_view compressed, uint32_t& crc32, int32_t& size);
uint32_t Crc32(std::string_view bytes);

} // namespace PaperSource
