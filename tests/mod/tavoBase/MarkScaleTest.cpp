// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tvMarkScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ProfileTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"

namespace {

// Checks a mark scale, an ordered list of marks with lower bounds that turns a result fraction
// into a mark. A list reaches the scale through SetItems, through copying or through a stored
// form, and the tests hold these paths to the same rules: at most a fixed number of items, a first
// bound of 0, bounds that do not decrease and stay within 1. A refused list must leave the earlier
// scale in place, and an accepted one must notify listeners once. The helpers build lists without
// checking them, so they serve valid and invalid cases alike.
const char* const kInvalidScale = "Ошибочная шкала оценивания.";

// Marks go through Ansi because the literals are UTF-8, while the scale holds them in the ANSI
// code page. Bounds are taken as given, in the given order.
TMarkScaleItems Items(std::initializer_list<std::pair<const char*, float>> items) {
  TMarkScaleItems list;
  for (const auto& [mark, bound] : items)
    list.push_back({Ansi(mark), bound});
  return list;
}

// The school scale of the examples: 2 from 0, 3 from half, 4 from 0.75, 5 from 0.9.
TMarkScaleItems SchoolItems() {
  return Items({{"2", 0}, {"3", 0.5f}, {"4", 0.75f}, {"5", 0.9f}});
}

// Bounds rise by 1/20, so 21 items end exactly at 20 / 20 = 1 and break no rule but the limit on
// the count. A larger count would also go above 1 and no longer test the limit alone.
TMarkScaleItems CountedItems(int count) {
  TMarkScaleItems list;
  for (int i = 0; i < count; ++i)
    list.push_back({std::to_string(i), i / 20.0f});
  return list;
}

class MarkScale : public ::testing::Test {
protected:
  // Runs before each test of the fixture, so the registration is called repeatedly within one
  // process.
  void SetUp() override { tavoBase_Profile_Register(); }
};

} // namespace

TEST_F(MarkScale, InvalidItemsLeaveTheScaleUnchanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Comparisons with NaN are false, so a check that looks for bad bounds with < or > would let NaN
  // through. In the last case -0.0 equals 0 and passes as a first bound, which leaves -0.5 as the
  // reason for refusal.
  const TMarkScaleItems cases[] = {
      Items({{"a", 0.1f}, {"b", 0.5f}}),           // first bound not 0
      Items({{"a", 0}, {"b", 1.01f}}),             // above 1
      Items({{"a", 0}, {"b", 0.6f}, {"c", 0.5f}}), // decreasing
      CountedItems(21),                            // too many
      Items({{"a", nan}}),                         // first bound not a number
      Items({{"a", 0}, {"b", nan}}),               // later bound not a number
      Items({{"a", -0.0f}, {"b", -0.5f}}),         // negative
  };
  for (const TMarkScaleItems& items : cases) {
    TtvMarkScale scale;
    // Starting from a filled scale makes a partial replacement visible; an empty one could hide
    // it.
    scale.SetItems(SchoolItems());
    const uint64_t version = scale.Version();
    EXPECT_TAVO_ERROR(scale.SetItems(items), kInvalidScale);
    TMarkScaleItems kept;
    scale.GetItems(kept);
    EXPECT_EQ(kept, SchoolItems());
    EXPECT_EQ(scale.Version(), version);
  }
}

TEST_F(MarkScale, ValidItemsReplaceTheScale) {
  // The empty list is valid too: it replaces the school scale and counts as a change like the
  // others.
  const TMarkScaleItems cases[] = {
      {},
      Items({{"only", 0}}),
      Items({{"a", 0}, {"b", 0}, {"c", 1}, {"d", 1}}), // equal bounds allowed, 1 allowed
      CountedItems(TtvMarkScale::MaxItems()),
  };
  for (const TMarkScaleItems& items : cases) {
    TtvMarkScale scale;
    scale.SetItems(SchoolItems());
    TChangeCounter listener;
    scale.AddListener(&listener);
    scale.SetItems(items);
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(scale.Count(), int(items.size()));
    EXPECT_EQ(scale.IsEmpty(), items.empty());
    // The list starts with one foreign item to show that GetItems keeps what is there, so the
    // scale's own items begin at index 1.
    TMarkScaleItems list = Items({{"before", 0}});
    scale.GetItems(list); // appends
    ASSERT_EQ(list.size(), items.size() + 1);
    EXPECT_EQ(TMarkScaleItems(list.begin() + 1, list.end()), items);
    // The listener is declared after the scale and so is destroyed first; it has to be detached
    // while both exist.
    scale.RemoveListener(&listener);
  }
}

// The mark is that of the last item whose bound does not exceed the fraction: 0.749 passes 0.5 but
// not 0.75, giving index 1. Fractions below 0 take the first item, those above 1 the last, and an
// empty scale gives -1 and an empty mark.
TEST_F(MarkScale, MarkForFraction) {
  struct Case {
    TMarkScaleItems items;
    double fraction;
    int index;
    const char* mark;
  };
  const Case cases[] = {
      {SchoolItems(), 0.75, 2, "4"},
      {SchoolItems(), 0.749, 1, "3"},
      {SchoolItems(), 0, 0, "2"},
      {SchoolItems(), -0.5, 0, "2"},
      {SchoolItems(), 0.5, 1, "3"},
      {SchoolItems(), 0.89999, 2, "4"},
      {SchoolItems(), 1, 3, "5"},
      {SchoolItems(), 1.5, 3, "5"},
      {Items({{"x", 0}, {"y", 0.5f}, {"z", 0.5f}}), 0.5, 2, "z"}, // the later of equal bounds
      {Items({{"x", 0}, {"y", 0.5f}, {"z", 0.5f}}), 0.4, 0, "x"},
      {Items({{"only", 0}}), 0.3, 0, "only"},
      {{}, 0.3, -1, ""},
  };
  for (const Case& c : cases) {
    TtvMarkScale scale;
    scale.SetItems(c.items);
    EXPECT_EQ(scale.MarkIndexFor(c.fraction), c.index) << c.fraction;
    EXPECT_EQ(AnsiToUtf8(scale.MarkFor(c.fraction)), c.mark) << c.fraction;
  }
}

TEST_F(MarkScale, AccessOutsideTheList) {
  TtvMarkScale scale;
  scale.SetItems(SchoolItems());
  EXPECT_EQ(scale.Mark(3), "5");
  EXPECT_FLOAT_EQ(scale.Bound(1), 0.5f);
  EXPECT_TAVO_ERROR(scale.Mark(4), "tvMarkScale: Bad item index 4 (count = 4).");
  EXPECT_TAVO_ERROR(scale.Bound(-1), "tvMarkScale: Bad item index -1 (count = 4).");
  scale.Clear();
  EXPECT_TRUE(scale.IsEmpty());
  EXPECT_TAVO_ERROR(scale.Mark(0), "tvMarkScale: Bad item index 0 (count = 0).");
}

TEST_F(MarkScale, StoredFormRoundTripsAndNotifiesOnce) {
  TtvMarkScale scale;
  // Equal neighbouring bounds and a value with no exact binary form show that order and bits
  // survive storage; the Cyrillic marks do the same for text.
  scale.SetItems(Items({{"неуд", 0}, {"уд", 0.3333f}, {"хор", 0.3333f}, {"отл", 1}}));
  auto copy = CloneObject(scale);
  EXPECT_TRUE(ObjectsEqual(scale, *copy));
  EXPECT_EQ(copy->Count(), 4);
  EXPECT_EQ(copy->Bound(2), 0.3333f);
  EXPECT_EQ(copy->Mark(3), Ansi("отл"));

  TtvMarkScale target;
  TChangeCounter listener;
  target.AddListener(&listener);
  AssignObject(scale, target);
  EXPECT_EQ(listener.count, 1);
  EXPECT_TRUE(ObjectsEqual(scale, target));
  target.RemoveListener(&listener);
}

TEST_F(MarkScale, StoredFieldsInOrder) {
  TtvMarkScale scale;
  LoadFromFields(
      "tvMarkScale",
      [](TBagWriter& w) {
        // The stored order is version, count, then a mark and its bound for each item.
        w.WriteVersion(1);
        w.WriteInteger(2, "ItemCount");
        w.WriteString("F", "Marks[0]");
        w.WriteSingle(0, "Bounds[0]");
        w.WriteString("A", "Marks[1]");
        w.WriteSingle(0.8f, "Bounds[1]");
      },
      scale);
  ASSERT_EQ(scale.Count(), 2);
  EXPECT_EQ(scale.Mark(1), "A");
  EXPECT_EQ(scale.Bound(1), 0.8f);
}

TEST_F(MarkScale, BrokenStoredScaleIsRefused) {
  struct Case {
    const char* what;
    std::function<void(TBagWriter&)> write;
    const char* message;
  };
  auto items = [](std::vector<float> bounds, int count) {
    // The captures are copies because the writer runs long after the parameters of the outer
    // lambda are gone.
    return [bounds, count](TBagWriter& w) {
      w.WriteVersion(1);
      w.WriteInteger(count, "ItemCount");
      for (size_t i = 0; i < bounds.size(); ++i) {
        w.WriteString("m", "Marks");
        w.WriteSingle(bounds[i], "Bounds");
      }
    };
  };
  // The count is passed apart from the bounds so that the two can disagree. The huge count comes
  // with no items, yet the scale's own message is expected, so the count is checked before the
  // first item is read. With count 2 and one item, it is the read of the second mark that runs out
  // of data.
  const Case cases[] = {
      {"decreasing", items({0, 0.5f, 0.4f}, 3), kInvalidScale},
      {"first above 0", items({0.2f}, 1), kInvalidScale},
      {"too many", items(std::vector<float>(21, 0), 21), kInvalidScale},
      {"negative count", items({}, -1), kInvalidScale},
      {"huge count", items({}, 0x7FFFFFFF), kInvalidScale},
      {"count beyond data", items({0}, 2),
       "Insufficient data when reading \"tvMarkScale\": 4 byte(s) needed, 0 available."},
      {"newer", [](TBagWriter& w) { w.WriteVersion(2); }, kNewerFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TtvMarkScale scale;
    scale.SetItems(SchoolItems());
    EXPECT_TAVO_ERROR(LoadFromFields("tvMarkScale", c.write, scale), c.message);
    EXPECT_EQ(scale.Count(), 4);
    // A load that throws partway must not leave a modification open on the target.
    EXPECT_FALSE(scale.IsModifying());
  }
}
