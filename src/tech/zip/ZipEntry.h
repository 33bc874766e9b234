// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One member of a ZIP archive as the reader and the writer keep it: the fields
// of its central directory record, its name, and (writer only) where its data
// begin in the output. Also the byte layout of the archive's three records.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

namespace zip {
constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr int32_t kLocalHeaderSize = 30;
constexpr int32_t kCentralHeaderSize = 46;
constexpr int32_t kEndRecordSize = 22;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// Sizes, offsets and archive lengths this program handles.
constexpr int64_t kMaxSize = 0x7FFFFFFF;

// Little-endian fields, byte by byte.
inline void PutU16(char* p, uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
inline void PutU32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline uint16_t GetU16(const char* p) {
  return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) |
                               (static_cast<unsigned char>(p[1]) << 8));
}
inline uint32_t GetU32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
} // namespace zip

struct TZipEntry {
  // The central directory record, field by field.
  uint32_t Signature = zip::kCentralHeaderSignature;
  uint16_t VersionMadeBy = 0;
  uint16_t VersionNeeded = 0;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t ModificationTime = 0;
  uint16_t ModificationDate = 0;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t NameLength = 0;
  uint16_t ExtraLength = 0;
  uint16_t CommentLength = 0;
  uint16_t DiskNumberStart = 0;
  uint16_t InternalAttributes = 0;
  uint32_t ExternalAttributes = 0;
  uint32_t LocalHeaderOffset = 0;

  AnsiString Name;       // 8-bit, as stored
  int64_t DataStart = 0; // writer: position of the member's data in the output

  // The 46-byte central directory record (without the name).
  void EncodeCentralHeader(char* record) const;
  void DecodeCentralHeader(const char* record);
  // The 30-byte local header built from the central directory fields.
  void EncodeLocalHeader(char* record) const;
};
