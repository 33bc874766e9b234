// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the stored form of a choice question, or of a list of
// alterants or of modifiers to apply to a known choice question (as they come
// from exported tests, archived results and the clipboard). The first byte
// chooses: 0 question, 1 alterant list, 2 modifier list; the rest is the block.
//
// Reading fails with a data error or gives objects that score, alter, strip
// and store consistently: a question scores its own state 1 under both
// models, a session copy is rebuilt exactly from its recorded alterants, and
// what was read saves and reads back to an equal object. A stored alterant
// that does not fit the question it is applied to is a programming error by
// contract, and the only one accepted here.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "mod/paper/GPO.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvAlterants.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

// A picture read without image data cannot be written again (the paper's
// contract); objects holding one are not put through the storing checks.
bool Savable(const TPaper& paper) {
  for (int i = 0; i < paper.Count(); ++i)
    if (auto* picture = dynamic_cast<const TGPO*>(paper.Objects(i)); picture && !picture->HasData())
      return false;
  return true;
}

bool Savable(const TTestQuestion& question) {
  if (!Savable(question.Formulation()))
    return false;
  for (int i = 0; i < question.AnswerCount(); ++i)
    if (!Savable(question.GetAnswer(i).Content()))
      return false;
  for (int i = 0; i < question.Modifiers().Count(); ++i)
    if (auto* text = dynamic_cast<TtvmodSetNoCorrectAnswerContent*>(question.Modifiers().Items(i));
        text && !Savable(text->Content()))
      return false;
  return true;
}

bool Savable(const TtvAlterantList& alterants) {
  for (int i = 0; i < alterants.Count(); ++i)
    if (auto* content = dynamic_cast<TtvaltSetTestAnswerContent*>(alterants.Items(i));
        content && !Savable(content->Content()))
      return false;
  return true;
}

template <class T> bool Load(const std::string& bytes, T& object) {
  TFastStringStream stream(bytes);
  try {
    LoadObject(stream, stream.Size(), object);
  } catch (const ETavoError&) {
    Check(object.ModifyLockCount() == 0);
    return false;
  }
  Check(object.ModifyLockCount() == 0);
  return true;
}

std::string Save(const TSolidInterfacedObject& object) {
  TFastMemoryStream stream;
  SaveObject(object, stream);
  return stream.ToString();
}

template <class T> void CheckRoundTrip(const T& object) {
  T again;
  Check(Load(Save(object), again));
  Check(ObjectsEqual(object, again));
}

std::unique_ptr<TTestQuestion> KnownQuestion() {
  auto question = std::make_unique<TTestQuestion>();
  question->Formulation().SetPlainText("2 + 2 = ?");
  for (const char* text : {"3", "4", "5", "22"})
    question->AddAnswer().Content().SetPlainText(text);
  question->GetAnswer(3).SetFlags(TTestAnswer::kFixed);
  question->TestState().Add(1);
  return question;
}

// The copy a session makes with `profile` after the question's own modifiers,
// checked against its rebuild from the recorded alterants.
void CheckSessionCopy(TTestQuestion& question, TtvModifierList* profile) {
  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy = question.MakeSessionCopy(alterants);
  if (profile)
    profile->ApplyAll(copy, alterants);
  TtvAlterantList stored;
  Check(Load(Save(alterants), stored));
  std::unique_ptr<TQuestion> replay = question.CloneQuestion();
  stored.ApplyAll(replay);
  Check(ObjectsEqual(*copy, *replay));

  copy->StripForStudent();
  auto& student = dynamic_cast<TTestQuestion&>(*copy);
  Check(student.TestState().Count() == 0);
  Check(student.CountAnswersWithFlags(0xFFFF, 0) == student.AnswerCount());
}

void FuzzQuestion(const std::string& bytes) {
  TTestQuestion question;
  if (!Load(bytes, question))
    return;
  TTestQuestionState& own = question.TestState();
  for (int i = 1; i < own.Count(); ++i)
    Check(own.Answers(i - 1) < own.Answers(i));
  if (question.IsStateCompatible(own)) {
    if (question.EvaluationModel() != nullptr)
      Check(question.Evaluate(own) == 1);
    question.SetEvaluationModel(std::make_unique<TevmLax>());
    Check(question.Evaluate(own) == 1);
  } else {
    try {
      question.Evaluate(own);
      std::abort();
    } catch (const EIncompatibleQuestionState&) {
    }
  }
  if (!Savable(question))
    return;
  CheckRoundTrip(question);
  CheckSessionCopy(question, nullptr);
  if (question.AnswerCount() > 1) {
    const int count = question.AnswerCount();
    question.MoveAnswer(0, count - 1);
    question.DeleteAnswer(0);
    Check(question.AnswerCount() == count - 1);
  }
}

void FuzzAlterants(const std::string& bytes) {
  TtvAlterantList alterants;
  if (!Load(bytes, alterants))
    return;
  std::unique_ptr<TQuestion> copy = KnownQuestion();
  try {
    alterants.ApplyAll(copy);
  } catch (const EProgrammingError&) {
    return; // an alterant that does not fit the question
  }
  if (!Savable(alterants))
    return;
  CheckRoundTrip(alterants);
  std::unique_ptr<TQuestion> replay = KnownQuestion();
  TtvAlterantList stored;
  Check(Load(Save(alterants), stored));
  stored.ApplyAll(replay);
  Check(ObjectsEqual(*copy, *replay));
}

void FuzzModifiers(const std::string& bytes) {
  TtvModifierList modifiers;
  if (!Load(bytes, modifiers))
    return;
  for (int i = 0; i < modifiers.Count(); ++i)
    if (auto* text = dynamic_cast<TtvmodSetNoCorrectAnswerContent*>(modifiers.Items(i));
        text && !Savable(text->Content()))
      return;
  CheckRoundTrip(modifiers);
  std::unique_ptr<TTestQuestion> question = KnownQuestion();
  CheckSessionCopy(*question, &modifiers);
  modifiers.StripAuthorData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavoBase_Modifiers_Register();
  if (size == 0)
    return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
  case 0:
    FuzzQuestion(bytes);
    break;
  case 1:
    FuzzAlterants(bytes);
    break;
  default:
    FuzzModifiers(bytes);
    break;
  }
  return 0;
}
