// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/TestQuestionState.h"

#include <algorithm>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Sorting has to come first, because std::unique drops only adjacent repeats: {3, 1, 3} becomes
// {1, 3, 3} and then {1, 3}. The binary searches in this class depend on that order.
void Normalize(std::vector<int32_t>& indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
}

} // namespace

int32_t TTestQuestionState::Answers(int position) const {
  if (position < 0 || position >= Count())
    throw ETavoError(
        Format("TestQuestionState: Bad answer index %d (count=%d).", {position, Count()}));
  return answers_[position];
}

bool TTestQuestionState::Contains(int32_t index) const {
  return std::binary_search(answers_.begin(), answers_.end(), index);
}

void TTestQuestionState::Add(int32_t index) {
  if (Contains(index))
    return;
  // Inserting at the lower bound keeps the set ascending without a new sort: 2 goes between 1 and
  // 3.
  answers_.insert(std::lower_bound(answers_.begin(), answers_.end(), index), index);
  Changed();
}

void TTestQuestionState::AddList(const std::vector<int32_t>& indices) {
  // The merge is done on a copy, so SetIndices can compare it with the old set and stay silent
  // when nothing new was added.
  std::vector<int32_t> merged = answers_;
  merged.insert(merged.end(), indices.begin(), indices.end());
  SetIndices(std::move(merged));
}

void TTestQuestionState::Remove(int32_t index) {
  const auto found = std::lower_bound(answers_.begin(), answers_.end(), index);
  // The lower bound is only the first index not less than the one sought: looking for 2 in {1, 3}
  // lands on 3, which must stay.
  if (found == answers_.end() || *found != index)
    return;
  answers_.erase(found);
  Changed();
}

void TTestQuestionState::Clear() {
  if (answers_.empty())
    return;
  answers_.clear();
  Changed();
}

void TTestQuestionState::SetIndices(std::vector<int32_t> indices) {
  Normalize(indices);
  // The comparison follows normalization, so passing {2, 0, 2} to a set {0, 2} signals no change.
  if (indices == answers_)
    return;
  answers_ = std::move(indices);
  Changed();
}

void TTestQuestionState::SaveData(TBagWriter& writer) {
  TQuestionState::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "AnswerCount");
  for (int i = 0; i < Count(); ++i)
    writer.WriteInteger(answers_[i], Format("Answers[%d]", {i}));
}

void TTestQuestionState::ReadData(TBagReader& reader) {
  TQuestionState::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Emptying the set before the loop means that a read that fails partway leaves it empty, not
  // half filled.
  Clear();
  const int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation: indices are read one by one
  // until it is reached or the data runs out.
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = reader.ReadInteger();
    if (!indices.empty() && index <= indices.back())
      throw ETavoError("TestQuestionState.LoadDataInternal: Invalid input.");
    indices.push_back(index);
  }
  // The loop has already enforced strictly ascending order, so the list is stored without
  // Normalize.
  answers_ = std::move(indices);
  Changed();
}
