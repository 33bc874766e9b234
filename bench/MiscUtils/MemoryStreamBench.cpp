// SPDX-License-Identifier: GPL-3.0-or-later
// Writing 64 MiB in 4 KiB pieces and reading it back: the chunked memory
// stream against a vector reserved for the whole size up front (the best a
// contiguous buffer can do). The last line is the ratio of the two: of the
// fastest of many interleaved repetitions of each, timed by the processor
// time they used, so that the load of a shared machine leaves it steady.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "BenchRatio.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Times two ways of writing a block repeatedly and reading it all back, one through
// TFastMemoryStream and one through a std::vector. Both benchmarks take the same block from
// Piece() and build a fresh container in each iteration, so allocation and release are timed too.
// main fetches the two times by name and prints stream time divided by vector time.
constexpr size_t kTotal = size_t(64) << 20;
// Divides kTotal evenly into 16,384 pieces, so each read fills the whole block and its last byte
// is fresh.
constexpr size_t kPiece = 4096;

std::vector<char> Piece() {
  std::vector<char> piece(kPiece);
  for (size_t i = 0; i < kPiece; ++i)
    piece[i] = static_cast<char>(i * 13);
  return piece;
}

void FastMemoryStreamWriteRead(benchmark::State& state) {
  const std::vector<char> piece = Piece();
  std::vector<char> back(kPiece);
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    TFastMemoryStream stream;
    for (size_t at = 0; at < kTotal; at += kPiece)
      stream.Write(piece.data(), int32_t(kPiece));
    stream.SetPosition(0);
    size_t sum = 0;
    while (stream.Read(back.data(), int32_t(kPiece)) > 0)
      sum += size_t(back[kPiece - 1]);
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal) * 2);
}

void ReservedVectorWriteRead(benchmark::State& state) {
  const std::vector<char> piece = Piece();
  std::vector<char> back(kPiece);
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    std::vector<char> buffer;
    buffer.reserve(kTotal);
    for (size_t at = 0; at < kTotal; at += kPiece)
      buffer.insert(buffer.end(), piece.begin(), piece.end());
    size_t sum = 0;
    for (size_t at = 0; at < buffer.size(); at += kPiece) {
      std::memcpy(back.data(), buffer.data() + at, kPiece);
      sum += size_t(back[kPiece - 1]);
    }
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal) * 2);
}

BENCHMARK(FastMemoryStreamWriteRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(15)
    ->UseManualTime();
BENCHMARK(ReservedVectorWriteRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(15)
    ->UseManualTime();
} // namespace

int main(int argc, char** argv) {
  const TMedianReporter r = RunMedians(argc, argv, {.interleaved = true});
  const double stream = r.MinSeconds("FastMemoryStreamWriteRead");
  const double vector = r.MinSeconds("ReservedVectorWriteRead");
  if (stream <= 0 || vector <= 0)
    return 1;
  std::printf("ratio FastMemoryStream/reserved vector (64 MiB in 4 KiB pieces, write+read, "
              "fastest of 15): %.3f (limit 1.3)\n",
              stream / vector);
  return 0;
}
