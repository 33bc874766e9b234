// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting a large test (5,000 questions of every kind, 200 pictures) to a
// player program, against what any writer of the same file must do at least:
// compressing the same payload bytes with zlib at level 9. Also the payload's
// compression ratio.
#include <benchmark/benchmark.h>

#include "DeflatedSize.h"
#include "GeneratedTest.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ExePayload.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "player/EmbeddedPlayers.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Measures how long exporting a large generated test to a program file takes, compared with
// deflating the same payload alone. Data() prepares the document, the output path and the
// uncompressed payload once, and both benchmarks share them. The exports all write to the same
// path, so main can read the last file's trailer after the run, work out the sizes of its parts
// and then remove it. The closing figure is the ratio of the two median times.
std::unique_ptr<TtvTestDocument> MakeDocument() {
  TBenchWords words;
  TGeneratedTestOptions options;
  options.disableEvery = 97;
  std::unique_ptr<TtvTestDocument> document = MakeGeneratedTest(options, words);
  document->Test()->SetName(Ansi("Алгебра и геометрия, 9 класс"));
  TtvTestProfile profile;
  profile.SetStandard();
  profile.SetTitle(Ansi("Контрольная"));
  document->Collection()->Add(profile);
  return document;
}

struct TData {
  std::unique_ptr<TtvTestDocument> document;
  std::filesystem::path file;
  AnsiString payload; // what the export compresses, before compression
};

TData& Data() {
  static TData data = [] {
    tavoStartup_RegisterExport();
    TData d;
    d.document = MakeDocument();
    d.file = std::filesystem::temp_directory_path() / "tavo-bench-exeexport.exe";
    // Preparation is applied to a copy, so the document keeps its own test as built for
    // BM_ExportExe.
    TtvTest prepared;
    AssignObject(*d.document->Test(), prepared);
    // Profile 0 must exist by now; MakeDocument adds one before it returns.
    auto profile = d.document->Collection()->Profiles(0);
    TExeTestExporter::PrepareTestForProfile(prepared, *profile);
    TFastMemoryStream payload;
    ExePayload::Build(d.document->Test()->Name(), prepared, *profile, payload);
    d.payload = payload.ToString();
    return d;
  }();
  return data;
}

void BM_ExportExe(benchmark::State& state) {
  // Made outside the loop, so setting up the exporter is not timed.
  TExeTestExporter exporter(EmbeddedPlayerPrograms());
  for (auto _ : state)
    exporter.ExportDocument(*Data().document, Data().file);
}

void BM_CompressPayloadBaseline(benchmark::State& state) {
  // One block serves all iterations, which keeps its allocation out of the measured time.
  std::vector<unsigned char> block(65536);
  for (auto _ : state)
    benchmark::DoNotOptimize(DeflatedSize(Data().payload, 9, 15, block));
}

BENCHMARK(BM_ExportExe)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CompressPayloadBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  // Builds the data before the benchmarks start; they call Data() inside their timed loops, and
  // the first iteration would otherwise include the whole setup.
  TData& data = Data();
  const TMedianReporter reporter = RunMedians(argc, argv);

  // The figures of the file the last export wrote: L stands 24 bytes before its end.
  std::string trailer(24, '\0');
  std::FILE* file = std::fopen(data.file.c_str(), "rb");
  // A missing file, one shorter than 24 bytes and a short read all end here.
  if (!file || std::fseek(file, -24, SEEK_END) != 0 ||
      std::fread(trailer.data(), 1, 24, file) != 24) {
    std::printf("the exported file cannot be read\n");
    return 1;
  }
  // Reading the last 24 bytes left the position at the end of the file, so it equals the file
  // size.
  const auto fileSize = static_cast<double>(std::ftell(file));
  std::fclose(file);
  std::filesystem::remove(data.file);
  uint32_t length = 0;
  // The length is stored lowest byte first, so the loop starts from the highest: bytes 10 27 00 00
  // (hex) give 0x2710, or 10,000. The cast to uint8_t keeps bytes above 127 from being
  // sign-extended.
  for (int i = 3; i >= 0; --i)
    length = (length << 8) | static_cast<uint8_t>(trailer[size_t(i)]);
  // The stored length counts the marker too, which is not compressed data.
  const double compressed = double(length) - ExePayload::MarkerSize;
  // What remains without the payload and the trailer: a file of 5,000,000 bytes with a length of
  // 1,000,000 leaves 3,999,976.
  const double player = fileSize - double(length) - 24;
  std::printf("player program: %.0f bytes; payload: %zu bytes, compressed %.0f bytes\n", player,
              data.payload.size(), compressed);
  std::printf("payload compression ratio (payload / compressed): %.2f\n",
              static_cast<double>(data.payload.size()) / compressed);
  const double exportTime = reporter.Median("BM_ExportExe");
  const double baseline = reporter.Median("BM_CompressPayloadBaseline");
  if (exportTime <= 0 || baseline <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  std::printf("export %.1f ms, zlib level 9 of the payload %.1f ms\n", exportTime, baseline);
  // A ratio of 1.00 would mean that the export takes no longer than the compression alone.
  std::printf("export time / compressing the payload at level 9: %.2f\n", exportTime / baseline);
  return 0;
}
