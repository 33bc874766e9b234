// Planning a test whose every question carries a script modifier, against
// planning the same test without the scripts, in the same run: the generated
// 5,000-question test, each formulation showing two script variables, planned
// under the standard profile. The scripted test is planned as the first
// planning after opening it, every modifier compiling its script (and, for
// comparison, again with the scripts compiled). A small script should cost
// about what it does, so the scripts may add little to the planning of a
// question; the last line is the ratio of the first two medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../MiscUtils/BenchRatio.h"
#include "GeneratedTest.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/PaperQuestion.h"
#include "mod/tavoBase/tvModifierList.h"
#include "mod/tavoBase/tvRuntimeSupport.h"
#include "mod/tavoBase/tvSection.h"
#include "mod/tavoBase/tvTest.h"
#include "mod/tavoBase/tvTestDocument.h"
#include "mod/tavoBase/tvTestProfile.h"
#include "mod/tavoScript/tvmodScript.h"
#include "mod/tavoStartup/tavoStartup.h"

namespace {

std::unique_ptr<TtvTestDocument> MakeDocument(bool scripts) {
  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  TBenchWords words;
  std::unique_ptr<TtvTestDocument> document = MakeGeneratedTest({}, words);
  std::vector<TQuestion*> questions;
  document->Test()->RootSection().CollectQuestions(questions);
  int n = 0;
  for (TQuestion* question : questions) {
    // Both tests show the placeholders; only the scripted one fills them in.
    if (auto* paper = dynamic_cast<TPaperQuestion*>(question))
      paper->Formulation().Add(std::make_unique<TTPO>(" a = $(a), b = $(b)"));
    if (!scripts)
      continue;
    auto script = std::make_unique<TtvmodScript>();
    // Scripts differ from question to question, as the authors' do.
    const AnsiString range = std::to_string(10 + n++ % 90);
    script->SetScript(
        {"var a, b: Integer;", "begin", "  a := Random(" + range + "); b := a + 1;", "end."});
    question->Modifiers().Add(std::move(script));
  }
  return document;
}

TtvTestDocument& Document(bool scripts) {
  static const std::unique_ptr<TtvTestDocument> plain = MakeDocument(false);
  static const std::unique_ptr<TtvTestDocument> scripted = MakeDocument(true);
  return scripts ? *scripted : *plain;
}

TtvTestProfile& Profile() {
  static const std::unique_ptr<TtvTestProfile> profile = [] {
    auto p = std::make_unique<TtvTestProfile>();
    p->SetStandard();
    return p;
  }();
  return *profile;
}

// Every script modifier of the scripted test, to forget their compiled scripts.
std::vector<TtvmodScript*> Scripts() {
  std::vector<TtvmodScript*> scripts;
  std::vector<TQuestion*> questions;
  Document(true).Test()->RootSection().CollectQuestions(questions);
  for (TQuestion* question : questions)
    for (int i = 0; i < question->Modifiers().Count(); ++i)
      if (auto* script = dynamic_cast<TtvmodScript*>(question->Modifiers().Items(i)))
        scripts.push_back(script);
  return scripts;
}

// fresh: every modifier compiles its script again, as in the first planning
// after the test was opened.
void Plan(benchmark::State& state, bool scripts, bool fresh) {
  TtvTest& test = *Document(scripts).Test();
  const std::vector<TtvmodScript*> modifiers = fresh ? Scripts() : std::vector<TtvmodScript*>();
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      for (TtvmodScript* modifier : modifiers)
        modifier->SetScript(modifier->Script());
      state.ResumeTiming();
    }
    std::unique_ptr<TtvPlan> plan = TtvRuntimeSupport::CreatePlan(test, Profile(), 1);
    if (plan->Count() != kGeneratedQuestions)
      state.SkipWithError("the plan does not hold every question");
    benchmark::DoNotOptimize(plan);
  }
}

void BM_PlanWithoutScripts(benchmark::State& state) {
  Plan(state, false, false);
}
void BM_PlanWithScripts(benchmark::State& state) {
  Plan(state, true, true);
}
void BM_PlanWithScriptsCompiled(benchmark::State& state) {
  Plan(state, true, false);
}

BENCHMARK(BM_PlanWithoutScripts)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_PlanWithScripts)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_PlanWithScriptsCompiled)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
  Document(false);
  Document(true);
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true, .colours = false});
  const double plain = reporter.MedianSeconds("BM_PlanWithoutScripts");
  const double scripted = reporter.MedianSeconds("BM_PlanWithScripts");
  const double compiled = reporter.MedianSeconds("BM_PlanWithScriptsCompiled");
  if (plain <= 0 || scripted <= 0 || compiled <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  std::printf("planning %d questions without scripts: %.2f ms; with a script on each: %.2f ms, "
              "%.2f ms when the scripts are compiled already\n",
              kGeneratedQuestions, plain * 1e3, scripted * 1e3, compiled * 1e3);
  std::printf("planning with a script on every question against without: %.2f\n", scripted / plain);
  return 0;
}
