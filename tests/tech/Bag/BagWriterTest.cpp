// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "BagTestObjects.h"
#include "TestSupport.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// Checks the exact bytes TBagWriter produces and the states in which it refuses calls. Tests of
// whole objects go through Saved, while the others drive a writer over a memory stream directly.
// Expected bytes are either put together with Le and Str or read back with DecodeBlock. A writer
// has to be committed before its block is complete, and a nested writer has to be committed or
// destroyed before its parent goes on.
class BagWriterTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterBagTestClasses(); }

  static std::string Saved(const TSolidInterfacedObject& object, bool compact) {
    TFastMemoryStream stream;
    SaveObject(object, stream, compact);
    return stream.ToString();
  }
};

TEST_F(BagWriterTest, VersionOnlyObjectIsTheWorkedExample) {
  TBagVersionOnly object;
  const std::string head = "BAG\x1A" + Str("BagVersionOnly");
  // One entry takes 27 bytes: 4 for the mark, 4 for the entry count, 4 for the kind, 4 for the
  // string count, 7 for "FMT" with its length, and 4 for the offset.
  const std::string directory = "PCK\x1A" + Le(1, 4) + "ELEM" + Le(1, 4) + Str("FMT") + Le(0, 4);
  ASSERT_EQ(directory.size(), 27u);
  // The total is 33: 4 bytes of data size, 2 of version and 27 of directory. The compact form
  // drops the directory, which leaves 6.
  EXPECT_EQ(Saved(object, false), head + Le(33, 4) + Le(2, 4) + Le(1, 2) + directory);
  EXPECT_EQ(Saved(object, true), head + Le(6, 4) + Le(2, 4) + Le(1, 2));
}

TEST_F(BagWriterTest, DirectoryNamesEveryFieldWithItsTagAndOffset) {
  TBagSample sample;
  FillSample(sample);
  const std::string bytes = Saved(sample, false);
  const TDecodedBlock block = DecodeBlock(bytes);
  EXPECT_EQ(block.className, "BagSample");
  EXPECT_EQ(block.length, bytes.size());

  struct Row {
    const char* kind;
    std::vector<std::string> strings;
    int valueSize; // bytes of the value; -1: a nested block
  };
  // The rows follow the order of the writes in SaveData, so the running sum of sizes gives each
  // offset: Integer at 2, Cardinal at 6, Text at 10, Lines at 19, Byte at 39. FillSample sets no
  // extra object, so the presence flag is the last entry.
  const std::vector<Row> rows = {
      {"ELEM", {"FMT"}, 2},
      {"ELEM", {"INT", "Integer"}, 4},
      {"ELEM", {"CRD", "Cardinal"}, 4},
      {"ELEM", {"STR", "Text"}, 4 + 5},
      {"ELEM", {"STS", "Lines"}, 4 + (4 + 3) + 4 + (4 + 1)},
      {"ELEM", {"BYT", "Byte"}, 1},
      {"ELEM", {"WRD", "Word"}, 2},
      {"ELEM", {"BLN", "Flag"}, 1},
      {"ELEM", {"I64", "Int64"}, 8},
      {"ELEM", {"DBL", "Real"}, 8},
      {"ELEM", {"SGL", "Single"}, 4},
      {"ELEM", {"OID", "OID"}, 8},
      {"ELEM", {"SID", "SID"}, 8},
      {"ELEM", {"DTM", "Moment"}, 8},
      {"ELEM", {"BIN", "Binary"}, 4 + 4},
      {"OBJ ", {"Child"}, -1},
      {"ELEM", {"BLN", "HasExtra"}, 1},
  };
  ASSERT_EQ(block.entries.size(), rows.size());
  int32_t offset = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(block.entries[i].kind, rows[i].kind);
    EXPECT_EQ(block.entries[i].strings, rows[i].strings);
    EXPECT_EQ(block.entries[i].offset, offset);
    // A nested block has no fixed size here, so it is decoded at its own offset and its full
    // length is added, header and directory included.
    const int size = rows[i].valueSize >= 0 ? rows[i].valueSize
                                            : int(DecodeBlock(block.data, size_t(offset)).length);
    offset += size;
  }
  EXPECT_EQ(offset, block.dataSize);
  // The values themselves, spot-checked where the layout is easy to get wrong.
  EXPECT_EQ(block.data.substr(0, 2), Le(1, 2));
  EXPECT_EQ(block.data.substr(2, 4), Le(uint32_t(-123456789), 4));
  EXPECT_EQ(block.data.substr(10, 9), Le(5, 4) + std::string("A\0B\xE0\xFF", 5));
  EXPECT_EQ(block.data.substr(19, 4), Le(3, 4));
}

TEST_F(BagWriterTest, NestedBlockIsCompleteAndFollowsTheParentsCompactFlag) {
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    TBagSample sample;
    sample.extra = std::make_unique<TBagVersionOnly>();
    const std::string bytes = Saved(sample, compact);
    const TDecodedBlock block = DecodeBlock(bytes);
    EXPECT_EQ(block.hasDirectory, !compact);
    // The data ends with the child, the presence flag and the extra object.
    const std::string extra = Saved(TBagVersionOnly(), compact);
    ASSERT_GE(block.data.size(), extra.size());
    EXPECT_EQ(block.data.substr(block.data.size() - extra.size()), extra);
    // Child and extra are the same class with the same version, so their blocks are equally long,
    // and the 1 is the presence flag between them. Counting back from the end avoids adding up the
    // fields before the child.
    const size_t childAt = block.data.size() - extra.size() - 1 - extra.size();
    const TDecodedBlock child = DecodeBlock(block.data, childAt);
    EXPECT_EQ(child.className, "BagVersionOnly");
    EXPECT_EQ(child.total, compact ? 6 : 33);
  }
}

TEST_F(BagWriterTest, EmptyValuesAreTheirLengthAlone) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "X");
  TFastMemoryStream empty;
  writer.WriteString("", "S");
  // A missing list and an empty one both come out as a zero count. Four fields of 4 bytes make 16
  // bytes of data, and the data size field brings the total to 20.
  writer.WriteStrings(nullptr, "L");
  writer.WriteStrings(AnsiStringList{}, "M");
  writer.WriteBinary(empty, "B");
  writer.Compact(true);
  writer.Commit();
  EXPECT_EQ(stream.ToString(),
            "BAG\x1A" + Str("X") + Le(20, 4) + Le(16, 4) + std::string(16, '\0'));
}

TEST_F(BagWriterTest, WriteBinaryTakesTheWholeStreamAndKeepsItsPosition) {
  TFastStringStream source("abcdef");
  // Starting in the middle shows both halves of the rule: all six bytes are written, not just
  // "ef", and the position is back at 4 afterwards.
  source.SetPosition(4);
  TFastMemoryStream stream;
  TBagWriter writer(stream, "X");
  writer.WriteBinary(source, "B");
  writer.Compact(true);
  writer.Commit();
  EXPECT_EQ(source.Position(), 4);
  EXPECT_EQ(DecodeBlock(stream.ToString()).data, Str("abcdef"));
}

TEST_F(BagWriterTest, CommittedWriterRefusesEverything) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "X");
  writer.Commit();
  EXPECT_EQ(writer.State(), 2);
  EXPECT_TAVO_ERROR(writer.WriteInteger(1, "I"), "BagWriter: Bad state 2.");
  EXPECT_TAVO_ERROR(writer.WriteVersion(1), "BagWriter: Bad state 2.");
  EXPECT_TAVO_ERROR(writer.BeginObject("Y", "O"), "BagWriter: Bad state 2.");
  EXPECT_TAVO_ERROR(writer.Commit(), "BagWriter.Commit: Bad state 2.");
}

TEST_F(BagWriterTest, ParentWaitsForItsOpenChild) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "X");
  std::unique_ptr<TBagWriter> child = writer.BeginObject("Y", "O");
  // The refused calls must leave no trace: the directory ends up with two entries, the nested
  // object and the one accepted integer.
  EXPECT_PROGRAMMING_ERROR(writer.WriteInteger(1, "I"));
  EXPECT_PROGRAMMING_ERROR(writer.Commit());
  child->Commit();
  writer.WriteInteger(1, "I"); // goes on once the child is committed
  writer.Commit();
  EXPECT_EQ(DecodeBlock(stream.ToString()).entries.size(), 2u);
}

TEST_F(BagWriterTest, DiscardedChildLeavesZeroSizesAndFreesTheParent) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "X");
  // Destroying the child without a commit leaves its header in the parent's data with both sizes
  // still zero, and the parent's next byte follows directly.
  writer.BeginObject("Y", "O").reset();
  writer.WriteByte(7, "B");
  writer.Compact(true);
  writer.Commit();
  const TDecodedBlock block = [&] {
    const std::string bytes = stream.ToString();
    return DecodeBlock(bytes);
  }();
  EXPECT_EQ(block.data, "BAG\x1A" + Str("Y") + Le(0, 4) + Le(0, 4) + "\x07");
}

TEST_F(BagWriterTest, NonStorableObjectIsRefusedWithItsClassName) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "X");
  TBagPlain plain;
  // TBagPlain is registered, so the refusal comes from its not being storable.
  EXPECT_TAVO_ERROR(writer.WriteObject(plain, "P"), "Class TBagPlain is non-storable.");
  EXPECT_TAVO_ERROR(SaveObject(plain, stream), "Class TBagPlain is non-storable.");
}

// Takes writes without keeping them, so that a block can grow past 2 GiB.
class TSparseStream : public TStream {
public:
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t count) override {
    position_ += count;
    size_ = std::max(size_, position_);
    return count;
  }
  // Seeking moves the position without changing the size; only Write extends it, up to the
  // position it reaches. A jump past the end therefore costs no memory.
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    position_ = (origin == SeekOrigin::Beginning ? 0
                 : origin == SeekOrigin::Current ? position_
                                                 : size_) +
                offset;
    return position_;
  }

private:
  int64_t position_ = 0;
  int64_t size_ = 0;
};

TEST_F(BagWriterTest, BlockTooLargeForItsSizeFieldsIsRefused) {
  for (int64_t total : {int64_t(INT32_MAX), int64_t(INT32_MAX) + 1}) {
    SCOPED_TRACE(total);
    TSparseStream stream;
    TBagWriter writer(stream, "X");
    // Without a directory the total is just the data size field plus the data, so it can be set to
    // the exact byte.
    writer.Compact(true);
    // For a total of 2147483647 this skips 2147483642 bytes; the byte written next and the 4 of
    // the data size field make up the rest. One more byte no longer fits a signed 32-bit field.
    stream.Seek(total - 4 - 1, SeekOrigin::Current); // T counts D, the data and this byte
    writer.WriteByte(0, "B");
    if (total == INT32_MAX)
      writer.Commit();
    else
      EXPECT_TAVO_ERROR(writer.Commit(),
                        "BagWriter.Commit: Object data block too large: 2147483648 bytes.");
  }
}

} // namespace
