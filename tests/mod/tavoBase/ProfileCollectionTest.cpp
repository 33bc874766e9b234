// SPDX-License-Identifier: GPL-3.0-or-later
// The profile collection: copies in and out, order, the stored form.
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"

namespace {

// The result is a temporary where a test writes Add(*Named("d")), and it is destroyed at the end
// of that statement, so the collection has to copy the profile during the call. The default of 0
// minutes equals the limit of a new profile.
std::unique_ptr<TtvTestProfile> Named(const char* title, int minutes = 0) {
  auto profile = std::make_unique<TtvTestProfile>();
  profile->SetTitle(Ansi(title));
  profile->Configuration().SetTimeLimitMinutes(minutes);
  return profile;
}

// The local profile dies at the end of each pass, so these titles survive only as the collection's
// own copies. Tests that count notifications attach their listener after this call, or the
// additions would be counted too.
void AddNamed(TtvTestProfileCollection& collection, std::initializer_list<const char*> titles) {
  for (const char* title : titles) {
    TtvTestProfile profile;
    profile.SetTitle(Ansi(title));
    collection.Add(profile);
  }
}

// Reads the titles in index order and converts them to UTF-8, so that an expected order can be
// written as a plain list of strings.
std::vector<std::string> Titles(const TtvTestProfileCollection& collection) {
  std::vector<std::string> titles;
  for (int i = 0; i < collection.Count(); ++i)
    titles.push_back(AnsiToUtf8(collection.Titles(i)));
  return titles;
}

class ProfileCollection : public ::testing::Test {
protected:
  // Runs before each test of the fixture, so the registration must stand being repeated within one
  // process. Creating and loading objects by class name depends on it.
  void SetUp() override { tavoBase_Profile_Register(); }
};

} // namespace

TEST_F(ProfileCollection, RegisteredAsStoredObject) {
  const TClassDescriptor& descriptor = ClassRegistry().GetDescriptor("tvTestProfileCollection");
  EXPECT_EQ(AnsiToUtf8(descriptor.GetCategory("catStoredObject").GetProperty("Title").Value()),
            "Набор профилей тестирования");
  // Asks for the base class, so the cast below shows that the registered name leads to the
  // collection's own class.
  auto created = CreateRegisteredObject<TStoredObject>("tvTestProfileCollection");
  EXPECT_NE(dynamic_cast<TtvTestProfileCollection*>(created.get()), nullptr);
  EXPECT_EQ(TtvTestProfileCollection::StandardName(), "profiles");
}

TEST_F(ProfileCollection, ProfilesAreCopiedInAndOut) {
  TtvTestProfileCollection collection;
  TtvTestProfile mine;
  mine.SetTitle("first");
  collection.Add(mine);
  // If the collection had kept a reference to the caller's profile, this change would show up in
  // its title.
  mine.SetTitle("changed by the caller");
  EXPECT_EQ(collection.Titles(0), "first");

  // What comes out is a copy as well: edits to it, in the title or in a nested part, reach the
  // collection only through Replace.
  auto copy = collection.Profiles(0);
  copy->SetTitle("edited");
  copy->Configuration().SetTimeLimitMinutes(15);
  EXPECT_EQ(collection.Titles(0), "first");
  EXPECT_EQ(collection.Profiles(0)->Configuration().TimeLimitMinutes(), 0);

  collection.Replace(0, *copy);
  EXPECT_EQ(collection.Titles(0), "edited");
  EXPECT_TRUE(ObjectsEqual(*collection.Profiles(0), *copy));
  // Replace copies its argument just as Add does, so the caller's object stays independent
  // afterwards.
  copy->SetTitle("again");
  EXPECT_EQ(collection.Titles(0), "edited");
}

TEST_F(ProfileCollection, OrderAndChanges) {
  struct Case {
    const char* what;
    std::function<void(TtvTestProfileCollection&)> change;
    std::vector<std::string> titles;
  };
  // Every case starts from a, b, c. Move takes the item out and puts it at the given index of the
  // resulting list: Move(0, 2) gives b, c, a, where a swap would give c, b, a.
  const Case cases[] = {
      {"add", [](auto& c) { c.Add(*Named("d")); }, {"a", "b", "c", "d"}},
      {"delete first", [](auto& c) { c.Delete(0); }, {"b", "c"}},
      {"delete last", [](auto& c) { c.Delete(2); }, {"a", "b"}},
      {"move down", [](auto& c) { c.Move(0, 2); }, {"b", "c", "a"}},
      {"move up", [](auto& c) { c.Move(2, 1); }, {"a", "c", "b"}},
      {"replace", [](auto& c) { c.Replace(1, *Named("x")); }, {"a", "x", "c"}},
      {"clear", [](auto& c) { c.Clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TtvTestProfileCollection collection;
    AddNamed(collection, {"a", "b", "c"});
    // Attached after the list is filled, so the three additions are not counted.
    TChangeCounter listener;
    collection.AddListener(&listener);
    c.change(collection);
    EXPECT_EQ(Titles(collection), c.titles);
    // One operation means one notification, also for Move and Clear, which touch several
    // positions. An operation built from smaller ones must therefore report them as a single
    // change.
    EXPECT_EQ(listener.count, 1);
    // The listener is declared after the collection and so is destroyed before it; detaching it
    // here keeps the collection from holding a pointer to a dead object.
    collection.RemoveListener(&listener);
  }
}

TEST_F(ProfileCollection, IndexesOutsideTheList) {
  TtvTestProfileCollection collection;
  // The empty title is kept as it is. The placeholder belongs to DisplayTitles alone, as the
  // unchanged list at the end of the test confirms.
  AddNamed(collection, {"", "b"});
  EXPECT_EQ(AnsiToUtf8(collection.DisplayTitles(0)), "<безымянный>");
  EXPECT_EQ(collection.DisplayTitles(1), "b");
  // With two profiles the valid indexes are 0 and 1, so -1 and 2 lie just outside. Move checks
  // both of its arguments, and a target equal to the count is refused rather than read as "to the
  // end".
  const std::function<void()> calls[] = {
      [&] { collection.Profiles(2); },      [&] { collection.Titles(-1); },
      [&] { collection.DisplayTitles(2); }, [&] { collection.Replace(2, *Named("x")); },
      [&] { collection.Delete(-1); },       [&] { collection.Move(0, 2); },
      [&] { collection.Move(2, 0); },
  };
  for (const auto& call : calls)
    EXPECT_PROGRAMMING_ERROR(call());
  // A refused call must leave the list as it was, so the indexes have to be checked before
  // anything is changed.
  EXPECT_EQ(Titles(collection), (std::vector<std::string>{"", "b"}));
}

TEST_F(ProfileCollection, RoundTripsThroughStoredForm) {
  TtvTestProfileCollection collection;
  // The differing time limits make it possible to see that a profile's nested data travels with
  // its title: the third copy must still say 30.
  collection.Add(*Named("a", 10));
  collection.Add(*Named("b", 20));
  collection.Add(*Named("", 30));
  collection.SetObjectId(9);
  auto copy = collection.CloneStoredObject();
  EXPECT_TRUE(ObjectsEqual(collection, *copy));
  auto* typed = dynamic_cast<TtvTestProfileCollection*>(copy.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(Titles(*typed), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(typed->Profiles(2)->Configuration().TimeLimitMinutes(), 30);
  EXPECT_EQ(typed->ObjectId(), 9);

  // Loading replaces what was there and notifies once.
  TtvTestProfileCollection target;
  // Four old profiles against three new ones: if loading overwrote items in place without
  // shortening the list, "old4" would remain.
  AddNamed(target, {"old1", "old2", "old3", "old4"});
  TChangeCounter listener;
  target.AddListener(&listener);
  target.AssignStored(collection);
  EXPECT_EQ(listener.count, 1);
  EXPECT_TRUE(ObjectsEqual(collection, target));
  target.RemoveListener(&listener);

  TtvTestProfileCollection empty, emptyCopy;
  emptyCopy.AssignStored(empty);
  EXPECT_EQ(emptyCopy.Count(), 0);
  EXPECT_TRUE(ObjectsEqual(empty, emptyCopy));
}

TEST_F(ProfileCollection, BrokenStoredData) {
  struct Case {
    const char* what;
    std::function<void(TBagWriter&)> write;
    const char* message;
  };
  // Writes the head of a stored collection by hand: two version numbers, then the profile count.
  // The first version is fixed at 2; the second is the one the cases vary, where 1 is accepted and
  // 2 is refused as newer.
  auto base = [](TBagWriter& w, uint16_t version, int32_t count) {
    w.WriteVersion(2);
    w.WriteVersion(version);
    w.WriteInteger(count, "ProfileCount");
  };
  // The huge count has no profiles behind it, and the expected message is that of a read at the
  // end of the data. The count must therefore not be trusted to reserve memory before the first
  // profile is read.
  const Case cases[] = {
      {"newer", [&](TBagWriter& w) { base(w, 2, 0); }, kNewerFormat},
      {"count beyond data", [&](TBagWriter& w) { base(w, 1, 0x7FFFFFFF); },
       "Insufficient data: 4 byte(s) needed, 0 available."},
      {"profile of a newer program",
       [&](TBagWriter& w) {
         base(w, 1, 1);
         auto nested = w.BeginObject("tvTestProfile", "Profiles[0]");
         // The version alone is enough, because reading must stop there. The outer block is valid,
         // so the refusal comes from the nested profile and has to pass through the collection's
         // loading.
         nested->WriteVersion(2);
         nested->Commit();
       },
       kNewerFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TtvTestProfileCollection collection;
    EXPECT_TAVO_ERROR(LoadFromFields("tvTestProfileCollection", c.write, collection), c.message);
    // An error in the middle of loading must still close the collection's modification state;
    // otherwise it would go on counting as being modified.
    EXPECT_FALSE(collection.IsModifying());
  }
  // A negative count reads as an empty collection, as any count below 1 would.
  TtvTestProfileCollection collection;
  // The collection starts with one profile, so a count of 0 after loading also proves that the old
  // content was dropped.
  AddNamed(collection, {"a"});
  LoadFromFields(
      "tvTestProfileCollection", [&](TBagWriter& w) { base(w, 1, -5); }, collection);
  EXPECT_EQ(collection.Count(), 0);
}
