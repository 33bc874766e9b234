// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring typed answers against the answer list of a text-input question: a
// composite of 10 basic patterns (numbers within a tolerance, wildcards) and a
// composite of 10 regular-expression patterns, 100,000 answers each pass. The
// regular-expression patterns keep their compiled matchers between answers;
// the baseline does the same scoring with a matcher compiled for each answer.
// The last line is how many times faster the kept matchers are (median times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/tavoBase/patterns/RegExpProcessor.h"
#include "mod/tavoBase/patterns/TextPattern.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

constexpr int kAnswerCount = 100000;

struct TBasicRow {
  const char* text;
  const char* precision;
  float quality;
};

const TBasicRow kBasicRows[] = {
    {"3.14", "0.01", 1},  {"2.71828", "0.001", 1},     {"1000", "5", 1},      {"-40", "0.5", 1},
    {"м?сква", "0", 1},   {"санкт*петербург", "0", 1}, {"2 + 2 = 4", "0", 1}, {"h2o", "0", 0.75f},
    {"*град", "0", 0.5f}, {"*ов?", "0", 0.25f},
};

const char* const kRegExps[] = {
    "кот|кошка",   "(москва|мск)",    "санкт-?петербург",
    "h2o|вода",    "(\\w+) \\1",      "[а-я]+ов",
    "-?\\d+ ?°?c", "\\d+([.,]\\d+)?", "[a-z]+@[a-z]+\\.(ru|com)",
    ".*град",
};

// What students type: right answers in other letter cases and spacing,
// near misses and wrong answers, so that many answers go down the whole list.
const std::vector<AnsiString>& Answers() {
  static const std::vector<AnsiString> answers = [] {
    const char* const kStems[] = {
        "3,14",
        "3.149",
        "2.7183",
        "998",
        "-40.4",
        "Москва",
        "мосКва",
        "Санкт-Петербург",
        "санкт петербург",
        "2 + 2 = 4",
        "2+2=4",
        "H2O",
        "Волгоград",
        "иванов",
        "петрова",
        "кот кот",
        "кошка",
        "собака",
        "12 °c",
        "x@y.ru",
        "не знаю",
        "42",
        "пятьдесят",
        "мск",
        "Калининград",
        "вода",
    };
    std::mt19937 random(2008);
    std::vector<AnsiString> list;
    list.reserve(kAnswerCount);
    for (int i = 0; i < kAnswerCount; ++i) {
      AnsiString answer = Ansi(kStems[random() % std::size(kStems)]);
      if (random() % 3 == 0)
        answer = "  " + answer + " ";
      if (random() % 4 == 0)
        answer = AnsiUpperCase(answer);
      if (random() % 5 == 0)
        answer += std::to_string(random() % 10);
      list.push_back(answer);
    }
    return list;
  }();
  return answers;
}

std::unique_ptr<TCompositeTextPattern> BasicComposite() {
  auto composite = std::make_unique<TCompositeTextPattern>();
  for (const TBasicRow& row : kBasicRows) {
    auto pattern = std::make_unique<TBasicTextPattern>();
    pattern->SetDefaults();
    pattern->SetCriterionText(Ansi(row.text));
    pattern->SetPrecision(row.precision);
    pattern->SetQuality(row.quality);
    composite->Add(std::move(pattern));
  }
  return composite;
}

std::unique_ptr<TCompositeTextPattern> RegExpComposite() {
  auto composite = std::make_unique<TCompositeTextPattern>();
  for (const char* regExp : kRegExps) {
    auto pattern = std::make_unique<TRegExpTextPattern>();
    pattern->SetDefaults();
    pattern->SetRegExp(Ansi(regExp));
    composite->Add(std::move(pattern));
  }
  return composite;
}

double ScoreAll(const TTextPattern& pattern) {
  double total = 0;
  for (const AnsiString& answer : Answers())
    total += pattern.Match(answer);
  return total;
}

// The regular-expression composite's scoring with nothing kept: for each
// answer every pattern tried gets a newly compiled matcher.
double ScoreAllRecompiling(const TCompositeTextPattern& composite) {
  double total = 0;
  for (const AnsiString& answer : Answers()) {
    for (int i = 0; i < composite.Count(); ++i) {
      auto& pattern = static_cast<const TRegExpTextPattern&>(*composite.Patterns(i));
      const AnsiString prepared = NormalizeSpaces(answer);
      auto matcher = CreateRegExpProcessor(
          TRegExpTextPattern::FullExpression(pattern.RegExp()), pattern.IsCaseSensitive(),
          static_cast<int>(pattern.RegExp().size()), TRegExpTextPattern::kExpressionOffset);
      if (matcher->Exec(prepared)) {
        total += pattern.Quality();
        break;
      }
    }
  }
  return total;
}

void BM_BasicPatterns(benchmark::State& state) {
  auto composite = BasicComposite();
  for (auto _ : state)
    benchmark::DoNotOptimize(ScoreAll(*composite));
  state.SetItemsProcessed(int64_t(state.iterations()) * kAnswerCount);
}

void BM_RegExpPatternsKeptMatchers(benchmark::State& state) {
  auto composite = RegExpComposite();
  for (auto _ : state)
    benchmark::DoNotOptimize(ScoreAll(*composite));
  state.SetItemsProcessed(int64_t(state.iterations()) * kAnswerCount);
}

void BM_RegExpPatternsRecompiled(benchmark::State& state) {
  auto composite = RegExpComposite();
  for (auto _ : state)
    benchmark::DoNotOptimize(ScoreAllRecompiling(*composite));
  state.SetItemsProcessed(int64_t(state.iterations()) * kAnswerCount);
}

BENCHMARK(BM_BasicPatterns)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RegExpPatternsKeptMatchers)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RegExpPatternsRecompiled)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
  tavoBase_Simple_RegisterPatterns();
  // Both regular-expression runs must score alike, or the comparison means nothing.
  const double kept = ScoreAll(*RegExpComposite());
  const double recompiled = ScoreAllRecompiling(*RegExpComposite());
  if (kept != recompiled) {
    std::printf("scores differ: %.2f with kept matchers, %.2f recompiling\n", kept, recompiled);
    return 1;
  }
  std::printf("scores of %d answers: basic %.2f, regular expressions %.2f\n", kAnswerCount,
              ScoreAll(*BasicComposite()), kept);
  const TMedianReporter reporter = RunMedians(argc, argv);
  const double basic = reporter.Median("BM_BasicPatterns");
  const double cached = reporter.Median("BM_RegExpPatternsKeptMatchers");
  const double uncached = reporter.Median("BM_RegExpPatternsRecompiled");
  if (basic <= 0 || cached <= 0 || uncached <= 0)
    return 1;
  // Median times are per pass of kAnswerCount answers, in milliseconds.
  std::printf("answers per second: basic %.0f, regular expressions %.0f (recompiling %.0f)\n",
              kAnswerCount / basic * 1e3, kAnswerCount / cached * 1e3,
              kAnswerCount / uncached * 1e3);
  std::printf("Kept matchers against recompiling for each answer (times faster): %.1f\n",
              uncached / cached);
  return 0;
}
