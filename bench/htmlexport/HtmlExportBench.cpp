// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting tests to HTML, two figures:
//  - a large test (5,000 questions of every kind, about 20 MB of XML, 200
//    pictures, half of them PNGs drawn onto white) against running the engine
//    alone on the test's XML with the same stylesheet and parameters: whatever
//    the export adds (writing the archive, feeding the engine through a pipe,
//    the lock, the pictures) shows in the ratio;
//  - the same test with 4,000 small pictures (JPEGs and opaque PNGs, which are
//    written as they are) against the engine alone plus writing the same
//    picture files plainly (created, written, closed): what writing each of
//    them safely costs shows in the ratio.
// The last line gives the larger of the two.
#include <benchmark/benchmark.h>

#include "GeneratedTest.h"

#include <QBuffer>
#include <QImage>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qz2/Stylesheet.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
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
constexpr int kSmallPictures = 4000;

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

// A picture of a few hundred bytes: a JPEG or a PNG without transparency.
std::string SmallPicture(int n) {
  QImage image(24, 16, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb((x * 11 + n) & 255, (y * 13 + n / 256) & 255, (x + y) * 5 & 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, n % 2 ? "jpg" : "png");
  return std::string(bytes.constData(), size_t(bytes.size()));
}

std::unique_ptr<TtvTestDocument> MakeDocument(bool smallPictures) {
  TBenchWords words;
  TGeneratedTestOptions options;
  if (smallPictures) {
    options.pictureCount = kSmallPictures;
    options.pictureBytes = [](int n, TBenchWords&) { return SmallPicture(n); };
  } else {
    options.pictureBytes = [](int n, TBenchWords&) { return Picture(n); };
  }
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

struct TPicture {
  std::string name;
  std::string bytes;
};

// One test with the files of its run of the engine alone.
struct TCase {
  std::unique_ptr<TtvTestDocument> document;
  fs::path xml; // the test.xml the export hands to the engine
  size_t xmlSize = 0;
  std::vector<TPicture> pictures; // the picture files the export writes
};

struct TData {
  fs::path folder;
  fs::path stylesheet; // the stylesheet the export runs
  TCase large, small;
};

TCase MakeCase(const fs::path& folder, const char* name, bool smallPictures) {
  TCase c;
  c.document = MakeDocument(smallPictures);
  TFastMemoryStream archive;
  SaveTestDocument(*c.document, archive, wfSanitizeControls | wfHardSpaces);
  archive.SetPosition(0);
  TZipReader reader(&archive);
  reader.OpenEntry("test.xml");
  const AnsiString xml = ReadStreamAsString(*reader.EntryStream());
  reader.CloseEntry();
  c.xmlSize = xml.size();
  c.xml = folder / (std::string(name) + ".xml");
  TFileStream(c.xml, FileOpenMode::Create).WriteBytes(xml);
  for (int i = 0; i < reader.EntryCount(); ++i) {
    const std::string member = reader.EntryName(i);
    if (member.rfind("images/", 0) != 0)
      continue;
    reader.OpenEntry(member);
    c.pictures.push_back({member.substr(7), ReadStreamAsString(*reader.EntryStream())});
    reader.CloseEntry();
  }
  return c;
}

TData& Data() {
  static TData data = [] {
    tavoStartup_RegisterScripts();
    TData d;
    // A folder of this run's own: copies of the benchmark running at once
    // (from several work trees) must not remove each other's files.
    std::string folder = (fs::temp_directory_path() / "tavo-bench-htmlexport-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
      std::abort();
    d.folder = folder;
    d.stylesheet = d.folder / "qz2html.xsl";
    TFileStream(d.stylesheet, FileOpenMode::Create).WriteBytes(Qz2ExportStylesheet());
    d.large = MakeCase(d.folder, "large", false);
    d.small = MakeCase(d.folder, "small", true);
    return d;
  }();
  return data;
}

void Export(benchmark::State& state, const TCase& test, const char* name) {
  THtmlTestExporter exporter;
  const fs::path page = Data().folder / (std::string(name) + ".html");
  for (auto _ : state)
    exporter.ExportDocument(*test.document, page);
}

// The engine alone: the same parameters as the export to the page `exported`
// has, the XML read from a file, the page written to a file.
void RunEngine(benchmark::State& state, const TCase& test, const char* exported, const char* name) {
  std::vector<std::string> arguments =
      BuildXsltParameters({Ansi("imageDir=") + exported + "_files", Ansi("title=Большой тест")});
  arguments.push_back(Data().stylesheet.native());
  arguments.push_back(test.xml.native());
  TFastStringStream input("");
  TFileStream page(Data().folder / (std::string(name) + ".html"), FileOpenMode::Create);
  if (RunProcess(XsltEngineProgram(), arguments, input, page) != 0)
    state.SkipWithError("the engine failed");
}

// The picture files written the plain way: no temporary, no sync.
void WritePlainly(benchmark::State& state, const TCase& test, const fs::path& folder) {
  fs::create_directories(folder);
  for (const TPicture& picture : test.pictures) {
    const int fd =
        ::open((folder / picture.name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 ||
        ::write(fd, picture.bytes.data(), picture.bytes.size()) != ssize_t(picture.bytes.size()))
      state.SkipWithError("writing a picture failed");
    if (fd >= 0)
      ::close(fd);
  }
}

void BM_Export(benchmark::State& state) {
  Export(state, Data().large, "large");
}

void BM_EngineAlone(benchmark::State& state) {
  for (auto _ : state)
    RunEngine(state, Data().large, "large", "alone");
}

void BM_ExportSmallPictures(benchmark::State& state) {
  Export(state, Data().small, "small");
}

void BM_EnginePlusPlainPictures(benchmark::State& state) {
  for (auto _ : state) {
    RunEngine(state, Data().small, "small", "plain");
    WritePlainly(state, Data().small, Data().folder / "plain_files");
  }
}

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Repetitions(9)->Iterations(1);
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->Repetitions(9)->Iterations(1);
BENCHMARK(BM_ExportSmallPictures)->Unit(benchmark::kMillisecond)->Repetitions(9)->Iterations(1);
BENCHMARK(BM_EnginePlusPlainPictures)->Unit(benchmark::kMillisecond)->Repetitions(9)->Iterations(1);

std::string FileBytes(const fs::path& path) {
  return ReadStreamAsString(*std::make_unique<TFileStream>(path, FileOpenMode::Read));
}

// Both sides wrote the same page and the same pictures, or the figure
// compares different work.
bool SameOutput(const fs::path& exported, const fs::path& alone, const TCase& test) {
  const fs::path pictures = Data().folder / (exported.string() + "_files");
  // A side that did not run (a filter on the command line) wrote nothing.
  if (!fs::exists(Data().folder / (exported.string() + ".html")) ||
      !fs::exists(Data().folder / (alone.string() + ".html")) || !fs::is_directory(pictures))
    return false;
  if (FileBytes(Data().folder / (exported.string() + ".html")) !=
      FileBytes(Data().folder / (alone.string() + ".html")))
    return false;
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(pictures)) {
    (void)entry;
    ++count;
  }
  return count == test.pictures.size();
}

} // namespace

int main(int argc, char** argv) {
  TData& data = Data();
  std::printf("test.xml: %.1f MB, %d questions, %d pictures; with small pictures: %.1f MB, %zu "
              "pictures\n",
              data.large.xmlSize / 1e6, kQuestions, kPictures, data.small.xmlSize / 1e6,
              data.small.pictures.size());
  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true});
  // The engine alone names its pictures' folder as the export does.
  const bool same = data.small.pictures.size() == size_t(kSmallPictures) &&
                    data.large.pictures.size() == size_t(kPictures) &&
                    SameOutput("large", "alone", data.large) &&
                    SameOutput("small", "plain", data.small);
  fs::remove_all(data.folder);
  const double large = reporter.Median("BM_Export") / reporter.Median("BM_EngineAlone");
  const double small =
      reporter.Median("BM_ExportSmallPictures") / reporter.Median("BM_EnginePlusPlainPictures");
  if (!(large > 0) || !(small > 0) || !same) {
    std::printf("the export did not write the same page and every picture\n");
    return 1;
  }
  std::printf("HTML export: large test against the engine alone %.3f, 4000 small pictures "
              "against the engine plus plain picture files %.3f: ratio %.3f (target <= 1.3)\n",
              large, small, std::max(large, small));
  return 0;
}
