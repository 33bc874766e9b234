// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "PaperTestSupport.h"
#include "TestSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// Checks the saved form of papers and pictures, by round trips through Save and Load and by blocks
// that are written field by field or read back the same way. The hand-written blocks cover version
// 1 data, versions newer than the known ones, and damaged data. A picture's source has two stored
// forms: a whole zlib stream in version 1, and in version 2 a bare deflate stream followed by its
// CRC-32 and size. Failed loads are told apart by their messages, so the wording matters here.
const char* const kNewerFormat =
    "Неизвестный формат данных. Для работы с этим файлом нужно установить обновленную версию "
    "программы.";

// An empty source means that SetSourceData is not called at all. The picture then has no source,
// which differs from having an empty one.
std::unique_ptr<TGPO> MakePicture(const std::string& image, const std::string& source) {
  auto picture = std::make_unique<TGPO>();
  TFastStringStream bytes(image);
  picture->SetData("PNGObject", bytes);
  if (!source.empty()) {
    picture->SetSourceFormat("Rich Text Format");
    picture->SetSourceData(source);
  }
  return picture;
}

AnsiString Save(const TSolidInterfacedObject& object) {
  TFastMemoryStream stream;
  SaveObject(object, stream);
  return stream.ToString();
}

// The whole stream is taken as one block, so bytes must hold exactly one saved object.
void Load(const AnsiString& bytes, TSolidInterfacedObject& object) {
  TFastStringStream stream(bytes);
  LoadObject(stream, stream.Size(), object);
}

// A block written by hand, as older or damaged data would hold it.
AnsiString Block(const char* className, const std::function<void(TBagWriter&)>& fill) {
  // The callback writes only the fields, in their stored order; the commit that completes the
  // block is made here.
  TFastMemoryStream stream;
  TBagWriter writer(stream, className);
  fill(writer);
  writer.Commit();
  return stream.ToString();
}

// The two versions are the paper object's and the run's own, in that order. The class name can be
// replaced to try one in another case or an unknown one.
void WriteRun(TBagWriter& paper, const char* name, const char* text, const char* cls = "TPO") {
  auto nested = paper.BeginObject(cls, name);
  nested->WriteVersion(1);
  nested->WriteVersion(1);
  nested->WriteString(text, "Text");
  nested->Commit();
}

// A line feed has no fields of its own, so its block ends after the two versions.
void WriteLineFeed(TBagWriter& paper, const char* name) {
  auto nested = paper.BeginObject("LPO", name);
  nested->WriteVersion(1);
  nested->WriteVersion(1);
  nested->Commit();
}

std::string ZlibStream(const std::string& bytes) {
  // The size goes in as the buffer's capacity, the worst case for this input, and comes back as
  // the length used. Without the resize below, unused bytes would follow the stream.
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9),
            Z_OK);
  out.resize(size);
  return out;
}

// A version-1 picture block: the source as one zlib stream.
AnsiString OldPicture(const std::string& zlib) {
  // Nothing follows the source in version 1: no CRC and no size, so loading has to work both out
  // from the inflated bytes.
  return Block("GPO", [&](TBagWriter& w) {
    w.WriteVersion(1);
    w.WriteVersion(1);
    TFastMemoryStream data;
    WriteLengthString(data, "PNGObject");
    data.WriteBytes("img");
    w.WriteBinary(data, "Data");
    w.WriteString("Rich Text Format", "SourceFormat");
    TFastMemoryStream source;
    source.WriteBytes(zlib);
    w.WriteBinary(source, "SourceData");
  });
}

} // namespace

TEST(PaperStorage, RoundTripAndCopies) {
  auto paper = MakePaper("ab/\n/cd");
  // Inserting at 2 puts the picture before "cd", which gives ab, line feed, picture, cd; the
  // second picture is then added at the end.
  paper->Insert(MakePicture("\x89PNG image", "{\\rtf1 source}"), 2);
  paper->Add(MakePicture("second", ""));
  TPaper loaded;
  Load(Save(*paper), loaded);
  EXPECT_EQ(Describe(loaded), "ab/\n/#/cd/#");
  EXPECT_EQ(loaded.TextRunCount(), 2);
  EXPECT_TRUE(loaded.Equals(*paper));
  auto* picture = dynamic_cast<TGPO*>(loaded.Objects(2));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Paper(), &loaded);
  EXPECT_EQ(picture->GetSourceData(), "{\\rtf1 source}");
  EXPECT_EQ(picture->SourceFormat(), "Rich Text Format");
  TFastMemoryStream image;
  EXPECT_EQ(picture->GetData(image), "PNGObject");
  EXPECT_EQ(image.ToString(), "\x89PNG image");

  std::unique_ptr<TPaper> clone = CloneObject(*paper);
  EXPECT_TRUE(clone->Equals(*paper));
  // Only the case of one letter differs, and that already makes the papers unequal.
  static_cast<TTPO*>(clone->Objects(0))->SetText("aB");
  EXPECT_FALSE(clone->Equals(*paper));
  TPaper assigned;
  FillPaper(assigned, "old/old");
  assigned.Assign(*clone);
  EXPECT_EQ(Describe(assigned), "aB/\n/#/cd/#");

  // An object cloned by itself belongs to no paper, unlike the objects of a cloned paper.
  auto run = CloneObject(static_cast<TTPO&>(*paper->Objects(0)));
  EXPECT_EQ(run->Text(), "ab");
  EXPECT_EQ(run->Paper(), nullptr);
}

TEST(PaperStorage, FieldsInOrder) {
  auto paper = MakePaper("ab/\n");
  paper->Add(MakePicture("img", "src"));
  // Reads the block with the plain reader instead of TPaper, so a change in field order or version
  // fails here even if saving and loading still agree with each other.
  TFastStringStream stream(Save(*paper));
  TBagReader reader(stream, stream.Size());
  EXPECT_EQ(reader.ClassName(), "Paper");
  EXPECT_EQ(reader.ReadVersion(), 2);
  // The object count: a run, a line feed and a picture, which follow in that order.
  EXPECT_EQ(reader.ReadInteger(), 3);

  auto run = reader.OpenObject();
  EXPECT_EQ(run->ClassName(), "TPO");
  EXPECT_EQ(run->ReadVersion(), 1); // the paper object's own version
  EXPECT_EQ(run->ReadVersion(), 1);
  EXPECT_EQ(run->ReadString(), "ab");
  // Nothing may be left over, so a field added to the format without a new version would be
  // noticed.
  EXPECT_EQ(run->Remaining(), 0);
  run->Commit();

  auto lineFeed = reader.OpenObject();
  EXPECT_EQ(lineFeed->ClassName(), "LPO");
  EXPECT_EQ(lineFeed->ReadVersion(), 1);
  EXPECT_EQ(lineFeed->ReadVersion(), 1);
  EXPECT_EQ(lineFeed->Remaining(), 0);
  lineFeed->Commit();

  auto picture = reader.OpenObject();
  EXPECT_EQ(picture->ClassName(), "GPO");
  EXPECT_EQ(picture->ReadVersion(), 1);
  EXPECT_EQ(picture->ReadVersion(), 2);
  TFastMemoryStream data, source;
  picture->ReadBinary(data);
  // Four bytes of length, nine of name and three of image make 16.
  EXPECT_EQ(data.ToString(), std::string("\x09\0\0\0PNGObjectimg", 16));
  EXPECT_EQ(picture->ReadString(), "Rich Text Format");
  picture->ReadBinary(source);
  EXPECT_EQ(picture->ReadCardinal(), crc32(0, reinterpret_cast<const Bytef*>("src"), 3));
  EXPECT_EQ(picture->ReadInteger(), 3);
  EXPECT_EQ(picture->Remaining(), 0);
  picture->Commit();
  reader.Commit();

  // The source is a bare deflate stream: raw inflate gives the bytes back.
  std::string compressed = source.ToString(), out(16, '\0');
  // Zeroed allocator fields make zlib use its own allocation functions, and -15 selects raw
  // deflate with the largest window.
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(compressed.data());
  z.avail_in = compressed.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = out.size();
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  EXPECT_EQ(out, "src");
}

TEST(PaperStorage, PictureWithoutSourceSavesTheEmptySource) {
  auto picture = MakePicture("img", "");
  EXPECT_FALSE(picture->HasSourceData());
  TGPO loaded;
  Load(Save(*picture), loaded);
  EXPECT_FALSE(picture->HasSourceData()) << "saving leaves the picture as it was";
  EXPECT_TRUE(loaded.HasSourceData());
  EXPECT_EQ(loaded.SourceCrc32(), 0u);
  EXPECT_EQ(loaded.SourceSize(), 0);
  EXPECT_EQ(loaded.GetSourceData(), "");
  TFastMemoryStream compressed;
  // This call gives the picture a source, so it has to come after the check that saving did not.
  // It provides the size expected for the empty source that was saved.
  picture->WriteCompressedSource(compressed);
  EXPECT_GT(compressed.Size(), 0);
  EXPECT_EQ(loaded.CompressedSourceSize(), compressed.Size());
}

TEST(PaperStorage, VersionOneTextRunsAreMerged) {
  struct Case {
    uint16_t version;
    const char* paper;
  };
  // In version 1, neighbouring runs are joined with a space: a, b and c become "a b c", while d
  // stays apart because a line feed lies between. The five stored objects thus become three. In
  // version 2 all five are kept as stored.
  for (const Case& c : {Case{1, "a b c/\n/d"}, Case{2, "a/b/c/\n/d"}}) {
    AnsiString bytes = Block("Paper", [&](TBagWriter& w) {
      w.WriteVersion(c.version);
      w.WriteInteger(5, "ObjectCount");
      WriteRun(w, "Objects[0]", "a");
      WriteRun(w, "Objects[1]", "b", "tpo"); // class names compare without case
      WriteRun(w, "Objects[2]", "c");
      WriteLineFeed(w, "Objects[3]");
      WriteRun(w, "Objects[4]", "d");
    });
    TPaper paper;
    Load(bytes, paper);
    EXPECT_EQ(Describe(paper), c.paper) << c.version;
    // The expected count comes from a paper built from the description: 2 runs after merging, 4
    // without it.
    EXPECT_EQ(paper.TextRunCount(), MakePaper(c.paper)->TextRunCount());
  }
}

TEST(PaperStorage, LoadingNotifiesOnceAndReplacesTheContent) {
  AnsiString bytes = Save(*MakePaper("x/\n/y"));
  TPaper paper;
  TChangeCounter listener;
  paper.AddListener(&listener);
  Load(bytes, paper);
  // Three objects were read, but the listener hears of one change.
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(Describe(paper), "x/\n/y");
  // The single run replaces the earlier three objects instead of joining them, and the run count
  // falls from 2 to 1.
  Load(Save(*MakePaper("z")), paper);
  EXPECT_EQ(Describe(paper), "z");
  EXPECT_EQ(paper.TextRunCount(), 1);
}

TEST(PaperStorage, BadData) {
  struct Case {
    const char* what;
    AnsiString bytes;
    const char* message;
  };
  const Case cases[] = {
      {"unknown object class",
       Block("Paper",
             [](TBagWriter& w) {
               w.WriteVersion(2);
               w.WriteInteger(1, "ObjectCount");
               WriteRun(w, "Objects[0]", "a", "XPO");
             }),
       "Unknown paper object class: \"XPO\"."},
      {"newer paper", Block("Paper", [](TBagWriter& w) { w.WriteVersion(3); }), kNewerFormat},
      {"newer text run",
       Block("Paper",
             [](TBagWriter& w) {
               w.WriteVersion(2);
               w.WriteInteger(1, "ObjectCount");
               auto run = w.BeginObject("TPO", "Objects[0]");
               // The paper object's version is a known one, so it is the run's own version 2 that
               // is refused; in the next case the paper object's version is already too new.
               run->WriteVersion(1);
               run->WriteVersion(2);
               run->Commit();
             }),
       kNewerFormat},
      {"newer paper object",
       Block("Paper",
             [](TBagWriter& w) {
               w.WriteVersion(2);
               w.WriteInteger(1, "ObjectCount");
               auto run = w.BeginObject("LPO", "Objects[0]");
               run->WriteVersion(2);
               run->Commit();
             }),
       kNewerFormat},
      {"count beyond the data",
       Block("Paper",
             [](TBagWriter& w) {
               w.WriteVersion(2);
               // The count promises 2147483647 objects and none follow. The load fails on the
               // first four bytes it needs, not on the count itself.
               w.WriteInteger(0x7fffffff, "ObjectCount");
             }),
       "Insufficient data: 4 byte(s) needed, 0 available."},
  };
  for (const Case& c : cases) {
    auto paper = MakePaper("keep");
    EXPECT_TAVO_ERROR(Load(c.bytes, *paper), c.message);
    // A failed load must still close the update it opened; a count left above zero would mean that
    // the paper is still being updated.
    EXPECT_EQ(paper->UpdateCount(), 0) << c.what;
  }
}

TEST(PaperStorage, OlderPictureSources) {
  const std::string source = "{\\rtf1 an older source, long enough to compress: aaaaaaaaaaaa}";
  TGPO picture;
  Load(OldPicture(ZlibStream(source)), picture);
  EXPECT_EQ(picture.GetSourceData(), source);
  // The old block stores neither value, so these were worked out while loading.
  EXPECT_EQ(picture.SourceSize(), static_cast<int32_t>(source.size()));
  EXPECT_EQ(picture.SourceCrc32(),
            crc32(0, reinterpret_cast<const Bytef*>(source.data()), source.size()));
  EXPECT_EQ(picture.SourceFormat(), "Rich Text Format");
  EXPECT_EQ(picture.GetDataFormat(), "PNGObject");

  // Saved again, the picture is of the current version and reads back the same.
  TGPO again;
  Load(Save(picture), again);
  EXPECT_TRUE(ObjectsEqual(again, picture));

  std::string corrupt = ZlibStream(source);
  // Index 2 is the first byte after the two-byte zlib header. In 0x07, binary 111, the lowest bit
  // marks the final block and the next two give type 3.
  corrupt[2] = 0x07; // a final block of the reserved type
  const struct {
    std::string zlib;
    const char* message;
  } bad[] = {
      {"", "GPO.LoadData: Invalid zlib stream."},
      {"x\x9c\x03\0\0", "GPO.LoadData: Invalid zlib stream."},
      {ZlibStream(source).substr(0, 10), "Decompression error."},
      {corrupt, "Decompression error."},
  };
  // Even a zlib stream of no bytes takes 8: two of header, two of deflate data and four of
  // checksum. The first two cases are shorter and are refused as no stream; the ten-byte piece is
  // long enough and fails in inflating, as does the corrupt one.
  for (const auto& c : bad) {
    TGPO target;
    EXPECT_TAVO_ERROR(Load(OldPicture(c.zlib), target), c.message);
  }
  // A picture without data, or whose data has no readable format name, is
  // damaged data: refused when read, not when it is saved or shown later.
  const struct {
    std::string data;
    const char* message;
  } badData[] = {
      {"", "GPO.LoadData: Picture data is missing."},
      {std::string("\x05\0", 2), "Stream read error"},
      {std::string("\xff\xff\xff\x7f", 4) + "png",
       "String size 2147483647 is out of range 0...100."},
  };
  // The cases fail at different points: no data at all, two bytes where the four-byte name length
  // is due, and a length of 0x7fffffff, which is 2147483647 and far above 100.
  for (const auto& c : badData) {
    TGPO target;
    const AnsiString block = Block("GPO", [&](TBagWriter& w) {
      w.WriteVersion(1);
      w.WriteVersion(2);
      TFastMemoryStream data;
      data.WriteBytes(c.data);
      w.WriteBinary(data, "Data");
      w.WriteString("", "SourceFormat");
      // The remaining fields are well formed, so the picture data alone can cause the failure.
      TFastMemoryStream source;
      w.WriteBinary(source, "SourceData");
      w.WriteCardinal(0, "SourceCrc32");
      w.WriteInteger(0, "SourceSize");
    });
    EXPECT_TAVO_ERROR(Load(block, target), c.message);
  }
  // The shortest stream that is long enough, that of no bytes, is fine.
  TGPO empty;
  Load(OldPicture(ZlibStream("")), empty);
  EXPECT_EQ(empty.SourceSize(), 0);
  EXPECT_EQ(empty.SourceCrc32(), 0u);
}
