// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/SourceDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "tech/MiscUtils/Errors.h"

namespace PaperSource {

namespace {

constexpr int kWindowBits = -15;
constexpr int kMemLevel = 8;
constexpr size_t kChunk = 64 * 1024;

[[noreturn]] void DecompressionError() {
  throw ETavoError("Decompression error.");
}

// Feeds the stream through inflate in pieces; each piece of output goes to sink.
// zlib takes at most 4 GiB per call, so the input is handed over in pieces too.
void InflateInto(std::string_view compressed, int64_t maxSize,
                 const std::function<void(const char*, size_t)>& sink) {
  z_stream z{};
  if (inflateInit2(&z, kWindowBits) != Z_OK)
    DecompressionError();
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};
  unsigned char out[kChunk];
  size_t offset = 0;
  int64_t total = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // When the input is all taken in, zlib may still hold output (the rest of a
    // match): it is asked for that before the stream counts as ended early.
    if (z.avail_in == 0 && offset < compressed.size()) {
      size_t piece = std::min<size_t>(compressed.size() - offset, 1u << 30);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + offset));
      z.avail_in = static_cast<uInt>(piece);
      offset += piece;
    }
    z.next_out = out;
    z.avail_out = sizeof out;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
      DecompressionError();
    size_t produced = sizeof out - z.avail_out;
    // No progress: damaged data, or the input ended inside the stream.
    if (rc == Z_BUF_ERROR && produced == 0 && (z.avail_in != 0 || offset == compressed.size()))
      DecompressionError();
    total += static_cast<int64_t>(produced);
    if (total > maxSize)
      DecompressionError();
    if (produced)
      sink(reinterpret_cast<const char*>(out), produced);
  }
}

} // namespace

AnsiString Deflate(std::string_view bytes) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, kMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    throw ETavoError("Compression error.");
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  AnsiString result;
  unsigned char out[kChunk];
  size_t offset = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0 && offset < bytes.size()) {
      size_t piece = std::min<size_t>(bytes.size() - offset, 1u << 30);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
      z.avail_in = static_cast<uInt>(piece);
      offset += piece;
    }
    z.next_out = out;
    z.avail_out = sizeof out;
    rc = deflate(&z, offset == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR)
      throw ETavoError("Compression error.");
    result.append(reinterpret_cast<const char*>(out), sizeof out - z.avail_out);
  }
  return result;
}

AnsiString Inflate(std::string_view compressed, int64_t maxSize) {
  AnsiString result;
  InflateInto(compressed, maxSize, [&](const char* p, size_t n) { result.append(p, n); });
  return result;
}

void Measure(std::string_view compressed, uint32_t& crc32, int32_t& size) {
  uLong crc = ::crc32(0, nullptr, 0);
  int64_t total = 0;
  InflateInto(compressed, INT32_MAX, [&](const char* p, size_t n) {
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(n));
    total += static_cast<int64_t>(n);
  });
  crc32 = static_cast<uint32_t>(crc);
  size = static_cast<int32_t>(total);
}

uint32_t Crc32(std::string_view bytes) {
  uLong crc = ::crc32(0, nullptr, 0);
  size_t offset = 0;
  while (offset < bytes.size()) {
    size_t piece = std::min<size_t>(bytes.size() - offset, 1u << 30);
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + offset),
                  static_cast<uInt>(piece));
    offset += piece;
  }
  return static_cast<uint32_t>(crc);
}

} // namespace PaperSource
