// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/IntegerAnswerState.h"

#include "mod/tavoBase/framework/IntegerArrays.h"
#include "tech/Bag/BagArrays.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

// Keeps the integer list of an answer and reports a change when a different list is set. Loading
// uses the same setter, so reading a list equal to the present one raises no notice from it.
void TIntegerAnswerState::SetAnswer(std::vector<int32_t> answer) {
  if (answer == answer_)
    return;
  answer_ = std::move(answer);
  Changed();
}

void TIntegerAnswerState::SaveData(TBagWriter& writer) {
  TQuestionState::SaveData(writer);
  writer.WriteVersion(1);
  WriteIntegerArray(writer, "Answer", answer_);
}

void TIntegerAnswerState::ReadData(TBagReader& reader) {
  TQuestionState::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  SetAnswer(ReadIntegerArray(reader));
}
