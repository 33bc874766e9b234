// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

#include "BagTestObjects.h"
#include "TestSupport.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// A block of class "C" with the given data and directory bytes.
std::string Block(const std::string& data, const std::string& directory = "") {
  // The total size counts the data size field, the data and the directory, but not itself.
  // Block("xy") has a total of 6, a data size of 2 and is 19 bytes long.
  return "BAG\x1A" + Str("C") + Le(4 + data.size() + directory.size(), 4) + Le(data.size(), 4) +
         data + directory;
}

class BagReaderTest : public ::testing::Test {
protected:
  // Samples are saved and loaded by several tests here, which needs their classes registered.
  void SetUp() override { RegisterBagTestClasses(); }
};

TEST_F(BagReaderTest, HeaderIsCheckedAgainstTheBytesTheBlockMayOccupy) {
  const std::string good = Block("xy");
  struct Case {
    std::string bytes;
    int64_t size; // -1: the length of bytes
    const char* message;
  };
  // The cases follow the order of the header: mark, name length, name, total size, data size.
  // Sizes are read as signed, and the total must be at least 4 to hold the data size field. The
  // good block cut by one has 18 bytes, of which 13 are used up to the total size, so 5 remain for
  // a total of 6. With a total of 6 the data size can be at most 2.
  const std::vector<Case> cases = {
      {"BAG\x1B" + good.substr(4), -1, "Incorrect object data block."},
      {"BA", -1, "Insufficient data: 4 byte(s) needed, 2 available."},
      {"BAG\x1A" + Le(uint32_t(-1), 4), -1, "Invalid string size: -1."},
      {"BAG\x1A" + Le(1000, 4) + "C", -1, "Insufficient data: 1000 byte(s) needed, 1 available."},
      {"BAG\x1A" + Str("C") + Le(3, 4) + Le(0, 4), -1,
       "Read error: bad total size 3 (less than 4)."},
      {"BAG\x1A" + Str("C") + Le(uint32_t(INT32_MIN), 4), -1,
       "Read error: bad total size -2147483648 (less than 4)."},
      {good, int64_t(good.size()) - 1, "Read error: bad total size 6 (greater than 5)."},
      {"BAG\x1A" + Str("C") + Le(6, 4) + Le(3, 4) + "xy", -1,
       "Read error: data size 3 is out of range 0...2."},
      {"BAG\x1A" + Str("C") + Le(6, 4) + Le(uint32_t(-1), 4) + "xy", -1,
       "Read error: data size -1 is out of range 0...2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TFastStringStream stream(c.bytes);
    // Constructing the reader already parses the header, so the error comes from the constructor
    // and no read is needed.
    EXPECT_TAVO_ERROR(TBagReader(stream, c.size < 0 ? int64_t(c.bytes.size()) : c.size), c.message);
  }
  TFastStringStream stream(good);
  // A negative limit is the caller's mistake and not damaged data, hence the other kind of error.
  EXPECT_PROGRAMMING_ERROR(TBagReader(stream, -1));
}

TEST_F(BagReaderTest, HeaderGivesSizesAndStartsAtTheData) {
  // The block starts at position 3, so a reader that took its offsets from the start of the stream
  // would fail here.
  TFastStringStream stream("pad" + Block("xy", "dir"));
  stream.SetPosition(3);
  TBagReader reader(stream, stream.Size() - 3);
  EXPECT_EQ(reader.ClassName(), "C");
  // Four bytes of data size, two of data and three of directory.
  EXPECT_EQ(reader.TotalSize(), 9);
  EXPECT_EQ(reader.DataSize(), 2);
  EXPECT_EQ(reader.Remaining(), 2);
  // Words are little-endian: 'x' (0x78) comes first and is the low byte, giving 0x7978.
  EXPECT_EQ(reader.ReadWord(), 'x' | 'y' << 8);
  EXPECT_EQ(reader.Remaining(), 0);
  // The data is used up, but the stream still stands before "dir"; Commit moves it past the
  // directory.
  reader.Commit();
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(BagReaderTest, EveryFieldRoundTrips) {
  TBagSample sample;
  FillSample(sample);
  // The extra is filled as well, so a full sample is also read through a nested reader.
  sample.extra = std::make_unique<TBagSample>();
  FillSample(static_cast<TBagSample&>(*sample.extra));
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    TFastMemoryStream stream;
    SaveObject(sample, stream, compact);
    stream.SetPosition(0);
    TBagSample copy;
    // The loader is not told which form it gets; it must read plain and compact blocks alike.
    LoadObject(stream, stream.Size(), copy);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(copy.integer, sample.integer);
    EXPECT_EQ(copy.cardinal, sample.cardinal);
    EXPECT_EQ(copy.text, sample.text);
    EXPECT_EQ(copy.lines, sample.lines);
    EXPECT_EQ(copy.byte, sample.byte);
    EXPECT_EQ(copy.word, sample.word);
    EXPECT_EQ(copy.flag, sample.flag);
    EXPECT_EQ(copy.int64, sample.int64);
    EXPECT_EQ(copy.real, sample.real);
    EXPECT_EQ(copy.single, sample.single);
    EXPECT_EQ(copy.oid, sample.oid);
    EXPECT_EQ(copy.sid, sample.sid);
    EXPECT_EQ(copy.moment, sample.moment);
    EXPECT_EQ(copy.binary.ToString(), sample.binary.ToString());
    EXPECT_EQ(copy.child.loadedVersion, 1);
    // Confirms that the nested object came back with its own class. It is an ASSERT because the
    // cast on the next line relies on it.
    ASSERT_NE(dynamic_cast<TBagSample*>(copy.extra.get()), nullptr);
    EXPECT_EQ(static_cast<TBagSample&>(*copy.extra).text, sample.text);
  }
}

TEST_F(BagReaderTest, FloatingPointValuesKeepTheirBits) {
  // These are values that == cannot check: -0.0 equals 0.0 and a NaN differs from itself. The bits
  // are compared instead. 5e-324 is the smallest positive double, which would be lost if it passed
  // through a shorter or normalised form.
  for (double value : {-0.0, std::nan(""), double(INFINITY), 5e-324}) {
    TFastMemoryStream stream;
    TBagWriter writer(stream, "X");
    writer.WriteDouble(value, "D");
    // The conversion to float happens before writing, so the expected bits are those of the
    // converted value; 5e-324 becomes zero here.
    writer.WriteSingle(static_cast<float>(value), "S");
    writer.WriteDateTime(value, "T");
    writer.Commit();
    stream.SetPosition(0);
    TBagReader reader(stream, stream.Size());
    EXPECT_EQ(std::bit_cast<uint64_t>(reader.ReadDouble()), std::bit_cast<uint64_t>(value));
    EXPECT_EQ(std::bit_cast<uint32_t>(reader.ReadSingle()),
              std::bit_cast<uint32_t>(static_cast<float>(value)));
    EXPECT_EQ(std::bit_cast<uint64_t>(reader.ReadDateTime()), std::bit_cast<uint64_t>(value));
  }
}

TEST_F(BagReaderTest, AnyNonZeroByteIsTrue) {
  // The length is given because the literal begins with a zero byte, where a string built without
  // it would end.
  TFastStringStream stream(Block(std::string("\x00\x01\x7F\xFF", 4)));
  TBagReader reader(stream, stream.Size());
  EXPECT_FALSE(reader.ReadBoolean());
  EXPECT_TRUE(reader.ReadBoolean());
  EXPECT_TRUE(reader.ReadBoolean());
  EXPECT_TRUE(reader.ReadBoolean());
}

TEST_F(BagReaderTest, FieldsFailWhenTheDataDoesNotHoldThem) {
  using Read = std::function<void(TBagReader&)>;
  // The data to read from, the read that must fail on it and the exact message.
  struct Case {
    std::string data;
    Read read;
    const char* message;
  };
  const char* shortInt = "Insufficient data when reading \"C\": 4 byte(s) needed, 2 available.";
  // Fixed-size reads get too few bytes for their type: two where four are needed, seven for eight,
  // one for two and none for one. Reads with a length or count fail either on that number itself,
  // when it is cut short or negative, or on the content it promises. OpenObject reports without
  // the name "C", with the message used for a bad block header.
  const std::vector<Case> cases = {
      {"ab", [](TBagReader& r) { r.ReadInteger(); }, shortInt},
      {"ab", [](TBagReader& r) { r.ReadCardinal(); }, shortInt},
      {"ab", [](TBagReader& r) { r.ReadSingle(); }, shortInt},
      {"ab", [](TBagReader& r) { r.ReadString(); }, shortInt},
      {"ab",
       [](TBagReader& r) {
         AnsiStringList l;
         r.ReadStrings(l);
       },
       shortInt},
      {"ab",
       [](TBagReader& r) {
         TFastMemoryStream m;
         r.ReadBinary(m);
       },
       shortInt},
      {"abcdefg", [](TBagReader& r) { r.ReadInt64(); },
       "Insufficient data when reading \"C\": 8 byte(s) needed, 7 available."},
      {"abcdefg", [](TBagReader& r) { r.ReadOID(); },
       "Insufficient data when reading \"C\": 8 byte(s) needed, 7 available."},
      {"abcdefg", [](TBagReader& r) { r.ReadSID(); },
       "Insufficient data when reading \"C\": 8 byte(s) needed, 7 available."},
      {"abcdefg", [](TBagReader& r) { r.ReadDouble(); },
       "Insufficient data when reading \"C\": 8 byte(s) needed, 7 available."},
      {"abcdefg", [](TBagReader& r) { r.ReadDateTime(); },
       "Insufficient data when reading \"C\": 8 byte(s) needed, 7 available."},
      {"a", [](TBagReader& r) { r.ReadVersion(); },
       "Insufficient data when reading \"C\": 2 byte(s) needed, 1 available."},
      {"a", [](TBagReader& r) { r.ReadWord(); },
       "Insufficient data when reading \"C\": 2 byte(s) needed, 1 available."},
      {"", [](TBagReader& r) { r.ReadByte(); },
       "Insufficient data when reading \"C\": 1 byte(s) needed, 0 available."},
      {"", [](TBagReader& r) { r.ReadBoolean(); },
       "Insufficient data when reading \"C\": 1 byte(s) needed, 0 available."},
      {Le(uint32_t(-5), 4), [](TBagReader& r) { r.ReadString(); }, "Invalid string size: -5."},
      {Le(6, 4) + "abcde", [](TBagReader& r) { r.ReadString(); },
       "Insufficient data when reading \"C\": 6 byte(s) needed, 5 available."},
      {Le(uint32_t(-1), 4),
       [](TBagReader& r) {
         AnsiStringList l;
         r.ReadStrings(l);
       },
       "Invalid string count: -1."},
      {Le(0x7FFFFFFF, 4) + Str("a"),
       [](TBagReader& r) {
         // Each string needs at least its 4-byte length, so the count is checked as 2147483647 * 4
         // = 8589934588 bytes before any string is read. The product exceeds 32 bits and must be
         // computed in a wider type.
         AnsiStringList l;
         r.ReadStrings(l);
       },
       "Insufficient data when reading \"C\": 8589934588 byte(s) needed, 5 available."},
      {Le(2, 4) + Str("a") + Le(9, 4),
       [](TBagReader& r) {
         // Two strings need at least 8 bytes and 9 are there, so the count passes. The first
         // string is read, and the second one then claims 9 bytes with nothing left.
         AnsiStringList l;
         r.ReadStrings(l);
       },
       "Insufficient data when reading \"C\": 9 byte(s) needed, 0 available."},
      {Le(uint32_t(INT32_MIN), 4),
       [](TBagReader& r) {
         // A negative size is refused as such, before it is compared with the bytes available.
         TFastMemoryStream m;
         r.ReadBinary(m);
       },
       "Invalid binary block size: -2147483648."},
      {Le(0x7FFFFFFF, 4),
       [](TBagReader& r) {
         // The largest valid size passes the sign check and must then fail on the missing data.
         TFastMemoryStream m;
         r.ReadBinary(m);
       },
       "Insufficient data when reading \"C\": 2147483647 byte(s) needed, 0 available."},
      {"", [](TBagReader& r) { r.OpenObject(); },
       "Insufficient data: 4 byte(s) needed, 0 available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Bytes after the data (a directory) are never taken for data.
    TFastStringStream stream(Block(c.data, std::string(64, 'z')));
    TBagReader reader(stream, stream.Size());
    EXPECT_TAVO_ERROR(c.read(reader), c.message);
  }
}

TEST_F(BagReaderTest, StringListIsReplacedAndLeftEmptyOnFailure) {
  // Two lists follow each other: a good one holding "new", and one of two strings whose second
  // claims 9 bytes where 2 remain.
  TFastStringStream stream(Block(Le(1, 4) + Str("new") + Le(2, 4) + Str("a") + Le(9, 4) + "xy"));
  TBagReader reader(stream, stream.Size());
  AnsiStringList list = {"old"};
  reader.ReadStrings(list);
  EXPECT_EQ(list, AnsiStringList{"new"});
  EXPECT_TAVO_ERROR(reader.ReadStrings(list),
                    "Insufficient data when reading \"C\": 9 byte(s) needed, 2 available.");
  // Neither the earlier "new" nor the "a" already read may stay, so a caller that catches the
  // error does not see half a list.
  EXPECT_TRUE(list.empty());
}

TEST_F(BagReaderTest, ReadBinaryAppendsToTheTarget) {
  TFastStringStream stream(Block(Str("tail")));
  TBagReader reader(stream, stream.Size());
  TFastMemoryStream target;
  target.WriteBytes("head");
  // The position is moved off the end on purpose: the bytes must still go to the end, and writing
  // at position 1 would give "htail".
  target.SetPosition(1);
  reader.ReadBinary(target);
  EXPECT_EQ(target.ToString(), "headtail");
}

TEST_F(BagReaderTest, SkipObjectPassesOverTheWholeNestedBlock) {
  TBagSample inner;
  FillSample(inner);
  TFastMemoryStream stream;
  {
    TBagWriter writer(stream, "Outer");
    writer.WriteInteger(1, "Before");
    writer.WriteObject(inner, "Inner");
    writer.WriteInteger(2, "After");
    writer.Commit();
  }
  stream.SetPosition(0);
  TBagReader reader(stream, stream.Size());
  EXPECT_EQ(reader.ReadInteger(), 1);
  reader.SkipObject();
  // Just the integer after the nested block is left, so the inner header, data and directory were
  // all passed over.
  EXPECT_EQ(reader.Remaining(), 4);
  EXPECT_EQ(reader.ReadInteger(), 2);
  reader.Commit();
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(BagReaderTest, NestedReaderIsLimitedToTheParentsData) {
  // The nested block claims more than the parent's data holds; the bytes behind
  // (the parent's directory) must not count.
  const std::string nested = "BAG\x1A" + Str("N") + Le(10, 4) + Le(0, 4);
  TFastStringStream stream(Block(nested + "abcd", std::string(32, 'z')));
  TBagReader reader(stream, stream.Size());
  // After its total size the nested block has 8 bytes left in the parent's data: its data size
  // field and "abcd". The claimed 10 would fit if the 32 directory bytes were counted.
  EXPECT_TAVO_ERROR(reader.OpenObject(), "Read error: bad total size 10 (greater than 8).");
}

TEST_F(BagReaderTest, UnreadNestedDataIsSkippedByItsCommit) {
  TBagSample inner;
  FillSample(inner);
  TFastMemoryStream stream;
  {
    TBagWriter writer(stream, "Outer");
    writer.WriteObject(inner, "Inner");
    writer.WriteByte(9, "After");
    writer.Commit();
  }
  stream.SetPosition(0);
  TBagReader reader(stream, stream.Size());
  std::unique_ptr<TBagReader> child = reader.OpenObject();
  // The stored name is the one the class is registered under, without the leading T.
  EXPECT_EQ(child->ClassName(), "BagSample");
  // Reads the version alone and leaves the other fields unread for the Commit below.
  EXPECT_EQ(child->ReadVersion(), 1);
  // While a nested reader is open the parent refuses to read, since both use the same stream and
  // position.
  EXPECT_PROGRAMMING_ERROR(reader.ReadByte());
  // Commit jumps to the end of the nested block whatever was read, and hands the stream back to
  // the parent.
  child->Commit();
  EXPECT_EQ(reader.ReadByte(), 9);
}

TEST_F(BagReaderTest, ReadObjectIgnoresTheStoredClassName) {
  TFastMemoryStream stream;
  {
    TBagWriter writer(stream, "Outer");
    // The name belongs to no class used here. ReadObject fills the object it is given, so the
    // caller decides the type and the name is not checked.
    std::unique_ptr<TBagWriter> child = writer.BeginObject("SomethingElse", "Child");
    child->WriteVersion(1);
    child->Commit();
    writer.Commit();
  }
  stream.SetPosition(0);
  TBagReader reader(stream, stream.Size());
  TBagVersionOnly object;
  reader.ReadObject(object);
  EXPECT_EQ(object.loadedVersion, 1);
  TBagPlain plain;
  // No nested block is left to read at this point, so the message shows that the class is checked
  // before the header.
  EXPECT_TAVO_ERROR(reader.ReadObject(plain), "Class TBagPlain is non-storable.");
}

TEST_F(BagReaderTest, CommitHappensOnce) {
  TFastStringStream stream(Block("abcd"));
  TBagReader reader(stream, stream.Size());
  // Committing with all four bytes unread is allowed; they are skipped.
  reader.Commit();
  EXPECT_EQ(reader.State(), 2);
  // State 2 means committed. A repeated Commit reports that state, and the reader can no longer be
  // used for reads or nested objects.
  EXPECT_TAVO_ERROR(reader.Commit(), "BagReader.Commit: Bad state 2.");
  EXPECT_PROGRAMMING_ERROR(reader.ReadInteger());
  EXPECT_PROGRAMMING_ERROR(reader.OpenObject());
}

TEST_F(BagReaderTest, NewerVersionFailsBeforeAnyFieldIsRead) {
  TBagSample sample;
  FillSample(sample);
  TFastMemoryStream stream;
  {
    // Written by hand under the sample's name, because the sample saves itself as version 1.
    TBagWriter writer(stream, "BagSample");
    writer.WriteVersion(2);
    writer.WriteInteger(5, "Integer");
    writer.Commit();
  }
  stream.SetPosition(0);
  TBagSample target;
  // A marker that differs from the 5 in the block, so a field read before the version check would
  // be noticed.
  target.integer = 77;
  EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), target),
                    "Неизвестный формат данных. Для работы с этим файлом нужно установить "
                    "обновленную версию программы.");
  EXPECT_EQ(target.integer, 77);
}

} // namespace
