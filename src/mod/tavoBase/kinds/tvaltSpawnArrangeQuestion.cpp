// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/tvaltSpawnArrangeQuestion.h"

#include <limits>
#include <numeric>
#include <utility>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// The items of one category not drawn yet.
struct TBucket {
  int32_t category;
  // Item indices within the category, not positions in a combined list. A bucket in the list is
  // never empty between draws: empty categories get none, and DrawFrom removes one with its last
  // item.
  std::vector<int32_t> items;
};

// Moves a random item of the bucket to the draw; an emptied bucket is removed.
// Returns false when it was.
bool DrawFrom(std::vector<TBucket>& buckets, size_t bucket, const TRandomFunction& random,
              std::vector<TArrangePlacementItem>& drawn) {
  std::vector<int32_t>& items = buckets[bucket].items;
  // This is a position among the items still left, which differs from the item index once
  // something has been drawn; hence the lookup through items[position].
  const size_t position = RandomIndex(random, items.size());
  drawn.push_back({buckets[bucket].category, items[position]});
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
  if (!items.empty())
    return true;
  // Erasing shifts the later buckets down by one, so after a false result the caller must not use
  // the same bucket index again.
  buckets.erase(buckets.begin() + static_cast<std::ptrdiff_t>(bucket));
  return false;
}

} // namespace

void TtvaltSpawnArrangeQuestion::SetPlacement(std::vector<TArrangePlacementItem> placement) {
  if (placement == placement_)
    return;
  placement_ = std::move(placement);
  Changed();
}

// Chooses which items take part, then shuffles their order. The question is only read here; the
// result is a list of category and item index pairs that Apply carries out later.
std::unique_ptr<TtvaltSpawnArrangeQuestion>
TtvaltSpawnArrangeQuestion::Draw(const TArrangeQuestion& question, const TRandomFunction& random) {
  std::vector<TArrangePlacementItem> drawn;
  // Zero means that every item of every category is used, so only the order is left to chance.
  if (question.ItemsUsed() == 0) {
    drawn.reserve(static_cast<size_t>(question.TotalItemCount()));
    for (int32_t c = 0; c < question.CategoryCount(); ++c)
      for (int32_t i = 0; i < question.Categories(c)->Data().Count(); ++i)
        drawn.push_back({c, i});
  } else {
    std::vector<TBucket> buckets;
    for (int32_t c = 0; c < question.CategoryCount(); ++c) {
      const int32_t count = question.Categories(c)->Data().Count();
      // Skipping empty categories makes bucket positions differ from category indices, which is
      // why each bucket stores its category.
      if (count == 0)
        continue;
      TBucket bucket{c, std::vector<int32_t>(static_cast<size_t>(count))};
      std::iota(bucket.items.begin(), bucket.items.end(), 0);
      buckets.push_back(std::move(bucket));
    }
    // The minimum first, from the last category to the first; the rest from
    // categories chosen at random.
    for (size_t b = buckets.size(); b-- > 0;)
      for (int32_t i = 0; i < question.MinItemsPerCategoryUsed(); ++i)
        if (!DrawFrom(buckets, b, random, drawn))
          break;
    // The minimums count towards the total: with three categories of four items, a minimum of 1
    // and ItemsUsed of 5, three items are already drawn and two come from here. The choice is
    // among categories, not items, so a large category gets no extra weight. If there are too few
    // items, the loop ends when the buckets run out.
    while (drawn.size() < static_cast<size_t>(question.ItemsUsed()) && !buckets.empty())
      DrawFrom(buckets, RandomIndex(random, buckets.size()), random, drawn);
  }

  auto alterant = std::make_unique<TtvaltSpawnArrangeQuestion>();
  if (!drawn.empty()) {
    // The items were collected category by category, at least in part, so without this shuffle
    // their order would hint at the answer.
    const std::vector<int32_t> order =
        RandomPermutation(static_cast<int32_t>(drawn.size()), random);
    alterant->placement_.reserve(drawn.size());
    for (const int32_t p : order)
      alterant->placement_.push_back(drawn[static_cast<size_t>(p)]);
  }
  return alterant;
}

void TtvaltSpawnArrangeQuestion::Apply(std::unique_ptr<TQuestion>& question) {
  auto* arrange = dynamic_cast<TArrangeQuestion*>(question.get());
  TV_ASSERT(arrange != nullptr);
  const int32_t categoryCount = arrange->CategoryCount();
  // Every category's items are numbered together here: item i of category c
  // is item first[c] + i of one list.
  std::vector<int32_t> first(static_cast<size_t>(categoryCount) + 1, 0);
  // A running sum with one extra entry for the total. Counts of 2, 0 and 3 give {0, 2, 2, 5}, so
  // item 1 of category 2 is number 3, and the difference of neighbouring entries is a category's
  // item count.
  for (int32_t c = 0; c < categoryCount; ++c)
    first[static_cast<size_t>(c) + 1] =
        first[static_cast<size_t>(c)] + arrange->Categories(c)->Data().Count();
  std::vector<int32_t> indices;
  std::vector<int32_t> answer;
  indices.reserve(placement_.size());
  answer.reserve(placement_.size());
  // The whole placement is checked against the question before any item is taken out of its
  // category, so a mismatch is caught while the question is still intact.
  for (const TArrangePlacementItem& pair : placement_) {
    TV_ASSERT(pair.CategoryIndex >= 0 && pair.CategoryIndex < categoryCount);
    const auto c = static_cast<size_t>(pair.CategoryIndex);
    TV_ASSERT(pair.ItemIndex >= 0 && pair.ItemIndex < first[c + 1] - first[c]);
    indices.push_back(first[c] + pair.ItemIndex);
    // An item's correct answer is the category it came from, so the n-th entry here belongs to the
    // n-th item on the right: pairs {1, 0} and {0, 1} give the answer {1, 0}.
    answer.push_back(pair.CategoryIndex);
  }

  TModifyGuard bracket(*arrange);
  TContentPackage::TItemList items;
  items.reserve(static_cast<size_t>(first.back()));
  // The categories are emptied in the same order in which `first` was summed; otherwise the
  // computed indices would pick the wrong items.
  for (int32_t c = 0; c < categoryCount; ++c) {
    TContentPackage::TItemList data = arrange->Categories(c)->Data().ExtractAll();
    items.insert(items.end(), std::make_move_iterator(data.begin()),
                 std::make_move_iterator(data.end()));
  }
  arrange->Right().SetItems(TContentPackage::SelectItems(items, indices));
  arrange->ArrangeState().SetAnswer(std::move(answer));
}

void TtvaltSpawnArrangeQuestion::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  TV_ASSERT(placement_.size() <= size_t(std::numeric_limits<int32_t>::max()));
  writer.WriteInteger(static_cast<int32_t>(placement_.size()), "Length(Placement)");
  for (size_t i = 0; i < placement_.size(); ++i) {
    writer.WriteInteger(placement_[i].CategoryIndex, Format("Placement[%d].CategoryIndex", {i}));
    writer.WriteInteger(placement_[i].ItemIndex, Format("Placement[%d].ItemIndex", {i}));
  }
}

void TtvaltSpawnArrangeQuestion::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  const int32_t count = reader.ReadInteger();
  // A pair takes 8 bytes, so this bound keeps the total size within 32 bits.
  if (count < 0 || count > std::numeric_limits<int32_t>::max() / 8)
    throw ETavoError(
        Format("tvaltSpawnArrangeQuestion.LoadDataInternal: Invalid item count: %d.", {count}));
  // The bytes are asked for before the vector is sized from the stored count; three pairs need 24.
  reader.Need(int64_t(count) * 8);
  std::vector<TArrangePlacementItem> placement(static_cast<size_t>(count));
  for (TArrangePlacementItem& pair : placement) {
    pair.CategoryIndex = reader.ReadInteger();
    pair.ItemIndex = reader.ReadInteger();
  }
  // The indices are stored as read, since no question is at hand to compare them with; Apply
  // checks their ranges.
  SetPlacement(std::move(placement));
}
