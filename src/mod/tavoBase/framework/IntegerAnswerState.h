// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state shared by the item kinds whose answer is one integer per entry
// (matching, ordering, classification): the list, its setter and its stored
// form, version 1 with the array "Answer". Each kind derives its own state
// class from it, which is the class registered and declared with
// TV_CLASS_REF(..., TQuestionState); this class itself is never registered.
#include <cstdint>
#include <vector>

#include "mod/tavoBase/framework/QuestionState.h"

class TIntegerAnswerState : public TQuestionState {
public:
  const std::vector<int32_t>& Answer() const { return answer_; }
  void SetAnswer(std::vector<int32_t> answer);

  void SaveData(TBagWriter& writer) override;

protected:
  TIntegerAnswerState() = default;
  void ReadData(TBagReader& reader) override;

private:
  std::vector<int32_t> answer_;
};
