// SPDX-License-Identifier: GPL-3.0-or-later
// A whole session without any window: a test of all five kinds planned under
// several profiles, every planned question answered through its student copy
// (right, partly right, wrong or not at all), the outcome turned into the
// student result, and every total, the mark and what each policy hides
// checked against sums kept here.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlanTestSupport.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "mod/tavoBase/session/tvSessionOutcome.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// How each authored question of the all-kinds test is answered.
TAnswerQuality QualityFor(int32_t questionIndex) {
  // The case is picked by the authored index that a plan item carries, so a shuffled or shortened
  // plan still gives a question the same quality of answer.
  switch (questionIndex) {
  case 0: // choice, one of its two correct options
  case 4: // ordering, one slot left empty
    return TAnswerQuality::Partly;
  case 1: // text input, another river
    return TAnswerQuality::Wrong;
  case 5: // classification
    return TAnswerQuality::None;
  default: // matching, the choice with one correct option
    return TAnswerQuality::Right;
  }
}

// What the student did with one planned question, kept apart from the outcome.
struct TAsked {
  // Points into the authored test, which has to outlive the list of these records.
  TtvSection* section;
  int32_t weight;
  float score; // -1 unanswered
  // A null answer goes with a score of -1. The correct state is cloned from the session copy and
  // the blank one from the student copy, because both copies die at the end of their loop step.
  std::unique_ptr<TQuestionState> answer, correct, blank;
};

// The zero defaults matter: a section's entry is first created by the map's operator[], and the
// sums then grow from there.
struct TSectionSums {
  int32_t count = 0;
  int32_t weight = 0;
  double earned = 0;
};

// The bounds rise and the first one is 0, so any share from 0 up earns a mark. ExpectedMark relies
// on both.
const TMarkScaleItems& Scale() {
  static const TMarkScaleItems items = {{"2", 0}, {"3", 0.35f}, {"4", 0.55f}, {"5", 0.85f}};
  return items;
}

// The share meets the single-precision bounds in single precision.
AnsiString ExpectedMark(double fraction) {
  AnsiString mark = Scale()[0].Mark;
  // The last bound reached wins: a share of 0.6 passes 0, 0.35 and 0.55 but not 0.85, which gives
  // "4". The cast matters at the edge, because 0.55f is slightly above the double 0.55 and a share
  // of exactly 0.55 would otherwise miss its mark.
  for (const TMarkScaleItem& item : Scale())
    if (item.Bound <= static_cast<float>(fraction))
      mark = item.Mark;
  return mark;
}

// Two null states count as equal. The ASSERT leaves just this helper when one side alone is null,
// which keeps the comparison below from dereferencing null while the caller goes on.
void ExpectSameState(const TQuestionState* actual, const TQuestionState* expected) {
  ASSERT_EQ(actual == nullptr, expected == nullptr);
  if (expected) {
    EXPECT_TRUE(ObjectsEqual(*actual, *expected));
  }
}

using TPolicy = TtvStudentResultPolicy;

// Each case runs the same path: plan, rebuilt copies, answers, outcome, student result. The
// expected numbers are summed from the plan items and scores along the way, so a wrong total in
// the outcome or in the result shows up against them.
TEST(SessionEndToEnd, PlanAnswerAndCompose) {
  struct Case {
    const char* name;
    std::function<void(TtvTestProfile&)> setup;
  };
  // Turns flags on and clears none, so a flag left out of a list keeps the value PlainProfile gave
  // it.
  auto flags = [](TtvTestProfile& profile, std::initializer_list<TPolicy::TFlag> list) {
    for (TPolicy::TFlag flag : list)
      profile.ResultPolicy().SetFlag(flag, true);
  };
  const Case cases[] = {
      {"everything shown, every question shuffled",
       [](TtvTestProfile& p) {
         p.SetStandard();
         // Running up to FlagCount takes in a newly added flag without a change here.
         for (int i = 0; i < TPolicy::FlagCount; ++i)
           p.ResultPolicy().SetFlag(TPolicy::TFlag(i), true);
         p.Configuration().SetWeightsAvailable(true);
       }},
      {"one per section by labels, details partly hidden",
       [&](TtvTestProfile& p) {
         p.Configuration().SetQuestionsPerSection(1);
         p.Configuration().LabelExpression().SetText(Ansi("алгебра | история"));
         p.Configuration().SetUseLabelExpression(true);
         // The new weight is not checked as a number here; it reaches the sums through the weights
         // of the plan items.
         auto weight = std::make_unique<TtvmodSetWeight>();
         weight->SetNewWeight(10);
         p.ModifierList().Add(std::move(weight));
         flags(p, {TPolicy::rpResultsAvailable, TPolicy::rpTotalWeightRightAvailable,
                   TPolicy::rpQuestionResultsAvailable, TPolicy::rpQuestionPartRightAvailable,
                   TPolicy::rpSectionResultsAvailable, TPolicy::rpSectionWeightRightAvailable});
       }},
      {"two per section, totals and sections with their questions",
       [&](TtvTestProfile& p) {
         p.Configuration().SetQuestionsPerSection(2);
         p.Configuration().SetShuffleQuestions(true);
         p.ModifierList().Add(std::make_unique<TtvmodShuffle>());
         flags(p, {TPolicy::rpResultsAvailable, TPolicy::rpTotalPartRightAvailable,
                   TPolicy::rpTotalMarkAvailable, TPolicy::rpQuestionResultsAvailable,
                   TPolicy::rpQuestionWeightAvailable, TPolicy::rpQuestionRightAnswerAvailable,
                   TPolicy::rpSectionResultsAvailable, TPolicy::rpSectionPartRightAvailable,
                   TPolicy::rpSectionQuestionCountAvailable, TPolicy::rpSectionQuestionsAvailable});
       }},
      {"no results at all",
       [](TtvTestProfile& p) {
         // The other flags stay as the standard profile sets them, which shows that switching off
         // the results as a whole outranks them.
         p.SetStandard();
         p.ResultPolicy().SetResultsAvailable(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TtvTest> test = MakeAllKindsTest();
    test->SetObjectId(7);
    std::unique_ptr<TtvTestProfile> profile = PlainProfile();
    c.setup(*profile);
    // Set after the case's own setup, so that no case can replace the scale ExpectedMark computes
    // with.
    profile->MarkScale().SetItems(Scale());
    const TPolicy& policy = profile->ResultPolicy();

    std::unique_ptr<TtvPlan> plan =
        TtvRuntimeSupport::CreatePlan(*test, *profile, test->ObjectId());
    TtvSessionOutcome outcome;
    // Kept in plan order, since question result i is later compared with entry i.
    std::vector<TAsked> asked;
    // Keyed by the section object and not by its name, so sections with equal names would keep
    // separate sums.
    std::map<const TtvSection*, TSectionSums> sums;
    double earned = 0;
    int64_t total = 0;
    for (int i = 0; i < plan->Count(); ++i) {
      const TtvPlanItem& item = plan->Items(i);
      // Has to stop the test on failure, as the index is used below to choose the answer and to
      // find the authored question.
      ASSERT_NE(item.QuestionIndex(), kDisabledQuestion);
      // The rebuilt copy keeps what is needed for scoring, while its stripped clone stands for
      // what the student gets. The answer is made for the student's side and then scored by the
      // copy, so their states must be compatible.
      std::unique_ptr<TQuestion> copy = TtvRuntimeSupport::RebuildSessionCopy(*test, item);
      std::unique_ptr<TQuestion> student = copy->CloneQuestion();
      student->StripForStudent();
      ASSERT_TRUE(copy->IsStateCompatible(student->State()));
      const TAnswerQuality quality = QualityFor(item.QuestionIndex());
      std::unique_ptr<TQuestionState> answer = MakeAnswer(quality, *copy, *student);
      float score = -1;
      if (answer) {
        score = copy->Evaluate(*answer);
        if (quality == TAnswerQuality::Right)
          EXPECT_EQ(score, 1) << item.QuestionIndex();
        else if (quality == TAnswerQuality::Wrong)
          EXPECT_EQ(score, 0) << item.QuestionIndex();
        else
          EXPECT_TRUE(score > 0 && score < 1) << item.QuestionIndex() << ": " << score;
      }
      // Must come before the answer is moved into the asked list at the end of the step; after
      // that the pointer here would be null.
      outcome.AddPlanItem(*test, item, answer.get(), score);
      const TtvSessionSlot& slot = outcome.Slots(i);
      EXPECT_EQ(slot.QuestionIndex(), item.QuestionIndex());
      EXPECT_EQ(slot.Weight(), item.Weight());
      EXPECT_EQ(slot.Score(), score);

      TtvSection* section = test->RootSection().FlatQuestions(item.QuestionIndex())->Section();
      TSectionSums& sectionSums = sums[section];
      ++sectionSums.count;
      sectionSums.weight += item.Weight();
      // An unanswered question still adds its weight to the total but must stay out of the earned
      // sum, where its score of -1 would take points away. With weight 10 it adds 10 to the total
      // and 0 to the earned points, not -10.
      total += item.Weight();
      if (answer) {
        earned += double(item.Weight()) * score;
        sectionSums.earned += double(item.Weight()) * score;
      }
      asked.push_back(TAsked{section, item.Weight(), score, std::move(answer),
                             copy->State().Clone(), student->State().Clone()});
    }
    EXPECT_EQ(outcome.TotalWeight(), total);
    EXPECT_EQ(plan->TotalWeight(), total);
    EXPECT_NEAR(outcome.WeightedScore(), earned, 1e-9);

    std::unique_ptr<TtvStudentSessionResult> result =
        ComposeStudentResult(*test, *profile, outcome);
    EXPECT_TRUE(ObjectsEqual(result->Policy(), policy));
    // Even the question count and the total weight, which depend on no finer flag or on a
    // different one, are expected to be empty here.
    if (!policy.ResultsAvailable()) {
      EXPECT_EQ(result->QuestionCount(), 0);
      EXPECT_EQ(result->Mark(), "");
      EXPECT_EQ(result->PartRight(), 0);
      EXPECT_EQ(result->WeightTotal(), 0);
      EXPECT_EQ(result->QuestionResultCount(), 0);
      EXPECT_EQ(result->SectionResultCount(), 0);
      continue;
    }
    // Divides by the planned weight, so a case that shows results has to plan questions of some
    // weight.
    const double fraction = earned / double(total);
    EXPECT_EQ(result->QuestionCount(), plan->Count());
    // A hidden value is expected as 0 or an empty string, while the question count above is shown
    // whatever the finer flags say.
    EXPECT_NEAR(result->PartRight(), policy.TotalPartRightAvailable() ? fraction : 0, 1e-6);
    EXPECT_EQ(result->Mark(), policy.TotalMarkAvailable() ? ExpectedMark(fraction) : "");
    EXPECT_NEAR(result->WeightRight(), policy.TotalWeightRightAvailable() ? earned : 0, 1e-6);
    EXPECT_EQ(result->WeightTotal(), policy.TotalWeightRightAvailable() ? total : 0);

    // The sections that had questions, depth first.
    std::vector<TtvSection*> order;
    test->RootSection().CollectSections(order, true);
    // Uses count() because operator[] would insert the missing sections and defeat the filter.
    // What remains is known to be in the map, so the lookups below add nothing.
    std::erase_if(order, [&](TtvSection* s) { return sums.count(s) == 0; });
    if (policy.SectionResultsAvailable()) {
      ASSERT_EQ(result->SectionResultCount(), static_cast<int>(order.size()));
      for (int i = 0; i < result->SectionResultCount(); ++i) {
        const TtvStudentSectionResult& section = result->SectionResults(i);
        const TSectionSums& expected = sums[order[i]];
        EXPECT_EQ(section.Name(), order[i]->Name());
        // The share is weighted: two questions of weight 10 scored 1 and 0.5 give 15 / 20 = 0.75.
        EXPECT_NEAR(section.PartRight(),
                    policy.SectionPartRightAvailable() ? expected.earned / expected.weight : 0,
                    1e-6);
        EXPECT_EQ(section.QuestionCount(),
                  policy.SectionQuestionCountAvailable() ? expected.count : 0);
        const bool weights = policy.SectionWeightRightAvailable();
        EXPECT_NEAR(section.WeightRight(), weights ? expected.earned : 0, 1e-6);
        EXPECT_EQ(section.WeightTotal(), weights ? expected.weight : 0);
      }
    } else {
      EXPECT_EQ(result->SectionResultCount(), 0);
    }

    if (!policy.QuestionResultsAvailable()) {
      EXPECT_EQ(result->QuestionResultCount(), 0);
      continue;
    }
    ASSERT_EQ(result->QuestionResultCount(), plan->Count());
    // Either setting reveals the weights; with both off a question reports a weight of 1.
    const bool weights =
        policy.QuestionWeightAvailable() || profile->Configuration().WeightsAvailable();
    // A question can point at its section just when section results exist to be pointed at;
    // otherwise its index is -1.
    const bool links = policy.SectionResultsAvailable() && policy.SectionQuestionsAvailable();
    for (int i = 0; i < result->QuestionResultCount(); ++i) {
      SCOPED_TRACE(i);
      const TtvStudentQuestionResult& question = result->QuestionResults(i);
      const TAsked& expected = asked[static_cast<size_t>(i)];
      EXPECT_EQ(question.Weight(), weights ? expected.weight : 1);
      // When shown, an unanswered question keeps its -1, which sets it apart from a wrong answer
      // with 0.
      EXPECT_EQ(question.PartRight(), policy.QuestionPartRightAvailable() ? expected.score : 0);
      // The student's answer and the blank state come with any question result; the right answer
      // alone has a flag of its own.
      ExpectSameState(question.UserAnswer(), expected.answer.get());
      ExpectSameState(question.EmptyAnswer(), expected.blank.get());
      ExpectSameState(question.RightAnswer(),
                      policy.QuestionRightAnswerAvailable() ? expected.correct.get() : nullptr);
      if (links) {
        ASSERT_GE(question.SectionIndex(), 0);
        ASSERT_LT(question.SectionIndex(), result->SectionResultCount());
        EXPECT_EQ(result->SectionResults(question.SectionIndex()).Name(), expected.section->Name());
      } else {
        EXPECT_EQ(question.SectionIndex(), -1);
      }
    }
    // What the result window receives survives its binary form.
    TtvStudentSessionResult copy;
    LoadBytes(SaveBytes(*result), copy);
    EXPECT_TRUE(ObjectsEqual(copy, *result));
  }
}

} // namespace
