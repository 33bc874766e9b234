// SPDX-License-Identifier: GPL-3.0-or-later
// The student result composed from a session outcome: totals, the mark, the
// details per question and per section, what each policy flag hides, the
// binary forms and the contract violations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlanTestSupport.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/session/tvSessionOutcome.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

using TFlag = TtvStudentResultPolicy::TFlag;

// Flat index: root "Тест" 0 1; "Подраздел" 2, inside it "Вложенный" 3;
// "Пустой" 4 (never asked). Every question is a choice of three options.
std::unique_ptr<TtvTest> SectionedTest() {
  RegisterSessionClasses();
  auto test = std::make_unique<TtvTest>();
  // The questions get no correct answer here, since the results are composed from the states
  // stored in the slots.
  auto add = [](TtvSection& section) {
    auto question = std::make_unique<TTestQuestion>();
    for (int i = 0; i < 3; ++i)
      question->AddAnswer();
    section.AddQuestion(std::move(question));
  };
  // The parent owns the new section. The reference lets the caller add questions and further
  // sections to it.
  auto subsection = [](TtvSection& parent, const char* name) -> TtvSection& {
    auto section = std::make_unique<TtvSection>();
    section->SetName(Ansi(name));
    return *parent.AddSection(std::move(section));
  };
  TtvSection& root = test->RootSection();
  add(root);
  add(root);
  // Flat indices run down the tree with a section's own questions before those of its subsections,
  // so this question is 2 and the nested one 3.
  TtvSection& sub = subsection(root, "Подраздел");
  add(sub);
  add(subsection(sub, "Вложенный"));
  add(subsection(root, "Пустой"));
  return test;
}

std::unique_ptr<TQuestionState> Picked(std::vector<int32_t> indices) {
  // An empty list gives the blank state, in which no option is picked.
  auto state = std::make_unique<TTestQuestionState>();
  state->SetIndices(std::move(indices));
  return state;
}

// A slot whose correct answer is option 1; answered slots picked option 1
// too, whatever their score says.
void AddSlot(TtvSessionOutcome& outcome, int32_t index, int32_t weight, float score) {
  auto slot = std::make_unique<TtvSessionSlot>();
  slot->SetQuestionIndex(index);
  slot->SetWeight(weight);
  slot->SetCorrectState(Picked({1}));
  slot->SetBlankState(Picked({}));
  // A score of -1 means unanswered: the slot then keeps its initial score and gets no student
  // state. The exact comparison works because callers pass the literal -1.
  if (score != -1) {
    slot->SetScore(score);
    slot->SetStudentState(Picked({1}));
  }
  outcome.Add(std::move(slot));
}

// Weights 3, 1 and 2 scored unanswered, 1 and 0.5; the first from a
// subsection, so that the root's section result comes first all the same.
void ThreeSlots(TtvSessionOutcome& outcome) {
  // The weighted score is 0 for the unanswered slot, 1 * 1 and 2 * 0.5, together 2 out of a total
  // weight of 6.
  AddSlot(outcome, 2, 3, -1);
  AddSlot(outcome, 0, 1, 1);
  AddSlot(outcome, 1, 2, 0.5f);
}

std::unique_ptr<TtvTestProfile> ProfileWith(const std::vector<TFlag>& flags,
                                            bool weightsAvailable = false) {
  // The listed flags are switched on and the others stay as the plain profile has them.
  std::unique_ptr<TtvTestProfile> profile = PlainProfile();
  for (TFlag flag : flags)
    profile->ResultPolicy().SetFlag(flag, true);
  profile->Configuration().SetWeightsAvailable(weightsAvailable);
  // Each number is the lowest share that earns the mark, so a third gives "уд" and 0.6 gives
  // "хор".
  profile->MarkScale().SetItems(
      {{Ansi("неуд"), 0}, {Ansi("уд"), 0.3f}, {Ansi("хор"), 0.6f}, {Ansi("отл"), 0.9f}});
  return profile;
}

std::vector<TFlag> AllFlags() {
  std::vector<TFlag> flags;
  // The cast relies on the flags being numbered from 0 without gaps.
  for (int i = 0; i < TtvStudentResultPolicy::FlagCount; ++i)
    flags.push_back(TFlag(i));
  return flags;
}

TEST(Result, TotalsOfThreeQuestions) {
  std::unique_ptr<TtvTest> test = SectionedTest();
  TtvSessionOutcome outcome;
  ThreeSlots(outcome);
  EXPECT_DOUBLE_EQ(outcome.WeightedScore(), 2);
  // The unanswered slot earns nothing but still counts with its weight of 3.
  EXPECT_EQ(outcome.TotalWeight(), 6);
  // Three slots have indices 0 to 2, so 3 is the first one outside.
  EXPECT_PROGRAMMING_ERROR(outcome.Slots(3));

  std::unique_ptr<TtvTestProfile> profile = ProfileWith(AllFlags());
  std::unique_ptr<TtvStudentSessionResult> result = ComposeStudentResult(*test, *profile, outcome);
  EXPECT_EQ(result->QuestionCount(), 3);
  EXPECT_DOUBLE_EQ(result->WeightRight(), 2);
  EXPECT_EQ(result->WeightTotal(), 6);
  // 2 earned out of 6 is the plain share; the unanswered question lowers it.
  EXPECT_FLOAT_EQ(result->PartRight(), 1.0f / 3);
  EXPECT_EQ(result->Mark(), profile->MarkScale().MarkFor(1.0 / 3));
  EXPECT_EQ(AnsiToUtf8(result->Mark()), "уд");
  EXPECT_TRUE(ObjectsEqual(result->Policy(), profile->ResultPolicy()));
  // The identity is the caller's to fill in.
  EXPECT_EQ(result->TestName(), "");
  EXPECT_EQ(result->RegDate(), 0);

  ASSERT_EQ(result->QuestionResultCount(), 3);
  // Question results keep the order of the slots and not of the test, so the first one belongs to
  // the subsection.
  const TtvStudentQuestionResult& unanswered = result->QuestionResults(0);
  EXPECT_EQ(unanswered.UserAnswer(), nullptr);
  // -1 is handed on as it is, so that an unanswered question can be told from a wrong one, which
  // has 0.
  EXPECT_FLOAT_EQ(unanswered.PartRight(), -1);
  const TtvStudentQuestionResult& right = result->QuestionResults(1);
  ASSERT_NE(right.UserAnswer(), nullptr);
  EXPECT_TRUE(ObjectsEqual(*right.UserAnswer(), *Picked({1})));
  for (int i = 0; i < 3; ++i) {
    const TtvStudentQuestionResult& question = result->QuestionResults(i);
    ASSERT_NE(question.RightAnswer(), nullptr);
    EXPECT_TRUE(ObjectsEqual(*question.RightAnswer(), *Picked({1})));
    ASSERT_NE(question.EmptyAnswer(), nullptr);
    EXPECT_TRUE(ObjectsEqual(*question.EmptyAnswer(), *Picked({})));
    // The result holds copies of its own.
    EXPECT_NE(question.RightAnswer(), outcome.Slots(i).CorrectState());
  }
}

TEST(Result, WhatThePolicyShows) {
  const TFlag results = TtvStudentResultPolicy::rpResultsAvailable;
  const TFlag questions = TtvStudentResultPolicy::rpQuestionResultsAvailable;
  const TFlag sections = TtvStudentResultPolicy::rpSectionResultsAvailable;
  // Each row holds the flags and everything the result should then contain. The lists have one
  // entry for each question or section shown and are empty when the whole list is hidden.
  struct Case {
    const char* name;
    std::vector<TFlag> flags;
    bool weightsAvailable;
    // totals
    int32_t questionCount;
    float partRight;
    const char* mark;
    double weightRight;
    int32_t weightTotal;
    // per question
    std::vector<int32_t> weights;
    std::vector<float> questionPartRight;
    std::vector<int32_t> sectionIndex;
    bool rightAnswers;
    // per section
    std::vector<std::string> names;
    std::vector<float> sectionPartRight;
    std::vector<int32_t> sectionCount;
    std::vector<double> sectionWeightRight;
    std::vector<int32_t> sectionWeightTotal;
  };
  // -1 means that a question is linked to no section.
  const std::vector<int32_t> none = {-1, -1, -1};
  // Hidden details fall back to neutral values: share 0, weight 1, mark "", section -1. With
  // results off even the question count is 0. Weights appear through their own flag or because the
  // profile shows them. With section details on, the root has two questions that earn 1 + 1 of 3,
  // a share of 2/3, and the subsection 0 of 3. The last row asks for section links without a
  // section list, so there is nothing to point at and they stay -1.
  const Case cases[] = {
      {"nothing at all", {}, true, 0, 0, "", 0, 0, {}, {}, {}, false, {}, {}, {}, {}, {}},
      {"results without any part",
       {results},
       true,
       3,
       0,
       "",
       0,
       0,
       {},
       {},
       {},
       false,
       {},
       {},
       {},
       {},
       {}},
      {"totals",
       {results, TtvStudentResultPolicy::rpTotalPartRightAvailable,
        TtvStudentResultPolicy::rpTotalWeightRightAvailable,
        TtvStudentResultPolicy::rpTotalMarkAvailable},
       false,
       3,
       1.0f / 3,
       "уд",
       2,
       6,
       {},
       {},
       {},
       false,
       {},
       {},
       {},
       {},
       {}},
      {"question list with every detail hidden",
       {results, questions},
       false,
       3,
       0,
       "",
       0,
       0,
       {1, 1, 1},
       {0, 0, 0},
       none,
       false,
       {},
       {},
       {},
       {},
       {}},
      {"question details",
       {results, questions, TtvStudentResultPolicy::rpQuestionPartRightAvailable,
        TtvStudentResultPolicy::rpQuestionWeightAvailable,
        TtvStudentResultPolicy::rpQuestionRightAnswerAvailable},
       false,
       3,
       0,
       "",
       0,
       0,
       {3, 1, 2},
       {-1, 1, 0.5f},
       none,
       true,
       {},
       {},
       {},
       {},
       {}},
      {"weights shown because the profile shows them",
       {results, questions},
       true,
       3,
       0,
       "",
       0,
       0,
       {3, 1, 2},
       {0, 0, 0},
       none,
       false,
       {},
       {},
       {},
       {},
       {}},
      {"section list with every detail hidden",
       {results, sections},
       false,
       3,
       0,
       "",
       0,
       0,
       {},
       {},
       {},
       false,
       {"Тест", "Подраздел"},
       {0, 0},
       {0, 0},
       {0, 0},
       {0, 0}},
      {"section details and the questions of each",
       {results, questions, sections, TtvStudentResultPolicy::rpSectionPartRightAvailable,
        TtvStudentResultPolicy::rpSectionWeightRightAvailable,
        TtvStudentResultPolicy::rpSectionQuestionCountAvailable,
        TtvStudentResultPolicy::rpSectionQuestionsAvailable},
       false,
       3,
       0,
       "",
       0,
       0,
       {1, 1, 1},
       {0, 0, 0},
       {1, 0, 0},
       false,
       {"Тест", "Подраздел"},
       {2.0f / 3, 0},
       {2, 1},
       {2, 0},
       {3, 3}},
      {"questions of each section without sections",
       {results, questions, TtvStudentResultPolicy::rpSectionQuestionsAvailable},
       false,
       3,
       0,
       "",
       0,
       0,
       {1, 1, 1},
       {0, 0, 0},
       none,
       false,
       {},
       {},
       {},
       {},
       {}},
  };
  std::unique_ptr<TtvTest> test = SectionedTest();
  TtvSessionOutcome outcome;
  ThreeSlots(outcome);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TtvTestProfile> profile = ProfileWith(c.flags, c.weightsAvailable);
    std::unique_ptr<TtvStudentSessionResult> result =
        ComposeStudentResult(*test, *profile, outcome);
    // The policy is copied into the result even when it hides everything, so a reader can tell a
    // hidden value from a real zero.
    EXPECT_TRUE(ObjectsEqual(result->Policy(), profile->ResultPolicy()));
    EXPECT_EQ(result->QuestionCount(), c.questionCount);
    EXPECT_FLOAT_EQ(result->PartRight(), c.partRight);
    EXPECT_EQ(AnsiToUtf8(result->Mark()), c.mark);
    EXPECT_DOUBLE_EQ(result->WeightRight(), c.weightRight);
    EXPECT_EQ(result->WeightTotal(), c.weightTotal);
    // The lengths must agree before the loop, which indexes the expected lists by the result's
    // count.
    ASSERT_EQ(result->QuestionResultCount(), static_cast<int>(c.weights.size()));
    for (int i = 0; i < result->QuestionResultCount(); ++i) {
      const TtvStudentQuestionResult& question = result->QuestionResults(i);
      EXPECT_EQ(question.Weight(), c.weights[i]) << i;
      EXPECT_FLOAT_EQ(question.PartRight(), c.questionPartRight[i]) << i;
      EXPECT_EQ(question.SectionIndex(), c.sectionIndex[i]) << i;
      EXPECT_EQ(question.RightAnswer() != nullptr, c.rightAnswers) << i;
      // The blank answer is present whatever the flags say; it holds nothing of the solution.
      EXPECT_NE(question.EmptyAnswer(), nullptr);
    }
    // A section without asked questions does not appear, so the expected names leave "Пустой" out.
    ASSERT_EQ(result->SectionResultCount(), static_cast<int>(c.names.size()));
    for (int i = 0; i < result->SectionResultCount(); ++i) {
      const TtvStudentSectionResult& section = result->SectionResults(i);
      EXPECT_EQ(AnsiToUtf8(section.Name()), c.names[i]);
      EXPECT_FLOAT_EQ(section.PartRight(), c.sectionPartRight[i]) << i;
      EXPECT_EQ(section.QuestionCount(), c.sectionCount[i]) << i;
      EXPECT_DOUBLE_EQ(section.WeightRight(), c.sectionWeightRight[i]) << i;
      EXPECT_EQ(section.WeightTotal(), c.sectionWeightTotal[i]) << i;
    }
  }
}

// The scale's bounds are single precision; a share of exactly 30 % must reach
// the mark that starts at 30 % (0.3 as a double lies just below 0.3f).
TEST(Result, MarkOfAShareExactlyAtABound) {
  struct Case {
    int32_t rightWeight, wrongWeight;
    const char* mark;
  };
  // 3 of 10 and 6 of 10 are the delicate rows: as doubles they lie just below the single-precision
  // bounds 0.3f and 0.6f and would drop a mark if compared directly. 29 and 59 of 100 are really
  // below and must get the lower mark.
  const Case cases[] = {
      {3, 7, "уд"}, {6, 4, "хор"}, {9, 1, "отл"}, {29, 71, "неуд"}, {59, 41, "уд"}, {1, 0, "отл"},
  };
  std::unique_ptr<TtvTest> test = SectionedTest();
  // The share has to be visible too, since the last check passes it to the scale; hidden, it would
  // read 0.
  std::unique_ptr<TtvTestProfile> profile = ProfileWith(
      {TtvStudentResultPolicy::rpResultsAvailable, TtvStudentResultPolicy::rpTotalMarkAvailable,
       TtvStudentResultPolicy::rpTotalPartRightAvailable});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rightWeight) + " of " +
                 std::to_string(c.rightWeight + c.wrongWeight));
    TtvSessionOutcome outcome;
    AddSlot(outcome, 0, c.rightWeight, 1);
    // The row {1, 0} has just one question, answered fully.
    if (c.wrongWeight > 0)
      AddSlot(outcome, 1, c.wrongWeight, 0);
    std::unique_ptr<TtvStudentSessionResult> result =
        ComposeStudentResult(*test, *profile, outcome);
    EXPECT_EQ(AnsiToUtf8(result->Mark()), c.mark);
    // The mark agrees with the share the student is shown.
    EXPECT_EQ(result->Mark(), profile->MarkScale().MarkFor(result->PartRight()));
  }
}

TEST(Result, SectionsFollowTheTreeDepthFirst) {
  std::unique_ptr<TtvTest> test = SectionedTest();
  TtvSessionOutcome outcome;
  // The slots come deepest first and visit one section twice, so the order of the sections cannot
  // come from the order of the slots.
  AddSlot(outcome, 3, 5, 0);    // "Вложенный", answered wrong
  AddSlot(outcome, 2, 1, -1);   // "Подраздел"
  AddSlot(outcome, 1, 2, 1);    // root
  AddSlot(outcome, 3, 5, 0.2f); // "Вложенный" again
  std::unique_ptr<TtvStudentSessionResult> result =
      ComposeStudentResult(*test, *ProfileWith(AllFlags()), outcome);
  // "Пустой" was never asked and is missing, which leaves three.
  ASSERT_EQ(result->SectionResultCount(), 3);
  const char* const names[] = {"Тест", "Подраздел", "Вложенный"};
  // A section counts its own questions and not those below it: "Подраздел" has 1, although two
  // more were asked inside "Вложенный".
  const int32_t counts[] = {1, 1, 2};
  const int32_t totals[] = {2, 1, 10};
  const double earned[] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(AnsiToUtf8(result->SectionResults(i).Name()), names[i]);
    EXPECT_EQ(result->SectionResults(i).QuestionCount(), counts[i]);
    EXPECT_EQ(result->SectionResults(i).WeightTotal(), totals[i]);
    // 0.2 is stored in single precision, so 5 * 0.2f is slightly more than 1 and an exact
    // comparison would fail.
    EXPECT_NEAR(result->SectionResults(i).WeightRight(), earned[i], 1e-6);
    EXPECT_NEAR(result->SectionResults(i).PartRight(), earned[i] / totals[i], 1e-6);
  }
  std::vector<int32_t> links;
  for (int i = 0; i < result->QuestionResultCount(); ++i)
    links.push_back(result->QuestionResults(i).SectionIndex());
  // Each link is the place of the section in the result's list, given in slot order; both
  // questions of "Вложенный" point to 2.
  EXPECT_EQ(links, (std::vector<int32_t>{2, 1, 0, 2}));
}

TEST(Result, BinaryFormKeepsEveryPart) {
  std::unique_ptr<TtvTest> test = SectionedTest();
  TtvSessionOutcome outcome;
  ThreeSlots(outcome);
  std::unique_ptr<TtvStudentSessionResult> result =
      ComposeStudentResult(*test, *ProfileWith(AllFlags()), outcome);
  result->SetLastName(Ansi("Иванов"));
  result->SetFirstName(Ansi("Иван"));
  result->SetMiddleName(Ansi("Иванович"));
  result->SetGroupName("9A");
  result->SetTestName(Ansi("Реки"));
  result->SetRegDate(45000.75);
  // This question was answered and has lost just its right answer, so the two optional states are
  // each tested as absent on their own.
  result->QuestionResults(2).SetRightAnswer(nullptr);

  TtvStudentSessionResult loaded;
  LoadBytes(SaveBytes(*result), loaded);
  EXPECT_TRUE(ObjectsEqual(loaded, *result));
  EXPECT_EQ(AnsiToUtf8(loaded.MiddleName()), "Иванович");
  // 45000.75 has an exact binary form, so the value can be compared without a tolerance.
  EXPECT_EQ(loaded.RegDate(), 45000.75);
  ASSERT_EQ(loaded.QuestionResultCount(), 3);
  EXPECT_EQ(loaded.QuestionResults(0).UserAnswer(), nullptr);
  EXPECT_EQ(loaded.QuestionResults(2).RightAnswer(), nullptr);
  // The states come back as objects of their own classes.
  EXPECT_NE(dynamic_cast<TTestQuestionState*>(loaded.QuestionResults(1).UserAnswer()), nullptr);
  EXPECT_NE(dynamic_cast<TTestQuestionState*>(loaded.QuestionResults(0).EmptyAnswer()), nullptr);
  EXPECT_EQ(loaded.SectionResultCount(), 2);

  TtvStudentSessionResult copy;
  // Assigning must carry over the same content as saving and loading, nested results included.
  copy.Assign(*result);
  EXPECT_TRUE(ObjectsEqual(copy, *result));
  // Saving a question result without its blank state breaks the format's promise.
  TtvStudentQuestionResult blankless;
  EXPECT_PROGRAMMING_ERROR(SaveBytes(blankless));
}

TEST(Result, ReadingRefusesWhatItDoesNotKnow) {
  RegisterSessionClasses();
  // The number is captured by value because the returned function runs after this one has ended. A
  // block with nothing but the version is enough, as reading must stop there.
  auto version = [](uint16_t v) { return [v](TBagWriter& w) { w.WriteVersion(v); }; };
  TtvStudentSessionResult session;
  TtvStudentQuestionResult question;
  TtvStudentSectionResult section;
  EXPECT_TAVO_ERROR(LoadBytes(Block("tvStudentSessionResult", version(2)), session), kNewerFormat);
  EXPECT_TAVO_ERROR(LoadBytes(Block("tvStudentQuestionResult", version(2)), question),
                    kNewerFormat);
  EXPECT_TAVO_ERROR(LoadBytes(Block("tvStudentSectionResult", version(2)), section), kNewerFormat);
  // States are made by the class their block names, which must be a state class.
  struct Case {
    const char* stateClass;
    const char* message;
  };
  for (const Case& c :
       {Case{"NoSuchState", "Can't find class \"NoSuchState\"."},
        Case{"tvStudentSectionResult",
             "Can't convert class \"tvStudentSectionResult\" to \"QuestionState\"."}}) {
    // The fields before the blank state must be valid and in order, so that reading gets as far as
    // the class name. The block can end there, since the object is never made.
    const std::string bytes = Block("tvStudentQuestionResult", [&](TBagWriter& w) {
      w.WriteVersion(1);
      w.WriteInteger(1, "Weight");
      w.WriteSingle(0, "PartRight");
      w.WriteInteger(-1, "SectionIndex");
      w.BeginObject(c.stateClass, "EmptyAnswer")->Commit();
    });
    EXPECT_TAVO_ERROR(LoadBytes(bytes, question), c.message);
  }
}

TEST(Result, ContractViolations) {
  std::unique_ptr<TtvTest> test = SectionedTest();
  std::unique_ptr<TtvTestProfile> profile = ProfileWith(AllFlags());
  // Each call starts from a new outcome, so one broken slot does not affect the next check. The
  // policy shows everything, so no part is skipped because it is hidden.
  auto withSlot = [&](const std::function<void(TtvSessionSlot&)>& change) {
    TtvSessionOutcome outcome;
    ThreeSlots(outcome);
    change(outcome.Slots(1));
    ComposeStudentResult(*test, *profile, outcome);
  };
  EXPECT_PROGRAMMING_ERROR(withSlot([](TtvSessionSlot& s) { s.SetCorrectState(nullptr); }));
  EXPECT_PROGRAMMING_ERROR(withSlot([](TtvSessionSlot& s) { s.SetBlankState(nullptr); }));
  // The test has five questions with indices 0 to 4, so 5 is the first one outside.
  EXPECT_PROGRAMMING_ERROR(withSlot([](TtvSessionSlot& s) { s.SetQuestionIndex(5); }));
  EXPECT_PROGRAMMING_ERROR(withSlot([](TtvSessionSlot& s) { s.SetQuestionIndex(-1); }));
  TtvSessionOutcome weightless;
  // A total weight of 0 leaves nothing to divide by, so no share can be computed.
  AddSlot(weightless, 0, 0, 1);
  EXPECT_PROGRAMMING_ERROR(ComposeStudentResult(*test, *profile, weightless));
  // Without results nothing is looked at.
  EXPECT_EQ(ComposeStudentResult(*test, *ProfileWith({}), weightless)->QuestionCount(), 0);
}

} // namespace
