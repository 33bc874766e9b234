// SPDX-License-Identifier: GPL-3.0-or-later
// The question framework: weight, labels, evaluation model, state checks,
// text operations, stripping and the session copy.
#include <gtest/gtest.h>

#include "ProbeQuestion.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/predicates/LabelExpression.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Drives a probe question through its setters, scoring, stripping and copying, with a counting
// listener that shows when a change is signalled. A setter signals once for a real change and
// stays silent when the value is the same or refused, while larger operations signal once for all
// their parts. Scoring first checks that the state fits the question and then leaves the result to
// the evaluation model it holds. The session copy tests put questions into nested sections, whose
// modifiers alter the copy and leave the authored question as it was.
const char* const kWeightMessage = "Вес вопроса должен быть в пределах от 1 до 1000.";

TEST(Question, NewQuestionHasTheKindsDefaults) {
  auto question = MakeProbe(1);
  EXPECT_EQ(question->Points(), 1);
  EXPECT_EQ(question->Tag(), 0);
  EXPECT_FALSE(question->Disabled());
  EXPECT_EQ(question->LabelCount(), 0);
  EXPECT_EQ(question->Section(), nullptr);
  EXPECT_EQ(question->RootSection(), nullptr);
  EXPECT_NE(dynamic_cast<TProbeQuestionState*>(&question->State()), nullptr);
  // The probe kind's class-info names evmLax as its default.
  EXPECT_NE(dynamic_cast<TevmLax*>(question->EvaluationModel()), nullptr);
  EXPECT_EQ(question->Modifiers().Count(), 0);
  EXPECT_TRUE(question->Formulation().IsEmpty());
  EXPECT_EQ(question->EditorClassName(), "ProbeEditor");
  EXPECT_EQ(question->ViewerClassName(), "ProbeViewer");
  // The addresses are compared, so this must be the very class object of the probe and not just an
  // equal one.
  EXPECT_EQ(&QuestionClassOf(ClassRefOf<TProbeQuestion>()), &TProbeQuestion::Class());
  EXPECT_TAVO_ERROR(QuestionClassOf(ClassRefOf<TevmLax>()),
                    "Can't convert class \"evmLax\" to \"Question\".");
}

TEST(Question, WeightRule) {
  auto question = MakeProbe(5);
  TChangeCounter listener;
  question->AddListener(&listener);
  // 0 and 1001 lie just outside the range on either side; the negative values must fail as well.
  for (int32_t bad : {0, -1, 1001, INT32_MIN}) {
    EXPECT_TAVO_ERROR(question->SetPoints(bad), kWeightMessage);
  }
  EXPECT_EQ(question->Points(), 5);
  EXPECT_EQ(listener.count, 0);
  // 5 is the weight already held, so nothing is signalled.
  question->SetPoints(5);
  EXPECT_EQ(listener.count, 0);
  // Both ends of the range are valid weights, and each call is a real change.
  question->SetPoints(1000);
  question->SetPoints(1);
  EXPECT_EQ(question->Points(), 1);
  EXPECT_EQ(listener.count, 2);
  question->RemoveListener(&listener);
}

TEST(Question, WeightFromText) {
  struct Case {
    const char* text;
    int32_t weight; // 0: fails
  };
  // 0 can stand for failure because it is not a valid weight. One leading plus is accepted;
  // spaces, a second sign, a fraction or trailing letters are not. 99999999999 does not fit into
  // 32 bits and must be refused rather than wrapped into some other number.
  const Case cases[] = {
      {"1", 1},   {"1000", 1000}, {"+7", 7},  {"0", 0},   {"1001", 0},        {"-5", 0}, {"", 0},
      {"12a", 0}, {" 12", 0},     {"+-3", 0}, {"3.0", 0}, {"99999999999", 0}, {"+", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.weight == 0) {
      EXPECT_TAVO_ERROR(TQuestion::WeightFromText(c.text), kWeightMessage);
    } else {
      EXPECT_EQ(TQuestion::WeightFromText(c.text), c.weight);
    }
  }
}

TEST(Question, SettersSignalOnlyRealChanges) {
  auto question = MakeProbe(1);
  TChangeCounter listener;
  question->AddListener(&listener);
  // These are the values a new question starts with, so setting them again is no change.
  question->SetTag(0);
  question->SetDisabled(false);
  EXPECT_EQ(listener.count, 0);
  question->SetTag(12);
  question->SetDisabled(true);
  EXPECT_EQ(listener.count, 2);
  EXPECT_EQ(question->Tag(), 12);
  EXPECT_TRUE(question->Disabled());
  question->RemoveListener(&listener);
}

TEST(Question, Labels) {
  auto question = MakeProbe(1);
  TChangeCounter listener;
  question->AddListener(&listener);
  question->AddLabel(Ansi("Алгебра"));
  question->AddLabel("hard");
  EXPECT_EQ(listener.count, 2);
  // Lookup ignores case for Cyrillic letters too, so the label has to be compared by its code page
  // and not as ASCII.
  EXPECT_EQ(question->IndexOfLabel(Ansi("аЛГЕБРА")), 0);
  EXPECT_EQ(question->IndexOfLabel("HARD"), 1);
  EXPECT_EQ(question->IndexOfLabel("easy"), -1);
  EXPECT_TRUE(question->HasLabel("Hard"));
  EXPECT_TAVO_ERROR(question->AddLabel("two words"), "Недопустимая метка вопроса: \"two words\".");
  EXPECT_TAVO_ERROR(question->Label(2), "Bad question label index 2 (count=2).");
  EXPECT_TAVO_ERROR(question->DeleteLabel(-1), "Bad question label index -1 (count=2).");
  // The refused label and the bad indices must not be signalled; the counter stays at the two
  // labels added.
  EXPECT_EQ(listener.count, 2);

  // Removing a label that is not there is allowed and does nothing, unlike deleting by a bad
  // index.
  question->RemoveLabel("absent");
  EXPECT_EQ(listener.count, 2);
  question->RemoveLabel("HARD");
  EXPECT_EQ(question->LabelCount(), 1);
  EXPECT_EQ(listener.count, 3);

  // SetLabels checks every label before it changes anything.
  EXPECT_TAVO_ERROR(question->SetLabels({"ok", "bad|label", "also bad"}),
                    "Недопустимая метка вопроса: \"bad|label\".");
  // The message names the first bad label in the list, and the valid "ok" in front of it has not
  // been stored either.
  EXPECT_EQ(question->Labels(), AnsiStringList{Ansi("Алгебра")});
  question->SetLabels({Ansi("Алгебра")});
  EXPECT_EQ(listener.count, 3); // same list: no change
  question->SetLabels({Ansi("алгебра")});
  EXPECT_EQ(listener.count, 4); // the comparison is case-sensitive
  question->SetLabels({"a", "b"});
  EXPECT_EQ(question->Label(1), "b");

  TQuestionLabelProvider provider(*question);
  EXPECT_EQ(provider.Count(), 2);
  // The labels are now "a" and "b". "b -c" asks for b without c and matches; "a -b" fails because
  // b is present.
  EXPECT_TRUE(TLabelExpression("b -c").Matches(provider));
  EXPECT_FALSE(TLabelExpression("a -b").Matches(provider));

  question->ClearLabels();
  EXPECT_EQ(question->LabelCount(), 0);
  question->RemoveListener(&listener);
}

TEST(Question, EvaluationModelOwnershipAndClassInfo) {
  auto question = MakeProbe(1);
  TChangeCounter listener;
  question->AddListener(&listener);
  question->SetEvaluationModel(std::make_unique<TevmDichotomic>());
  EXPECT_EQ(listener.count, 1);
  // The model is listened to: its change is the question's.
  question->EvaluationModel()->Changed();
  EXPECT_EQ(listener.count, 2);
  // Setting the model already held changes nothing.
  question->SetEvaluationModel(std::unique_ptr<TEvaluationModel>(question->EvaluationModel()));
  EXPECT_EQ(listener.count, 2);
  question->SetEvaluationModel(nullptr);
  EXPECT_EQ(question->EvaluationModel(), nullptr);
  // Taking the model away is a change like replacing it.
  EXPECT_EQ(listener.count, 3);

  EXPECT_TRUE(question->IsEvaluationModelAllowed("EVMDICHOTOMIC"));
  EXPECT_TRUE(question->IsEvaluationModelAllowed("evmlax"));
  // The whole name has to match, apart from case; a common beginning is not enough.
  EXPECT_FALSE(question->IsEvaluationModelAllowed("evm"));
  EXPECT_FALSE(question->IsEvaluationModelAllowed(""));
  EXPECT_NE(dynamic_cast<TevmLax*>(question->DefaultEvaluationModel().get()), nullptr);
  question->RemoveListener(&listener);
}

TEST(Question, EvaluateChecksTheStateFirst) {
  auto question = MakeProbe(1, {0, 1, 2});
  TProbeQuestionState shorter;
  shorter.Mapping = {0, 1};
  // Two positions against three cannot be scored, so the state is refused before the model sees
  // it.
  EXPECT_TAVO_ERROR(question->Evaluate(shorter), "Incompatible question state.");
  EXPECT_THROW(question->CheckStateCompatible(shorter), EIncompatibleQuestionState);
  TQuestionState plain;
  // A state of another class is incompatible whatever it holds.
  EXPECT_FALSE(question->IsStateCompatible(plain));

  struct Case {
    std::vector<int32_t> given;
    float lax;
    float strict;
  };
  // For {0, 1, 0} the lax score is two right minus one wrong over three, 1/3. {1, 0, 2} would come
  // to -1/3 and is held at 0. An unanswered position costs its share but takes nothing from the
  // others.
  const Case cases[] = {{{0, 1, 2}, 1.0f, 1.0f},
                        {{0, 1, -1}, 2.0f / 3, 0.0f},
                        {{0, 1, 0}, 1.0f / 3, 0.0f},
                        {{1, 0, 2}, 0.0f, 0.0f},
                        {{-1, -1, -1}, 0.0f, 0.0f}};
  TProbeQuestionState state;
  for (const Case& c : cases) {
    state.Mapping = c.given;
    // The model is swapped between the two calls while the state stays the same, so the difference
    // in score comes from the model alone.
    question->SetEvaluationModel(std::make_unique<TevmLax>());
    EXPECT_FLOAT_EQ(question->Evaluate(state), c.lax);
    question->SetEvaluationModel(std::make_unique<TevmDichotomic>());
    EXPECT_FLOAT_EQ(question->Evaluate(state), c.strict);
  }
}

TEST(Question, ReplaceTextCountsEveryPartInOneBracket) {
  auto question = MakeProbe(1);
  question->Formulation().SetPlainText("cat and CAT");
  question->Note = "a cat";
  TChangeCounter listener;
  question->AddListener(&listener);
  // Two hits in the formulation, where case is ignored, and one in the note make 3. The
  // replacement goes in as written, so "CAT" becomes "dog".
  EXPECT_EQ(question->ReplaceTextChecked("cat", "dog"), 3);
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(question->GetText(), "dog and dog");
  EXPECT_EQ(question->Note, "a dog");
  EXPECT_EQ(question->ReplaceTextChecked("cat", "dog"), 0);
  // A call that finds nothing must not signal a change.
  EXPECT_EQ(listener.count, 1);
  question->RemoveListener(&listener);
}

TEST(Question, StripForStudentLeavesNoAuthorData) {
  auto question = MakeProbe(7, {2, 0, 1});
  question->SetTag(4);
  question->SetDisabled(true);
  question->AddLabel("topic");
  question->Modifiers().Add(MakeProbeModifier("m"));
  question->Formulation().SetPlainText("What?");
  TChangeCounter listener;
  question->AddListener(&listener);
  question->StripForStudent();
  // Stripping touches the modifiers, model, tag, flag, labels and state, yet listeners are told
  // once.
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(question->Modifiers().Count(), 0);
  EXPECT_EQ(question->EvaluationModel(), nullptr);
  EXPECT_EQ(question->Tag(), 0);
  EXPECT_FALSE(question->Disabled());
  EXPECT_EQ(question->LabelCount(), 0);
  // The question's own state is its correct answer, so it has to be emptied before a student gets
  // it.
  EXPECT_TRUE(question->ProbeState().Mapping.empty());
  // What the student needs stays.
  EXPECT_EQ(question->Points(), 7);
  EXPECT_EQ(question->GetText(), "What?");
  question->RemoveListener(&listener);
}

TEST(Question, StripAuthorDataReachesTheModifiers) {
  auto question = MakeProbe(1);
  // The list owns the modifier, and this pointer just looks at it. It stays valid because
  // StripAuthorData empties the modifier's data and leaves the modifier in the list, whereas
  // StripForStudent removes the modifiers.
  auto* modifier = static_cast<TProbeModifier*>(question->Modifiers().Add(MakeProbeModifier("x")));
  question->StripAuthorData();
  EXPECT_EQ(modifier->Mark, "");
}

TEST(Question, CloneIsEqualAndInNoSection) {
  TtvSection section;
  // The section becomes the owner; the returned pointer must not outlive it.
  auto* question = static_cast<TProbeQuestion*>(section.AddQuestion(MakeProbe(3, {1, 0})));
  question->AddLabel("l");
  question->SetTag(9);
  question->Note = "n";
  question->Modifiers().Add(MakeProbeModifier("m"));
  question->Formulation().SetPlainText("text");
  std::unique_ptr<TQuestion> clone = question->CloneQuestion();
  EXPECT_EQ(clone->Section(), nullptr);
  EXPECT_TRUE(ObjectsEqual(*clone, *question));
  // One changed field must make the two unequal, which shows that the comparison above looks at
  // the data.
  clone->SetPoints(4);
  EXPECT_FALSE(ObjectsEqual(*clone, *question));
}

TEST(QuestionSessionCopy, AlterationsComeInOrderUpToTheRoot) {
  TtvSection root;
  root.Modifiers().Add(MakeProbeModifier("root"));
  TtvSection* middle = root.AddSection(std::make_unique<TtvSection>());
  middle->Modifiers().Add(MakeProbeModifier("middle"));
  TtvSection* inner = middle->AddSection(std::make_unique<TtvSection>());
  inner->Modifiers().Add(MakeProbeModifier("inner1"));
  inner->Modifiers().Add(MakeProbeModifier("inner2"));
  TQuestion* question = inner->AddQuestion(MakeProbe(2));
  question->Modifiers().Add(MakeProbeModifier("own"));

  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy = question->MakeSessionCopy(alterants);
  // Each alteration leaves its name as a label, so the labels record the order. The kind's own
  // alteration comes first, then the question's modifiers, then those of each section from the
  // innermost outwards, in list order within a section.
  const AnsiStringList expected = {"intrinsic", "own", "inner1", "inner2", "middle", "root"};
  EXPECT_EQ(copy->Labels(), expected);
  EXPECT_EQ(copy->Section(), nullptr);
  EXPECT_EQ(question->LabelCount(), 0); // the authored question is untouched
  // One alterant is recorded for each of the six labels.
  ASSERT_EQ(alterants.Count(), 6);

  // The recorded alterants reproduce the copy from a fresh clone.
  std::unique_ptr<TQuestion> replay = question->CloneQuestion();
  // The owning pointer itself is passed, because an alteration may put another question in its
  // place.
  alterants.ApplyAll(replay);
  EXPECT_TRUE(ObjectsEqual(*replay, *copy));
}

TEST(QuestionSessionCopy, AModifierMayReplaceTheCopy) {
  auto question = MakeProbe(1);
  auto replacing = MakeProbeModifier("replaced");
  replacing->ReplaceQuestion = true;
  question->Modifiers().Add(std::move(replacing));
  question->Modifiers().Add(MakeProbeModifier("after"));
  TtvAlterantList alterants;
  std::unique_ptr<TQuestion> copy = question->MakeSessionCopy(alterants);
  // "intrinsic" was set before the replacement and is still there, and "after" was applied to the
  // new object. A copy that kept working on the old pointer would lose the last label.
  EXPECT_EQ(copy->Labels(), (AnsiStringList{"intrinsic", "replaced", "after"}));
}

TEST(QuestionSessionCopy, AFailingModifierPropagates) {
  auto question = MakeProbe(1);
  auto failing = MakeProbeModifier("f");
  failing->Fail = true;
  question->Modifiers().Add(std::move(failing));
  TtvAlterantList alterants;
  EXPECT_TAVO_ERROR(question->MakeSessionCopy(alterants), "probe modifier failed");
  // The failure comes while a copy is being altered, so the authored question has no labels from
  // it.
  EXPECT_EQ(question->LabelCount(), 0);
}

} // namespace
