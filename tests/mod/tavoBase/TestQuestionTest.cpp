// SPDX-License-Identifier: GPL-3.0-or-later
// The choice question: scoring under both models, its state, deleting and
// moving options, the shuffle permutation, the no-correct-answer option,
// stripping, the single-choice hint and the binary form with older versions.
#include <gtest/gtest.h>

#include <cmath>

#include "TestQuestionTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/GPO.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/modifiers/tvAlterants.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"

namespace {

// Hands the indices to SetIndices unchecked against a question, so a test can build a state that
// no question could hold, such as {3} for three options or {-1, 0}. Whether the indices fit is
// judged later, by IsStateCompatible and Evaluate.
std::unique_ptr<TTestQuestionState> Picked(std::vector<int32_t> indices) {
  auto state = std::make_unique<TTestQuestionState>();
  state->SetIndices(std::move(indices));
  return state;
}

TEST(TestQuestion, ScoringUnderBothModels) {
  // `dichotomic` is all or nothing: 1 only when the picks equal the correct set. `lax` gives the
  // picked share of the correct options, but a single wrong pick makes it 0: with {0, 1, 2}
  // correct, {1, 2} earns 2/3 and {0, 3} earns nothing.
  struct Case {
    std::vector<int32_t> correct;
    std::vector<int32_t> picked;
    float dichotomic;
    float lax;
  };
  // A question without correct options is a case of its own, as a share of zero options has no
  // value: picking nothing scores 1 under both models, and any pick scores 0.
  const Case cases[] = {
      {{0, 2}, {0}, 0, 0.5f},
      {{0, 2}, {0, 2}, 1, 1},
      {{0, 2}, {0, 1}, 0, 0},    // a wrong pick
      {{0, 2}, {}, 0, 0},        // nothing picked
      {{0, 2}, {0, 2, 3}, 0, 0}, // more picks than correct options
      {{}, {}, 1, 1},
      {{}, {1}, 0, 0},
      {{1, 3}, {3}, 0, 0.5f}, // a correct option skipped before the pick
      {{1, 3}, {2}, 0, 0},    // the pick lies between two correct ones
      {{1}, {3}, 0, 0},       // the pick lies beyond every correct one
      {{3}, {1}, 0, 0},       // the pick lies before every correct one
      {{0, 1, 2}, {1, 2}, 0, 2.0f / 3},
      {{0, 1, 2}, {2}, 0, 1.0f / 3},
      {{0, 1, 2, 3}, {0, 1, 2, 3}, 1, 1},
      {{0, 1, 2}, {0, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.correct) + " / " + ::testing::PrintToString(c.picked));
    auto question = MakeChoice("ABCD", c.correct);
    auto state = Picked(c.picked);
    // A new choice question scores strictly.
    ASSERT_NE(dynamic_cast<TevmDichotomic*>(question->EvaluationModel()), nullptr);
    // The floats are compared exactly, so the expected thirds are written as float divisions such
    // as 2.0f / 3; a rounded literal like 0.667f would fail.
    EXPECT_EQ(question->Evaluate(*state), c.dichotomic);
    // The same question and the same state are scored again, so a different result can come only
    // from the model.
    question->SetEvaluationModel(std::make_unique<TevmLax>());
    EXPECT_EQ(question->Evaluate(*state), c.lax);
  }
}

TEST(TestQuestion, EvaluateRefusesForeignStatesAndUnknownModels) {
  auto question = MakeChoice("ABC", {1});
  // Three ways to be foreign: a state of the base class, an index just past the three options, and
  // a negative index followed by a valid one.
  std::vector<std::unique_ptr<TQuestionState>> states;
  states.push_back(std::make_unique<TQuestionState>());
  states.push_back(Picked({3}));
  states.push_back(Picked({-1, 0}));
  for (const auto& state : states) {
    EXPECT_FALSE(question->IsStateCompatible(*state));
    EXPECT_TAVO_ERROR(question->Evaluate(*state), "Incompatible question state.");
  }
  // Compatible means the right class and indices in range, not a right answer: {0, 2} fits
  // although only option 1 is correct.
  EXPECT_TRUE(question->IsStateCompatible(*Picked({0, 2})));
  // The state passed here fits the question, so the error can come only from the absent model. It
  // is a programming error, unlike the refusal of a foreign state above.
  question->SetEvaluationModel(nullptr);
  EXPECT_PROGRAMMING_ERROR(question->Evaluate(*Picked({1})));
}

TEST(TestQuestionState, KeepsASortedSetAndSignalsRealChangesOnly) {
  TTestQuestionState state;
  TChangeCounter listener;
  state.AddListener(&listener);
  // Three of these four calls signal: the second Add(3) finds 3 already in the set and stays
  // silent. AddList brings in 2 and 5 but signals once for the whole list, and its repeated 2 is
  // stored once.
  state.Add(3);
  state.Add(1);
  state.Add(3);
  state.AddList({2, 1, 5, 2});
  EXPECT_EQ(state.Indices(), (std::vector<int32_t>{1, 2, 3, 5}));
  EXPECT_EQ(listener.count, 3);
  // Of these three calls only Remove(2) changes the set: 4 was never in it, and 1 and 5 are both
  // there already. The count goes from 3 to 4.
  state.Remove(4);
  state.Remove(2);
  state.AddList({1, 5});
  EXPECT_EQ(state.Indices(), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(listener.count, 4);
  EXPECT_TRUE(state.Contains(3));
  EXPECT_FALSE(state.Contains(2));
  // Answers takes a position in the sorted set, not an option index: position 2 of {1, 3, 5} holds
  // 5. Valid positions run from 0 to Count() - 1, so 3 is refused.
  EXPECT_EQ(state.Answers(2), 5);
  EXPECT_TAVO_ERROR(state.Answers(3), "TestQuestionState: Bad answer index 3 (count=3).");
  EXPECT_TAVO_ERROR(state.Answers(-1), "TestQuestionState: Bad answer index -1 (count=3).");
  // The first Clear empties the set and signals; the second finds it empty and does not.
  state.Clear();
  state.Clear();
  EXPECT_EQ(state.Count(), 0);
  EXPECT_EQ(listener.count, 5);
  // The listener is declared after the state and so is destroyed first. Detaching it here keeps
  // the state from holding a pointer to a dead object.
  state.RemoveListener(&listener);
}

TEST(TestQuestion, DeletingAndMovingOptionsKeepsTheStateOnItsOptions) {
  struct Case {
    const char* operation; // "d<i>" deletes option i, "m<b><a>" moves b to a
    std::vector<int32_t> before;
    const char* texts;
    std::vector<int32_t> after;
  };
  // The correct set follows the options, not their positions. In "m30" option D goes from 3 to 0
  // and pushes A to 1, so {0, 3} becomes {0, 1}. In "d1" the removal of B drops its index and
  // shifts D from 3 to 2.
  const Case cases[] = {
      {"d1", {1, 3}, "A|C|D", {2}},
      {"d0", {0}, "B|C|D", {}},
      {"d3", {0, 1, 2}, "A|B|C", {0, 1, 2}},
      {"m30", {0, 3}, "D|A|B|C", {0, 1}},
      {"m03", {0, 3}, "B|C|D|A", {2, 3}},
      {"m12", {1}, "A|C|B|D", {2}},
      {"m21", {0, 2, 3}, "A|C|B|D", {0, 1, 3}},
      {"m22", {2}, "A|B|C|D", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    auto question = MakeChoice("ABCD", c.before);
    // Attached only after MakeChoice has added the options and set the correct ones, so the count
    // covers just the operation under test.
    TChangeCounter listener;
    question->AddListener(&listener);
    // Indices are single characters turned into numbers by subtracting '0', which limits the cases
    // to options 0 to 9.
    if (c.operation[0] == 'd')
      question->DeleteAnswer(c.operation[1] - '0');
    else
      question->MoveAnswer(c.operation[1] - '0', c.operation[2] - '0');
    EXPECT_EQ(OptionTexts(*question), c.texts);
    EXPECT_EQ(question->TestState().Indices(), c.after);
    // One notification for the whole operation, none for a move in place.
    EXPECT_EQ(listener.count, std::string(c.operation) == "m22" ? 0 : 1);
    question->RemoveListener(&listener);
  }
}

TEST(TestQuestion, OptionIndicesAreChecked) {
  auto question = MakeChoice("AB", {0});
  EXPECT_TAVO_ERROR(question->GetAnswer(2), "Bad answer index 2 (count=2).");
  EXPECT_TAVO_ERROR(question->GetAnswer(-1), "Bad answer index -1 (count=2).");
  EXPECT_TAVO_ERROR(question->DeleteAnswer(2), "Bad answer index 2 (count=2).");
  // The target of a move is an index in the present list, so with two options the last valid
  // target is 1; the count itself is refused. The next call shows that the source is checked as
  // well.
  EXPECT_TAVO_ERROR(question->MoveAnswer(0, 2), "Bad answer index 2 (count=2).");
  EXPECT_TAVO_ERROR(question->MoveAnswer(5, 0), "Bad answer index 5 (count=2).");
  // The refused calls must have changed neither the options nor the correct set.
  EXPECT_EQ(OptionTexts(*question), "A|B");
  EXPECT_EQ(question->TestState().Indices(), (std::vector<int32_t>{0}));
}

TEST(TestQuestion, OptionChangesAreChangesOfTheQuestion) {
  auto question = MakeChoice("AB", {});
  TChangeCounter listener;
  question->AddListener(&listener);
  // Three of the five calls are real changes: the first SetFlags, the new text and the first
  // SetSingleChoice. The text is changed in the option's own content, so the signal has to travel
  // from there through the option to the question.
  question->GetAnswer(0).SetFlags(TTestAnswer::kFixed);
  question->GetAnswer(0).SetFlags(TTestAnswer::kFixed);
  question->GetAnswer(1).Content().SetPlainText("changed");
  question->SetSingleChoice(true);
  question->SetSingleChoice(true);
  EXPECT_EQ(listener.count, 3);
  question->RemoveListener(&listener);
}

TEST(TestQuestion, FlagQueries) {
  const uint16_t fixed = TTestAnswer::kFixed, negative = TTestAnswer::kNegative;
  auto question = MakeChoice("ABCDE", {}, {0, fixed, negative, fixed | negative, 0});
  // The first argument is a mask and the second the value wanted under it: an option counts when
  // its flags, cut to the mask, equal the value. Mask kFixed with value 0 finds options 0, 2 and
  // 4, the ones that are not fixed.
  EXPECT_EQ(question->CountAnswersWithFlags(fixed, 0), 3);
  EXPECT_EQ(question->ShufflableAnswerCount(), 3);
  EXPECT_EQ(question->CountAnswersWithFlags(3, 3), 1);
  // An empty mask with value 0 fits every option, whatever its flags.
  EXPECT_EQ(question->CountAnswersWithFlags(0, 0), 5);
  EXPECT_EQ(question->FindAnswerWithFlags(negative, negative), 2);
  EXPECT_EQ(question->NegativeAnswerIndex(), 2);
  EXPECT_EQ(question->FindAnswerWithFlags(3, 1), 1);
  // Value 4 lies outside mask 3, so no option can match, and -1 stands for not found.
  EXPECT_EQ(question->FindAnswerWithFlags(3, 4), -1);
  EXPECT_EQ(MakeChoice("AB", {})->NegativeAnswerIndex(), -1);
}

TEST(TestQuestion, ShufflePermutationMovesOnlyOptionsThatAreNotFixed) {
  const uint16_t F = TTestAnswer::kFixed;
  struct Case {
    const char* texts;
    std::vector<uint16_t> flags;
    std::vector<int32_t> correct;
    std::vector<int32_t> permutation;
    const char* shuffled;
    std::vector<int32_t> correctAfter;
  };
  // Entry i names the movable option that goes to the i-th movable place, both counted without the
  // fixed ones. With B and D fixed, the movable options are A, C and E; {2, 0, 1} puts E, A and C
  // into places 0, 2 and 4, giving E B A D C. The correct set {1, 4} was B and E, which now stand
  // at 1 and 0.
  const Case cases[] = {
      {"ABCD", {}, {1}, {3, 2, 1, 0}, "D|C|B|A", {2}},
      {"ABCD", {}, {0, 3}, {1, 2, 3, 0}, "B|C|D|A", {2, 3}},
      {"ABCDE", {0, F, 0, F, 0}, {1, 4}, {2, 0, 1}, "E|B|A|D|C", {0, 1}},
      {"ABCDE", {0, F, 0, F, 0}, {2}, {1, 2, 0}, "C|B|E|D|A", {0}},
      {"ABC", {F, 0, F}, {1}, {0}, "A|B|C", {1}}, // one movable option: nothing moves
      {"AB", {F, F}, {0}, {}, "A|B", {0}},
      {"ABC", {0, 0, F}, {2}, {1, 0}, "B|A|C", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shuffled);
    auto question = MakeChoice(c.texts, c.correct, c.flags);
    const uint64_t version = question->Version();
    question->ApplyShufflePermutation(c.permutation);
    EXPECT_EQ(OptionTexts(*question), c.shuffled);
    EXPECT_EQ(question->TestState().Indices(), c.correctAfter);
    // Flags are compared by position: fixed options stay in place, and the movable ones in these
    // cases all carry 0. The loop runs over the listed flags, so cases without flags skip it.
    for (int i = 0; i < static_cast<int>(c.flags.size()); ++i) {
      EXPECT_EQ(question->GetAnswer(i).Flags(), c.flags[i]) << i;
    }
    // The version must change exactly when something can move. With one movable option or none,
    // the call has to leave the question untouched.
    EXPECT_EQ(question->Version() != version, c.permutation.size() > 1);
  }
}

TEST(TestQuestion, ShufflePermutationMustFitTheMovableOptions) {
  auto question = MakeChoice("ABCD", {0}, {0, TTestAnswer::kFixed, 0, 0});
  // Three options are movable, so a permutation must hold 0, 1 and 2 once each. The bad ones are
  // too short, too long, with a repeat, with 3 beyond the range, and with a negative entry.
  for (const std::vector<int32_t>& bad :
       {std::vector<int32_t>{0, 1}, {0, 1, 2, 3}, {0, 0, 1}, {0, 1, 3}, {-1, 0, 1}}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    EXPECT_PROGRAMMING_ERROR(question->ApplyShufflePermutation(bad));
    // The refusal must come before the first option moves, or a half-shuffled question would
    // remain.
    EXPECT_EQ(OptionTexts(*question), "A|B|C|D");
  }
}

TEST(TestQuestion, NoCorrectAnswerChoiceIsAFixedWrongOption) {
  auto question = MakeChoice("AB", {1});
  TChangeCounter listener;
  question->AddListener(&listener);
  TTestAnswer& added = question->AddNoCorrectAnswerChoice();
  // Adding the option also sets its flags and its text, yet listeners hear of it once.
  EXPECT_EQ(listener.count, 1);
  ASSERT_EQ(question->AnswerCount(), 3);
  // The returned reference is the option held by the question, placed last, so a caller can go on
  // editing it.
  EXPECT_EQ(&added, &question->GetAnswer(2));
  // 3 is kFixed and kNegative together, so a shuffle leaves the option where it is and
  // NegativeAnswerIndex can find it.
  EXPECT_EQ(added.Flags(), 3);
  EXPECT_EQ(added.Content().Count(), 1);
  EXPECT_EQ(AnsiToUtf8(added.Content().GetPlainText()),
            "Среди предложенных вариантов нет верного.");
  // The new option is not added to the correct set, so picking it next to the right one makes the
  // answer wrong.
  EXPECT_EQ(question->TestState().Indices(), (std::vector<int32_t>{1}));
  EXPECT_EQ(question->Evaluate(*Picked({1, 2})), 0);
  question->RemoveListener(&listener);
}

TEST(TestQuestion, StudentCopyRevealsNoAnswer) {
  auto question = MakeChoice("ABC", {0, 2}, {0, 0, TTestAnswer::kFixed | TTestAnswer::kNegative});
  question->SetSingleChoice(true);
  question->SetTag(17);
  question->AddLabel("algebra");
  question->Modifiers().Add(std::make_unique<TtvmodShuffle>());
  auto picture = std::make_unique<TGPO>();
  TFastStringStream image(std::string("png bytes"));
  picture->SetData("PNGObject", image);
  picture->SetSourceFormat("Rich Text Format");
  picture->SetSourceData("the picture's source");
  // The question owns the picture once it is added; this plain pointer only serves to look at the
  // same object after stripping.
  TGPO* source = static_cast<TGPO*>(question->GetAnswer(1).Content().Add(std::move(picture)));

  question->StripForStudent();
  // TestState holds the correct options, so it is the first thing that must be empty.
  EXPECT_EQ(question->TestState().Count(), 0);
  for (int i = 0; i < question->AnswerCount(); ++i)
    EXPECT_EQ(question->GetAnswer(i).Flags(), 0) << i;
  EXPECT_EQ(question->NegativeAnswerIndex(), -1);
  // The picture stays in its option and loses only its source text and the format of that source.
  EXPECT_EQ(source->GetSourceData(), "");
  EXPECT_EQ(source->SourceFormat(), "");
  EXPECT_EQ(question->Modifiers().Count(), 0);
  // A stripped question has no model, so it can no longer be scored: Evaluate treats a missing
  // model as a programming error.
  EXPECT_EQ(question->EvaluationModel(), nullptr);
  EXPECT_EQ(question->Tag(), 0);
  EXPECT_EQ(question->LabelCount(), 0);
  // The viewer still needs the hint and the options.
  EXPECT_TRUE(question->SingleChoice());
  EXPECT_EQ(question->AnswerCount(), 3);
}

TEST(TestQuestion, ReplaceTextReachesEveryOption) {
  auto question = MakeChoice("aba", {});
  question->Formulation().SetPlainText("a question");
  // The search ignores case, so "A" finds "a". The three hits are one in the formulation and two
  // in the options.
  EXPECT_EQ(question->ReplaceTextChecked("A", "x"), 3);
  EXPECT_EQ(OptionTexts(*question), "x|b|x");
  EXPECT_EQ(AnsiToUtf8(question->GetText()), "x question");
}

TEST(TestQuestion, SessionCopyGetsTheSingleChoiceHintForOneCorrectOption) {
  struct Case {
    std::vector<int32_t> correct;
    bool hinted;
  };
  // Only exactly one correct option earns the hint; two or none do not.
  for (const Case& c : {Case{{2}, true}, Case{{0, 2}, false}, Case{{}, false}}) {
    SCOPED_TRACE(c.correct.size());
    auto question = MakeChoice("ABCD", c.correct);
    TtvAlterantList alterants;
    std::unique_ptr<TQuestion> copy = question->MakeSessionCopy(alterants);
    auto* choice = dynamic_cast<TTestQuestion*>(copy.get());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->SingleChoice(), c.hinted);
    // The hint goes to the copy alone, and the original stays as it was.
    EXPECT_FALSE(question->SingleChoice());
    // The alterant list records what was changed for the session. The check is an ASSERT because
    // Items(0) is read next.
    ASSERT_EQ(alterants.Count(), c.hinted ? 1 : 0);
    if (c.hinted) {
      auto* hint = dynamic_cast<TtvaltSingleChoice*>(alterants.Items(0));
      ASSERT_NE(hint, nullptr);
      EXPECT_TRUE(hint->SingleChoice());
    }
  }
  // A copy that already carries the hint records nothing more.
  auto hinted = MakeChoice("AB", {0});
  hinted->SetSingleChoice(true);
  TtvAlterantList alterants;
  hinted->MakeSessionCopy(alterants);
  EXPECT_EQ(alterants.Count(), 0);
}

TEST(TestQuestion, NewQuestionAndRegistration) {
  // Called here because this test does not go through MakeChoice, which registers the classes for
  // the others. It has to come before the object is created by name.
  tavoBase_Modifiers_Register();
  auto created = CreateRegisteredObject<TQuestion>("TestQuestion");
  auto* question = dynamic_cast<TTestQuestion*>(created.get());
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->AnswerCount(), 0);
  EXPECT_FALSE(question->SingleChoice());
  EXPECT_EQ(question->Points(), 1);
  EXPECT_EQ(&QuestionClassOf(ClassRefOf<TTestQuestion>()), &TTestQuestion::Class());
  for (const char* name : {"TestQuestionState", "TestAnswer", "tvaltSingleChoice"})
    EXPECT_NE(ClassRegistry().FindDescriptor(name), nullptr) << name;
}

TEST(TestQuestion, AnswerMarker) {
  TTestQuestionAnswerMarker marker("option text", 2);
  EXPECT_EQ(marker.Text(), "option text");
  EXPECT_EQ(marker.AnswerIndex(), 2);
  EXPECT_PROGRAMMING_ERROR(TTestQuestionAnswerMarker("x", -1));
}

TEST(TestQuestionStorage, RoundTripKeepsEveryField) {
  auto question = MakeChoice("ABC", {0, 2}, {TTestAnswer::kFixed, 0, 3});
  question->SetSingleChoice(true);
  question->SetEvaluationModel(std::make_unique<TevmLax>());
  question->SetPoints(7);
  auto copy = question->CloneQuestion();
  // The fields are also read back one by one below, since equality alone would not say which of
  // them was kept.
  EXPECT_TRUE(ObjectsEqual(*question, *copy));
  auto* choice = dynamic_cast<TTestQuestion*>(copy.get());
  ASSERT_NE(choice, nullptr);
  EXPECT_TRUE(choice->SingleChoice());
  EXPECT_EQ(OptionTexts(*choice), "A|B|C");
  EXPECT_EQ(choice->GetAnswer(0).Flags(), TTestAnswer::kFixed);
  EXPECT_EQ(choice->GetAnswer(2).Flags(), 3);
  EXPECT_EQ(choice->TestState().Indices(), (std::vector<int32_t>{0, 2}));
  EXPECT_NE(dynamic_cast<TevmLax*>(choice->EvaluationModel()), nullptr);
  // Each copied option must point to the copy as its question, not to the original.
  for (int i = 0; i < choice->AnswerCount(); ++i)
    EXPECT_EQ(&choice->GetAnswer(i).Question(), choice);

  // Reading replaces the options that were there.
  auto other = MakeChoice("WXYZ", {3});
  LoadBytes(SaveBytes(*question), *other);
  EXPECT_TRUE(ObjectsEqual(*question, *other));
}

// An option block as the first formats wrote it: a text after the flags.
std::string OldAnswerBlock(uint16_t version) {
  TPaper paper;
  paper.SetPlainText("old option");
  TFastMemoryStream stream;
  TBagWriter writer(stream, "TestAnswer");
  writer.WriteVersion(version);
  writer.WriteObject(paper, "Paper");
  writer.WriteWord(TTestAnswer::kFixed, "Flags");
  // Only versions 0 and 1 carry the trailing text, so the block shape changes at version 2. The
  // reader has to get past that text without its changing the content or the flags.
  if (version < 2)
    writer.WriteString("a hint", "Hint");
  writer.Commit();
  return stream.ToString();
}

TEST(TestQuestionStorage, OlderOptionsAreReadAndNewerRefused) {
  for (uint16_t version : {0, 1, 2}) {
    SCOPED_TRACE(version);
    // The option is made through a question, and its reference stays valid only while that
    // question lives, so both are created anew for each version.
    auto question = MakeChoice("", {});
    TTestAnswer& answer = question->AddAnswer();
    LoadBytes(OldAnswerBlock(version), answer);
    EXPECT_EQ(answer.Content().GetPlainText(), "old option");
    EXPECT_EQ(answer.Flags(), TTestAnswer::kFixed);
  }
  auto question = MakeChoice("", {});
  EXPECT_TAVO_ERROR(LoadBytes(OldAnswerBlock(3), question->AddAnswer()), kNewerFormat);
}

// `indices` is written as given, neither sorted nor checked, so a block can hold a set that
// TTestQuestionState itself would never keep.
std::string StateBlock(uint16_t version, const std::vector<int32_t>& indices) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "TestQuestionState");
  // Two version numbers open the block. The first stays 1, and only the second is varied by the
  // tests.
  writer.WriteVersion(1);
  writer.WriteVersion(version);
  writer.WriteInteger(static_cast<int32_t>(indices.size()), "AnswerCount");
  for (int32_t index : indices)
    writer.WriteInteger(index, "Answers[]");
  writer.Commit();
  return stream.ToString();
}

TEST(TestQuestionStorage, StateMustBeStrictlyAscending) {
  TTestQuestionState state;
  // Starts with an index that the block lacks, so the load must replace the set and not merge into
  // it.
  state.SetIndices({7});
  LoadBytes(StateBlock(1, {0, 3, 4}), state);
  EXPECT_EQ(state.Indices(), (std::vector<int32_t>{0, 3, 4}));
  // A repeat or a descent is refused, not repaired by sorting. {0, 4, 4} goes wrong only in its
  // last pair, so the check must reach the end of the list.
  for (const std::vector<int32_t>& bad : {std::vector<int32_t>{2, 2}, {3, 1}, {0, 4, 4}}) {
    EXPECT_TAVO_ERROR(LoadBytes(StateBlock(1, bad), state),
                      "TestQuestionState.LoadDataInternal: Invalid input.");
  }
  EXPECT_TAVO_ERROR(LoadBytes(StateBlock(2, {1}), state), kNewerFormat);
}

TEST(TestQuestionStorage, TruncatedDataFailsWithoutHarm) {
  auto question = MakeChoice("ABCD", {1, 3}, {0, 1, 2, 3});
  const std::string bytes = SaveBytes(*question);
  // The lengths 0, 7, 14 and so on stay below the full size, so every prefix is truly cut short
  // and must fail.
  for (size_t length = 0; length < bytes.size(); length += 7) {
    auto target = MakeChoice("", {});
    bool failed = false;
    // Only ETavoError counts as a proper refusal; another exception type would escape the loop and
    // fail the test.
    try {
      LoadBytes(bytes.substr(0, length), *target);
    } catch (const ETavoError&) {
      failed = true;
    }
    EXPECT_TRUE(failed) << length;
    // The load breaks off by an exception, and any modify lock it took must be released on that
    // way out too.
    EXPECT_EQ(target->ModifyLockCount(), 0);
  }
}

} // namespace
