// SPDX-License-Identifier: GPL-3.0-or-later
// The test model at the size of a large test: 10,000 questions, each with a
// 200-character formulation, in 100 sections nested ten deep.
//  - building the test, against building its 10,000 formulations alone;
//  - CloneObject of the whole test, against only saving it;
//  - flat-index lookup of every question after one structure change, against
//    only collecting the questions of the tree;
//  - one weight change of the deepest question in the 10,000-question test,
//    against the same change in a 100-question test of the same shape.
// Every ratio is of median times in this run; the last line is the weight
// change ratio, which stays near 1 when a change costs O(depth), not
// O(questions).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "tech/Bag/BagObjects.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// The smallest paper question: no state data, no scoring.
class TBenchQuestion : public TPaperQuestion {
public:
  static const TQuestionClass& Class();
  TBenchQuestion() : TPaperQuestion(Class()) {}
  bool IsStateCompatible(const TQuestionState&) const override { return true; }
};

} // namespace

TV_CLASS_REF(TBenchQuestion, TPaperQuestion);

namespace {

const TQuestionClass& TBenchQuestion::Class() {
  static const TQuestionClassOf<TBenchQuestion> instance;
  return instance;
}

void Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    static const TResourceModule module = [] {
      TResourceModule m;
      m.Add("classinfo", "BenchQuestion",
            "[catQuestion]\r\nEvaluationModelClasses=evmDichotomic\r\n"
            "DefaultEvaluationModelClass=evmDichotomic\r\n");
      m.Add("classinfo", "QuestionState", "");
      return m;
    }();
    ClassRegistry().RegisterClasses({ClassRefOf<TBenchQuestion>(), ClassRefOf<TQuestionState>()},
                                    module);
  });
}

const std::string& Formulation() {
  static const std::string text = [] {
    std::string t;
    while (t.size() < 200)
      t += "How many sides has a regular polygon whose angles are 108 degrees? ";
    t.resize(200);
    return t;
  }();
  return text;
}

constexpr int kSections = 100;
constexpr int kChain = 10; // sections per nested chain below the root

struct TBuilt {
  std::unique_ptr<TtvTest> test;
  TQuestion* deepest = nullptr;
  TtvSection* deepestSection = nullptr;
};

// 10 chains of 10 nested sections under the root, `perSection` questions each.
TBuilt BuildTest(int perSection) {
  Register();
  TBuilt built;
  built.test = std::make_unique<TtvTest>();
  for (int chain = 0; chain < kSections / kChain; ++chain) {
    TtvSection* section = &built.test->RootSection();
    for (int level = 0; level < kChain; ++level) {
      section = section->AddSection(std::make_unique<TtvSection>());
      section->SetName("Section");
      for (int i = 0; i < perSection; ++i) {
        auto question = std::make_unique<TBenchQuestion>();
        question->Formulation().SetPlainText(Formulation());
        built.deepest = section->AddQuestion(std::move(question));
      }
      built.deepestSection = section;
    }
  }
  return built;
}

const TBuilt& LargeTest() {
  static const TBuilt built = BuildTest(100);
  return built;
}

void BM_BuildTest(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildTest(100));
}

void BM_BuildFormulationsOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::unique_ptr<TPaper>> papers;
    papers.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
      papers.push_back(std::make_unique<TPaper>());
      papers.back()->SetPlainText(Formulation());
    }
    benchmark::DoNotOptimize(papers);
  }
}

void BM_CloneTest(benchmark::State& state) {
  const TtvTest& test = *LargeTest().test;
  for (auto _ : state)
    benchmark::DoNotOptimize(CloneObject(test));
}

void BM_SaveTestOnly(benchmark::State& state) {
  const TtvTest& test = *LargeTest().test;
  for (auto _ : state) {
    TFastMemoryStream stream;
    SaveObject(test, stream);
    benchmark::DoNotOptimize(stream.Size());
  }
}

void BM_FlatLookupAfterChange(benchmark::State& state) {
  const TBuilt& built = LargeTest();
  TtvSection& root = built.test->RootSection();
  std::vector<TQuestion*> all;
  root.CollectQuestions(all);
  for (auto _ : state) {
    built.deepestSection->MoveQuestion(0, 1);
    int64_t sum = 0;
    for (TQuestion* question : all)
      sum += root.FlatIndexOf(question);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_CollectQuestionsOnly(benchmark::State& state) {
  const TBuilt& built = LargeTest();
  for (auto _ : state) {
    std::vector<TQuestion*> all;
    built.test->RootSection().CollectQuestions(all);
    benchmark::DoNotOptimize(all);
  }
}

class TCountingListener : public IChangeListener {
public:
  int64_t count = 0;
  void ObjectChanged(TSolidInterfacedObject*) override { ++count; }
};

void WeightChange(benchmark::State& state, const TBuilt& built) {
  TCountingListener listener;
  built.test->AddListener(&listener);
  for (auto _ : state) // 1, 2, 1, ...: every call is a real change
    built.deepest->SetPoints(3 - built.deepest->Points());
  built.test->RemoveListener(&listener);
  if (listener.count != int64_t(state.iterations()))
    state.SkipWithError("the test was not notified exactly once per change");
}

void BM_WeightChange10000(benchmark::State& state) {
  WeightChange(state, LargeTest());
}

void BM_WeightChange100(benchmark::State& state) {
  static const TBuilt small = BuildTest(1);
  WeightChange(state, small);
}

BENCHMARK(BM_BuildTest)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BuildFormulationsOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CloneTest)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SaveTestOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FlatLookupAfterChange)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CollectQuestionsOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WeightChange10000)->Repetitions(5);
BENCHMARK(BM_WeightChange100)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  const TMedianReporter reporter = RunMedians(argc, argv, {.colours = false});
  auto ratio = [&](const char* name, const char* base, const char* what) {
    const double a = reporter.MedianSeconds(name);
    const double b = reporter.MedianSeconds(base);
    if (a <= 0 || b <= 0) {
      std::printf("%s: not measured\n", what);
      return false;
    }
    std::printf("%s: %.3f ms against %.3f ms, ratio %.2f\n", what, a * 1e3, b * 1e3, a / b);
    return true;
  };
  bool ok = ratio("BM_BuildTest", "BM_BuildFormulationsOnly",
                  "Building the 10,000-question test against its formulations alone");
  ok &= ratio("BM_CloneTest", "BM_SaveTestOnly", "CloneObject of the test against saving it");
  ok &= ratio("BM_FlatLookupAfterChange", "BM_CollectQuestionsOnly",
              "Flat-index lookup of every question after a move, against collecting them");
  const double large = reporter.MedianSeconds("BM_WeightChange10000");
  const double small = reporter.MedianSeconds("BM_WeightChange100");
  if (large <= 0 || small <= 0) {
    std::printf("Weight change: not measured\n");
    return 1;
  }
  std::printf("One weight change, 10,000-question test against 100-question test "
              "(%.0f ns / %.0f ns): %.2f\n",
              large * 1e9, small * 1e9, large / small);
  return ok ? 0 : 1;
}
