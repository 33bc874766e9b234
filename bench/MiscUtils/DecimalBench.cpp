// SPDX-License-Identifier: GPL-3.0-or-later
// DecimalsWithin on numbers of 1,000 and of 10,000 digits. Linear time shows as
// a ratio of about 10 between the two (quadratic would give about 100).
#include <cstdio>
#include <random>

#include "BenchRatio.h"
#include "tech/MiscUtils/Decimal.h"

namespace {

// Two numbers of `digits` digits that differ in their last fraction digits, and
// a tolerance with a different count of fraction digits, so that the
// comparison has to scale all three.
struct TCase {
  TFixedPointDecimal a, b, tolerance;
};

TCase MakeCase(int digits) {
  std::mt19937 random(digits);
  std::string text(size_t(digits / 2), '0');
  for (auto& c : text)
    c = char('0' + random() % 10);
  text[0] = '7';
  std::string fraction(size_t(digits - digits / 2), '0');
  for (auto& c : fraction)
    c = char('0' + random() % 10);
  fraction.back() = '3';
  std::string other = fraction;
  other[other.size() - 2] = other[other.size() - 2] == '9' ? '8' : '9';
  return {StrToDecimal(text + "." + fraction), StrToDecimal(text + "," + other),
          StrToDecimal("0.5")};
}

void DecimalsWithinDigits(benchmark::State& state) {
  const TCase c = MakeCase(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(DecimalsWithin(c.a, c.b, c.tolerance));
}

BENCHMARK(DecimalsWithinDigits)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
  const TRatioReporter r = RunAll(argc, argv);
  const double small = r.Seconds("DecimalsWithinDigits/1000");
  const double large = r.Seconds("DecimalsWithinDigits/10000");
  if (small <= 0 || large <= 0)
    return 1;
  std::printf("ratio DecimalsWithin 10000/1000 digits: %.2f (linear time: about 10)\n",
              large / small);
  return 0;
}
