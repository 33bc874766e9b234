// SPDX-License-Identifier: GPL-3.0-or-later
// The result lists of the test editor over the large generated test (5,000
// questions of every kind in 50 sections), each against its baseline in the
// same run:
//  - one change: the weight of one question set (alternately 2 and 3), after
//    which the controller, listening to the test, brings both pages (the
//    problems and a text search) up to date; against the same change followed
//    by verifying the problem predicate on that question directly. The cost
//    must not grow with the test: at most 3.
//  - the first problems list: the controller made and its problems page shown
//    (every question verified, the rows built); against running the problem
//    predicate over every question directly. At most 1.5.
#include <benchmark/benchmark.h>

#include "GeneratedTest.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "BenchRatio.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBaseEditors/TestSearchController.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

TtvTestDocument* document = nullptr;

TtvTest& Test() {
  return *document->Test();
}

// The question the change touches: one in the middle of the test.
TQuestion& Changed() {
  const TtvSection& root = Test().RootSection();
  return *root.FlatQuestions(root.FlatQuestionCount() / 2);
}

std::unique_ptr<TTextQuestionPredicate> SearchText() {
  auto text = std::make_unique<TTextQuestionPredicate>();
  text->SetText(Utf8ToAnsi("вода"));
  return text;
}

void BM_DirectVerifyAfterChange(benchmark::State& state) {
  TQuestion& question = Changed();
  const TProblemQuestionPredicate problems;
  int weight = 2;
  for (auto _ : state) {
    question.SetPoints(weight);
    weight = 5 - weight;
    TQuestionMarkerList markers;
    benchmark::DoNotOptimize(VerifyPredicate(problems, question, markers));
  }
}

void BM_BothPagesAfterChange(benchmark::State& state) {
  QWidget panel;
  new QVBoxLayout(&panel);
  TTestSearchController controller(Test(), nullptr, &panel);
  controller.AddPage(TProblemQuestionPredicate(), QIcon());
  controller.AddPage(*SearchText(), QIcon());
  controller.SetCurrentPage(0);
  TQuestion& question = Changed();
  int weight = 2;
  for (auto _ : state) {
    question.SetPoints(weight); // the controller hears it and refreshes
    weight = 5 - weight;
    benchmark::DoNotOptimize(controller.ResultCount());
  }
  state.counters["problems"] = controller.Page(0).Searcher().Total();
  state.counters["found"] = controller.Page(1).Searcher().Total();
}

void BM_DirectProblemsOfEveryQuestion(benchmark::State& state) {
  const TProblemQuestionPredicate problems;
  const TtvSection& root = Test().RootSection();
  std::vector<TQuestion*> questions;
  root.CollectQuestions(questions);
  for (auto _ : state) {
    int total = 0;
    for (const TQuestion* question : questions) {
      TQuestionMarkerList markers;
      VerifyPredicate(problems, *question, markers);
      total += static_cast<int>(markers.size());
    }
    benchmark::DoNotOptimize(total);
  }
}

void BM_FirstProblemsList(benchmark::State& state) {
  QWidget panel;
  new QVBoxLayout(&panel);
  for (auto _ : state) {
    TTestSearchController controller(Test(), nullptr, &panel);
    controller.AddPage(TProblemQuestionPredicate(), QIcon());
    controller.SetCurrentPage(0);
    benchmark::DoNotOptimize(controller.ResultCount());
  }
}

BENCHMARK(BM_DirectVerifyAfterChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BothPagesAfterChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectProblemsOfEveryQuestion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstProblemsList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavoStartup_RegisterModel();
  TBenchWords words;
  std::unique_ptr<TtvTestDocument> generated = MakeGeneratedTest({}, words);
  document = generated.get();

  const TRatioReporter reporter = RunAll(argc, argv);
  const double direct = reporter.Seconds("BM_DirectVerifyAfterChange");
  const double pages = reporter.Seconds("BM_BothPagesAfterChange");
  const double every = reporter.Seconds("BM_DirectProblemsOfEveryQuestion");
  const double first = reporter.Seconds("BM_FirstProblemsList");
  if (direct <= 0 || pages <= 0 || every <= 0 || first <= 0)
    return 1;
  std::printf("Result lists against direct verification, %d questions: one change in both pages "
              "%.3f (at most 3), first problems list %.3f (at most 1.5)\n",
              kGeneratedQuestions, pages / direct, first / every);
  return 0;
}
