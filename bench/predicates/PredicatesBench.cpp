// SPDX-License-Identifier: GPL-3.0-or-later
// The problems list of a large test: the problem predicate verified on each
// of 10,000 questions of all five kinds (2,000 of each, in 100 sections),
// one in five of them with a problem of its kind. This is what the test
// editor does when it opens such a test.
//
// The baseline, in the same run, calls the same problem checks directly (the
// formulation's and the kind's), without finding them through the class
// registry. The last line gives the time, the questions per second and the
// ratio to the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/predicates/ProblemPredicateVerifiers.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/predicates/tavoBase_Predicates.h"
#include "tech/MiscUtils/Format.h"

namespace {

constexpr int kQuestions = 10000;
constexpr int kSections = 100;

const AnsiString& Formulation() {
  static const AnsiString text = [] {
    AnsiString t;
    while (t.size() < 120)
      t += "Which of the following statements about the figure above is true? ";
    t.resize(120);
    return t;
  }();
  return text;
}

void AddItems(TContentPackage& package, int count, const char* stem, bool emptyFirst) {
  for (int i = 0; i < count; ++i) {
    auto item = std::make_unique<TContentItem>();
    if (!(emptyFirst && i == 0))
      item->Content().SetPlainText(Format("%s %d", {stem, i + 1}));
    package.Add(std::move(item));
  }
}

// Question number n; every fifth one of each kind has a problem.
std::unique_ptr<TQuestion> MakeQuestion(int n) {
  const bool problem = (n / 5) % 5 == 0;
  std::unique_ptr<TPaperQuestion> question;
  switch (n % 5) {
  case 0: {
    auto choice = std::make_unique<TTestQuestion>();
    for (int i = 0; i < 4; ++i)
      choice->AddAnswer().Content().SetPlainText(Format("Option number %d", {i + 1}));
    if (!problem)
      choice->TestState().SetIndices({1});
    question = std::move(choice);
    break;
  }
  case 1: {
    auto simple = std::make_unique<TSimpleQuestion>();
    for (float quality : {1.0f, problem ? 0.25f : 0.75f, 0.5f}) {
      auto pattern = std::make_unique<TBasicTextPattern>();
      pattern->SetCriterionText("answer");
      pattern->SetQuality(quality);
      simple->RightAnswer().Add(std::move(pattern));
    }
    question = std::move(simple);
    break;
  }
  case 2: {
    auto bind = std::make_unique<TBindQuestion>();
    AddItems(bind->Left(), 4, "Term", problem);
    AddItems(bind->Right(), 5, "Definition", false);
    question = std::move(bind);
    break;
  }
  case 3: {
    auto sequence = std::make_unique<TSequenceQuestion>();
    AddItems(sequence->Sequence(), 4, "Step", false);
    AddItems(sequence->Trash(), 1, "Distractor", problem);
    question = std::move(sequence);
    break;
  }
  default: {
    auto arrange = std::make_unique<TArrangeQuestion>();
    for (int c = 0; c < (problem ? 1 : 2); ++c) {
      auto category = std::make_unique<TArrangeCategory>();
      category->Title().Content().SetPlainText(Format("Category %d", {c + 1}));
      AddItems(category->Data(), 3, "Item", false);
      arrange->AddCategory(std::move(category));
    }
    question = std::move(arrange);
    break;
  }
  }
  question->Formulation().SetPlainText(Formulation());
  return question;
}

struct TLargeTest {
  std::unique_ptr<TtvTest> test;
  std::vector<TQuestion*> questions;
};

const TLargeTest& LargeTest() {
  static const TLargeTest built = [] {
    tavoBase_Predicates_Register();
    TLargeTest t;
    t.test = std::make_unique<TtvTest>();
    std::vector<TtvSection*> sections;
    for (int s = 0; s < kSections; ++s)
      sections.push_back(t.test->RootSection().AddSection(std::make_unique<TtvSection>()));
    for (int n = 0; n < kQuestions; ++n)
      sections[n % kSections]->AddQuestion(MakeQuestion(n));
    t.test->RootSection().CollectQuestions(t.questions);
    return t;
  }();
  return built;
}

void BM_ProblemPredicate(benchmark::State& state) {
  const TLargeTest& large = LargeTest();
  size_t markers = 0;
  for (auto _ : state) {
    // A new predicate each time, as the problems page makes its own copy.
    TProblemQuestionPredicate predicate;
    markers = 0;
    for (TQuestion* question : large.questions) {
      TQuestionMarkerList found;
      VerifyPredicate(predicate, *question, found);
      markers += found.size();
    }
    benchmark::DoNotOptimize(markers);
  }
  state.counters["markers"] = double(markers);
}

// The same checks, each question's two verifiers called by hand.
void BM_DirectChecks(benchmark::State& state) {
  const TLargeTest& large = LargeTest();
  size_t markers = 0;
  for (auto _ : state) {
    TProblemQuestionPredicate predicate;
    markers = 0;
    for (TQuestion* question : large.questions) {
      TQuestionMarkerList found;
      TProblemPredicateVerifierForPaperQuestion::Verify(*question, predicate, found);
      if (dynamic_cast<TTestQuestion*>(question))
        TProblemPredicateVerifierForTestQuestion::Verify(*question, predicate, found);
      else if (dynamic_cast<TSimpleQuestion*>(question))
        TProblemPredicateVerifierForSimpleQuestion::Verify(*question, predicate, found);
      else if (dynamic_cast<TBindQuestion*>(question))
        TProblemPredicateVerifierForBindQuestion::Verify(*question, predicate, found);
      else if (dynamic_cast<TSequenceQuestion*>(question))
        TProblemPredicateVerifierForSequenceQuestion::Verify(*question, predicate, found);
      else
        TProblemPredicateVerifierForArrangeQuestion::Verify(*question, predicate, found);
      markers += found.size();
    }
    benchmark::DoNotOptimize(markers);
  }
  state.counters["markers"] = double(markers);
}

BENCHMARK(BM_ProblemPredicate)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DirectChecks)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
  const TRatioReporter reporter = RunAll(argc, argv);
  const double predicate = reporter.Seconds("BM_ProblemPredicate/min_time:2.000");
  const double direct = reporter.Seconds("BM_DirectChecks/min_time:2.000");
  if (predicate <= 0 || direct <= 0)
    return 1;
  std::printf("problem predicate over %d questions: %.2f ms, %.0f questions/s, %.2f times the "
              "direct checks\n",
              kQuestions, predicate * 1000, kQuestions / predicate, predicate / direct);
  return 0;
}
