// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/GPO.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "PaperTestSupport.h"
#include "TestSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// Tests TGPO, which holds an image under a format name and, apart from it, a source kept as a raw
// deflate stream with its CRC-32 and size. The helpers work out expected values with zlib
// directly, so the stored form is checked without relying on the class's own decoding, and they
// build sample bytes and picture blocks by hand. The tests go through setting and reading both
// parts, moving the compressed form between pictures, sharing, stripping and damaged input. Where
// a picture belongs to a paper, the paper's version or a listener shows how often a change is
// counted.
uint32_t Crc(const std::string& bytes) {
  return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

// Inflates in a single call into a fixed buffer of 1 MiB, well above the largest sample of 100000
// bytes. Output that did not fit would not reach Z_STREAM_END and would fail the expectation.
std::string RawInflate(const std::string& compressed) {
  std::string out(1 << 20, '\0');
  z_stream z{};
  // Negative window bits select raw deflate: no zlib header is expected and no checksum is
  // verified, which is why callers compare the bytes themselves.
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = compressed.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = out.size();
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

// Takes a mutable picture because asking for the compressed form can create an empty source. The
// size is compared after the write, when that source exists.
std::string Compressed(TGPO& picture) {
  TFastMemoryStream stream;
  picture.WriteCompressedSource(stream);
  EXPECT_EQ(picture.CompressedSourceSize(), stream.Size());
  return stream.ToString();
}

// Text that compresses well and bytes that do not.
std::string Sample(size_t size, bool random) {
  std::string bytes(size, '\0');
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    // A linear congruential generator with a fixed start, wrapping modulo 2^32, so each run sees
    // the same bytes. The top byte is used because the low bits of such a generator repeat after
    // short periods.
    x = x * 1103515245 + 12345;
    bytes[i] = random ? static_cast<char>(x >> 24) : "abcde\r\n"[i % 7];
  }
  return bytes;
}

} // namespace

TEST(GPO, DataHoldsTheFormatNameAndTheImage) {
  TPaper paper;
  auto* picture = static_cast<TGPO*>(paper.Add(std::make_unique<TGPO>()));
  TFastStringStream image("skipJPEG bytes");
  // SetData takes the image from the stream's current position, so the four bytes of "skip" must
  // not appear in the data.
  image.SetPosition(4);
  uint64_t version = paper.Version();
  picture->SetData("JPEGImage", image);
  EXPECT_EQ(paper.Version(), version + 1);
  // The data is a little-endian length, the name and the image: 4 + 9 + 10 = 23 bytes. The
  // explicit length keeps the literal from ending at its first zero byte.
  EXPECT_EQ(picture->Data().ToString(), std::string("\x09\0\0\0JPEGImageJPEG bytes", 23));
  EXPECT_EQ(picture->GetDataFormat(), "JPEGImage");
  TFastMemoryStream out;
  EXPECT_EQ(picture->GetData(out), "JPEGImage");
  EXPECT_EQ(out.ToString(), "JPEG bytes");

  TFastStringStream empty("");
  // A name of 100 characters is the longest accepted, even with an empty image; 101 is a
  // programming error.
  picture->SetData(std::string(100, 'n'), empty);
  EXPECT_EQ(picture->GetDataFormat(), std::string(100, 'n'));
  EXPECT_PROGRAMMING_ERROR(picture->SetData(std::string(101, 'n'), empty));
}

TEST(GPO, EmptyDataIsAContractViolation) {
  TGPO picture;
  TFastMemoryStream out;
  EXPECT_PROGRAMMING_ERROR(picture.GetDataFormat());
  EXPECT_PROGRAMMING_ERROR(picture.GetData(out));
  EXPECT_PROGRAMMING_ERROR(SaveObject(picture, out));
}

namespace {

// A picture block whose data starts with the format-name length `nameLength`.
AnsiString PictureBlock(int32_t nameLength) {
  TFastMemoryStream block;
  TBagWriter writer(block, "GPO");
  // The first version belongs to the paper object, the second to the picture. Picture version 2 is
  // the one with the CRC and size fields written below.
  writer.WriteVersion(1);
  writer.WriteVersion(2);
  TFastMemoryStream data;
  // The name that follows has 9 bytes, so 9 describes the data truly and leaves an empty image,
  // while 200 exceeds the limit of 100.
  WriteInt32(data, nameLength);
  data.WriteBytes("PNGObject");
  writer.WriteBinary(data, "Data");
  writer.WriteString("", "SourceFormat");
  TFastMemoryStream source;
  writer.WriteBinary(source, "SourceData");
  writer.WriteCardinal(0, "SourceCrc32");
  writer.WriteInteger(0, "SourceSize");
  writer.Commit();
  return block.ToString();
}

void LoadPicture(const AnsiString& bytes, TGPO& picture) {
  TFastMemoryStream block;
  block.WriteBytes(bytes);
  // Writing leaves the position at the end; loading has to start at the block's first byte.
  block.SetPosition(0);
  LoadObject(block, block.Size(), picture);
}

} // namespace

TEST(GPO, DamagedDataFailsWithItsMessage) {
  // Damaged data whose format name claims 200 bytes is refused when read.
  TGPO picture;
  EXPECT_TAVO_ERROR(LoadPicture(PictureBlock(200), picture),
                    "String size 200 is out of range 0...100.");
  // An empty source stream is no deflate stream at all.
  LoadPicture(PictureBlock(9), picture);
  EXPECT_EQ(picture.GetDataFormat(), "PNGObject");
  // Loading has accepted the picture, since its source is inflated only when asked for. That is
  // where the error appears.
  EXPECT_TAVO_ERROR(picture.GetSourceData(), "Decompression error.");
}

TEST(GPO, SourceRoundTrip) {
  // Zero bytes just beyond 64 KiB: zlib has taken in every compressed byte
  // while the end of the run is still to come.
  for (const std::string& bytes : {std::string(), std::string("a"), Sample(100000, false),
                                   Sample(70000, true), std::string(65537, '\0')}) {
    TPaper paper;
    auto* picture = static_cast<TGPO*>(paper.Add(std::make_unique<TGPO>()));
    uint64_t version = paper.Version();
    picture->SetSourceData(bytes);
    EXPECT_EQ(paper.Version(), version + 1);
    EXPECT_TRUE(picture->HasSourceData());
    EXPECT_EQ(picture->SourceSize(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(picture->SourceCrc32(), Crc(bytes));
    EXPECT_EQ(picture->GetSourceData(), bytes);
    std::string compressed = Compressed(*picture);
    EXPECT_EQ(RawInflate(compressed), bytes);

    // The compressed form moves to another picture as it is.
    TGPO copy;
    TFastStringStream in(compressed);
    // A raw deflate stream carries neither its length nor a checksum, so both must travel beside
    // it.
    copy.SetCompressedSource(in, picture->SourceSize(), picture->SourceCrc32());
    EXPECT_EQ(copy.GetSourceData(), bytes);
    EXPECT_EQ(Compressed(copy), compressed);
  }
}

TEST(GPO, AbsentSource) {
  TGPO picture;
  EXPECT_FALSE(picture.HasSourceData());
  EXPECT_EQ(picture.GetSourceData(), "");
  EXPECT_EQ(picture.SourceCrc32(), 0u);
  EXPECT_EQ(picture.SourceSize(), 0);
  std::string compressed = Compressed(picture);
  EXPECT_TRUE(picture.HasSourceData()) << "asking for the compressed form creates it";
  // No bytes still make a valid deflate stream, and their CRC-32 is 0, so the CRC and size stay as
  // they were before the source existed.
  EXPECT_EQ(RawInflate(compressed), "");
  EXPECT_EQ(picture.SourceCrc32(), 0u);
  EXPECT_EQ(picture.SourceSize(), 0);
}

TEST(GPO, BadCompressedSources) {
  const std::string bytes = Sample(5000, false);
  TGPO good;
  good.SetSourceData(bytes);
  const std::string compressed = Compressed(good);
  struct Case {
    std::string compressed;
    int32_t size;
    uint32_t crc;
    const char* message;
  };
  // Each case departs from the good source in one respect: a CRC with one bit flipped, half the
  // stream, a stream replaced by other bytes, or a size of 4999 or -1 where 5000 bytes come out.
  const Case cases[] = {
      {compressed, int32_t(bytes.size()), Crc(bytes) ^ 1,
       "CRC error on decompressing source data."},
      {compressed.substr(0, compressed.size() / 2), int32_t(bytes.size()), Crc(bytes),
       "Decompression error."},
      {"\x07garbage", int32_t(bytes.size()), Crc(bytes), "Decompression error."},
      // More bytes than the size promises: corrupt, and never inflated past it.
      {compressed, int32_t(bytes.size()) - 1, Crc(bytes), "Decompression error."},
      {compressed, -1, Crc(bytes), "Decompression error."},
  };
  for (const Case& c : cases) {
    TGPO picture;
    TFastStringStream in(c.compressed);
    // Setting accepts even a bad source; the check comes with GetSourceData.
    picture.SetCompressedSource(in, c.size, c.crc);
    EXPECT_TAVO_ERROR(picture.GetSourceData(), c.message);
  }
}

// Pictures sharing one image and one source keep one copy of each; whatever
// changes one of them afterwards (new data, a new source, stripping, loading)
// replaces its copy and leaves the others as they were.
TEST(GPO, SharedBytesAreNeverChangedUnderTheOtherPictures) {
  const std::string image = Sample(40000, true);
  const std::string source = Sample(30000, false);
  TGPO original;
  TFastStringStream in(image);
  original.SetData("PNGObject", in);
  original.SetSourceData(source);
  using Change = void (*)(TGPO&);
  const Change changes[] = {
      [](TGPO& p) {
        TFastStringStream other("other");
        p.SetData("JPEGImage", other);
      },
      [](TGPO& p) { p.SetSourceData("other"); },
      [](TGPO& p) { p.StripAuthorData(); },
      [](TGPO& p) {
        TGPO small;
        TFastStringStream other("x");
        small.SetData("PNGObject", other);
        AssignObject(small, p);
      },
  };
  // Each change gets a fresh pair of pictures, but original serves all the rounds, so damage to
  // its bytes would also show in later ones.
  for (const Change change : changes) {
    TPaper paper;
    auto* first = static_cast<TGPO*>(paper.Add(std::make_unique<TGPO>()));
    auto* second = static_cast<TGPO*>(paper.Add(std::make_unique<TGPO>()));
    const uint64_t version = paper.Version();
    for (TGPO* picture : {first, second}) {
      picture->ShareData(original);
      picture->ShareSource(original);
    }
    // Two pictures with two sharing calls each make four changes.
    EXPECT_EQ(paper.Version(), version + 4);
    // Comparing addresses proves that the data is one shared object; equal contents would also
    // pass for a copy.
    EXPECT_EQ(&first->Data(), &original.Data());
    EXPECT_EQ(&second->Data(), &original.Data());
    EXPECT_EQ(first->SourceSize(), int32_t(source.size()));
    EXPECT_EQ(Compressed(*first), Compressed(original));
    change(*first);
    for (const TGPO* kept :
         {static_cast<const TGPO*>(second), static_cast<const TGPO*>(&original)}) {
      TFastMemoryStream shown;
      EXPECT_EQ(kept->GetData(shown), "PNGObject");
      EXPECT_EQ(shown.ToString(), image);
      EXPECT_EQ(kept->GetSourceData(), source);
    }
  }
}

TEST(GPO, StripAuthorData) {
  auto paper = MakePaper("a/#/b/#");
  // Each "#" in the description stands for a picture, here the objects at 1 and 3, counted from 0.
  for (int i : {1, 3}) {
    auto* picture = static_cast<TGPO*>(paper->Objects(i));
    TFastStringStream image("img");
    picture->SetData("PNGObject", image);
    picture->SetSourceFormat("Drawing Format");
    picture->SetSourceData("source");
  }
  TChangeCounter listener;
  paper->AddListener(&listener);
  paper->StripAuthorData();
  // Two pictures are stripped, yet the paper reports them as one change.
  EXPECT_EQ(listener.count, 1);
  for (int i : {1, 3}) {
    auto* picture = static_cast<TGPO*>(paper->Objects(i));
    EXPECT_EQ(picture->SourceFormat(), "");
    EXPECT_EQ(picture->SourceSize(), 0);
    EXPECT_EQ(picture->SourceCrc32(), 0u);
    EXPECT_EQ(picture->GetSourceData(), "");
    // Stripping removes the source and its format name but keeps the image's own format.
    EXPECT_EQ(picture->GetDataFormat(), "PNGObject");
  }

  uint64_t version = paper->Version();
  static_cast<TGPO*>(paper->Objects(1))->SetSourceFormat("");
  EXPECT_EQ(paper->Version(), version) << "the same format is no change";
}
