// SPDX-License-Identifier: GPL-3.0-or-later
// Question banks of the generated test (5,000 questions of every kind, 200
// pictures): importing its Moodle XML against parsing the same XML with expat
// and empty handlers, and exporting it to Moodle XML against the program's own
// test writer on the same test (its archive with members stored, so that
// neither side deflates).
#include <benchmark/benchmark.h>

#include "GeneratedTest.h"
#include <expat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "mod/qbank/qbank_Export.h"
#include "mod/qbank/qbank_Import.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

struct TData {
  std::unique_ptr<TtvTestDocument> document;
  std::string bank; // the test as Moodle XML
};

TData& Data() {
  static TData data = [] {
    tavoStartup_RegisterScripts();
    TData d;
    TBenchWords words;
    TGeneratedTestOptions options;
    // Noise behind the signatures of the two formats: banks keep the bytes.
    options.pictureBytes = [](int n, TBenchWords& w) {
      return std::string(n % 2 == 0 ? "\x89PNG\r\n\x1A\n" : "\xFF\xD8\xFF\xE0") + w.Noise(20000);
    };
    d.document = MakeGeneratedTest(options, words);
    AnsiStringList report;
    d.bank = WriteQuestionBank(*d.document->Test(), TBankFormat::MoodleXml, report);
    return d;
  }();
  return data;
}

void BM_Import(benchmark::State& state) {
  for (auto _ : state) {
    TImportedBank bank = ImportQuestionBank(Data().bank);
    benchmark::DoNotOptimize(bank.Document.get());
    state.PauseTiming();
    bank.Document.reset();
    state.ResumeTiming();
  }
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

void BM_ImportBaseline(benchmark::State& state) {
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    if (XML_Parse(parser, Data().bank.data(), int(Data().bank.size()), 1) != XML_STATUS_OK)
      state.SkipWithError("the XML does not parse");
    XML_ParserFree(parser);
  }
}

void BM_Export(benchmark::State& state) {
  for (auto _ : state) {
    AnsiStringList report;
    const std::string bank =
        WriteQuestionBank(*Data().document->Test(), TBankFormat::MoodleXml, report);
    benchmark::DoNotOptimize(bank.size());
  }
}

void BM_ExportBaseline(benchmark::State& state) {
  for (auto _ : state) {
    TFastMemoryStream archive;
    SaveTestDocument(*Data().document, archive, wfStoreMembers);
    benchmark::DoNotOptimize(archive.Size());
  }
}

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_ImportBaseline)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_ExportBaseline)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
  TData& data = Data();
  // The import must work on the questions the export wrote: they read back
  // whole.
  AnsiStringList report;
  WriteQuestionBank(*data.document->Test(), TBankFormat::MoodleXml, report);
  int written = kGeneratedQuestions;
  for (const AnsiString& line : report)
    written -= line.find(Ansi("не экспортирован")) != AnsiString::npos ? 1 : 0;
  const TImportedBank back = ImportQuestionBank(data.bank);
  const int questions = back.Document->Test()->RootSection().FlatQuestionCount();
  std::printf("Moodle XML: %.1f MB, %d of %d questions written, %d read back\n",
              data.bank.size() / 1e6, written, kGeneratedQuestions, questions);
  if (questions != written)
    return 1;
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true});
  const double import = reporter.Median("BM_Import");
  const double importBase = reporter.Median("BM_ImportBaseline");
  const double exportTime = reporter.Median("BM_Export");
  const double exportBase = reporter.Median("BM_ExportBaseline");
  if (import <= 0 || importBase <= 0 || exportTime <= 0 || exportBase <= 0)
    return 1;
  std::printf("Moodle XML bank of %d questions: import against expat alone on the same XML %.2f "
              "(at most 3), export against the test file writer %.2f (at most 1.5)\n",
              kGeneratedQuestions, import / importBase, exportTime / exportBase);
  return 0;
}
