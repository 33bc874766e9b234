// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the payload of an exported test as a player reads its own file:
// every kind of damage ends in the damaged-file error, never in a crash, and
// only a file whose every part holds together loads.
#include <zlib.h>

#include <string>
#include <vector>

#include "ExeTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/crypt/RipeMD160.h"

namespace {

const char kDamaged[] = "Файл с тестом повреждён или записан не полностью.";

// Lowest byte first: 300 is written as 2C 01 00 00. The value is made unsigned before shifting, so
// negative lengths keep their bit pattern and can be written as damage.
std::string Int32(int32_t value) {
  const auto n = static_cast<uint32_t>(value);
  return {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
}

// The window bits choose the wrapping as zlib defines it: 15 gives a zlib stream, -15 raw deflate
// without header or checksum, and 31 a gzip stream. The last two serve as wrong formats below.
std::string Compress(const std::string& bytes, int windowBits = 15) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives a size that is enough for the whole output, so one deflate call with
  // Z_FINISH must reach the end of the stream. The string is cut to the real length afterwards.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A file laid out as the exporter writes it around any compressed bytes.
std::string Wrap(const std::string& compressed, const std::string& player = "PLAYER") {
  // The length counts the 16 marker bytes and the compressed bytes, but neither itself nor the
  // digest. The digest is taken last, over everything before it, the length included.
  std::string file = player + std::string(ExePayload::Marker()) + compressed +
                     Int32(int32_t(16 + compressed.size()));
  return file + TRipeMD160::Digest(file);
}

std::string Block(const TSolidInterfacedObject& object) {
  TFastMemoryStream stream;
  SaveObject(object, stream, true);
  return stream.ToString();
}

std::string Prefixed(const std::string& piece) {
  return Int32(int32_t(piece.size())) + piece;
}

class ExePayloadTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterExportClasses();
    test.RootSection().AddQuestion(MakeChoice("a"));
    profile.SetStandard();
    title = Ansi("Тест");
  }
  std::string Payload() const {
    // The order is fixed as title, test, profile. Each piece has its own length in front, since
    // nothing else separates them.
    return Prefixed(title) + Prefixed(Block(test)) + Prefixed(Block(profile));
  }
  static ExePayload::TContent Read(const std::string& file) {
    TFastStringStream stream(file);
    return ExePayload::Read(stream);
  }

  TtvTest test;
  TtvTestProfile profile;
  std::string title;
};

TEST_F(ExePayloadTest, WellFormedFileLoads) {
  ExePayload::TContent content = Read(Wrap(Compress(Payload())));
  EXPECT_EQ(content.Title, title);
  EXPECT_TRUE(ObjectsEqual(*content.Test, test));
  EXPECT_TRUE(ObjectsEqual(*content.Profile, profile));
}

TEST_F(ExePayloadTest, AnyChangedByteIsDamage) {
  // With 5000 player bytes the marker starts at offset 5000. The positions then hit the player,
  // the marker, the compressed bytes, the length (size - 24 to size - 21) and the digest (the last
  // 20), mostly at the edges of these parts. The one at size / 2 + 2500 is halfway between the
  // marker and the end of the file.
  const std::string file = Wrap(Compress(Payload()), std::string(5000, 'P'));
  const size_t size = file.size();
  const size_t marker = 5000;
  const size_t positions[] = {0,           4096,        marker - 1,      marker,    marker + 15,
                              marker + 16, marker + 17, size / 2 + 2500, size - 25, size - 24,
                              size - 21,   size - 20,   size - 1};
  for (size_t at : positions) {
    for (unsigned char bit : {0x01, 0x80}) {
      std::string damaged = file;
      damaged[at] = char(damaged[at] ^ bit);
      SCOPED_TRACE(testing::Message() << "byte " << at << " bit " << int(bit));
      EXPECT_TAVO_ERROR(Read(damaged), kDamaged);
    }
  }
}

TEST_F(ExePayloadTest, TruncatedOrExtendedFileIsDamage) {
  const std::string file = Wrap(Compress(Payload()));
  // The marker, length and digest take 16 + 4 + 20 = 40 bytes, so 39 is one short of any possible
  // file. With the six-byte player, 6 keeps the player alone and 22 the player and marker; the
  // cuts near the end drop the length with the digest, the digest, or its last byte.
  for (size_t keep : {size_t(0), size_t(10), size_t(39), size_t(6), size_t(22), file.size() - 24,
                      file.size() - 20, file.size() - 1}) {
    SCOPED_TRACE(keep);
    EXPECT_TAVO_ERROR(Read(file.substr(0, keep)), kDamaged);
  }
  EXPECT_TAVO_ERROR(Read(file + "x"), kDamaged);
  EXPECT_TAVO_ERROR(Read("PLAYER"), kDamaged);
}

TEST_F(ExePayloadTest, LengthsThatDoNotFitTheFileAreDamage) {
  const std::string compressed = Compress(Payload());
  // Values below 16 cannot even hold the marker. The largest length that fits is 6 + 16 + the
  // compressed size, reaching back to the file's first byte; adding 7 instead of 6 points one byte
  // before it.
  for (int32_t length :
       {-1, 0, 15, int32_t(16 + compressed.size() + 7), 0x7FFFFFFF, int32_t(0x80000000u)}) {
    std::string file = "PLAYER" + std::string(ExePayload::Marker()) + compressed + Int32(length);
    // The digest is made over the wrong length, so it matches and the length alone has to be
    // refused.
    file += TRipeMD160::Digest(file);
    SCOPED_TRACE(length);
    EXPECT_TAVO_ERROR(Read(file), kDamaged);
  }
}

// Files whose digest, L and marker are right but whose payload is not what
// the exporter writes.
TEST_F(ExePayloadTest, PayloadThatDoesNotHoldTogetherIsDamage) {
  const std::string testBlock = Block(test);
  const std::string profileBlock = Block(profile);
  const struct {
    const char* name;
    std::string compressed;
  } cases[] = {
      {"raw deflate instead of zlib", Compress(Payload(), -15)},
      {"gzip instead of zlib", Compress(Payload(), 31)},
      {"bytes after the zlib stream", Compress(Payload()) + "x"},
      {"zlib stream cut short", Compress(Payload()).substr(0, 30)},
      {"no compressed bytes", ""},
      {"empty payload", Compress("")},
      {"title longer than 200",
       Compress(Prefixed(std::string(201, 'a')) + Prefixed(testBlock) + Prefixed(profileBlock))},
      {"negative title length", Compress(Int32(-5) + Prefixed(testBlock))},
      {"test block longer than the payload",
       Compress(Prefixed(title) + Int32(int32_t(testBlock.size() + 1000)) + testBlock)},
      {"test block count larger than the block",
       Compress(Prefixed(title) + Int32(int32_t(testBlock.size() + 3)) + testBlock + "abc" +
                Prefixed(profileBlock))},
      {"profile where the test belongs",
       Compress(Prefixed(title) + Prefixed(profileBlock) + Prefixed(testBlock))},
      {"profile missing", Compress(Prefixed(title) + Prefixed(testBlock))},
      {"bytes after the profile", Compress(Payload() + "z")},
  };
  for (const auto& c : cases) {
    // Wrap gives each case a correct length and digest, so the refusal has to come from unpacking
    // or reading the payload.
    SCOPED_TRACE(c.name);
    EXPECT_TAVO_ERROR(Read(Wrap(c.compressed)), kDamaged);
  }
}

TEST_F(ExePayloadTest, InflatingStopsAtTheLimit) {
  const std::string zeros(300000, '\0');
  // A long run of zeros packs to under 1000 bytes, so the small input says nothing about the
  // output's size. The limit has to be applied while inflating: exactly 300000 is accepted and
  // 299999 is not.
  const std::string compressed = Compress(zeros);
  ASSERT_LT(compressed.size(), 1000u);
  TFastMemoryStream exact;
  ExePayload::Inflate(compressed, exact, int64_t(zeros.size()));
  EXPECT_EQ(exact.ToString(), zeros);
  TFastMemoryStream small;
  EXPECT_TAVO_ERROR(ExePayload::Inflate(compressed, small, int64_t(zeros.size()) - 1), kDamaged);
  // Even on failure, the stream must not have grown past the full 300000 bytes.
  EXPECT_LE(small.Size(), int64_t(zeros.size()));
}

} // namespace
