// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes read as the stored form of a text-input question (as carried
// in an exported test, on the clipboard or in an archived work), then used the
// way a session uses it: scored against a few typed answers, copied for a
// session and stripped for the student.
//
// Loading either succeeds or fails with a data error; what loads saves and
// loads back to an equal question, scores lie in 0..1, and every later step
// either works or fails with a data error (a faulty regular expression, a
// first pattern too long to show as the answer).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

void Score(const TSimpleQuestion& question, std::string_view answer) {
  TSimpleQuestionState state;
  state.SetAnswer(answer);
  try {
    const float score = question.Evaluate(state);
    if (!(score >= 0 && score <= 1))
      std::abort();
  } catch (const ETavoError&) {
  }
}

void Exercise(TSimpleQuestion& question) {
  auto copy = CloneObject(question);
  if (!ObjectsEqual(*copy, question))
    std::abort();
  question.GetText();
  if (question.EvaluationModel() != nullptr) {
    Score(question, question.SimpleState().Answer());
    Score(question, "42");
    Score(question, "");
  }
  TtvAlterantList alterants;
  try {
    std::unique_ptr<TQuestion> session = question.MakeSessionCopy(alterants);
    session->StripForStudent();
    auto& student = dynamic_cast<TSimpleQuestion&>(*session);
    if (student.RightAnswer().Count() != 0 || !student.SimpleState().Answer().empty())
      std::abort();
  } catch (const ETavoError&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoBase_Simple_Register();
  TFastStringStream stream(std::string(reinterpret_cast<const char*>(data), size));
  TSimpleQuestion question;
  try {
    LoadObject(stream, stream.Size(), question);
  } catch (const ETavoError&) {
    if (question.IsModifying())
      std::abort();
    return 0;
  }
  if (question.IsModifying())
    std::abort();
  try {
    Exercise(question);
  } catch (const ETavoError&) {
    // Only the nesting guard may stop the walks of deeply nested patterns.
  }
  return 0;
}
