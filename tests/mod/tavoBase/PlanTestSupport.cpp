// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "ContentTestSupport.h"
#include "mod/tavoBase/archive/tvArcTest.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "tech/MiscUtils/CodePage.h"

// The static flag makes repeated and concurrent calls harmless: the registrations run once per
// process, however many fixtures ask for them.
void RegisterSessionClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    tavoBase_Test_Register();
    tavoBase_Simple_Register();
    tavoBase_Bind_Register();
    tavoBase_Sequence_Register();
    tavoBase_Arrange_Register();
    tavoBase_Modifiers_Register();
    tavoBase_Profile_Register();
    tavoBase_Results_Register();
    tavoBase_Archive_Register();
  });
}

namespace {

// Makes one option per char, so the letters must be single-byte. The correct options are
// zero-based positions: "ABCD" with {0, 2} marks A and C.
std::unique_ptr<TTestQuestion> Choice(const std::string& letters, std::vector<int32_t> correct) {
  auto question = std::make_unique<TTestQuestion>();
  question->Formulation().SetPlainText("Choose " + letters);
  for (char letter : letters)
    question->AddAnswer().Content().SetPlainText(std::string(1, letter));
  question->TestState().SetIndices(std::move(correct));
  return question;
}

// The patterns go in by falling quality, the exact one first. Tests depend on that position when
// they cast or delete pattern 0.
std::unique_ptr<TSimpleQuestion> TextInput() {
  auto question = std::make_unique<TSimpleQuestion>();
  question->Formulation().SetPlainText(Ansi("Самая длинная река Европы?"));
  auto exact = std::make_unique<TBasicTextPattern>();
  exact->SetDefaults();
  exact->SetCriterionText(Ansi("Волга"));
  exact->SetQuality(1);
  question->RightAnswer().Add(std::move(exact));
  // The character class also accepts the misspelling "валга", which is how a half-right text
  // answer is produced.
  auto near = std::make_unique<TRegExpTextPattern>();
  near->SetDefaults();
  near->SetRegExp(Ansi("в[оа]лга"));
  near->SetQuality(0.5f);
  question->RightAnswer().Add(std::move(near));
  return question;
}

// Items pair up by position, L0 with R0 and so on; D is added last on the right and has no
// partner.
std::unique_ptr<TBindQuestion> Matching() {
  auto question = std::make_unique<TBindQuestion>();
  question->Formulation().SetPlainText("Match");
  for (int i = 0; i < 3; ++i) {
    question->Left().Add(Item("L" + std::to_string(i)));
    question->Right().Add(Item("R" + std::to_string(i)));
  }
  question->Right().Add(Item("D"));
  return question;
}

std::unique_ptr<TSequenceQuestion> Ordering() {
  auto question = std::make_unique<TSequenceQuestion>();
  question->Formulation().SetPlainText("Order");
  for (int i = 0; i < 4; ++i)
    question->Sequence().Add(Item("S" + std::to_string(i)));
  question->Trash().Add(Item("T"));
  return question;
}

// Items are named by category and position, so "1.0" is the first item of the second category.
std::unique_ptr<TArrangeQuestion> Classification() {
  auto question = std::make_unique<TArrangeQuestion>();
  question->Formulation().SetPlainText("Classify");
  for (int c = 0; c < 2; ++c) {
    auto category = std::make_unique<TArrangeCategory>();
    category->Title().Content().SetPlainText("C" + std::to_string(c));
    for (int i = 0; i < 2; ++i)
      category->Data().Add(Item(std::to_string(c) + "." + std::to_string(i)));
    question->AddCategory(std::move(category));
  }
  return question;
}

// The section takes ownership, and the returned reference lets the caller go on to disable the
// question or add modifiers to it.
TQuestion& Add(TtvSection& section, std::unique_ptr<TQuestion> question, int32_t weight,
               const char* label) {
  question->SetPoints(weight);
  question->AddLabel(Ansi(label));
  return *section.AddQuestion(std::move(question));
}

// The modifier is attached before the section moves into its parent. The result refers to the
// section now owned by that parent, so subsections and questions can be added through it.
TtvSection& AddSection(TtvSection& parent, const char* name,
                       std::unique_ptr<TtvModifier> modifier) {
  auto section = std::make_unique<TtvSection>();
  section->SetName(Ansi(name));
  section->Modifiers().Add(std::move(modifier));
  return *parent.AddSection(std::move(section));
}

} // namespace

// The order of the calls fixes the flat indices that tests use as plain numbers; inserting or
// moving a question shifts all those after it.
std::unique_ptr<TtvTest> MakeAllKindsTest() {
  RegisterSessionClasses();
  auto test = std::make_unique<TtvTest>();
  TtvSection& root = test->RootSection();
  root.Modifiers().Add(std::make_unique<TtvmodSetEvaluationModel>());
  TQuestion& choice = Add(root, Choice("ABCD", {0, 2}), 2, "алгебра");
  choice.Modifiers().Add(std::make_unique<TtvmodNoCorrectAnswer>());
  Add(root, TextInput(), 3, "география");
  Add(root, Choice("AB", {0}), 5, "алгебра").SetDisabled(true);
  auto weight = std::make_unique<TtvmodSetWeight>();
  weight->SetNewWeight(4);
  TtvSection& matching = AddSection(root, "Соответствия", std::move(weight));
  Add(matching, Matching(), 1, "алгебра");
  Add(matching, Ordering(), 1, "история");
  // Nested in the matching section and not in the root, so its questions also get that section's
  // weight of 4.
  TtvSection& classes =
      AddSection(matching, "Классы", std::make_unique<TtvmodNoSingleChoiceHint>());
  Add(classes, Classification(), 1, "история");
  Add(classes, Choice("XYZ", {1}), 6, "алгебра");
  AddSection(root, "Пустой", std::make_unique<TtvmodShuffle>());
  return test;
}

std::unique_ptr<TtvTestProfile> PlainProfile() {
  RegisterSessionClasses();
  return std::make_unique<TtvTestProfile>();
}

// The student copy's state is cloned so that the answer has the right class and that copy stays
// unchanged. Only the session copy is read for what is correct.
std::unique_ptr<TQuestionState> MakeAnswer(TAnswerQuality quality, const TQuestion& sessionCopy,
                                           const TQuestion& studentCopy) {
  if (quality == TAnswerQuality::None)
    return nullptr;
  std::unique_ptr<TQuestionState> answer = studentCopy.State().Clone();
  if (quality == TAnswerQuality::Right) {
    answer->Assign(sessionCopy.State());
    return answer;
  }
  const bool partly = quality == TAnswerQuality::Partly;
  if (auto* choice = dynamic_cast<TTestQuestionState*>(answer.get())) {
    const auto& correct = static_cast<const TTestQuestionState&>(sessionCopy.State()).Indices();
    if (partly) {
      // Needs at least one correct option; with a single one this would be the full answer.
      choice->SetIndices({correct.front()});
    } else {
      // Finds the lowest index that is not correct: {0, 2} gives 1 and {1} gives 0. At least one
      // option must be incorrect, or the index runs past the last one.
      int32_t wrong = 0;
      while (std::find(correct.begin(), correct.end(), wrong) != correct.end())
        ++wrong;
      choice->SetIndices({wrong});
    }
  } else if (auto* text = dynamic_cast<TSimpleQuestionState*>(answer.get())) {
    // "валга" matches only the regular expression of quality 0.5, and "Днепр" matches neither
    // pattern.
    text->SetAnswer(Ansi(partly ? "валга" : "Днепр"));
  } else {
    // The item kinds: all of the correct assignment but its first entry, or
    // nothing assigned at all.
    std::vector<int32_t> assigned;
    if (auto* bind = dynamic_cast<const TBindQuestionState*>(&sessionCopy.State()))
      assigned = bind->Answer();
    else if (auto* sequence = dynamic_cast<const TSequenceQuestionState*>(&sessionCopy.State()))
      assigned = sequence->Answer();
    else
      assigned = dynamic_cast<const TArrangeQuestionState&>(sessionCopy.State()).Answer();
    // -1 stands for an unassigned entry. Clearing the first one needs a non-empty assignment.
    if (partly)
      assigned[0] = -1;
    else
      std::fill(assigned.begin(), assigned.end(), -1);
    if (auto* bind = dynamic_cast<TBindQuestionState*>(answer.get()))
      bind->SetAnswer(assigned);
    else if (auto* sequence = dynamic_cast<TSequenceQuestionState*>(answer.get()))
      sequence->SetAnswer(assigned);
    else
      dynamic_cast<TArrangeQuestionState&>(*answer).SetAnswer(assigned);
  }
  return answer;
}

// The returned function keeps a pointer to this recorder, so the recorder must stay alive and in
// place while the function is in use.
TRandomFunction TRecordedRandom::Function() {
  return [this](int32_t n) {
    // Recorded before the check below, so a draw beyond the script still shows up in Asked.
    asked_.push_back(n);
    const size_t next = asked_.size() - 1;
    if (next >= values_.size()) {
      ADD_FAILURE() << "no scripted value left for " << n;
      return 0;
    }
    // For an n of 0 or less the bound becomes 1, so 0 is the only value accepted.
    EXPECT_TRUE(values_[next] >= 0 && values_[next] < std::max(n, 1))
        << "scripted " << values_[next] << " for " << n;
    return values_[next];
  };
}
