// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipTestUtil.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/zip/ZipReader.h"
#include "tech/zip/ZipWriter.h"

namespace ziptest {

// Makes archives with TZipWriter and reads members back with TZipReader, and beside that looks at
// the same bytes through plain zlib calls and fixed offsets. Members are written one at a time,
// and Finish must come before the bytes are taken, as it writes the directory and completes the
// local headers. The offset functions build on one another: the end record leads to the directory,
// and a directory record to its local header.
std::string WriteArchive(const std::vector<Member>& members) {
  TFastMemoryStream out;
  TZipWriter writer(&out);
  for (const Member& m : members) {
    if (m.kind == Kind::Raw)
      writer.BeginRawEntry(m.name, static_cast<int64_t>(m.data.size()), Crc(m.data));
    else
      writer.BeginEntry(m.name, m.kind == Kind::Stored);
    writer.EntryStream()->WriteBytes(m.kind == Kind::Raw ? RawDeflate(m.data) : m.data);
    writer.EndEntry();
  }
  writer.Finish();
  return out.ToString();
}

std::string ReadMember(TZipReader& reader, const std::string& name) {
  reader.OpenEntry(name);
  std::string data;
  char block[1000]; // not a divisor of the readers' own block sizes
  for (int32_t n; (n = reader.EntryStream()->Read(block, sizeof block)) > 0;)
    data.append(block, n);
  reader.CloseEntry();
  return data;
}

// Window bits of -15 select raw deflate, with no zlib header or trailer. The output gets the size
// deflateBound allows for, so a single call with Z_FINISH has to reach the end of the stream.
std::string RawDeflate(const std::string& data, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END)
    throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Inflates block by block while zlib reports Z_OK. Input that is cut short ends the loop with
// another code than Z_STREAM_END, and so throws.
std::string RawInflate(const std::string& deflated) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK)
    throw std::runtime_error("inflateInit2");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = static_cast<uInt>(deflated.size());
  std::string out;
  int rc = Z_OK;
  while (rc == Z_OK) {
    char block[4096];
    z.next_out = reinterpret_cast<Bytef*>(block);
    z.avail_out = sizeof block;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(block, sizeof block - z.avail_out);
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END)
    throw std::runtime_error("inflate");
  return out;
}

uint32_t Crc(const std::string& data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Goes from the highest byte down: bytes 50 4B with width 2 give 0x4B, then 0x4B50. The unsigned
// cast keeps bytes above 0x7F from being sign-extended.
uint32_t Get(const std::string& bytes, size_t offset, int width) {
  if (offset + width > bytes.size())
    throw std::out_of_range("Get");
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return v;
}

void Put(std::string& bytes, size_t offset, int width, uint32_t value) {
  if (offset + width > bytes.size())
    throw std::out_of_range("Put");
  for (int i = 0; i < width; ++i)
    bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

size_t EndRecordOffset(const std::string& archive) {
  return archive.size() - 22;
}

// Records vary in length, so they are walked from the first: 46 fixed bytes plus the name, extra
// field and comment. The index is not checked against the number of records.
size_t CentralRecordOffset(const std::string& archive, int index) {
  size_t p = Get(archive, EndRecordOffset(archive) + 16, 4);
  for (int i = 0; i < index; ++i)
    p += 46 + Get(archive, p + 28, 2) + Get(archive, p + 30, 2) + Get(archive, p + 32, 2);
  return p;
}

size_t LocalHeaderOffset(const std::string& archive, int index) {
  return Get(archive, CentralRecordOffset(archive, index) + 42, 4);
}

// The generator is plain 32-bit arithmetic that wraps, so the same size and seed give the same
// bytes again; tests rely on this when they recompute a CRC. Stray bytes are mixed in between the
// words.
std::string SampleText(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"вопрос ", "ответ ", "test ", "<item/>\n", "0123 ", "Таво "};
  std::string out;
  uint32_t x = seed * 2654435761u + 1;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    out += kWords[(x >> 16) % 6];
    if ((x >> 8) % 7 == 0)
      out += static_cast<char>(x >> 24);
  }
  out.resize(size);
  return out;
}

// Size 10, position 8 and count 5 give 2 bytes; a position beyond the size gives 0.
int32_t TSparseStream::Read(void* buffer, int32_t count) {
  const auto n = static_cast<int32_t>(std::clamp<int64_t>(size_ - position_, 0, count));
  std::memset(buffer, 0, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t TSparseStream::Write(const void*, int32_t count) {
  position_ += count;
  size_ = std::max(size_, position_);
  return count;
}

// The position may pass the size, which stays as it is until a Write there extends it.
int64_t TSparseStream::Seek(int64_t offset, SeekOrigin origin) {
  const int64_t base = origin == SeekOrigin::Beginning ? 0
                       : origin == SeekOrigin::Current ? position_
                                                       : size_;
  position_ = base + offset;
  return position_;
}

} // namespace ziptest
