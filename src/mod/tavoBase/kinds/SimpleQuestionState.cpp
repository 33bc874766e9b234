// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/kinds/SimpleQuestionState.h"

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Holds one short text answer and moves it to and from a bag; loading uses the same setter as
// editing, so both obey the same limits, and a rejected text leaves the previous answer in place.
void TSimpleQuestionState::SetAnswer(std::string_view answer) {
  // The limit counts stored bytes: 200 of them pass, 201 fail.
  if (answer.size() > static_cast<size_t>(kMaxAnswerLength))
    throw ETavoError(Format(Ansi("Превышена допустимая длина ответа (%d)."), {kMaxAnswerLength}));
  if (answer.find('\0') != std::string_view::npos)
    throw ETavoError(Ansi("Недопустимый символ в ответе."));
  if (answer == answer_)
    return;
  answer_ = AnsiString(answer);
  Changed();
}

void TSimpleQuestionState::SaveData(TBagWriter& writer) {
  TQuestionState::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteString(answer_, "Answer");
}

void TSimpleQuestionState::ReadData(TBagReader& reader) {
  TQuestionState::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  SetAnswer(reader.ReadString());
}
