// SPDX-License-Identifier: GPL-3.0-or-later
// Planning a session: tests of 1,000 and 5,000 questions of all five kinds,
// in chains of nested sections of 50 questions each with one modifier per
// section, planned under a profile that draws every question of each section
// and shuffles the plan. Planning must cost the same per question whatever
// the size of the test; the last line is the ratio of the per-question time
// at 5,000 questions to that at 1,000 (medians of this run). Making a plain
// session copy (clone and the kind's own draw) of every question of the
// 5,000-question test is measured too, as the floor of any planner.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "mod/tavoStartup/tavoStartup.h"

namespace {

// Used twice: BuildTest fills sections up to this size and Profile draws this many from each. If
// the draw were smaller than a section, the plan would fall short and BM_Plan would report an
// error.
constexpr int kPerSection = 50;
// Depth stays at five whatever the size: 1,000 questions make 20 sections in 4 chains, 5,000 make
// 100 sections in 20 chains. Only the number of chains grows, so the two sizes stay comparable.
constexpr int kChain = 5; // sections nested in one chain below the root

std::unique_ptr<TContentItem> Item(const std::string& text) {
  auto item = std::make_unique<TContentItem>();
  item->Content().SetPlainText(text);
  return item;
}

// The kind follows from n % 5, so a full section holds ten questions of each kind. Content depends
// on n alone, which makes the smaller test's questions equal to the first 1,000 of the larger.
std::unique_ptr<TQuestion> MakeQuestion(int n) {
  const std::string text =
      "Question " + std::to_string(n) + ": which of the following statements about the topic hold?";
  switch (n % 5) {
  case 0: {
    auto q = std::make_unique<TTestQuestion>();
    q->Formulation().SetPlainText(text);
    for (const char* option : {"first", "second", "third", "fourth"})
      q->AddAnswer().Content().SetPlainText(option);
    // Here n is a multiple of 5, so the marked index still moves through all four options: n = 0,
    // 5, 10, 15 gives 0, 1, 2, 3.
    q->TestState().SetIndices({n % 4});
    return q;
  }
  case 1: {
    auto q = std::make_unique<TSimpleQuestion>();
    q->Formulation().SetPlainText(text);
    for (const char* answer : {"answer", "another answer"}) {
      auto pattern = std::make_unique<TBasicTextPattern>();
      pattern->SetDefaults();
      pattern->SetCriterionText(answer);
      pattern->SetQuality(1);
      q->RightAnswer().Add(std::move(pattern));
    }
    return q;
  }
  case 2: {
    auto q = std::make_unique<TBindQuestion>();
    q->Formulation().SetPlainText(text);
    for (int i = 0; i < 3; ++i) {
      q->Left().Add(Item("left " + std::to_string(i)));
      q->Right().Add(Item("right " + std::to_string(i)));
    }
    // A fourth right item against three left ones, so the two sides differ in length.
    q->Right().Add(Item("distractor"));
    return q;
  }
  case 3: {
    auto q = std::make_unique<TSequenceQuestion>();
    q->Formulation().SetPlainText(text);
    for (int i = 0; i < 4; ++i)
      q->Sequence().Add(Item("step " + std::to_string(i)));
    q->Trash().Add(Item("no step"));
    return q;
  }
  default: {
    auto q = std::make_unique<TArrangeQuestion>();
    q->Formulation().SetPlainText(text);
    for (int c = 0; c < 2; ++c) {
      auto category = std::make_unique<TArrangeCategory>();
      category->Title().Content().SetPlainText("category " + std::to_string(c));
      for (int i = 0; i < 2; ++i)
        category->Data().Add(Item("member " + std::to_string(c) + "." + std::to_string(i)));
      q->AddCategory(std::move(category));
    }
    return q;
  }
  }
}

// The cycle of five equals kChain, so a complete chain carries one modifier of each kind, with the
// shuffle on its outermost section.
std::unique_ptr<TtvModifier> MakeModifier(int section) {
  switch (section % 5) {
  case 0:
    return std::make_unique<TtvmodShuffle>();
  case 1: {
    auto m = std::make_unique<TtvmodSetWeight>();
    // Weights run from 1 to 7: section 1 gets 2, section 6 gets 7, section 11 gets 5.
    m->SetNewWeight(1 + section % 7);
    return m;
  }
  case 2:
    return std::make_unique<TtvmodSetEvaluationModel>();
  case 3:
    return std::make_unique<TtvmodNoCorrectAnswer>();
  default:
    return std::make_unique<TtvmodNoSingleChoiceHint>();
  }
}

// Numbers questions from 0 across all sections; the last section is shorter when the total is no
// multiple of kPerSection, and a total of 0 adds no section.
std::unique_ptr<TtvTest> BuildTest(int questions) {
  tavoStartup_RegisterModel();
  auto test = std::make_unique<TtvTest>();
  // Null only until the first section is added: section 0 takes the root branch, so the null is
  // not dereferenced.
  TtvSection* previous = nullptr;
  int made = 0;
  for (int section = 0; made < questions; ++section) {
    // Every kChain-th section starts a new chain below the root; the others
    // nest in the section made before them.
    TtvSection& parent = section % kChain == 0 ? test->RootSection() : *previous;
    auto child = std::make_unique<TtvSection>();
    child->Modifiers().Add(MakeModifier(section));
    // The move leaves child empty, so the questions are added through the returned pointer, which
    // also serves as the parent of the next section.
    previous = parent.AddSection(std::move(child));
    for (int i = 0; i < kPerSection && made < questions; ++i)
      previous->AddQuestion(MakeQuestion(made++));
  }
  return test;
}

// Builds each size once and keeps it until the program ends, so repetitions reuse it and both
// benchmarks at 5,000 work on the same question objects.
TtvTest& TestOf(int questions) {
  static std::map<int, std::unique_ptr<TtvTest>> tests;
  std::unique_ptr<TtvTest>& test = tests[questions];
  if (!test)
    test = BuildTest(questions);
  return *test;
}

TtvTestProfile& Profile() {
  static const std::unique_ptr<TtvTestProfile> profile = [] {
    tavoStartup_RegisterModel();
    auto p = std::make_unique<TtvTestProfile>();
    p->Configuration().SetQuestionsPerSection(kPerSection);
    p->Configuration().SetShuffleQuestions(true);
    p->ModifierList().Add(std::make_unique<TtvmodShuffle>());
    return p;
  }();
  return *profile;
}

// Fetching the test before the loop keeps its construction out of the timing. The plan is
// destroyed at the end of each iteration, so freeing it is counted.
void BM_Plan(benchmark::State& state) {
  const int questions = static_cast<int>(state.range(0));
  TtvTest& test = TestOf(questions);
  for (auto _ : state) {
    std::unique_ptr<TtvPlan> plan = TtvRuntimeSupport::CreatePlan(test, Profile(), 1);
    // A shorter plan would make the per-question figures, which divide by the full size, look too
    // good.
    if (plan->Count() != questions)
      state.SkipWithError("the plan does not hold every question");
    benchmark::DoNotOptimize(plan);
  }
}

void BM_SessionCopiesOnly(benchmark::State& state) {
  TtvTest& test = TestOf(5000);
  std::vector<TQuestion*> questions;
  // Collected once outside the timing; the pointers stay valid because TestOf keeps the test
  // alive.
  test.RootSection().CollectQuestions(questions);
  for (auto _ : state)
    for (TQuestion* question : questions) {
      std::unique_ptr<TQuestion> copy = question->CloneQuestion();
      // A new list for every question, so no draws pile up from one copy to the next; its cost is
      // part of the floor.
      TtvAlterantList alterants;
      question->QuestionClass().ApplyIntrinsicAlterants(copy, alterants);
      benchmark::DoNotOptimize(copy);
    }
}

// Each Arg becomes part of the benchmark's name, and main looks the medians up as BM_Plan/1000 and
// BM_Plan/5000.
BENCHMARK(BM_Plan)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SessionCopiesOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  const TMedianReporter reporter = RunMedians(argc, argv, {.colours = false});
  const double plan1000 = reporter.MedianSeconds("BM_Plan/1000");
  const double plan5000 = reporter.MedianSeconds("BM_Plan/5000");
  const double copies = reporter.MedianSeconds("BM_SessionCopiesOnly");
  // Also keeps the divisions below from having a zero divisor.
  if (plan1000 <= 0 || plan5000 <= 0 || copies <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  std::printf("planning 1,000 questions: %.2f ms (%.2f us per question)\n", plan1000 * 1e3,
              plan1000 * 1e6 / 1000);
  std::printf("planning 5,000 questions: %.2f ms (%.2f us per question)\n", plan5000 * 1e3,
              plan5000 * 1e6 / 5000);
  // Both times cover the same 5,000 questions, so they divide directly.
  std::printf("planning 5,000 questions against their plain session copies: %.2f\n",
              plan5000 / copies);
  // 1.00 means cost grows in step with size. For example, 10 ms and 60 ms are 10 us and 12 us per
  // question, which prints 1.20.
  std::printf("per-question planning time, 5,000 against 1,000 questions: %.2f\n",
              (plan5000 / 5000) / (plan1000 / 1000));
  // The ratios do not affect the exit status; only a missing measurement returns 1.
  return 0;
}
