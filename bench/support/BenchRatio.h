// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the registered benchmarks and keeps each one's time per iteration, so
// that a program can print ratios between benchmarks of the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  // No colours: the last line, the ratio, is read by people and scripts alike.
  TRatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        seconds_[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }

private:
  std::map<std::string, double> seconds_;
};

inline TRatioReporter RunAll(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter;
}

// For benchmarks with repetitions: keeps the median real time of every
// benchmark while printing as usual. A benchmark is named by its function and
// its arguments ("BM_Plan/1000"); one that did not run has a median of 0.
class TMedianReporter : public benchmark::ConsoleReporter {
public:
  explicit TMedianReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        const double seconds = run.real_accumulated_time / double(run.iterations);
        const auto it = minima_.find(name);
        if (it == minima_.end() || seconds < it->second)
          minima_[name] = seconds;
      }
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred)
        medians_[run.run_name.function_name +
                 (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] = {
            run.GetAdjustedRealTime(), run.real_accumulated_time / double(run.iterations)};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // In the unit the benchmark is printed in.
  double Median(const std::string& name) const { return Find(name).inUnit; }
  double MedianSeconds(const std::string& name) const { return Find(name).seconds; }
  // The fastest repetition's time per iteration: what the code costs when
  // the shared machine lets it run; 0 if it did not run.
  double MinSeconds(const std::string& name) const {
    const auto it = minima_.find(name);
    return it == minima_.end() ? 0 : it->second;
  }

private:
  struct TMedian {
    double inUnit = 0;
    double seconds = 0;
  };
  TMedian Find(const std::string& name) const {
    const auto it = medians_.find(name);
    return it == medians_.end() ? TMedian() : it->second;
  }
  std::map<std::string, TMedian> medians_;
  std::map<std::string, double> minima_;
};

struct TMedianRunOptions {
  // Repetitions in random order, so that a change of the machine's load during
  // the run falls on both sides of each figure alike.
  bool interleaved = false;
  // The table in colours. The colour printer ends every row with a reset code
  // after its line feed, so that the first bytes of the ratio line printed
  // after the table would be that code: scripts read the last line.
  bool colours = false;
};

// Runs the registered benchmarks with the command line's options.
inline TMedianReporter RunMedians(int argc, char** argv, TMedianRunOptions options = {}) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (options.interleaved)
    args.push_back(interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  TMedianReporter reporter(options.colours ? benchmark::ConsoleReporter::OO_Defaults
                                           : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter;
}
