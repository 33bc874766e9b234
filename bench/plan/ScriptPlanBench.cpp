// SPDX-License-Identifier: GPL-3.0-or-later
// A test whose every question carries a script modifier, against the same
// test without the scripts, in the same run: the generated 5,000-question
// test, each formulation showing two script variables, under the standard
// profile. Measured: opening the test from its .qz2 form and planning it, as
// "tavo plan" does; planning alone as the first planning after opening (every
// modifier compiling its script); and planning with the scripts compiled. A
// small script should cost about what it does, so the scripts may add little;
// the last line is the ratio of opening and planning with the scripts to
// without them, the lines above it the ratios of planning alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "GeneratedTest.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "mod/tavoScript/tvmodScript.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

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

// The test as its .qz2 file holds it.
const AnsiString& Archive(bool scripts) {
  static const auto save = [](bool withScripts) {
    TFastMemoryStream archive;
    SaveTestDocument(Document(withScripts), archive, 0);
    return archive.ToString();
  };
  static const AnsiString plain = save(false);
  static const AnsiString scripted = save(true);
  return scripts ? scripted : plain;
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

void OpenAndPlan(benchmark::State& state, bool scripts) {
  const AnsiString& archive = Archive(scripts);
  for (auto _ : state) {
    TFastStringStream input(archive);
    std::unique_ptr<TtvTestDocument> document = LoadTestDocumentFromStream(input);
    std::unique_ptr<TtvPlan> plan = TtvRuntimeSupport::CreatePlan(*document->Test(), Profile(), 1);
    if (plan->Count() != kGeneratedQuestions)
      state.SkipWithError("the plan does not hold every question");
    benchmark::DoNotOptimize(plan);
  }
}

void BM_OpenAndPlanWithoutScripts(benchmark::State& state) {
  OpenAndPlan(state, false);
}
void BM_OpenAndPlanWithScripts(benchmark::State& state) {
  OpenAndPlan(state, true);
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

BENCHMARK(BM_OpenAndPlanWithoutScripts)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_OpenAndPlanWithScripts)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_PlanWithoutScripts)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_PlanWithScripts)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_PlanWithScriptsCompiled)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
  Archive(false);
  Archive(true);
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true, .colours = false});
  const double openPlain = reporter.MedianSeconds("BM_OpenAndPlanWithoutScripts");
  const double openScripted = reporter.MedianSeconds("BM_OpenAndPlanWithScripts");
  const double plain = reporter.MedianSeconds("BM_PlanWithoutScripts");
  const double scripted = reporter.MedianSeconds("BM_PlanWithScripts");
  const double compiled = reporter.MedianSeconds("BM_PlanWithScriptsCompiled");
  if (openPlain <= 0 || openScripted <= 0 || plain <= 0 || scripted <= 0 || compiled <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  std::printf("%d questions, opening and planning: %.2f ms without scripts, %.2f ms with them\n",
              kGeneratedQuestions, openPlain * 1e3, openScripted * 1e3);
  std::printf("planning alone: %.2f ms without scripts; with a script on each: %.2f ms, "
              "%.2f ms when the scripts are compiled already\n",
              plain * 1e3, scripted * 1e3, compiled * 1e3);
  std::printf("planning alone, with the scripts against without: %.2f (compiled: %.2f)\n",
              scripted / plain, compiled / plain);
  std::printf("opening and planning with a script on every question against without: %.2f\n",
              openScripted / openPlain);
  return 0;
}
