// SPDX-License-Identifier: GPL-3.0-or-later
// Composing session copies of the two largest item questions a teacher is
// likely to write: a classification question with 200 items in 10 categories
// and a matching question with 200 pairs and 50 distractors. One copy is what
// a session makes per student and question: a clone of the authored question,
// the random draw, and the rearranged items with the correct answer.
// The target is 10,000 copies per second of each on one core; the last line
// is the slower kind's rate over that target. Beside each rate stands its
// ratio to a baseline of the same run: cloning the question through the
// binary form, as every kind can, without any draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

namespace {

constexpr double kTargetCopiesPerSecond = 10000;

std::unique_ptr<TContentItem> Item(const AnsiString& text) {
  auto item = std::make_unique<TContentItem>();
  item->Content().SetPlainText(text);
  return item;
}

std::unique_ptr<TArrangeQuestion> Classification() {
  auto question = std::make_unique<TArrangeQuestion>();
  question->InitializeNew();
  for (int c = 0; c < 10; ++c) {
    auto category = std::make_unique<TArrangeCategory>();
    category->Title().Content().SetPlainText(Format(Ansi("Категория %d"), {c + 1}));
    for (int i = 0; i < 20; ++i)
      category->Data().Add(Item(Format(Ansi("Элемент %d категории %d"), {i + 1, c + 1})));
    question->AddCategory(std::move(category));
  }
  return question;
}

std::unique_ptr<TBindQuestion> Matching() {
  auto question = std::make_unique<TBindQuestion>();
  question->InitializeNew();
  for (int i = 0; i < 200; ++i) {
    question->Left().Add(Item(Format(Ansi("Понятие номер %d"), {i + 1})));
    question->Right().Add(Item(Format(Ansi("Определение понятия номер %d"), {i + 1})));
  }
  for (int d = 0; d < 50; ++d)
    question->Right().Add(Item(Format(Ansi("Лишнее определение %d"), {d + 1})));
  return question;
}

void ComposeCopies(benchmark::State& state, TQuestion& authored) {
  for (auto _ : state) {
    TtvAlterantList alterants;
    std::unique_ptr<TQuestion> copy = authored.MakeSessionCopy(alterants);
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetItemsProcessed(state.iterations());
}

// The baseline of the same run: the clone every question kind can make,
// through the binary form (written and read back), with no draw at all.
void BinaryClones(benchmark::State& state, TQuestion& authored) {
  for (auto _ : state) {
    std::unique_ptr<TQuestion> copy = CloneObject(authored);
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ClassificationBinaryClone(benchmark::State& state) {
  auto question = Classification();
  BinaryClones(state, *question);
}

void BM_MatchingBinaryClone(benchmark::State& state) {
  auto question = Matching();
  BinaryClones(state, *question);
}

void BM_ClassificationCopy(benchmark::State& state) {
  auto question = Classification();
  ComposeCopies(state, *question);
}

void BM_MatchingCopy(benchmark::State& state) {
  auto question = Matching();
  ComposeCopies(state, *question);
}

BENCHMARK(BM_ClassificationBinaryClone)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_MatchingBinaryClone)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_ClassificationCopy)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_MatchingCopy)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace

int main(int argc, char** argv) {
  tavoBase_Bind_Register();
  tavoBase_Arrange_Register();
  const TRatioReporter reporter = RunAll(argc, argv);
  const auto rate = [&reporter](const char* name) {
    const double seconds = reporter.Seconds(std::string(name) + "/min_time:1.000");
    return seconds > 0 ? 1 / seconds : 0;
  };
  const double classification = rate("BM_ClassificationCopy");
  const double matching = rate("BM_MatchingCopy");
  const double classificationClones = rate("BM_ClassificationBinaryClone");
  const double matchingClones = rate("BM_MatchingBinaryClone");
  std::printf("classification (200 items, 10 categories): %.0f copies/s, %.2f times the "
              "binary-form clones (%.0f/s)\n",
              classification, classification / classificationClones, classificationClones);
  std::printf("matching (200 pairs, 50 distractors): %.0f copies/s, %.2f times the binary-form "
              "clones (%.0f/s)\n",
              matching, matching / matchingClones, matchingClones);
  std::printf("copies per second over the target of %.0f (slower kind): %.3f\n",
              kTargetCopiesPerSecond, std::min(classification, matching) / kTargetCopiesPerSecond);
  return 0;
}
