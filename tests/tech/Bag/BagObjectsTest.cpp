// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "BagTestObjects.h"
#include "TestSupport.h"
#include "tech/Bag/BagArrays.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// Runs the whole-object helpers (clone, compare, measure, assign, save with length, load) on
// sample objects, and checks them mostly against the bytes that SaveObject writes. Saved supplies
// those bytes, while ReadBack goes the other way and feeds hand-built blocks to the array readers.
// The classes are registered before each test, because saving or cloning an object of an
// unregistered class is a programming error.
class BagObjectsTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterBagTestClasses(); }
};

// Gives the block as a string, so that tests can compare saved forms byte for byte. The plain form
// is the default; pass true for the compact one.
std::string Saved(const TSolidInterfacedObject& object, bool compact = false) {
  TFastMemoryStream stream;
  SaveObject(object, stream, compact);
  return stream.ToString();
}

TEST_F(BagObjectsTest, CloneHoldsTheSameData) {
  TBagSample sample;
  FillSample(sample);
  // The nested object has another class than the sample, so the clone has to restore an owned
  // child whose type differs from its owner's.
  sample.extra = std::make_unique<TBagVersionOnly>();
  std::unique_ptr<TBagSample> clone = CloneObject(sample);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone.get(), &sample);
  EXPECT_EQ(clone->loads, 1);
  EXPECT_EQ(Saved(*clone), Saved(sample));
  EXPECT_TRUE(ObjectsEqual(sample, *clone));
  // Compared in both directions, since either object may be the one that is saved first.
  EXPECT_TRUE(ObjectsEqual(*clone, sample));
}

// Each change touches a single field of an otherwise equal clone, so a field left out of saving
// would show up here as a false match. The last change turns an absent extra into a present one.
TEST_F(BagObjectsTest, AnyChangedFieldMakesObjectsUnequal) {
  TBagSample sample;
  FillSample(sample);
  using Change = void (*)(TBagSample&);
  const std::vector<Change> changes = {
      [](TBagSample& s) { s.integer++; },
      [](TBagSample& s) { s.text += "x"; },
      [](TBagSample& s) { s.lines.pop_back(); },
      [](TBagSample& s) { s.real = -s.real; },
      [](TBagSample& s) { s.binary.WriteBytes("!"); },
      [](TBagSample& s) { s.child.savedVersion = 0; },
      [](TBagSample& s) { s.extra = std::make_unique<TBagVersionOnly>(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    // A new clone for each round keeps the changes from adding up; otherwise one detected field
    // would hide the ones after it.
    std::unique_ptr<TBagSample> clone = CloneObject(sample);
    changes[i](*clone);
    EXPECT_FALSE(ObjectsEqual(sample, *clone));
  }
}

TEST_F(BagObjectsTest, ObjectsOfDifferentClassesAreUnequalEvenWithTheSameData) {
  // Both write nothing but version 1, so only their class tells them apart.
  class TOtherVersionOnly : public TBagVersionOnly {};
  TBagVersionOnly a;
  TOtherVersionOnly b;
  EXPECT_FALSE(ObjectsEqual(a, b));
  EXPECT_TRUE(ObjectsEqual(a, TBagVersionOnly()));
}

TEST_F(BagObjectsTest, ObjectDataSizeIsWhatSaveObjectWrites) {
  TBagVersionOnly small;
  // The parts are the 4-byte mark, the 4-byte name length, the 14 letters of "BagVersionOnly", the
  // 4-byte total size and the 33 bytes that this total counts. Those 33 are the 4-byte data size,
  // the 2-byte version and 27 bytes of directory, 59 bytes in all.
  EXPECT_EQ(ObjectDataSize(small), 4 + 4 + 14 + 4 + 33);
  TBagSample sample;
  FillSample(sample);
  // A nested sample makes the measured size include a whole inner block with its own header.
  sample.extra = std::make_unique<TBagSample>();
  EXPECT_EQ(ObjectDataSize(sample), int64_t(Saved(sample).size()));
  // The size is that of the plain form, so it is an overestimate for an object saved compactly.
  EXPECT_GT(ObjectDataSize(sample), int64_t(Saved(sample, true).size()));
}

TEST_F(BagObjectsTest, AssignObjectReplacesTheTargetsData) {
  TBagSample source;
  FillSample(source);
  TBagSample target;
  // The target starts with data the source lacks. ReadBinary appends to its stream, so "old" would
  // survive in front of the new bytes if the target were not emptied first.
  target.binary.WriteBytes("old");
  target.extra = std::make_unique<TBagVersionOnly>();
  AssignObject(source, target);
  EXPECT_TRUE(ObjectsEqual(source, target));
  EXPECT_EQ(target.binary.ToString(), source.binary.ToString());
  // The source has no extra, so the target's must be dropped and not merely left alone.
  EXPECT_EQ(target.extra, nullptr);
}

TEST_F(BagObjectsTest, UnregisteredOrNonStorableObjectsAreRefused) {
  // Registration is not inherited: the base class is registered, yet the derived one is refused.
  class TUnregistered : public TBagVersionOnly {};
  TUnregistered unregistered;
  EXPECT_PROGRAMMING_ERROR(CloneObject(unregistered));
  EXPECT_PROGRAMMING_ERROR(ObjectDataSize(unregistered));
  TBagPlain plain;
  EXPECT_TAVO_ERROR(CloneObject(plain), "Class TBagPlain is non-storable.");
  // Even an object compared with itself is refused, so the check for storability must come before
  // any shortcut for identical objects.
  EXPECT_TAVO_ERROR(ObjectsEqual(plain, plain), "Class TBagPlain is non-storable.");
  // The stream holds a valid block, which leaves the target's class as the reason for the failure.
  TFastStringStream stream(Saved(TBagVersionOnly()));
  EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), plain), "Class TBagPlain is non-storable.");
}

TEST_F(BagObjectsTest, SaveObjectWithLengthPrefixesTheBlock) {
  TBagSample sample;
  FillSample(sample);
  TFastMemoryStream stream;
  stream.WriteBytes("head");
  SaveObjectWithLength(sample, stream, true);
  EXPECT_EQ(stream.Position(), stream.Size());
  SaveObjectWithLength(TBagVersionOnly(), stream, false);
  const std::string first = Saved(sample, true);
  const std::string second = Saved(TBagVersionOnly());
  // Str puts a 4-byte length before the bytes, so each block is expected as its size followed by
  // itself, after the untouched "head".
  EXPECT_EQ(stream.ToString(), "head" + Str(first) + Str(second));

  // The object may only be appended: position 2 lies before the end of the stream and is refused.
  stream.SetPosition(2);
  EXPECT_PROGRAMMING_ERROR(SaveObjectWithLength(sample, stream, true));
}

TEST_F(BagObjectsTest, LoadObjectLeavesTheStreamAfterTheBlock) {
  const std::string block = Saved(TBagVersionOnly());
  TFastStringStream stream(block + block + "rest");
  TBagVersionOnly object;
  // The size passed is a limit and not the amount to consume. The first call may use the whole
  // stream but stops after one block; the second gets exactly one block's size.
  LoadObject(stream, stream.Size(), object);
  EXPECT_EQ(stream.Position(), int64_t(block.size()));
  LoadObject(stream, int64_t(block.size()), object);
  EXPECT_EQ(ReadRestAsString(stream), "rest");
}

// Reads back what an owner wrote as a count and values.
template <class Read> auto ReadBack(const std::string& data, Read read) {
  // The block has no directory, so the total size is the data plus the 4-byte data size field.
  // With 12 bytes of data the total is 16.
  TFastStringStream stream("BAG\x1A" + Str("C") + Le(4 + data.size(), 4) + Le(data.size(), 4) +
                           data);
  TBagReader reader(stream, stream.Size());
  return read(reader);
}

TEST_F(BagObjectsTest, IntegerArraysAndIdentifierArraysRoundTrip) {
  TFastMemoryStream stream;
  const std::vector<int32_t> integers = {3, -1, INT32_MAX};
  const std::vector<int64_t> ids = {INT64_MIN, 0, 42};
  {
    TBagWriter writer(stream, "C");
    // The integer array is written by hand as a count and its items, the layout ReadIntegerArray
    // expects.
    writer.WriteInteger(3, "Count");
    for (int32_t v : integers)
      writer.WriteInteger(v, "Item");
    WriteSIDs(writer, "Works", ids);
    WriteSIDs(writer, "None", {});
    writer.Commit();
  }
  const TDecodedBlock block = DecodeBlock(stream.ToString());
  // The integers take four entries (count and three items), "Works" another four, and the empty
  // "None" just its length. Entry 4 is therefore the first one of "Works".
  ASSERT_EQ(block.entries.size(), 4u + 4u + 1u);
  EXPECT_EQ(block.entries[4].strings, (std::vector<std::string>{"INT", "Length(Works)"}));
  EXPECT_EQ(block.entries[5].strings, (std::vector<std::string>{"SID", "Works[0]"}));
  EXPECT_EQ(block.entries[7].strings, (std::vector<std::string>{"SID", "Works[2]"}));
  EXPECT_EQ(block.entries[8].strings, (std::vector<std::string>{"INT", "Length(None)"}));

  stream.SetPosition(0);
  TBagReader reader(stream, stream.Size());
  // The reads take no names, so they must follow the order of writing.
  EXPECT_EQ(ReadIntegerArray(reader), integers);
  EXPECT_EQ(ReadSIDs(reader), ids);
  EXPECT_TRUE(ReadSIDs(reader).empty());
}

TEST_F(BagObjectsTest, ArrayCountsAreCheckedBeforeTheValuesAreRead) {
  struct Case {
    int32_t count;
    const char* integerMessage;
    const char* sidMessage;
  };
  // The limit is on count times element size, which must fit a signed 32-bit integer. 0x20000000
  // integers of 4 bytes make 2^31 and are refused as a count. 0x10000000 integers make 1073741824
  // bytes, which fits, so the data check fails instead; the same count of 8-byte SIDs makes 2^31
  // again.
  const std::vector<Case> cases = {
      {-1, "ReadIntegerArray: Invalid element count: -1.", "ReadSIDs: Invalid SID count: -1."},
      {0x20000000, "ReadIntegerArray: Invalid element count: 536870912.",
       "ReadSIDs: Invalid SID count: 536870912."},
      {0x10000000, "Insufficient data when reading \"C\": 1073741824 byte(s) needed, 8 available.",
       "ReadSIDs: Invalid SID count: 268435456."},
      {3, "Insufficient data when reading \"C\": 12 byte(s) needed, 8 available.",
       "Insufficient data when reading \"C\": 24 byte(s) needed, 8 available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Reading the count uses up its 4 bytes, which leaves the 8 available bytes named in the
    // messages.
    const std::string data = Le(uint32_t(c.count), 4) + std::string(8, '\1');
    EXPECT_TAVO_ERROR(ReadBack(data, ReadIntegerArray), c.integerMessage);
    EXPECT_TAVO_ERROR(ReadBack(data, ReadSIDs), c.sidMessage);
  }
}

} // namespace
