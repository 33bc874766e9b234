// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading a test-sized archive (a large XML member deflated and 200
// pictures stored) against plain zlib doing the same compression work on the
// same bytes: what the archive classes cost on top of zlib.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/zip/ZipReader.h"
#include "tech/zip/ZipWriter.h"

namespace {

// Input and expected output shared by the four benchmarks. The xml and pictures are the raw bytes;
// archive and deflated are derived from them, so those two are filled last.
struct Content {
  std::string xml;
  std::vector<std::string> pictures;
  std::string archive;  // written by TZipWriter
  std::string deflated; // the XML as plain zlib deflates it
};

// Builds repeatable XML-like text that deflate can shrink, by appending pseudo-random picks from
// eight fragments until the size is reached. The fixed start value makes each run compress the
// same bytes.
std::string Text(size_t size) {
  static const char* const kWords[] = {"<question id=\"", "\">\n",         "  <text>", "</text>\n",
                                       "answer ",         "weight=\"1\" ", "1234",     "variant "};
  std::string out;
  uint32_t x = 12345;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    // The pick uses bits 16 to 18, because the low bits of such a generator repeat after a few
    // steps.
    out += kWords[(x >> 16) % 8];
  }
  // The last fragment usually overshoots, so the text is cut to the exact size.
  out.resize(size);
  return out;
}

// Fills a picture with pseudo-random bytes, taking the top byte of each step. The same seed gives
// the same bytes; different seeds keep the pictures from being copies of each other.
std::string Noise(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

// Packs the pictures as stored members and then the XML as a deflated one; the flag of BeginEntry
// chooses between them. Each member is begun, written and ended before the next, and Finish must
// come before the bytes are taken from the stream.
std::string WriteArchive(const Content& c) {
  TFastMemoryStream out;
  TZipWriter writer(&out);
  for (size_t i = 0; i < c.pictures.size(); ++i) {
    writer.BeginEntry("images/" + std::to_string(i + 1) + ".png", true);
    writer.EntryStream()->WriteBytes(c.pictures[i]);
    writer.EndEntry();
  }
  writer.BeginEntry("test.xml", false);
  writer.EntryStream()->WriteBytes(c.xml);
  writer.EndEntry();
  writer.Finish();
  return out.ToString();
}

std::string DeflateRaw(const std::string& data) {
  z_stream z{};
  // Negative window bits give a raw deflate stream without zlib header or checksum, the form a ZIP
  // member holds. These settings must match the writer's, or the comparison in main fails.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  std::vector<unsigned char> block(65536);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc;
  // All input is supplied at once, so Z_FINISH is repeated with a fresh output block until zlib
  // reports the end of the stream.
  do {
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    rc = deflate(&z, Z_FINISH);
    out.append(reinterpret_cast<char*>(block.data()), block.size() - z.avail_out);
  } while (rc != Z_STREAM_END);
  deflateEnd(&z);
  return out;
}

// Inflates into the same block over and over and returns only the byte count, so no time goes into
// collecting the output.
size_t InflateRaw(const std::string& data, std::vector<unsigned char>& block) {
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  size_t total = 0;
  int rc;
  do {
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    rc = inflate(&z, Z_NO_FLUSH);
    total += block.size() - z.avail_out;
  } while (rc == Z_OK);
  inflateEnd(&z);
  return total;
}

// Built once, on first use. The check in main makes that first call, which keeps the preparation
// out of the measured times.
const Content& Data() {
  static const Content content = [] {
    Content c;
    // 20 << 20 is 20,971,520 bytes of XML; the pictures add 200 * 20,000 = 4,000,000.
    c.xml = Text(20 << 20);
    for (uint32_t i = 0; i < 200; ++i)
      c.pictures.push_back(Noise(20000, i + 1));
    c.archive = WriteArchive(c);
    c.deflated = DeflateRaw(c.xml);
    return c;
  }();
  return content;
}

void BM_ZipWrite(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteArchive(Data()));
}

// The same deflation and the same copies of the stored bytes, without archive.
void BM_PlainDeflate(benchmark::State& state) {
  for (auto _ : state) {
    std::string out;
    for (const std::string& p : Data().pictures)
      out += p;
    out += DeflateRaw(Data().xml);
    benchmark::DoNotOptimize(out);
  }
}

void BM_ZipRead(benchmark::State& state) {
  std::vector<char> block(65536);
  for (auto _ : state) {
    // Stream and reader are made anew in each pass, so opening the archive is part of the measured
    // time.
    TFastStringStream in(Data().archive);
    TZipReader reader(&in);
    size_t total = 0;
    for (int i = 0; i < reader.EntryCount(); ++i) {
      reader.OpenEntry(reader.EntryName(i));
      // Reads in pieces of 64 KiB, the block size of the plain side, until nothing more comes.
      for (int32_t n; (n = reader.EntryStream()->Read(block.data(), 65536)) > 0;)
        total += n;
      reader.CloseEntry();
    }
    benchmark::DoNotOptimize(total);
  }
}

// The counterpart of BM_ZipRead: stored pictures are copied through the block and the XML is
// inflated into it.
void BM_PlainInflate(benchmark::State& state) {
  std::vector<unsigned char> block(65536);
  for (auto _ : state) {
    size_t total = 0;
    for (const std::string& p : Data().pictures) {
      for (size_t at = 0; at < p.size(); at += block.size()) {
        // A picture of 20,000 bytes fits into the block of 65,536, so it takes one copy.
        const size_t n = std::min(block.size(), p.size() - at);
        std::memcpy(block.data(), p.data() + at, n);
        total += n;
      }
    }
    total += InflateRaw(Data().deflated, block);
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_ZipWrite)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainDeflate)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ZipRead)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainInflate)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
  // Both sides must do the same work: the archive's XML member must be exactly
  // what plain zlib makes of the XML.
  if (Data().archive.find(Data().deflated) == std::string::npos) {
    std::printf("the archive's deflated member differs from plain zlib's output\n");
    return 1;
  }
  const TMedianReporter reporter = RunMedians(argc, argv);
  const double write = reporter.Median("BM_ZipWrite"), deflate = reporter.Median("BM_PlainDeflate");
  const double read = reporter.Median("BM_ZipRead"), inflate = reporter.Median("BM_PlainInflate");
  // The medians are divisors below, so no ratio is printed unless all four are positive.
  if (write <= 0 || deflate <= 0 || read <= 0 || inflate <= 0)
    return 1;
  std::printf(
      "ZIP time against plain zlib on the same bytes (1.0 = no overhead): write %.3f, read %.3f\n",
      write / deflate, read / inflate);
  return 0;
}
