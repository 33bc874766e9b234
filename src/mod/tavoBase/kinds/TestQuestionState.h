// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of a choice question: a set of option indices, kept strictly
// ascending. In the authored question it is the set of correct options, in a
// student copy the options the student picked. Empty is allowed in both.
#include <cstdint>
#include <vector>

#include "mod/tavoBase/framework/QuestionState.h"
#include "tech/ClassReg/ClassRef.h"

class TTestQuestionState : public TQuestionState {
public:
  int Count() const { return static_cast<int>(answers_.size()); }
  // The index at a position of the set; fails with
  // "TestQuestionState: Bad answer index %d (count=%d).".
  int32_t Answers(int position) const;
  const std::vector<int32_t>& Indices() const { return answers_; }
  bool Contains(int32_t index) const;

  // Each operation signals a change only when the set changes.
  void Add(int32_t index);
  void AddList(const std::vector<int32_t>& indices);
  void Remove(int32_t index);
  void Clear();
  // The set becomes exactly these indices (sorted, duplicates dropped).
  void SetIndices(std::vector<int32_t> indices);

  void SaveData(TBagWriter& writer) override;

protected:
  // A stored index not greater than the one before it fails with
  // "TestQuestionState.LoadDataInternal: Invalid input.".
  void ReadData(TBagReader& reader) override;

private:
  std::vector<int32_t> answers_;
};

TV_CLASS_REF(TTestQuestionState, TQuestionState);
