// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Archives built for the tests, and an independent look at their bytes (plain
// zlib and byte offsets, not the classes under test).
#include <cstdint>
#include <string>
#include <vector>

#include "tech/MiscUtils/Stream.h"

class TZipReader;

namespace ziptest {

enum class Kind { Stored, Deflated, Raw };

struct Member {
  std::string name;
  std::string data;
  Kind kind = Kind::Deflated;
};

// The archive TZipWriter makes of the members, in order.
std::string WriteArchive(const std::vector<Member>& members);
// The uncompressed data of a member, read to its end, then closed.
std::string ReadMember(TZipReader& reader, const std::string& name);

// zlib directly: raw deflate (at the default level unless told), raw inflate, CRC-32.
std::string RawDeflate(const std::string& data, int level = -1);
std::string RawInflate(const std::string& deflated);
uint32_t Crc(const std::string& data);

// Little-endian fields inside a byte string.
uint32_t Get(const std::string& bytes, size_t offset, int width);
void Put(std::string& bytes, size_t offset, int width, uint32_t value);

// Offsets of the records of a well-formed archive with no comment.
size_t EndRecordOffset(const std::string& archive);
size_t CentralRecordOffset(const std::string& archive, int index);
size_t LocalHeaderOffset(const std::string& archive, int index);

// Compressible but not trivial bytes.
std::string SampleText(size_t size, uint32_t seed);

// A stream without content that only keeps a size and a position, so that
// positions beyond 2 GiB cost nothing. Reads give zero bytes.
class TSparseStream : public TStream {
public:
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return size_; }
  void SetSize(int64_t newSize) override { size_ = newSize; }

private:
  int64_t size_ = 0;
  int64_t position_ = 0;
};

} // namespace ziptest
