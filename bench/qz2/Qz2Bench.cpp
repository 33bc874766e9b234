// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a large test file (5,000 questions of every kind, about
// 20 MB of XML, 200 pictures) against what any reader and writer of the same
// archive must do at least: inflating its members with zlib directly,
// checking their CRC-32 and parsing the XML with expat and empty handlers;
// and deflating the same bytes at the same level. Also the peak of memory
// while opening against the XML size: the bytes allocated, and the peak
// resident memory of the process.
#include <benchmark/benchmark.h>

#include "DeflatedSize.h"
#include "GeneratedTest.h"
#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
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

// Every figure is the processor time of the benchmark's thread: on a shared
// machine the wall-clock time swings with the load of the others.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Opening only: the document is destroyed outside the timed part.
void BM_Open(benchmark::State& state) {
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    std::unique_ptr<TtvTestDocument> document = LoadTestDocument(Data().file);
    benchmark::DoNotOptimize(document.get());
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

uint32_t Le16(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Le32(const unsigned char* p) {
  return Le16(p) | Le16(p + 2) << 16;
}

// The floor of opening: the file read whole, every member found from the
// central directory and inflated with zlib directly (or taken as stored), its
// CRC-32 checked, and the XML parsed by expat with handlers that do nothing.
// Returns an error, or empty.
const char* OpenFloor(std::vector<unsigned char>& file, std::vector<unsigned char>& out) {
  std::FILE* f = std::fopen(Data().file.c_str(), "rb");
  if (!f)
    return "the file does not open";
  std::fseek(f, 0, SEEK_END);
  file.resize(size_t(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  const size_t got = std::fread(file.data(), 1, file.size(), f);
  std::fclose(f);
  if (got != file.size() || file.size() < 22)
    return "the file does not read";
  size_t end = file.size() - 22;
  while (end > 0 && Le32(&file[end]) != 0x06054b50)
    --end;
  const unsigned char* eocd = &file[end];
  const uint32_t count = Le16(eocd + 10);
  size_t at = Le32(eocd + 16);
  const unsigned char* xml = nullptr;
  size_t xmlSize = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* c = &file[at];
    if (Le32(c) != 0x02014b50)
      return "no central directory entry";
    const uint32_t method = Le16(c + 10), crc = Le32(c + 16), packed = Le32(c + 20),
                   size = Le32(c + 24), nameLength = Le16(c + 28);
    const std::string_view name(reinterpret_cast<const char*>(c + 46), nameLength);
    const unsigned char* local = &file[Le32(c + 42)];
    const unsigned char* data = local + 30 + Le16(local + 26) + Le16(local + 28);
    const bool isXml = name == "test.xml";
    // Members other than the XML go through one block, as a reader that
    // passes them on would; the XML is inflated whole, to be parsed.
    if (isXml && out.size() < size + 1)
      out.resize(size + 1); // one byte more: a member longer than it says shows
    uLong sum = crc32(0, nullptr, 0);
    if (method == 0) {
      sum = crc32(sum, data, packed);
      if (isXml) {
        xml = data;
        xmlSize = packed;
      }
    } else {
      z_stream z{};
      if (inflateInit2(&z, -15) != Z_OK)
        return "inflateInit2";
      z.next_in = const_cast<unsigned char*>(data);
      z.avail_in = packed;
      int result = Z_OK;
      unsigned char block[65536];
      while (result == Z_OK) {
        z.next_out = isXml ? out.data() + z.total_out : block;
        z.avail_out = isXml ? uInt(size + 1 - z.total_out) : uInt(sizeof block);
        unsigned char* from = z.next_out;
        result = inflate(&z, Z_NO_FLUSH);
        sum = crc32(sum, from, uInt(z.next_out - from));
      }
      inflateEnd(&z);
      if (result != Z_STREAM_END || z.total_out != size)
        return "a member does not inflate";
      if (isXml) {
        xml = out.data();
        xmlSize = size;
      }
    }
    if (sum != crc)
      return "a member's CRC-32 differs";
    at += 46 + nameLength + Le16(c + 30) + Le16(c + 32);
  }
  if (!xml)
    return "no test.xml";
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetElementHandler(parser, NoStart, NoEnd);
  XML_SetCharacterDataHandler(parser, NoText);
  const bool parsed =
      XML_Parse(parser, reinterpret_cast<const char*>(xml), int(xmlSize), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed ? nullptr : "the XML does not parse";
}

void BM_OpenBaseline(benchmark::State& state) {
  std::vector<unsigned char> file, xml;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    if (const char* error = OpenFloor(file, xml)) {
      state.SkipWithError(error);
      break;
    }
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
}

void BM_Save(benchmark::State& state) {
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    TFastMemoryStream archive;
    SaveTestDocument(*Data().document, archive, 0);
    benchmark::DoNotOptimize(archive.Size());
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
}

// The same bytes deflated at the same level, the rest copied.
void BM_SaveBaseline(benchmark::State& state) {
  std::vector<unsigned char> block(65536);
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    TFastMemoryStream stored;
    for (const AnsiString& member : Data().copied)
      stored.WriteBytes(member);
    size_t total = 0;
    for (const AnsiString& member : Data().deflated)
      total += DeflatedSize(member, Z_DEFAULT_COMPRESSION, -15, block);
    benchmark::DoNotOptimize(total + size_t(stored.Size()));
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Repetitions(9)->UseManualTime();
BENCHMARK(BM_OpenBaseline)->Unit(benchmark::kMillisecond)->Repetitions(9)->UseManualTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(9)->UseManualTime();
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond)->Repetitions(9)->UseManualTime();

} // namespace

// The peak resident memory of this very process, in bytes, or -1.
int64_t OwnPeak() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status)
    return -1;
  char line[256];
  int64_t kilobytes = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %" SCNd64, &kilobytes) == 1)
      break;
  std::fclose(status);
  return kilobytes < 0 ? -1 : kilobytes * 1024;
}

// The peak resident memory (bytes) of this program run again with `mode`
// ("--open-only FILE" opens the file and ends; "--idle" only starts), as it
// prints it, or -1. (The peak the system reports for a child that was started
// by this large process would be this one's.)
int64_t ChildPeak(const std::string& mode) {
  const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() + " " + mode;
  std::FILE* child = popen(command.c_str(), "r");
  if (!child)
    return -1;
  long long peak = -1;
  if (std::fscanf(child, "%lld", &peak) != 1)
    peak = -1;
  return pclose(child) == 0 ? int64_t(peak) : -1;
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--idle") {
    tavoStartup_RegisterScripts();
    std::printf("%lld\n", static_cast<long long>(OwnPeak()));
    return 0;
  }
  if (argc >= 3 && std::string_view(argv[1]) == "--open-only") {
    tavoStartup_RegisterScripts();
    if (!LoadTestDocument(argv[2]))
      return 1;
    std::printf("%lld\n", static_cast<long long>(OwnPeak()));
    return 0;
  }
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
  // The same as the process sees it: the peak resident memory of a program
  // that only opens the file, and of one that only starts.
  const int64_t processPeak = ChildPeak("--open-only " + data.file.string());
  const int64_t idlePeak = ChildPeak("--idle");
  if (processPeak < 0 || idlePeak < 0) {
    std::printf("the program run to open the file alone failed\n");
    return 1;
  }
  std::printf("peak resident memory: %.1f MB opening the file, %.1f MB only starting; "
              "peak of allocated bytes while opening %.1f MB\n",
              processPeak / 1e6, idlePeak / 1e6, gPeak / 1e6);
  std::printf("test.xml: %.1f MB, archive %.1f MB\n", data.xml.size() / 1e6,
              data.archive.size() / 1e6);

  const TMedianReporter reporter = RunMedians(argc, argv, {.interleaved = true});
  std::filesystem::remove(data.file);
  const double open = reporter.Median("BM_Open"), openBase = reporter.Median("BM_OpenBaseline");
  const double save = reporter.Median("BM_Save"), saveBase = reporter.Median("BM_SaveBaseline");
  if (open <= 0 || openBase <= 0 || save <= 0 || saveBase <= 0)
    return 1;
  std::printf(
      "Test file against inflating and parsing (open) and deflating (save) the same "
      "bytes: open %.3f, save %.3f; peak memory while opening %.2f x the XML size (allocated), "
      "%.2f x (the process's peak)\n",
      open / openBase, save / saveBase, peakRatio, double(processPeak) / double(data.xml.size()));
  return 0;
}
