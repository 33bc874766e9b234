// SPDX-License-Identifier: GPL-3.0-or-later
// Clones and comparisons write and read their blocks in the Bag's own memory
// stream, where the writer and reader take the bytes in place instead of
// through the stream interface. What they write and read there must be what
// they write and read on any other stream, failures included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BagTestObjects.h"
#include "TestSupport.h"
#include "tech/Bag/BagShallowStream.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// Objects of many classes, more than saving remembers at once.
constexpr int kKinds = 20;

class TBagKindBase : public TSolidInterfacedObject, public IStorable {
public:
  virtual int Kind() const = 0;
};

template <int N> class TBagKind : public TBagKindBase {
public:
  int Kind() const override { return N; }
  void SaveData(TBagWriter& writer) override {
    writer.WriteVersion(1);
    writer.WriteInteger(N, "Kind");
  }
  void LoadData(TBagReader& reader) override {
    CheckFormat(reader.ReadVersion() < 2);
    EXPECT_EQ(reader.ReadInteger(), N);
  }
};

// Children of any registered classes, each saved under its own class name.
class TBagKinds : public TSolidInterfacedObject, public IStorable {
public:
  std::vector<std::unique_ptr<TSolidInterfacedObject>> children;

  void SaveData(TBagWriter& writer) override {
    writer.WriteVersion(1);
    writer.WriteInteger(static_cast<int32_t>(children.size()), "Count");
    for (auto& child : children)
      writer.WriteObject(*child, "Child");
  }
  void LoadData(TBagReader& reader) override {
    CheckFormat(reader.ReadVersion() < 2);
    children.clear();
    for (int32_t i = reader.ReadInteger(); i > 0; --i) {
      TBagReader nested(reader);
      auto child = CreateRegisteredObject(ClassRefOf<TSolidInterfacedObject>(), nested.ClassName());
      StorableOf(*child).LoadData(nested);
      nested.Commit();
      children.push_back(std::move(child));
    }
  }
};

} // namespace

TV_CLASS_REF(TBagKindBase, TSolidInterfacedObject);
TV_CLASS_REF(TBagKinds, TSolidInterfacedObject);
#define TV_BAG_KIND(N) TV_CLASS_REF(TBagKind<N>, TBagKindBase)
TV_BAG_KIND(0);
TV_BAG_KIND(1);
TV_BAG_KIND(2);
TV_BAG_KIND(3);
TV_BAG_KIND(4);
TV_BAG_KIND(5);
TV_BAG_KIND(6);
TV_BAG_KIND(7);
TV_BAG_KIND(8);
TV_BAG_KIND(9);
TV_BAG_KIND(10);
TV_BAG_KIND(11);
TV_BAG_KIND(12);
TV_BAG_KIND(13);
TV_BAG_KIND(14);
TV_BAG_KIND(15);
TV_BAG_KIND(16);
TV_BAG_KIND(17);
TV_BAG_KIND(18);
TV_BAG_KIND(19);

namespace {

using TKindFactory = std::unique_ptr<TBagKindBase> (*)();

template <int... N> std::vector<TKindFactory> KindFactories(std::integer_sequence<int, N...>) {
  return {[]() -> std::unique_ptr<TBagKindBase> { return std::make_unique<TBagKind<N>>(); }...};
}

template <int... N> void RegisterKinds(std::integer_sequence<int, N...>) {
  TResourceModule module;
  module.Add("classinfo", "BagKinds", "");
  (module.Add("classinfo", RegistryName(ClassRefOf<TBagKind<N>>()), ""), ...);
  ClassRegistry().RegisterClasses({ClassRefOf<TBagKinds>(), ClassRefOf<TBagKind<N>>()...}, module);
}

class BagMemoryPathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterBagTestClasses();
    static const bool registered = [] {
      RegisterKinds(std::make_integer_sequence<int, kKinds>());
      return true;
    }();
    (void)registered;
  }
};

std::string Pattern(size_t size, int seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>((i * 13 + size_t(seed)) % 253);
  return s;
}

// A sample holding a second one; both with binaries of the given size, which a
// clone keeps by reference from 4 KiB on.
std::unique_ptr<TBagSample> NestedSample(size_t binarySize) {
  auto sample = std::make_unique<TBagSample>();
  FillSample(*sample);
  auto inner = std::make_unique<TBagSample>();
  FillSample(*inner);
  inner->text = "inner";
  for (TBagSample* s : {sample.get(), inner.get()}) {
    s->binary.Clear();
    s->binary.WriteBytes(Pattern(binarySize, s == inner.get()));
  }
  sample->extra = std::move(inner);
  return sample;
}

std::string Contents(TStream& stream) {
  stream.SetPosition(0);
  return ReadRestAsString(stream);
}

TEST_F(BagMemoryPathsTest, BlocksAreWrittenAlikeOnEveryStream) {
  for (size_t binarySize : {size_t(10), size_t(20000)}) {
    const std::unique_ptr<TBagSample> sample = NestedSample(binarySize);
    for (bool compact : {false, true}) {
      SCOPED_TRACE(testing::Message() << binarySize << (compact ? " compact" : ""));
      // Blocks that do not start at the beginning of their stream.
      TFastMemoryStream memory;
      memory.WriteBytes("lead");
      SaveObject(*sample, memory, compact);
      for (bool references : {true, false}) {
        TBagShallowStream shallow(references);
        shallow.WriteBytes("lead");
        SaveObject(*sample, shallow, compact);
        EXPECT_EQ(shallow.Size(), memory.Size());
        EXPECT_EQ(Contents(shallow), memory.ToString()) << references;
      }
    }
  }
}

// Outcome of loading a sample from the stream: its data saved again, or the
// failure; and where the stream was left.
std::string LoadOutcome(TStream& stream, int64_t size) {
  TBagSample sample;
  std::string outcome;
  try {
    LoadObject(stream, size, sample);
    TFastMemoryStream saved;
    SaveObject(sample, saved);
    outcome = "loaded " + saved.ToString();
  } catch (const ETavoError& e) {
    outcome = "failed " + e.Message();
  }
  return outcome + " at " + std::to_string(stream.Position());
}

TEST_F(BagMemoryPathsTest, DamagedBlocksFailAlikeOnEveryStream) {
  const std::unique_ptr<TBagSample> sample = NestedSample(10);
  for (bool compact : {false, true}) {
    TFastMemoryStream saved;
    SaveObject(*sample, saved, compact);
    const std::string good = saved.ToString();
    // Every way a header can be wrong, at each of the three block headers.
    std::vector<std::string> inputs;
    for (size_t at = good.find("BAG\x1A"); at != std::string::npos;
         at = good.find("BAG\x1A", at + 1)) {
      const size_t length = static_cast<uint8_t>(good[at + 4]); // names are short
      const size_t total = at + 8 + length;
      const size_t data = total + 4;
      struct Damage {
        size_t offset;
        std::string bytes;
      };
      const Damage damages[] = {
          {at, "BAG\x1B"},
          {at + 4, Le(uint32_t(-1), 4)},
          {at + 4, Le(0x7FFFFFFF, 4)},
          {at + 4, Le(length + 1, 4)},
          {total, Le(3, 4)},
          {total, Le(0x7FFFFFFF, 4)},
          {total, Le(uint32_t(-4), 4)},
          {data, Le(uint32_t(-1), 4)},
          {data, Le(0x7FFFFFFF, 4)},
          {data, Le(0, 4)},
      };
      for (const Damage& damage : damages) {
        std::string bytes = good;
        bytes.replace(damage.offset, damage.bytes.size(), damage.bytes);
        inputs.push_back(bytes);
      }
      // Cut inside and right after the header.
      for (size_t cut = at; cut <= data + 4; ++cut)
        inputs.push_back(good.substr(0, cut));
    }
    inputs.push_back(good);
    for (const std::string& input : inputs) {
      // The whole input, and a budget that ends before it does.
      for (int64_t size : {int64_t(input.size()), int64_t(input.size()) - 9}) {
        if (size < 0)
          continue;
        TFastStringStream plain(input);
        TBagShallowStream shallow(false);
        shallow.WriteBytes(input);
        shallow.SetPosition(0);
        const std::string expected = LoadOutcome(plain, size);
        ASSERT_EQ(LoadOutcome(shallow, size), expected)
            << (compact ? "compact, " : "") << input.size() << " bytes, budget " << size;
      }
    }
  }
}

TEST_F(BagMemoryPathsTest, EveryChildIsSavedUnderItsOwnClass) {
  const std::vector<TKindFactory> factories =
      KindFactories(std::make_integer_sequence<int, kKinds>());
  TBagKinds kinds;
  std::vector<int> order;
  for (int i = 0; i < 3 * kKinds; ++i) {
    order.push_back(i * 7 % kKinds);
    kinds.children.push_back(factories[size_t(order.back())]());
  }
  const std::unique_ptr<TBagKinds> clone = CloneObject(kinds);
  ASSERT_EQ(clone->children.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(dynamic_cast<TBagKindBase&>(*clone->children[i]).Kind(), order[i]) << i;
  EXPECT_TRUE(ObjectsEqual(kinds, *clone));
}

TEST_F(BagMemoryPathsTest, DirectoriesHoldOnlyTheirOwnBlocksEntries) {
  {
    // A writer given up halfway leaves no entries to the next block.
    TFastMemoryStream scrap;
    TBagWriter abandoned(scrap, "X");
    for (int i = 0; i < 50; ++i)
      abandoned.WriteInteger(i, "I");
  }
  TFastMemoryStream stream;
  TBagWriter writer(stream, "Y");
  writer.WriteByte(1, "B");
  std::unique_ptr<TBagWriter> child = writer.BeginObject("Z", "O");
  child->WriteWord(2, "W");
  child->Commit();
  child.reset();
  writer.WriteByte(3, "C");
  writer.Commit();
  const std::string bytes = stream.ToString();
  const TDecodedBlock block = DecodeBlock(bytes);
  ASSERT_EQ(block.entries.size(), 3u);
  EXPECT_EQ(block.entries[0].strings, (std::vector<std::string>{"BYT", "B"}));
  EXPECT_EQ(block.entries[1].strings, std::vector<std::string>{"O"});
  EXPECT_EQ(block.entries[2].strings, (std::vector<std::string>{"BYT", "C"}));
  const TDecodedBlock nested = DecodeBlock(block.data, 1);
  ASSERT_EQ(nested.entries.size(), 1u);
  EXPECT_EQ(nested.entries[0].strings, (std::vector<std::string>{"WRD", "W"}));
}

TEST_F(BagMemoryPathsTest, CompactFormIsChosenBeforeTheFirstField) {
  TFastMemoryStream plain;
  TBagWriter expected(plain, "X");
  expected.WriteInteger(5, "I");
  expected.Commit();

  TFastMemoryStream stream;
  TBagWriter writer(stream, "X");
  writer.Compact(true);
  writer.Compact(false); // nothing written yet: the directory is whole
  writer.WriteInteger(5, "I");
  writer.Compact(true);
  writer.Compact(false); // the field before was written with its entry
  writer.Commit();
  EXPECT_EQ(stream.ToString(), plain.ToString());

  TFastMemoryStream compact;
  TBagWriter lost(compact, "X");
  lost.Compact(true);
  lost.WriteInteger(5, "I");
  EXPECT_PROGRAMMING_ERROR(lost.Compact(false));
}

TEST_F(BagMemoryPathsTest, StreamWithoutReferencesCopiesTheirBytes) {
  TFastMemoryStream source;
  source.WriteBytes(Pattern(9000, 3));
  TBagShallowStream stream(false);
  stream.WriteBytes("ab");
  stream.WriteReference(source);
  stream.WriteBytes("c");
  source.SetPosition(0);
  source.WriteBytes("changed");
  EXPECT_EQ(Contents(stream), "ab" + Pattern(9000, 3) + "c");
}

} // namespace
