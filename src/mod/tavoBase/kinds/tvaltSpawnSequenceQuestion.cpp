// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/tvaltSpawnSequenceQuestion.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "mod/tavoBase/framework/IntegerArrays.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"

// Draws and replays the record of one ordering session, held as a single list of codes in which
// the sign separates sequence items from distractors. Draw thins out both groups, then shuffles
// them together. Apply puts the chosen items of both groups into the Sequence list and derives the
// answer through CorrectOrder. It consumes the authored lists, so a record belongs on a fresh
// clone. SetPlacement signals a change only when the codes differ.
void TtvaltSpawnSequenceQuestion::SetPlacement(std::vector<int32_t> placement) {
  if (placement == placement_)
    return;
  placement_ = std::move(placement);
  Changed();
}

std::unique_ptr<TtvaltSpawnSequenceQuestion>
TtvaltSpawnSequenceQuestion::Draw(const TSequenceQuestion& question,
                                  const TRandomFunction& random) {
  const int32_t itemCount = question.Sequence().Count();
  const int32_t trashCount = question.Trash().Count();
  std::vector<int32_t> pool(static_cast<size_t>(itemCount));
  std::iota(pool.begin(), pool.end(), 0);
  pool.reserve(pool.size() + static_cast<size_t>(trashCount));
  // A limit of 0 means all items; a larger limit than the list holds is cut to its length.
  const int32_t used = question.SequenceItemsUsed() == 0
                           ? itemCount
                           : std::min(question.SequenceItemsUsed(), itemCount);
  for (int32_t i = used; i < itemCount; ++i)
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(RandomIndex(random, pool.size())));
  // Marks the border in the pool: sequence items lie before it, distractor codes after it.
  const size_t itemsKept = pool.size();
  for (int32_t t = 0; t < trashCount; ++t)
    pool.push_back(~t);
  const int32_t kept =
      question.TrashItemsUsed() == 0 ? trashCount : std::min(question.TrashItemsUsed(), trashCount);
  for (int32_t i = kept; i < trashCount; ++i) {
    // The offset confines the draw to distractors. With 3 items kept and 4 distractors, the first
    // draw picks a position from 3 to 6, so no sequence item can be lost here.
    const size_t position = itemsKept + RandomIndex(random, pool.size() - itemsKept);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(position));
  }
  Shuffle(pool, random);

  auto alterant = std::make_unique<TtvaltSpawnSequenceQuestion>();
  alterant->placement_ = std::move(pool);
  return alterant;
}

// Pairs each sequence code with its displayed position and sorts by code. The placement {2, -1, 0,
// -3, 1} gives codes 0, 1, 2 at positions 2, 4, 0, so the order is {2, 4, 0}; negative codes are
// skipped.
std::vector<int32_t>
TtvaltSpawnSequenceQuestion::CorrectOrder(const std::vector<int32_t>& placement) {
  std::vector<std::pair<int32_t, int32_t>> byCode; // (code, displayed position)
  byCode.reserve(placement.size());
  for (size_t i = 0; i < placement.size(); ++i)
    if (placement[i] >= 0)
      byCode.emplace_back(placement[i], static_cast<int32_t>(i));
  std::sort(byCode.begin(), byCode.end());
  std::vector<int32_t> order;
  order.reserve(byCode.size());
  for (const auto& [code, position] : byCode)
    order.push_back(position);
  return order;
}

void TtvaltSpawnSequenceQuestion::Apply(std::unique_ptr<TQuestion>& question) {
  auto* sequence = dynamic_cast<TSequenceQuestion*>(question.get());
  TV_ASSERT(sequence != nullptr);
  const int32_t itemCount = sequence->Sequence().Count();
  const int32_t trashCount = sequence->Trash().Count();
  // Items and distractors are numbered together here: distractor t is item
  // itemCount + t of one list.
  std::vector<int32_t> indices;
  indices.reserve(placement_.size());
  for (const int32_t code : placement_) {
    if (code >= 0) {
      TV_ASSERT(code < itemCount);
      indices.push_back(code);
    } else {
      TV_ASSERT(~code < trashCount);
      // With 5 sequence items, code -2 is distractor 1 and becomes index 6.
      indices.push_back(itemCount + ~code);
    }
  }

  TModifyGuard bracket(*sequence);
  TContentPackage::TItemList items = sequence->Sequence().ExtractAll();
  TContentPackage::TItemList trash = sequence->Trash().ExtractAll();
  // Distractors must follow the whole sequence list, as the indices above assume. The Trash list
  // is not refilled: the distractors shown now belong to the pool in Sequence.
  items.insert(items.end(), std::make_move_iterator(trash.begin()),
               std::make_move_iterator(trash.end()));
  sequence->Sequence().SetItems(TContentPackage::SelectItems(items, indices));
  // Uses the codes, since the combined indices no longer carry a sign.
  sequence->SequenceState().SetAnswer(CorrectOrder(placement_));
}

void TtvaltSpawnSequenceQuestion::SaveData(TBagWriter& writer) {
  TtvAlterant::SaveData(writer);
  writer.WriteVersion(1);
  WriteIntegerArray(writer, "Placement", placement_);
}

void TtvaltSpawnSequenceQuestion::ReadData(TBagReader& reader) {
  TtvAlterant::ReadData(reader);
  // This level has its own version number, read after the base class's; formats from 2 up are
  // rejected.
  CheckFormat(reader.ReadVersion() < 2);
  SetPlacement(ReadIntegerArray(reader));
}
