// SPDX-License-Identifier: GPL-3.0-or-later
// The session plan: the draw order under every kind of profile, the fields of
// the items, exact replay of each item's alterants, and every failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlanTestSupport.h"
#include "ProbeQuestion.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Reads the flat question indices in plan order, so one vector comparison checks both which
// questions were taken and where they landed.
std::vector<int32_t> PlannedIndices(const TtvPlan& plan) {
  std::vector<int32_t> indices;
  for (int i = 0; i < plan.Count(); ++i)
    indices.push_back(plan.Items(i).QuestionIndex());
  return indices;
}

// Sets the expression and its switch together. A second call replaces the text, which lets one
// profile go through several filters in turn.
void UseLabels(TtvTestProfile& profile, const char* expression) {
  profile.Configuration().LabelExpression().SetText(Ansi(expression));
  profile.Configuration().SetUseLabelExpression(true);
}

// Each call makes a separate modifier and hands over its ownership, so the result can go straight
// into a modifier list.
std::unique_ptr<TtvmodSetWeight> SetWeight(int32_t weight) {
  auto modifier = std::make_unique<TtvmodSetWeight>();
  modifier->SetNewWeight(weight);
  return modifier;
}

// Joins the registry names with single spaces in list order, which is also the order of
// application. An empty list gives an empty string.
std::string AlterantNames(const TtvAlterantList& alterants) {
  std::string names;
  for (int i = 0; i < alterants.Count(); ++i)
    names += (i ? " " : "") + ObjectRegistryName(*alterants.Items(i));
  return names;
}

// Each case scripts the random answers and checks the resulting order as well as the size of every
// draw. The sizes show how many candidates were left at each step, so a draw too many or too few
// fails even if the order happens to come out right.
TEST(Plan, DrawOrder) {
  // Usable per section of the all-kinds test: root 0 1 (2 is disabled),
  // "Соответствия" 3 4, "Классы" 5 6, "Пустой" none.
  struct Case {
    const char* name;
    // 0 takes every usable question without drawing. A larger number draws up to that many from
    // each section's own questions, not counting those of its subsections.
    int32_t perSection;
    bool shuffle;
    const char* labels;  // the label filter, none when null
    bool enableDisabled; // question 2 enabled
    // Scripted results of the draws, in the order they are made; each must be below the matching n
    // in asked.
    std::vector<int32_t> values;
    // With question 2 enabled and two per section, the root offers 0 1 2. Result 0 of 3 takes
    // question 0 and leaves 1 2, then result 1 of 2 takes question 2. Had the last question filled
    // the gap, 2 1 would have been left and question 1 taken.
    std::vector<int32_t> planned;
    std::vector<int32_t> asked; // the n of each random draw
  };
  // The plain shuffle swaps position 5 with position 0, then 4 with 0, down to 1 with 0: 0 1 3 4 5
  // 6 becomes 6 1 3 4 5 0, 5 1 3 4 6 0, 4 1 3 5 6 0, 3 1 4 5 6 0 and 1 3 4 5 6 0. Position 0 needs
  // no draw, so six items take five. When both settings are on, the section draws use up their
  // values before the shuffle does.
  const Case cases[] = {
      {"all in the test's order", 0, false, nullptr, false, {}, {0, 1, 3, 4, 5, 6}, {}},
      {"all, shuffled from the last position down",
       0,
       true,
       nullptr,
       false,
       {0, 0, 0, 0, 0},
       {1, 3, 4, 5, 6, 0},
       {6, 5, 4, 3, 2}},
      {"one per section, depth first", 1, false, nullptr, false, {1, 0, 1}, {1, 3, 6}, {2, 2, 2}},
      {"more per section than there are",
       3,
       false,
       nullptr,
       false,
       {1, 0, 0, 0, 1, 0},
       {1, 0, 3, 4, 6, 5},
       {2, 1, 2, 1, 2, 1}},
      {"a drawn question leaves the others in order",
       2,
       false,
       nullptr,
       true,
       {0, 1, 1, 0, 0, 0},
       {0, 2, 4, 3, 5, 6},
       {3, 2, 2, 1, 2, 1}},
      {"label filter, sections contribute fewer",
       1,
       false,
       "история",
       false,
       {0, 0},
       {4, 5},
       {1, 1}},
      {"label filter never admits a disabled question",
       0,
       false,
       "алгебра",
       false,
       {},
       {0, 3, 6},
       {}},
      {"shuffling one item changes nothing", 0, true, "география", false, {}, {1}, {}},
      {"drawn, then shuffled",
       1,
       true,
       nullptr,
       false,
       {0, 1, 0, 0, 0},
       {4, 5, 0},
       {2, 2, 2, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because enabling question 2 changes the test and would leak into
    // the cases after it.
    std::unique_ptr<TtvTest> test = MakeAllKindsTest();
    if (c.enableDisabled)
      test->RootSection().Questions(kDisabledQuestion)->SetDisabled(false);
    std::unique_ptr<TtvTestProfile> profile = PlainProfile();
    profile->Configuration().SetQuestionsPerSection(c.perSection);
    profile->Configuration().SetShuffleQuestions(c.shuffle);
    if (c.labels)
      UseLabels(*profile, c.labels);
    TRecordedRandom random(c.values);
    std::unique_ptr<TtvPlan> plan =
        TtvRuntimeSupport::CreatePlan(*test, *profile, 0, random.Function());
    EXPECT_EQ(PlannedIndices(*plan), c.planned);
    // Scripted values left unused are not reported by the recorder itself; this comparison is what
    // catches them.
    EXPECT_EQ(random.Asked(), c.asked);
  }
}

// Compares the plan with the composed copies instead of the authored questions: question 6 is
// authored with weight 6 but planned with 4.
TEST(Plan, ItemsCarryTheComposedCopy) {
  std::unique_ptr<TtvTest> test = MakeAllKindsTest();
  std::unique_ptr<TtvTestProfile> profile = PlainProfile();
  std::unique_ptr<TtvPlan> plan = TtvRuntimeSupport::CreatePlan(*test, *profile, 0);
  std::vector<int32_t> weights;
  std::vector<std::string> texts;
  for (int i = 0; i < plan->Count(); ++i) {
    weights.push_back(plan->Items(i).Weight());
    texts.push_back(AnsiToUtf8(plan->Items(i).Text()));
  }
  // The sections' weight modifier reaches the questions of its subsection too.
  EXPECT_EQ(weights, (std::vector<int32_t>{2, 3, 4, 4, 4, 4}));
  // 2 + 3 from the root and four times 4 from the nested sections; the disabled question's 5 is
  // left out.
  EXPECT_EQ(plan->TotalWeight(), 21);
  EXPECT_EQ(texts, (std::vector<std::string>{"Choose ABCD", "Самая длинная река Европы?", "Match",
                                             "Order", "Classify", "Choose XYZ"}));
  EXPECT_PROGRAMMING_ERROR(plan->Items(plan->Count()));
  EXPECT_PROGRAMMING_ERROR(plan->Items(-1));

  // The profile's modifiers act last, after those of the sections.
  profile->ModifierList().Add(SetWeight(10));
  plan = TtvRuntimeSupport::CreatePlan(*test, *profile, 0);
  for (int i = 0; i < plan->Count(); ++i)
    EXPECT_EQ(plan->Items(i).Weight(), 10);
  // Six planned items of 10 each, since the profile's weight replaces the 4 set by the section as
  // well as the authored weights.
  EXPECT_EQ(plan->TotalWeight(), 60);
  // Planning never changes the authored test.
  EXPECT_EQ(test->RootSection().Questions(0)->Points(), 2);
  EXPECT_EQ(test->RootSection().Questions(0)->Modifiers().Count(), 1);
}

// Composes every question by its flat index, the disabled one included, and rebuilds it in two
// ways. No random function is passed, so the results are compared with the copy from the same call
// and not with a fixed order.
TEST(Plan, CopiesAreRebuiltExactlyFromTheirAlterants) {
  std::unique_ptr<TtvTest> test = MakeAllKindsTest();
  std::unique_ptr<TtvTestProfile> profile = PlainProfile();
  profile->SetStandard();
  profile->ModifierList().Add(std::make_unique<TtvmodNoCorrectAnswer>());
  profile->ModifierList().Add(SetWeight(7));
  for (int index = 0; index < kAllKindsQuestionCount; ++index) {
    SCOPED_TRACE(index);
    std::unique_ptr<TQuestion> copy;
    std::unique_ptr<TtvPlanItem> item =
        TtvRuntimeSupport::ComposePlanItem(*test, *profile, index, 0, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(item->QuestionIndex(), index);
    EXPECT_EQ(item->Weight(), copy->Points());
    EXPECT_EQ(item->Text(), copy->GetText());
    EXPECT_TRUE(ObjectsEqual(*TtvRuntimeSupport::RebuildSessionCopy(*test, *item), *copy));
    // The stored list alone rebuilds the same copy.
    TtvAlterantList stored;
    // A round trip through bytes proves that whatever the alterants need for the replay is part of
    // their stored form.
    LoadBytes(SaveBytes(item->Alterants()), stored);
    std::unique_ptr<TQuestion> rebuilt = test->RootSection().FlatQuestions(index)->CloneQuestion();
    stored.ApplyAll(rebuilt);
    EXPECT_TRUE(ObjectsEqual(*rebuilt, *copy));
  }
  // The order: the kind's own, the question's, its sections' from the
  // innermost to the root, then the profile's.
  std::unique_ptr<TtvPlanItem> item = TtvRuntimeSupport::ComposePlanItem(*test, *profile, 6, 0);
  // Question 6 has one correct option, so its kind gives the first single-choice alterant, and the
  // section "Классы" gives the second. Weight 4 comes from "Соответствия" and the evaluation model
  // from the root. The standard profile's shuffle comes next, before the two modifiers added after
  // SetStandard, so weight 7 has the last word.
  EXPECT_EQ(AlterantNames(item->Alterants()),
            "tvaltSingleChoice tvaltSingleChoice tvaltSetWeight tvaltSetEvaluationModel "
            "tvaltShuffle tvaltNoCorrectAnswer tvaltSetWeight");
}

// An empty test, a test with every question disabled and a filter that matches nothing all end in
// the same message.
TEST(Plan, NoUsableQuestion) {
  const char* const message = "Тест не содержит доступных для использования вопросов.";
  EXPECT_EQ(AnsiToUtf8(TtvRuntimeSupport::NoQuestionsMessage()), message);
  std::unique_ptr<TtvTestProfile> profile = PlainProfile();
  TtvTest empty;
  EXPECT_TAVO_ERROR(TtvRuntimeSupport::CreatePlan(empty, *profile, 0), message);

  std::unique_ptr<TtvTest> test = MakeAllKindsTest();
  std::vector<TQuestion*> questions;
  test->RootSection().CollectQuestions(questions);
  for (TQuestion* question : questions)
    question->SetDisabled(true);
  // Covers both ways of choosing, taking everything and drawing per section, as neither may return
  // an empty plan.
  for (int32_t perSection : {0, 2}) {
    profile->Configuration().SetQuestionsPerSection(perSection);
    EXPECT_TAVO_ERROR(TtvRuntimeSupport::CreatePlan(*test, *profile, 0), message);
  }
  // One usable question is back, so from here on only the label filter can leave the plan empty.
  questions[0]->SetDisabled(false);
  UseLabels(*profile, "нет-такой");
  EXPECT_TAVO_ERROR(TtvRuntimeSupport::CreatePlan(*test, *profile, 0), message);
  // A filter that cannot be parsed fails with its own message.
  UseLabels(*profile, "(");
  EXPECT_TAVO_ERROR(TtvRuntimeSupport::CreatePlan(*test, *profile, 0),
                    "Ошибочное выражение: \"(\".");
}

TEST(Plan, QuestionThatCannotBeComposedIsNamedByItsCode) {
  RegisterProbeClasses();
  std::unique_ptr<TtvTest> test = MakeAllKindsTest();
  // The text-input question's first pattern is too long to be shown as its answer.
  auto* text = dynamic_cast<TSimpleQuestion*>(test->RootSection().Questions(1));
  ASSERT_NE(text, nullptr);
  // The cast relies on the fixture adding its exact pattern first. 201 characters is one more than
  // the limit of 200 quoted in the message.
  static_cast<TBasicTextPattern*>(text->RightAnswer().Patterns(0))
      ->SetCriterionText(std::string(201, 'a'));
  text->SetTag(17);
  std::unique_ptr<TtvTestProfile> profile = PlainProfile();
  struct Case {
    int64_t testId;
    const char* code;
  };
  // The code is the question's tag, followed by a dash and the test id only when that id is
  // positive: 5 gives 17-5, while 0 and -3 give just 17.
  for (const Case& c : {Case{5, "17-5"}, Case{0, "17"}, Case{-3, "17"}}) {
    EXPECT_TAVO_ERROR(TtvRuntimeSupport::CreatePlan(*test, *profile, c.testId),
                      std::string("Обнаружена ошибка в тесте: \"Превышена допустимая длина ответа "
                                  "(200).\". Код ошибочного вопроса: ") +
                          c.code + ".");
  }
  // A failing modifier of the profile is reported the same way.
  text->RightAnswer().Delete(0);
  std::unique_ptr<TProbeModifier> failing = MakeProbeModifier("x");
  failing->Fail = true;
  profile->ModifierList().Add(std::move(failing));
  // The profile's modifier applies to every question, so the first one planned fails and its tag
  // is the one named.
  test->RootSection().Questions(0)->SetTag(3);
  EXPECT_TAVO_ERROR(TtvRuntimeSupport::CreatePlan(*test, *profile, 9),
                    "Обнаружена ошибка в тесте: \"probe modifier failed\". Код ошибочного "
                    "вопроса: 3-9.");
}

TEST(Plan, MessagesAndTotalWeight) {
  struct Case {
    const char* message;
    int64_t testId, tag;
    const char* text;
  };
  // A tag of 0 is still printed, an id beyond 32 bits keeps all its digits, and a percent sign in
  // the message comes through unchanged.
  const Case cases[] = {
      {"сбой", 5, 17, "Обнаружена ошибка в тесте: \"сбой\". Код ошибочного вопроса: 17-5."},
      {"", 0, 17, "Обнаружена ошибка в тесте: \"\". Код ошибочного вопроса: 17."},
      {"x", 9000000000LL, 0,
       "Обнаружена ошибка в тесте: \"x\". Код ошибочного вопроса: 0-9000000000."},
      {"100%", -1, 2, "Обнаружена ошибка в тесте: \"100%\". Код ошибочного вопроса: 2."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AnsiToUtf8(TtvRuntimeSupport::FormatTestError(Ansi(c.message), c.testId, c.tag)),
              c.text);

  // 1 and 2147483647, the largest signed 32-bit value, are the two ends of the accepted range. A
  // larger total is reported as an error with its number, while zero or less counts as a
  // programming error.
  TtvRuntimeSupport::CheckTotalWeight(1);
  TtvRuntimeSupport::CheckTotalWeight(2147483647);
  EXPECT_TAVO_ERROR(TtvRuntimeSupport::CheckTotalWeight(2147483648LL),
                    "Total question weight is too big (2147483648).");
  EXPECT_TAVO_ERROR(TtvRuntimeSupport::CheckTotalWeight(5000000000LL),
                    "Total question weight is too big (5000000000).");
  EXPECT_PROGRAMMING_ERROR(TtvRuntimeSupport::CheckTotalWeight(0));
  EXPECT_PROGRAMMING_ERROR(TtvRuntimeSupport::CheckTotalWeight(-4));
}

} // namespace
