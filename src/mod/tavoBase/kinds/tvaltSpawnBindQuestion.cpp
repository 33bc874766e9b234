// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/tvaltSpawnBindQuestion.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "mod/tavoBase/framework/IntegerArrays.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"

// Draws and replays the record of one matching session. Draw works from the question's counts and
// limits, and marks in the sign of a right code whether that item is the partner of a shown base
// item. Apply turns the codes back into authored indices, picks those items and takes the answer
// from CorrectMapping, which needs the codes alone. Apply replaces the authored lists with the
// selection, so a record belongs on a fresh clone. The setters signal a change only when the value
// differs.
void TtvaltSpawnBindQuestion::SetLeftPlacement(std::vector<int32_t> placement) {
  if (placement == leftPlacement_)
    return;
  leftPlacement_ = std::move(placement);
  Changed();
}

void TtvaltSpawnBindQuestion::SetRightPlacement(std::vector<int32_t> placement) {
  if (placement == rightPlacement_)
    return;
  rightPlacement_ = std::move(placement);
  Changed();
}

std::unique_ptr<TtvaltSpawnBindQuestion>
TtvaltSpawnBindQuestion::Draw(const TBindQuestion& question, const TRandomFunction& random) {
  // Right item i is the partner of base item i for i below leftCount; later right items have no
  // base item.
  const int32_t leftCount = question.Left().Count();
  const int32_t rightCount = question.Right().Count();
  TV_ASSERT(rightCount >= leftCount);
  // A limit of 0 means all base items; a limit above leftCount is cut to it.
  const int32_t used =
      question.LeftItemsUsed() == 0 ? leftCount : std::min(question.LeftItemsUsed(), leftCount);

  std::vector<int32_t> keep(static_cast<size_t>(leftCount));
  std::iota(keep.begin(), keep.end(), 0);
  std::vector<int32_t> extras(static_cast<size_t>(rightCount - leftCount));
  std::iota(extras.begin(), extras.end(), leftCount);
  extras.reserve(static_cast<size_t>(rightCount));
  // The partners of the base items left out stay as distractors.
  for (int32_t i = used; i < leftCount; ++i) {
    // Erasing keeps the remaining indices ascending, and CorrectMapping depends on that order.
    const size_t position = RandomIndex(random, keep.size());
    extras.push_back(keep[position]);
    keep.erase(keep.begin() + static_cast<std::ptrdiff_t>(position));
  }

  const int32_t extra = question.RightExtraItemsUsed();
  // A setting of 0 shows the whole right list and -1 just the partners; a positive one adds that
  // many others up to rightCount. The sum is 64-bit so that a huge setting cannot overflow. With 4
  // base items, 6 right items, 3 used and 2 extra, shown is 5, so one of the 3 extras is dropped
  // below.
  const int64_t shown = extra == 0    ? rightCount
                        : extra == -1 ? used
                                      : std::min<int64_t>(int64_t(used) + extra, rightCount);
  for (int64_t i = shown; i < rightCount; ++i)
    extras.erase(extras.begin() + static_cast<std::ptrdiff_t>(RandomIndex(random, extras.size())));

  std::vector<int32_t> right;
  right.reserve(extras.size() + keep.size());
  // ~r equals -r-1, so item 0 becomes -1 and stays distinguishable from partner 0.
  for (const int32_t r : extras)
    right.push_back(~r);
  right.insert(right.end(), keep.begin(), keep.end());
  Shuffle(right, random);

  auto alterant = std::make_unique<TtvaltSpawnBindQuestion>();
  alterant->leftPlacement_ = std::move(keep);
  alterant->rightPlacement_ = std::move(right);
  return alterant;
}

// Sorts the codes and reads the displayed positions of the last ones. For left {0, 2, 3} and right
// {3, -2, 0, 2, -5} the sorted tail is 0, 2, 3 at positions 2, 3, 0, so the mapping is {2, 3, 0}.
std::vector<int32_t>
TtvaltSpawnBindQuestion::CorrectMapping(const std::vector<int32_t>& leftPlacement,
                                        const std::vector<int32_t>& rightPlacement) {
  // Keeps the unsigned subtraction that finds the tail from wrapping.
  TV_ASSERT(rightPlacement.size() >= leftPlacement.size());
  std::vector<std::pair<int32_t, int32_t>> byCode; // (code, displayed position)
  byCode.reserve(rightPlacement.size());
  for (size_t i = 0; i < rightPlacement.size(); ++i)
    byCode.emplace_back(rightPlacement[i], static_cast<int32_t>(i));
  std::sort(byCode.begin(), byCode.end());
  // The partners carry the largest codes, and in ascending order of their base
  // items, which is the display order of the base items.
  std::vector<int32_t> mapping;
  mapping.reserve(leftPlacement.size());
  for (size_t i = byCode.size() - leftPlacement.size(); i < byCode.size(); ++i)
    mapping.push_back(byCode[i].second);
  return mapping;
}

void TtvaltSpawnBindQuestion::Apply(std::unique_ptr<TQuestion>& question) {
  auto* bind = dynamic_cast<TBindQuestion*>(question.get());
  TV_ASSERT(bind != nullptr);
  TV_ASSERT(rightPlacement_.size() >= leftPlacement_.size());
  const int32_t leftCount = bind->Left().Count();
  const int32_t rightCount = bind->Right().Count();
  // Both placements are checked against the authored counts before the lists are taken out.
  for (const int32_t index : leftPlacement_)
    TV_ASSERT(index >= 0 && index < leftCount);
  std::vector<int32_t> rightIndices;
  rightIndices.reserve(rightPlacement_.size());
  for (const int32_t code : rightPlacement_) {
    const int32_t index = code >= 0 ? code : ~code;
    TV_ASSERT(index < rightCount);
    rightIndices.push_back(index);
  }

  TModifyGuard bracket(*bind);
  TContentPackage::TItemList left = bind->Left().ExtractAll();
  TContentPackage::TItemList right = bind->Right().ExtractAll();
  bind->Left().SetItems(TContentPackage::SelectItems(left, leftPlacement_));
  bind->Right().SetItems(TContentPackage::SelectItems(right, rightIndices));
  // Needs the signed codes, not rightIndices, where partners and distractors look alike.
  bind->BindState().SetAnswer(CorrectMapping(leftPlacement_, rightPlacement_));
}

void TtvaltSpawnBindQuestion::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  WriteIntegerArray(writer, "LeftPlacement", leftPlacement_);
  WriteIntegerArray(writer, "RightPlacement", rightPlacement_);
}

void TtvaltSpawnBindQuestion::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // The arrays are read by position, so this order must match SaveData.
  SetLeftPlacement(ReadIntegerArray(reader));
  SetRightPlacement(ReadIntegerArray(reader));
}
