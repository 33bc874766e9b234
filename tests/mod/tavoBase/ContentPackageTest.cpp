// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/ContentPackage.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// These tests drive TContentPackage through list edits, change notification, binary storage and
// the picking of items by index. Package() builds a package from UTF-8 texts, and Joined()
// flattens one back into a single string, so one comparison checks content, order and count
// together. Items travel as unique_ptr: adding or setting hands them to the package, extracting
// hands them back. The storage tests also read and write the raw block by hand, which ties them to
// the stored layout as well as to the round trip.
std::unique_ptr<TContentPackage> Package(const std::vector<std::string>& texts) {
  auto package = std::make_unique<TContentPackage>();
  AddItems(*package, texts);
  return package;
}

// The items' texts joined by "|".
std::string Joined(const TContentPackage& package) {
  std::string out;
  for (const std::string& text : Texts(package))
    out += (out.empty() ? "" : "|") + text;
  return out;
}

class ContentPackageTest : public ::testing::Test {
protected:
  // Runs before each test of the fixture, so the registration has to tolerate being repeated
  // within one process.
  void SetUp() override { tavoBase_Content_Register(); }
};

} // namespace

TEST_F(ContentPackageTest, ListOperations) {
  auto package = Package({"а", "б", "в"});
  package->Insert(0, Item("0"));
  package->Insert(4, Item("г"));
  // Insert accepts an index equal to the count: after the first insert there are four items, and
  // index 4 appends.
  EXPECT_EQ(Joined(*package), "0|а|б|в|г");
  package->Exchange(0, 4);
  EXPECT_EQ(Joined(*package), "г|а|б|в|0");
  package->Delete(1);
  // Extract passes ownership to the caller, so the item is still readable after it has left the
  // list. After Delete(1) the list is г|б|в|0, and taking index 0 leaves б|в|0.
  std::unique_ptr<TContentItem> extracted = package->Extract(0);
  EXPECT_EQ(AnsiToUtf8(extracted->Content().GetText()), "г");
  EXPECT_EQ(Joined(*package), "б|в|0");
  EXPECT_EQ(package->IndexOf(package->Items(2)), 2);
  // An item that is not in the package gives -1, not an error.
  EXPECT_EQ(package->IndexOf(extracted.get()), -1);
  TContentPackage::TItemList all = package->ExtractAll();
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(package->Count(), 0);
  // The list now holds б, в, 0; swapping its ends and giving it back shows that SetItems keeps the
  // order of the list it receives.
  std::swap(all[0], all[2]);
  package->SetItems(std::move(all));
  EXPECT_EQ(Joined(*package), "0|в|б");
  package->Clear();
  EXPECT_EQ(package->Count(), 0);
}

TEST_F(ContentPackageTest, BadIndexesFailAndChangeNothing) {
  auto package = Package({"а", "б"});
  // The message quotes the refused index and the count at that moment, so both texts hold only
  // while the package has two items.
  const char* const kBad2 = "ContentPackage: Bad item index 2 (count = 2).";
  const char* const kBadMinus = "ContentPackage: Bad item index -1 (count = 2).";
  EXPECT_TAVO_ERROR(package->Items(2), kBad2);
  EXPECT_TAVO_ERROR(package->Items(-1), kBadMinus);
  EXPECT_TAVO_ERROR(package->Delete(2), kBad2);
  EXPECT_TAVO_ERROR(package->Extract(-1), kBadMinus);
  // One index is good and the other bad, in both orders: Exchange has to check both before it
  // moves anything.
  EXPECT_TAVO_ERROR(package->Exchange(0, 2), kBad2);
  EXPECT_TAVO_ERROR(package->Exchange(-1, 0), kBadMinus);
  // The upper bound for Insert is one higher than for the other calls: 2 would append, 3 is the
  // first bad index.
  EXPECT_TAVO_ERROR(package->Insert(3, Item("x")), "ContentPackage: Bad item index 3 (count = 2).");
  EXPECT_EQ(Joined(*package), "а|б");
}

TEST_F(ContentPackageTest, ChangesOfItemsReachThePackageWhileTheyBelongToIt) {
  auto package = Package({"а", "б"});
  // Declared after the package and so destroyed before it, which is why the listener is removed at
  // the end of the test.
  TChangeCounter listener;
  package->AddListener(&listener);
  package->Items(1)->Content().SetPlainText("x");
  EXPECT_EQ(listener.count, 1);
  std::unique_ptr<TContentItem> extracted = package->Extract(1);
  // Taking the item out is itself a change and brings the count to 2. The edit that follows is no
  // longer reported, because the item has left the package.
  EXPECT_EQ(listener.count, 2);
  extracted->Content().SetPlainText("y");
  EXPECT_EQ(listener.count, 2);
  // Equal positions, an empty package cleared: nothing changes, nobody is told.
  package->Exchange(0, 0);
  package->ExtractAll();
  // Read after the last item has gone, so that the two calls below start from an empty package.
  const int afterEmptying = listener.count;
  package->Clear();
  package->ExtractAll();
  EXPECT_EQ(listener.count, afterEmptying);
  // The bulk operations tell once.
  auto other = Package({"кот", "Кот", "пёс"});
  listener.count = 0;
  package->Assign(*other);
  EXPECT_EQ(listener.count, 1);
  // The search ignores case: "КОТ" finds both "кот" and "Кот". Two replacements still make one
  // notification.
  EXPECT_EQ(package->ReplaceText(Ansi("КОТ"), Ansi("кит")), 2);
  EXPECT_EQ(listener.count, 2);
  EXPECT_EQ(Joined(*package), "кит|кит|пёс");
  // Assign made copies, so replacing text in one package leaves the other as it was.
  EXPECT_EQ(Joined(*other), "кот|Кот|пёс");
  package->RemoveListener(&listener);
}

TEST_F(ContentPackageTest, BinaryFormRoundTripsAndReplacesTheContent) {
  auto package = Package({"первый", "второй\rстрока"});
  const std::string bytes = SaveBytes(*package);
  // The target starts with more items than the source has, so a load that appended or left a
  // remainder would show in the comparison.
  auto loaded = Package({"старое", "ещё", "и ещё"});
  LoadBytes(bytes, *loaded);
  EXPECT_EQ(Joined(*loaded), Joined(*package));
  EXPECT_TRUE(ObjectsEqual(*loaded, *package));
  EXPECT_TRUE(ObjectsEqual(*CloneObject(*package), *package));

  // The directory names every item.
  for (const char* name : {"Count", "Items[0]", "Items[1]", "Content"})
    EXPECT_NE(bytes.find(name), std::string::npos) << name;
  // The layout other programs read: version, count, then one item block each
  // holding its version and the paper.
  TFastMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Writing leaves the position at the end; the reader needs it back at the start of the block.
  stream.SetPosition(0);
  TBagReader reader(stream, stream.Size());
  EXPECT_EQ(reader.ClassName(), "ContentPackage");
  EXPECT_EQ(reader.ReadVersion(), 1);
  EXPECT_EQ(reader.ReadInteger(), 2);
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TBagReader> item = reader.OpenObject();
    EXPECT_EQ(item->ClassName(), "ContentItem");
    EXPECT_EQ(item->ReadVersion(), 1);
    TPaper paper;
    item->ReadObject(paper);
    EXPECT_EQ(paper.GetText(), package->Items(i)->Content().GetText());
    item->Commit();
  }
}

TEST_F(ContentPackageTest, BadDataFails) {
  // Writes a block with a version and a count but no items, so a test can claim any count it
  // likes.
  auto write = [](int version, int32_t count) {
    TFastMemoryStream stream;
    TBagWriter writer(stream, "ContentPackage");
    writer.WriteVersion(static_cast<uint16_t>(version));
    writer.WriteInteger(count, "Count");
    writer.Commit();
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
  };
  auto package = Package({"а"});
  // The count of 0 matches the missing items, so the version alone can cause this failure.
  EXPECT_TAVO_ERROR(LoadBytes(write(2, 0), *package), kNewerFormat);
  // A count far beyond the data is found out at the first missing item,
  // before anything is made for the rest.
  EXPECT_THROW(LoadBytes(write(1, 1000000000), *package), ETavoError);
  // A negative count loads as an empty package and is not an error.
  LoadBytes(write(1, -5), *package);
  EXPECT_EQ(package->Count(), 0);
}

TEST_F(ContentPackageTest, SelectItemsTakesFirstAndCopiesRepeats) {
  auto package = Package({"а", "б", "в"});
  TContentPackage::TItemList items = package->ExtractAll();
  TContentItem* second = items[1].get();
  // The first mention of an index moves the item out of the source list, a repeated one gets a
  // copy. {1, 0, 1} moves б, moves а, then copies б, which gives б|а|б below.
  TContentPackage::TItemList selected = TContentPackage::SelectItems(items, {1, 0, 1});
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_EQ(selected[0].get(), second);
  EXPECT_NE(selected[2].get(), second);
  EXPECT_TRUE(ObjectsEqual(*selected[2], *second));
  // Moved items leave null pointers behind and the source list keeps its size, so it can't be used
  // as a complete list afterwards.
  EXPECT_EQ(items[0], nullptr);
  EXPECT_NE(items[2], nullptr); // not selected: left where it was
  package->SetItems(std::move(selected));
  EXPECT_EQ(Joined(*package), "б|а|б");
  TContentPackage::TItemList rest;
  // An index outside the list counts as the caller's mistake, unlike the bad indexes of the
  // package's own methods.
  EXPECT_PROGRAMMING_ERROR(TContentPackage::SelectItems(rest, {0}));
}
