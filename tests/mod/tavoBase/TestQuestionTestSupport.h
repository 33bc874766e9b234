// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choice questions for the tests: options named by one letter each, a
// correct set, optional flags; with the stored-form helpers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "tech/MiscUtils/CodePage.h"

// `texts` holds one option text per character; `flags`, when given, one
// Flags value per option.
inline std::unique_ptr<TTestQuestion> MakeChoice(const std::string& texts,
                                                 std::vector<int32_t> correct,
                                                 std::vector<uint16_t> flags = {}) {
  tavoBase_Modifiers_Register();
  auto question = std::make_unique<TTestQuestion>();
  question->Formulation().SetPlainText("Q");
  for (size_t i = 0; i < texts.size(); ++i) {
    TTestAnswer& answer = question->AddAnswer();
    answer.Content().SetPlainText(std::string(1, texts[i]));
    if (i < flags.size())
      answer.SetFlags(flags[i]);
  }
  question->TestState().SetIndices(std::move(correct));
  return question;
}

// The options' texts in order, one line each joined by "|".
inline std::string OptionTexts(const TTestQuestion& question) {
  std::string result;
  for (int i = 0; i < question.AnswerCount(); ++i) {
    if (i > 0)
      result += '|';
    result += AnsiToUtf8(question.GetAnswer(i).Content().GetText());
  }
  return result;
}
