// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of a text-input question: one line of text. In the authored
// question it is normally empty; in a session copy it is the text shown as
// the correct answer (the first pattern's text); in a student copy it is what
// the student typed.
#include <string_view>

#include "mod/tavoBase/framework/QuestionState.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"

class TSimpleQuestionState : public TQuestionState {
public:
  // The longest answer a state holds; also what the viewer lets a student type.
  static constexpr int kMaxAnswerLength = 200;

  const AnsiString& Answer() const { return answer_; }
  // Longer than kMaxAnswerLength fails with "Превышена допустимая длина ответа
  // (%d)."; a NUL character fails with "Недопустимый символ в ответе.".
  void SetAnswer(std::string_view answer);

  void SaveData(TBagWriter& writer) override;

protected:
  // The stored answer goes through SetAnswer, so a bad one stops the read.
  void ReadData(TBagReader& reader) override;

private:
  AnsiString answer_;
};

TV_CLASS_REF(TSimpleQuestionState, TQuestionState);
