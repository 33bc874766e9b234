// SPDX-License-Identifier: GPL-3.0-or-later
// The player's start for a student, from exec to the first question shown in
// the student window, against `--check` of the same file in the same run:
// for the sample test and for a generated test of 5,000 questions (every
// kind, 200 pictures). The first question is seen by the input plugin of the
// player test (tests/programs/player/driver), which ends the program as soon
// as the window shows it. Both sides are timed by the processor time the
// program used, so that the load of a shared machine evens out; the
// wall-clock ratios are printed as well. The last line is the larger ratio.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "GeneratedTest.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "player/EmbeddedPlayers.h"
#include "tech/MiscUtils/CodePage.h"

extern char** environ;

namespace {

std::filesystem::path Folder() {
  return std::filesystem::temp_directory_path() / "tavo-bench-playerstart";
}

std::string Program(const char* name) {
  return (Folder() / name).string();
}

void Export(TtvTestDocument& document, const std::string& file) {
  TExeTestExporter exporter(EmbeddedPlayerPrograms());
  exporter.ExportDocument(document, file);
  std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
}

bool ExportBoth() {
  // The sample carries a script modifier.
  tavoStartup_RegisterScripts();
  tavoStartup_RegisterExport();
  std::filesystem::create_directories(Folder());
  Export(*LoadTestDocument(TAVO_SAMPLE), Program("sample"));
  TBenchWords words;
  std::unique_ptr<TtvTestDocument> large = MakeGeneratedTest({}, words);
  large->Test()->SetName(Ansi("Алгебра и геометрия, 9 класс"));
  TtvTestProfile profile;
  profile.SetStandard();
  large->Collection()->Add(profile);
  Export(*large, Program("large"));
  return true;
}

struct TTimes {
  double processor = -1;
  double wall = -1;
};

// Runs a program, its output to /dev/null, with the environment given.
TTimes Run(const std::string& program, const std::vector<std::string>& arguments,
           std::vector<std::string> environment) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (std::string& word : words)
    args.push_back(word.data());
  args.push_back(nullptr);
  for (char** entry = environ; *entry != nullptr; ++entry)
    environment.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& line : environment)
    envp.push_back(line.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  TTimes times;
  if (spawned != 0)
    return times;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return times;
  times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  times.processor = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return times;
}

void Timed(benchmark::State& state, const std::string& program,
           const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  static const bool exported = ExportBoth();
  benchmark::DoNotOptimize(exported);
  double wall = 0;
  for (auto _ : state) {
    const TTimes times = Run(program, arguments, environment);
    if (times.processor < 0) {
      state.SkipWithError("the program failed");
      break;
    }
    wall += times.wall;
    state.SetIterationTime(times.processor);
  }
  state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

const std::vector<std::string> kWindow = {
    "QT_QPA_PLATFORM=offscreen", "QT_PLUGIN_PATH=" TAVO_DRIVER_PLUGINS,
    "QT_QPA_GENERIC_PLUGINS=tavoplayerdriver:/dev/null", "TAVO_DRIVER_MODE=first"};

void BM_CheckSample(benchmark::State& state) {
  Timed(state, Program("sample"), {"--check"}, {});
}
void BM_StartSample(benchmark::State& state) {
  Timed(state, Program("sample"), {}, kWindow);
}
void BM_CheckLarge(benchmark::State& state) {
  Timed(state, Program("large"), {"--check"}, {});
}
void BM_StartLarge(benchmark::State& state) {
  Timed(state, Program("large"), {}, kWindow);
}

BENCHMARK(BM_CheckSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StartSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CheckLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StartLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true});
  const double checkSample = reporter.MedianSeconds("BM_CheckSample");
  const double startSample = reporter.MedianSeconds("BM_StartSample");
  const double checkLarge = reporter.MedianSeconds("BM_CheckLarge");
  const double startLarge = reporter.MedianSeconds("BM_StartLarge");
  std::filesystem::remove_all(Folder());
  if (checkSample <= 0 || startSample <= 0 || checkLarge <= 0 || startLarge <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  const double sample = startSample / checkSample;
  const double large = startLarge / checkLarge;
  std::printf("start to the first question / --check, processor time: sample %.2f "
              "(%.0f / %.0f ms), 5,000 questions %.2f (%.0f / %.0f ms)\n",
              sample, startSample * 1e3, checkSample * 1e3, large, startLarge * 1e3,
              checkLarge * 1e3);
  std::printf("player start against --check of the same file, the larger ratio: %.2f "
              "(target at most 3)\n",
              std::max(sample, large));
  return 0;
}
