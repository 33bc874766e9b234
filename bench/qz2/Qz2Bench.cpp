// Opening and saving a large test file (5,000 questions of every kind, about
// 20 MB of XML, 200 pictures) against what any reader and writer of the same
// archive must do at least: inflating its members and parsing its XML with
// expat and empty handlers, and deflating the same bytes at the same level.
// Also the peak of memory allocated while opening, against the XML size.
#include <benchmark/benchmark.h>

#include "DeflatedSize.h"
#include "GeneratedTest.h"
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/zip/ZipReader.h"

// While gCounting is set, allocations are counted, so that the peak of live
// bytes while opening can be told; each block carries a header saying whether
// it was counted and how large it is. The benchmarks run with counting off.
namespace {
constexpr size_t kHeader = 16; // keeps the blocks aligned as malloc aligns them
bool gCounting = false;
int64_t gLive = 0;
int64_t gPeak = 0;

void* Counted(size_t size) {
  auto* block = static_cast<char*>(std::malloc(size + kHeader));
  if (!block)
    throw std::bad_alloc();
  auto* header = reinterpret_cast<int64_t*>(block);
  header[0] = gCounting ? int64_t(size) : -1;
  if (gCounting) {
    gLive += int64_t(size);
    gPeak = std::max(gPeak, gLive);
  }
  return block + kHeader;
}

void Uncounted(void* p) {
  if (!p)
    return;
  char* block = static_cast<char*>(p) - kHeader;
  int64_t size = reinterpret_cast<int64_t*>(block)[0];
  if (size >= 0)
    gLive -= size;
  std::free(block);
}
} // namespace

void* operator new(size_t size) {
  return Counted(size);
}
void* operator new[](size_t size) {
  return Counted(size);
}
void operator delete(void* p) noexcept {
  Uncounted(p);
}
void operator delete[](void* p) noexcept {
  Uncounted(p);
}
void operator delete(void* p, size_t) noexcept {
  Uncounted(p);
}
void operator delete[](void* p, size_t) noexcept {
  Uncounted(p);
}

namespace {

std::unique_ptr<TtvTestDocument> MakeDocument() {
  TBenchWords words;
  TGeneratedTestOptions options;
  options.pictureSources = true;
  options.scriptEvery = 50;
  std::unique_ptr<TtvTestDocument> document = MakeGeneratedTest(options, words);
  for (int p = 0; p < 3; ++p) {
    TtvTestProfile profile;
    profile.SetStandard();
    profile.SetTitle(words.Text(20));
    document->Collection()->Add(profile);
  }
  return document;
}

struct TData {
  std::filesystem::path file;
  std::unique_ptr<TtvTestDocument> document;
  AnsiString archive;
  AnsiString xml;
  // What the writer only copies: the pictures (stored) and their sources
  // (deflated already; here their inflated bytes, a little more to copy).
  std::vector<AnsiString> copied;
  std::vector<AnsiString> deflated; // what the writer deflates: the stylesheet and the XML
};

TData& Data() {
  static TData data = [] {
    tavoStartup_RegisterScripts();
    TData d;
    d.document = MakeDocument();
    TFastMemoryStream archive;
    SaveTestDocument(*d.document, archive, 0);
    d.archive = archive.ToString();
    d.file = std::filesystem::temp_directory_path() / "tavo-bench-qz2.qz2";
    TFileStream file(d.file, FileOpenMode::Create);
    file.WriteBytes(d.archive);
    TFastStringStream input(d.archive);
    TZipReader reader(&input);
    for (int i = 0; i < reader.EntryCount(); ++i) {
      const AnsiString name = reader.EntryName(i);
      reader.OpenEntry(name);
      AnsiString bytes = ReadStreamAsString(*reader.EntryStream());
      reader.CloseEntry();
      bool deflated = name == "test.xml" || name == "styles/qz2html.xsl";
      (deflated ? d.deflated : d.copied).push_back(bytes);
      if (name == "test.xml")
        d.xml = bytes;
    }
    return d;
  }();
  return data;
}

// Opening only: the document is destroyed outside the timed part.
void BM_Open(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<TtvTestDocument> document = LoadTestDocument(Data().file);
    benchmark::DoNotOptimize(document.get());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

// Every member inflated (or copied) from the same file, the XML parsed with
// handlers that do nothing.
void BM_OpenBaseline(benchmark::State& state) {
  std::vector<char> block(65536);
  for (auto _ : state) {
    TFileStream file(Data().file, FileOpenMode::Read);
    TZipReader reader(&file);
    AnsiString xml;
    for (int i = 0; i < reader.EntryCount(); ++i) {
      const AnsiString name = reader.EntryName(i);
      reader.OpenEntry(name);
      if (name == "test.xml") {
        xml = ReadStreamAsString(*reader.EntryStream());
      } else {
        while (reader.EntryStream()->Read(block.data(), int32_t(block.size())) > 0) {
        }
      }
      reader.CloseEntry();
    }
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    if (XML_Parse(parser, xml.data(), int(xml.size()), 1) != XML_STATUS_OK)
      state.SkipWithError("the XML does not parse");
    XML_ParserFree(parser);
  }
}

void BM_Save(benchmark::State& state) {
  for (auto _ : state) {
    TFastMemoryStream archive;
    SaveTestDocument(*Data().document, archive, 0);
    benchmark::DoNotOptimize(archive.Size());
  }
}

// The same bytes deflated at the same level, the rest copied.
void BM_SaveBaseline(benchmark::State& state) {
  std::vector<unsigned char> block(65536);
  for (auto _ : state) {
    TFastMemoryStream stored;
    for (const AnsiString& member : Data().copied)
      stored.WriteBytes(member);
    size_t total = 0;
    for (const AnsiString& member : Data().deflated)
      total += DeflatedSize(member, Z_DEFAULT_COMPRESSION, -15, block);
    benchmark::DoNotOptimize(total + size_t(stored.Size()));
  }
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_OpenBaseline)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
  TData& data = Data();
  // Both sides of the saving figure must do the same work: the document must
  // save to the very archive it was opened from.
  {
    TFastMemoryStream again;
    SaveTestDocument(*LoadTestDocument(data.file), again, 0);
    if (again.ToString() != data.archive) {
      std::printf("the reopened document saves to different bytes\n");
      return 1;
    }
  }
  gLive = gPeak = 0;
  gCounting = true;
  std::unique_ptr<TtvTestDocument> opened = LoadTestDocument(data.file);
  gCounting = false;
  opened.reset();
  const double peakRatio = double(gPeak) / double(data.xml.size());
  std::printf("test.xml: %.1f MB, archive %.1f MB\n", data.xml.size() / 1e6,
              data.archive.size() / 1e6);

  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true});
  std::filesystem::remove(data.file);
  const double open = reporter.Median("BM_Open"), openBase = reporter.Median("BM_OpenBaseline");
  const double save = reporter.Median("BM_Save"), saveBase = reporter.Median("BM_SaveBaseline");
  if (open <= 0 || openBase <= 0 || save <= 0 || saveBase <= 0)
    return 1;
  std::printf("Test file against inflating and parsing (open) and deflating (save) the same "
              "bytes: open %.3f, save %.3f; peak memory while opening %.2f x the XML size\n",
              open / openBase, save / saveBase, peakRatio);
  return 0;
}
