// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/Bag/BagShallowStream.h"

#include <gtest/gtest.h>

#include "BagTestObjects.h"
#include "TestSupport.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// Distinct bytes, longer than a chunk of the memory stream.
std::string Pattern(size_t size, int seed) {
  std::string s(size, '\0');
  // 31 and 251 have no common factor, so the values repeat only after 251 bytes. Bytes taken from
  // a place that is off by a power of two, such as a chunk size, therefore do not match.
  for (size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>((i * 31 + size_t(seed)) % 251);
  return s;
}

struct Source {
  // The position is parked at 5, neither start nor end, so that a test can tell whether the stream
  // was moved, and so that a reference must cover the bytes before it too.
  explicit Source(const std::string& bytes) {
    stream.WriteBytes(bytes);
    stream.SetPosition(5);
  }
  TFastMemoryStream stream;
};

TEST(BagShallowStreamTest, ReadsOwnedAndReferencedBytesInOrder) {
  const std::string big = Pattern(70000, 1);
  Source source(big);
  TBagShallowStream stream;
  stream.WriteBytes("head");
  stream.WriteReference(source.stream);
  stream.WriteBytes("tail");
  EXPECT_EQ(stream.Size(), int64_t(4 + big.size() + 4));
  stream.SetPosition(2);
  EXPECT_EQ(ReadRestAsString(stream), "ad" + big + "tail");
  EXPECT_EQ(source.stream.Position(), 5); // the referenced stream is left alone

  // Reading from inside the reference, across its end.
  stream.SetPosition(4 + 69990);
  // The position is 10 bytes before the end of the 70000 referenced ones, so 14 bytes take those
  // 10 and the 4 of "tail" in one read.
  char piece[14];
  stream.ReadBuffer(piece, 14);
  EXPECT_EQ(std::string(piece, 14), big.substr(69990) + "tail");
}

TEST(BagShallowStreamTest, OverwritesOnlyItsOwnBytes) {
  Source source(Pattern(5000, 2));
  TBagShallowStream stream;
  stream.WriteBytes("0123456789");
  stream.WriteReference(source.stream);
  // Positions 8 and 9 are the last two bytes the stream owns; the reference starts at 10.
  stream.SetPosition(8);
  stream.WriteBytes("ab");
  stream.SetPosition(0);
  EXPECT_EQ(ReadRestAsString(stream).substr(0, 10), "01234567ab");
  stream.SetPosition(9);
  // Two bytes from position 9 would run into the referenced stream, which must not be changed
  // through this one.
  EXPECT_PROGRAMMING_ERROR(stream.WriteBytes("xy"));
  EXPECT_PROGRAMMING_ERROR(stream.Seek(1, SeekOrigin::End));
  stream.SetPosition(3);
  // A reference can be added at the end only, not over bytes already written.
  EXPECT_PROGRAMMING_ERROR(stream.WriteReference(source.stream));
}

TEST(BagShallowStreamTest, CopyToTakesWholeAndPartialReferences) {
  const std::string big = Pattern(40000, 3);
  Source source(big);
  TBagShallowStream stream;
  stream.WriteBytes("h");
  stream.WriteReference(source.stream);
  stream.WriteBytes("t");
  // Starting at 0 copies an owned byte and then the whole reference, 1 is exactly where the
  // reference begins, and 100 lies inside it, which leaves its last 39901 bytes.
  for (int64_t from : {int64_t(0), int64_t(1), int64_t(100)}) {
    SCOPED_TRACE(from);
    TFastMemoryStream target;
    // With a byte already in the target, the copy must append and not start over.
    target.WriteBytes("x");
    stream.SetPosition(from);
    stream.CopyTo(target, stream.Size() - from);
    EXPECT_EQ(target.ToString(), "x" + ("h" + big + "t").substr(size_t(from)));
    EXPECT_EQ(stream.Position(), stream.Size());
  }
  // One byte is left, so a request for two must fail instead of copying less.
  stream.SetPosition(stream.Size() - 1);
  TFastMemoryStream target;
  EXPECT_TAVO_ERROR(stream.CopyTo(target, 2), "Stream read error");
}

TEST(BagShallowStreamTest, SameContentWhateverHoldsTheBytes) {
  const std::string big = Pattern(50000, 4);
  Source source(big);
  TBagShallowStream referenced;
  referenced.WriteBytes("ab");
  referenced.WriteReference(source.stream);
  referenced.WriteBytes("c");

  struct Case {
    std::string owned; // the other stream holds every byte itself
    bool same;
  };
  std::string changedLast = "ab" + big + "c";
  // The byte before the final "c" is the last referenced one; index 2 below is the first. Together
  // they catch a comparison that is off by one at either end of the reference.
  changedLast[changedLast.size() - 2] ^= 1;
  std::string changedFirst = "ab" + big + "c";
  changedFirst[2] ^= 1;
  const std::vector<Case> cases = {
      {"ab" + big + "c", true}, {changedLast, false},       {changedFirst, false},
      {"ab" + big, false},      {"ab" + big + "cd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owned.size());
    TBagShallowStream owned;
    owned.WriteBytes(c.owned);
    // Asked from both sides, because the pieces of the two streams end at different places.
    EXPECT_EQ(owned.SameContent(referenced), c.same);
    EXPECT_EQ(referenced.SameContent(owned), c.same);
  }
  // An equal source in a stream of its own, so both sides hold references but to different memory.
  Source copy(big);
  TBagShallowStream other;
  other.WriteBytes("ab");
  other.WriteReference(copy.stream);
  other.WriteBytes("c");
  EXPECT_TRUE(other.SameContent(referenced));
  copy.stream.SetPosition(25000);
  // The change shows through the reference, so a referenced source must stay alive and unchanged
  // for as long as its content is needed.
  copy.stream.WriteBytes("!");
  EXPECT_FALSE(other.SameContent(referenced));
}

// Gives each test a sample whose binary is far above the 4 KiB from which cloning refers to a
// binary instead of copying it. The binary stands at position 7, so that tests can check that
// saving does not move it.
class BagLargeObjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterBagTestClasses();
    FillSample(sample);
    sample.binary.Clear();
    sample.binary.WriteBytes(Pattern(100000, 5));
    sample.binary.SetPosition(7);
  }
  TBagSample sample;
};

TEST_F(BagLargeObjectTest, CloneCopiesLargeBinariesIntoTheClone) {
  std::unique_ptr<TBagSample> clone = CloneObject(sample);
  EXPECT_EQ(clone->binary.ToString(), sample.binary.ToString());
  EXPECT_EQ(sample.binary.Position(), 7);
  // The clone has a copy of its own.
  sample.binary.SetPosition(0);
  sample.binary.WriteBytes("changed");
  EXPECT_EQ(clone->binary.ToString(), Pattern(100000, 5));
}

TEST_F(BagLargeObjectTest, EqualityComparesLargeBinariesByteForByte) {
  std::unique_ptr<TBagSample> clone = CloneObject(sample);
  EXPECT_TRUE(ObjectsEqual(sample, *clone));
  using Change = void (*)(TFastMemoryStream&);
  // The changes are the last byte, a byte in the middle, a length shorter by one, and a binary of
  // 3000 bytes, which is small enough to be copied while the other side is still referenced.
  const std::vector<Change> changes = {
      [](TFastMemoryStream& s) {
        s.SetPosition(99999);
        s.WriteBytes("?");
      },
      [](TFastMemoryStream& s) {
        s.SetPosition(40000);
        s.WriteBytes("?");
      },
      [](TFastMemoryStream& s) { s.SetSize(99999); },
      [](TFastMemoryStream& s) { s.SetSize(3000); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    std::unique_ptr<TBagSample> changed = CloneObject(sample);
    changes[i](changed->binary);
    EXPECT_FALSE(ObjectsEqual(sample, *changed));
    EXPECT_FALSE(ObjectsEqual(*changed, sample));
  }
  EXPECT_EQ(sample.binary.Position(), 7);
}

TEST_F(BagLargeObjectTest, StreamsMadeWhileSavingAreCopied) {
  TBagMadeWhileSaving object;
  // Just a size and a seed are set; the bytes are produced during saving and reach the clone in
  // loaded.
  object.size = 50000;
  object.seed = 3;
  std::unique_ptr<TBagMadeWhileSaving> clone = CloneObject(object);
  ASSERT_EQ(clone->loaded.Size(), 50000);
  // The bytes count up from the seed, so wrong or stale memory would show here.
  EXPECT_EQ(clone->loaded.ToString().substr(0, 3), "\x03\x04\x05");
  // The original's loaded was never filled, yet the objects are equal: what counts is what each
  // one writes from its size and seed.
  EXPECT_TRUE(ObjectsEqual(object, *clone));
  clone->seed = 4;
  EXPECT_FALSE(ObjectsEqual(object, *clone));
}

} // namespace
