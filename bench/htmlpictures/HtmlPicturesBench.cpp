// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of an HTML page when a test shows one large transparent
// picture in many places: the archive holds one member per place, all with
// the same bytes. Writing twenty such members against writing one: each
// distinct picture is converted once, so the ratio on the last line stays
// near 1 however often it is used (each use converted again gave about 20).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchRatio.h"
#include "mod/tavoHtmlExport/PictureExtraction.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUses = 20;

// 2000 x 2000 pixels, half transparent: a few kilobytes as PNG, 16 MB decoded.
std::string LargeTransparentPng() {
  QImage image(2000, 2000, QImage::Format_ARGB32);
  image.fill(qRgba(200, 40, 40, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  return std::string(bytes.constData(), size_t(bytes.size()));
}

std::string ArchiveWithUses(const std::string& png, int uses) {
  TFastMemoryStream output;
  TZipWriter writer(&output);
  writer.BeginEntry("test.xml", false);
  writer.EntryStream()->WriteBytes("<tavoTest/>");
  writer.EndEntry();
  for (int n = 1; n <= uses; ++n) {
    writer.BeginEntry("images/" + std::to_string(n) + ".png", false);
    writer.EntryStream()->WriteBytes(png);
    writer.EndEntry();
  }
  writer.Finish();
  return output.ToString();
}

struct TData {
  fs::path folder = fs::temp_directory_path() / "tavo-bench-htmlpictures";
  std::string once, many;
};

TData& Data() {
  static TData data = [] {
    TData d;
    const std::string png = LargeTransparentPng();
    d.once = ArchiveWithUses(png, 1);
    d.many = ArchiveWithUses(png, kUses);
    return d;
  }();
  return data;
}

void Extract(benchmark::State& state, const std::string& archive) {
  for (auto _ : state) {
    TFastStringStream input(archive);
    benchmark::DoNotOptimize(ExtractPictures(input, Data().folder).Decoded);
  }
}

void BM_OneUse(benchmark::State& state) {
  Extract(state, Data().once);
}

void BM_TwentyUses(benchmark::State& state) {
  Extract(state, Data().many);
}

BENCHMARK(BM_OneUse)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);
BENCHMARK(BM_TwentyUses)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
  Data();
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true});
  const size_t files =
      std::distance(fs::directory_iterator(Data().folder), fs::directory_iterator());
  fs::remove_all(Data().folder);
  const double once = reporter.Median("BM_OneUse"), many = reporter.Median("BM_TwentyUses");
  if (once <= 0 || many <= 0 || files != size_t(kUses)) {
    std::printf("the pictures were not all written\n");
    return 1;
  }
  std::printf("one picture used %d times against used once: ratio %.2f (target <= 2)\n", kUses,
              many / once);
  return 0;
}
