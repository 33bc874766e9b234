// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a test to PDF against exporting it to HTML, in the same run: the
// printout starts from the very page the HTML export makes (the engine's
// run is in both), then lays it out into pages with their headers and
// footers and writes the PDF. Generated tests of 500 and of 5,000 questions
// of every kind with their pictures; the last line gives the 500-question
// ratio (target at most 5) and reports the 5,000-question one.
#include <benchmark/benchmark.h>

#include "GeneratedTest.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "BenchRatio.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoHtmlExport/HtmlTestExporter.h"
#include "mod/tavoPrint/PdfTestExporter.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"

namespace fs = std::filesystem;

namespace {

std::string Picture(int n) {
  QImage image(96, 64, QImage::Format_RGB32);
  image.fill(qRgb(n & 255, 128, 255 - (n & 255)));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, n % 2 ? "jpg" : "png");
  return std::string(bytes.constData(), size_t(bytes.size()));
}

// The generated test cut to its first `questions` questions (sections of 100).
std::unique_ptr<TtvTestDocument> MakeDocument(int questions) {
  TBenchWords words;
  TGeneratedTestOptions options;
  options.pictureBytes = [](int n, TBenchWords&) { return Picture(n); };
  std::unique_ptr<TtvTestDocument> document = MakeGeneratedTest(options, words);
  TtvSection& root = document->Test()->RootSection();
  while (root.SectionCount() * 100 > questions)
    root.DeleteSection(root.SectionCount() - 1);
  TtvTestProfile profile;
  profile.SetStandard();
  document->Collection()->Add(profile);
  document->Test()->SetName(Ansi("Большой тест"));
  return document;
}

struct TData {
  fs::path folder = fs::temp_directory_path() / ("tavo-bench-print-" + std::to_string(getpid()));
  std::unique_ptr<TtvTestDocument> small = MakeDocument(500);
  std::unique_ptr<TtvTestDocument> large = MakeDocument(5000);
  TData() { fs::create_directories(folder); }
};

TData& Data() {
  static TData data;
  return data;
}

const TtvTestDocument& DocumentOf(int questions) {
  return questions == 500 ? *Data().small : *Data().large;
}

void BM_HtmlExport(benchmark::State& state) {
  const TtvTestDocument& document = DocumentOf(int(state.range(0)));
  for (auto _ : state) {
    THtmlTestExporter exporter;
    exporter.ExportDocument(document, Data().folder / "page.html");
  }
}
BENCHMARK(BM_HtmlExport)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void BM_PrintPdf(benchmark::State& state) {
  const TtvTestDocument& document = DocumentOf(int(state.range(0)));
  for (auto _ : state) {
    TPdfTestExporter exporter;
    exporter.ExportDocument(document, Data().folder / "print.pdf");
  }
}
BENCHMARK(BM_PrintPdf)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  Data();
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true});
  fs::remove_all(Data().folder);
  const double small = reporter.Median("BM_PrintPdf/500") / reporter.Median("BM_HtmlExport/500");
  const double large = reporter.Median("BM_PrintPdf/5000") / reporter.Median("BM_HtmlExport/5000");
  if (!(small > 0) || !(large > 0)) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  std::printf("printing to PDF against the HTML export: 5000 questions %.2f; 500 questions: "
              "ratio %.2f (target <= 5)\n",
              large, small);
  return 0;
}
