// Exporting a large test to HTML (5,000 questions of every kind, about 20 MB
// of XML, 200 pictures) against running the engine alone on the test's XML
// with the same stylesheet and parameters: whatever the export adds (writing
// the archive, feeding the engine through a pipe, the lock, the pictures)
// shows in the ratio on the last line.
#include <benchmark/benchmark.h>

#include "GeneratedTest.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qz2/Stylesheet.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/ArrangeQuestion.h"
#include "mod/tavoBase/BindQuestion.h"
#include "mod/tavoBase/ContentItem.h"
#include "mod/tavoBase/SequenceQuestion.h"
#include "mod/tavoBase/SimpleQuestion.h"
#include "mod/tavoBase/TestQuestion.h"
#include "mod/tavoBase/TextPatternBasic.h"
#include "mod/tavoBase/TextPatternRegExp.h"
#include "mod/tavoBase/tvModifiers.h"
#include "mod/tavoBase/tvTest.h"
#include "mod/tavoBase/tvTestDocument.h"
#include "mod/tavoBase/tvTestProfileCollection.h"
#include "mod/tavoHtmlExport/HtmlTestExporter.h"
#include "mod/tavoHtmlExport/XsltProcessor.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/RunProcess.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/zip/ZipReader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kQuestions = kGeneratedQuestions;
constexpr int kPictures = kGeneratedPictures;

// Half the pictures are PNGs with an alpha channel, which the export draws
// onto white; the others JPEGs, which it copies.
std::string Picture(int n) {
  QImage image(96, 64, n % 2 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba((x * 7 + n) & 255, (y * 5) & 255, (x + y + n) & 255, 128 + x));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, n % 2 ? "jpg" : "png");
  return std::string(bytes.constData(), size_t(bytes.size()));
}

std::unique_ptr<TtvTestDocument> MakeDocument() {
  TBenchWords words;
  TGeneratedTestOptions options;
  options.pictureBytes = [](int n, TBenchWords&) { return Picture(n); };
  std::unique_ptr<TtvTestDocument> document = MakeGeneratedTest(options, words);
  for (int p = 0; p < 3; ++p) {
    TtvTestProfile profile;
    profile.SetStandard();
    profile.SetTitle(words.Text(20));
    document->Collection()->Add(profile);
  }
  document->Test()->SetName(Ansi("Большой тест"));
  return document;
}

struct TData {
  fs::path folder;
  std::unique_ptr<TtvTestDocument> document;
  fs::path xml;        // the test.xml the export hands to the engine
  fs::path stylesheet; // and the stylesheet it runs
  size_t xmlSize = 0;
};

TData& Data() {
  static TData data = [] {
    tavoStartup_RegisterScripts();
    TData d;
    d.folder = fs::temp_directory_path() / "tavo-bench-htmlexport";
    fs::remove_all(d.folder);
    fs::create_directories(d.folder);
    d.document = MakeDocument();
    TFastMemoryStream archive;
    SaveTestDocument(*d.document, archive, wfSanitizeControls | wfHardSpaces);
    archive.SetPosition(0);
    TZipReader reader(&archive);
    reader.OpenEntry("test.xml");
    const AnsiString xml = ReadStreamAsString(*reader.EntryStream());
    reader.CloseEntry();
    d.xmlSize = xml.size();
    d.xml = d.folder / "test.xml";
    TFileStream(d.xml, FileOpenMode::Create).WriteBytes(xml);
    d.stylesheet = d.folder / "qz2html.xsl";
    TFileStream(d.stylesheet, FileOpenMode::Create).WriteBytes(Qz2ExportStylesheet());
    return d;
  }();
  return data;
}

void BM_Export(benchmark::State& state) {
  THtmlTestExporter exporter;
  const fs::path page = Data().folder / "bench.html";
  for (auto _ : state)
    exporter.ExportDocument(*Data().document, page);
}

// The engine alone: the same parameters, the XML read from a file, the page
// written to a file.
void BM_EngineAlone(benchmark::State& state) {
  std::vector<std::string> arguments =
      BuildXsltParameters({Ansi("imageDir=bench_files"), Ansi("title=Большой тест")});
  arguments.push_back(Data().stylesheet.native());
  arguments.push_back(Data().xml.native());
  const fs::path program = XsltEngineProgram();
  for (auto _ : state) {
    TFastStringStream input("");
    TFileStream page(Data().folder / "alone.html", FileOpenMode::Create);
    if (RunProcess(program, arguments, input, page) != 0)
      state.SkipWithError("the engine failed");
  }
}

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Repetitions(9)->Iterations(1);
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->Repetitions(9)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
  TData& data = Data();
  std::printf("test.xml: %.1f MB, %d questions, %d pictures\n", data.xmlSize / 1e6, kQuestions,
              kPictures);
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true});
  // Both pages must be the same page, or the figure compares different work.
  const bool samePage =
      ReadStreamAsString(
          *std::make_unique<TFileStream>(data.folder / "bench.html", FileOpenMode::Read)) ==
      ReadStreamAsString(
          *std::make_unique<TFileStream>(data.folder / "alone.html", FileOpenMode::Read));
  const size_t pictures =
      std::distance(fs::directory_iterator(data.folder / "bench_files"), fs::directory_iterator());
  fs::remove_all(data.folder);
  const double exported = reporter.Median("BM_Export");
  const double alone = reporter.Median("BM_EngineAlone");
  if (exported <= 0 || alone <= 0 || !samePage || pictures != size_t(kPictures)) {
    std::printf("the export did not write the same page and every picture\n");
    return 1;
  }
  std::printf("HTML export against the engine alone on its test.xml: ratio %.3f (target <= 1.3)\n",
              exported / alone);
  return 0;
}
