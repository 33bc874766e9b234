// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/ExePayload.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/ClassReg/ClassDescriptor.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/MiscUtils/TextUtils.h"
#include "tech/crypt/RipeMD160.h"

// Builds the payload of an exported test and gets it back out of a finished file. Reading goes in
// one direction: ReadCompressed locates the block from the end of the file and verifies it,
// Inflate expands it into a memory stream, and Parse turns that stream into title, test and
// profile. Build writes the same three parts in the order in which Parse expects them, so the two
// have to change together.
EDamagedExeFile::EDamagedExeFile()
    : ETavoError(Ansi("Файл с тестом повреждён или записан не полностью.")) {}

namespace ExePayload {

namespace {

constexpr char kMarker[MarkerSize] = {'\xDF', '\xE5', '\x30', '\x48', '\x6D', '\x62',
                                      '\x79', '\x32', '\xD7', '\xD3', '\x9D', '\x95',
                                      '\x0E', '\x25', '\x03', '\xA2'};
constexpr int32_t kBlock = 4096;
constexpr int64_t kTrailerSize = 4 + DigestSize;

int32_t LittleEndian32(const char* bytes) {
  uint32_t value = 0;
  // Starts at the highest byte, so the hex bytes 10 01 00 00 give 0x110 = 272 whatever the
  // machine's byte order. Without the cast to uint8_t, a byte of 0x80 or more could be
  // sign-extended over the upper bits.
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  return static_cast<int32_t>(value);
}

AnsiString ReadAt(TStream& file, int64_t position, int32_t count) {
  AnsiString bytes(static_cast<size_t>(count), '\0');
  file.SetPosition(position);
  if (file.Read(bytes.data(), count) != count)
    throw EDamagedExeFile();
  return bytes;
}

// The digest of the first `count` bytes of the file.
AnsiString DigestOfStart(TStream& file, int64_t count) {
  TRipeMD160 hash;
  char block[kBlock];
  file.SetPosition(0);
  while (count > 0) {
    const auto want = static_cast<int32_t>(std::min<int64_t>(count, kBlock));
    const int32_t read = file.Read(block, want);
    if (read <= 0)
      throw EDamagedExeFile();
    hash.Update(block, static_cast<size_t>(read));
    // Read may deliver less than was asked for, so the count falls by what really came. With full
    // reads, 5000 bytes are taken as 4096 and then 904.
    count -= read;
  }
  return hash.Final();
}

// Reads one length-prefixed object block that must name `className` and fill
// its count exactly.
void ReadObjectBlock(TStream& payload, std::string_view className, IStorable& object) {
  if (payload.Size() - payload.Position() < 4)
    throw EDamagedExeFile();
  const int32_t length = ReadInt32(payload);
  const int64_t start = payload.Position();
  if (length < 0 || length > payload.Size() - start)
    throw EDamagedExeFile();
  TBagReader reader(payload, length);
  // The name is compared before any data is loaded, so a block of another class never reaches the
  // object.
  if (!SameName(reader.ClassName(), className))
    throw EDamagedExeFile();
  object.LoadData(reader);
  reader.Commit();
  if (payload.Position() != start + length)
    throw EDamagedExeFile();
}

} // namespace

std::string_view Marker() {
  return std::string_view(kMarker, MarkerSize);
}

void Build(std::string_view title, const TtvTest& test, const TtvTestProfile& profile,
           TFastMemoryStream& payload) {
  WriteLengthString(payload, ShortenText(title, TitleLimit));
  SaveObjectWithLength(test, payload, true);
  SaveObjectWithLength(profile, payload, true);
}

AnsiString ReadCompressed(TStream& file) {
  const int64_t size = file.Size();
  // The smallest possible file is 16 + 24 = 40 bytes; the check also keeps the trailer's position
  // from being negative.
  if (size < MarkerSize + kTrailerSize)
    throw EDamagedExeFile();
  const AnsiString trailer = ReadAt(file, size - kTrailerSize, static_cast<int32_t>(kTrailerSize));
  const int32_t length = LittleEndian32(trailer.data());
  // In a file of 1000 bytes the trailer starts at 976, so L may be 16 to 976. L = 300 puts the
  // marker at 676 and the compressed bytes at 692 to 975. The last condition bounds the memory
  // that the final ReadAt allocates.
  if (length < MarkerSize || length > size - kTrailerSize || length - MarkerSize > MaxPayloadSize)
    throw EDamagedExeFile();
  const int64_t markerAt = size - kTrailerSize - length;
  if (ReadAt(file, markerAt, MarkerSize) != Marker())
    throw EDamagedExeFile();
  // The digest covers L as well but not itself, hence the offset of 4 into the trailer. Hashing
  // the whole file comes last, after the cheaper checks.
  if (DigestOfStart(file, size - DigestSize) != std::string_view(trailer).substr(4))
    throw EDamagedExeFile();
  return ReadAt(file, markerAt + MarkerSize, length - MarkerSize);
}

void Inflate(std::string_view compressed, TFastMemoryStream& payload, int64_t limit) {
  z_stream z;
  std::memset(&z, 0, sizeof(z));
  // 15 window bits: the zlib format only, neither raw deflate nor gzip.
  if (inflateInit2(&z, 15) != Z_OK)
    throw EDamagedExeFile();
  // Releases zlib's state on every way out, including the throws below. It is set up only after
  // inflateInit2 has succeeded.
  struct TEnd {
    z_stream& z;
    ~TEnd() { inflateEnd(&z); }
  } end{z};
  // zlib only reads through next_in; its type lacks const.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  std::vector<Bytef> block(65536);
  int64_t total = 0;
  for (;;) {
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END)
      throw EDamagedExeFile(); // bad data, a preset dictionary, or the input ended early
    const auto produced = static_cast<int32_t>(block.size() - z.avail_out);
    total += produced;
    // Tested before the block is stored, so the payload never holds more than the limit. With a
    // limit of 100000, a full first block of 65536 is kept and a full second one, making 131072,
    // fails.
    if (total > limit)
      throw EDamagedExeFile();
    payload.WriteBuffer(block.data(), produced);
    if (rc == Z_STREAM_END) {
      // Bytes after the end of the stream would be outside what L counts.
      if (z.avail_in != 0)
        throw EDamagedExeFile();
      return;
    }
  }
}

TContent::TContent() = default;
TContent::TContent(TContent&&) noexcept = default;
TContent::~TContent() = default;

TContent Parse(TStream& payload) {
  TContent content;
  try {
    content.Title = ReadBoundedString(payload, TitleLimit);
  } catch (const ETavoError&) {
    throw EDamagedExeFile();
  }
  content.Test = std::make_unique<TtvTest>();
  ReadObjectBlock(payload, "tvTest", *content.Test);
  content.Profile = std::make_unique<TtvTestProfile>();
  ReadObjectBlock(payload, "tvTestProfile", *content.Profile);
  if (payload.Position() != payload.Size())
    throw EDamagedExeFile();
  return content;
}

TContent Read(TStream& file) {
  const AnsiString compressed = ReadCompressed(file);
  TFastMemoryStream payload;
  Inflate(compressed, payload);
  // Inflate leaves the position behind the last byte written, while Parse reads from the current
  // position.
  payload.SetPosition(0);
  return Parse(payload);
}

} // namespace ExePayload
