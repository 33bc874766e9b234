// SPDX-License-Identifier: GPL-3.0-or-later
// CloneObject and ObjectsEqual of an object whose Bag data is 10 MiB, against
// copying and comparing 10 MiB with memcpy and memcmp in the same run. The
// object is a document of 160 pictures of 64 KiB each, nested objects with a
// few small fields beside their picture bytes, as questions with pictures are.
// The last line is the worse of the two ratios (median times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/FastMemoryStream.h"

// Times a deep copy and an equality check of one fixed document against plain memcpy and memcmp
// over as many bytes as its Bag data takes. The two storable classes write and read their own
// fields, and the document nests its pictures as objects. Document() registers both classes and
// builds the shared instance on first use; the benchmarks and main all draw on it, directly or
// through DataSize(). main checks a clone before it measures, then divides the median times.
class TBenchPicture : public TSolidInterfacedObject, public IStorable {
public:
  AnsiString format = "PNG";
  int32_t width = 0;
  int32_t height = 0;
  TFastMemoryStream data;

  void SaveData(TBagWriter& writer) override {
    writer.WriteVersion(1);
    writer.WriteString(format, "Format");
    writer.WriteInteger(width, "Width");
    writer.WriteInteger(height, "Height");
    writer.WriteOwnBinary(data, "Data");
  }
  // The reads name no fields, so they must keep the order of the writes in SaveData.
  void LoadData(TBagReader& reader) override {
    // SaveData writes version 1, which passes; a version 2 would fail here until this bound is
    // raised too.
    CheckFormat(reader.ReadVersion() < 2);
    format = reader.ReadString();
    width = reader.ReadInteger();
    height = reader.ReadInteger();
    data.Clear();
    reader.ReadBinary(data);
  }
};
TV_CLASS_REF(TBenchPicture, TSolidInterfacedObject);

class TBenchDocument : public TSolidInterfacedObject, public IStorable {
public:
  AnsiString title;
  std::vector<std::unique_ptr<TBenchPicture>> pictures;

  void SaveData(TBagWriter& writer) override {
    writer.WriteVersion(1);
    writer.WriteString(title, "Title");
    // The count goes ahead of the pictures because LoadData needs it to know how many objects to
    // read.
    writer.WriteInteger(static_cast<int32_t>(pictures.size()), "Count");
    for (auto& picture : pictures)
      writer.WriteObject(*picture, "Picture");
  }
  void LoadData(TBagReader& reader) override {
    CheckFormat(reader.ReadVersion() < 2);
    title = reader.ReadString();
    const int32_t count = reader.ReadInteger();
    // Drops the pictures of an earlier load; a count of zero then leaves the list empty.
    pictures.clear();
    for (int32_t i = 0; i < count; ++i) {
      auto picture = std::make_unique<TBenchPicture>();
      reader.ReadObject(*picture);
      pictures.push_back(std::move(picture));
    }
  }
};
TV_CLASS_REF(TBenchDocument, TSolidInterfacedObject);

namespace {

// 160 pictures of 65,536 bytes make 10,485,760 bytes, the 10 MiB to be copied and compared.
constexpr int kPictures = 160;
constexpr int kPictureBytes = 64 << 10;

const TBenchDocument& Document() {
  // The initialiser runs once, on the first call, so the classes are registered a single time and
  // before anything can clone the document.
  static const std::unique_ptr<TBenchDocument> document = [] {
    TResourceModule module;
    module.Add("classinfo", "BenchPicture", "");
    module.Add("classinfo", "BenchDocument", "");
    ClassRegistry().RegisterClasses({ClassRefOf<TBenchPicture>(), ClassRefOf<TBenchDocument>()},
                                    module);
    auto d = std::make_unique<TBenchDocument>();
    d->title = "Benchmark";
    // A fixed seed gives the same picture bytes in every run.
    std::mt19937 random(2);
    std::string bytes(kPictureBytes, '\0');
    for (int i = 0; i < kPictures; ++i) {
      // The buffer is reused but the generator runs on, so each picture gets fresh bytes.
      for (char& c : bytes)
        c = static_cast<char>(random());
      auto picture = std::make_unique<TBenchPicture>();
      picture->width = picture->height = 128;
      picture->data.WriteBytes(bytes);
      d->pictures.push_back(std::move(picture));
    }
    return d;
  }();
  return *document;
}

size_t DataSize() {
  return static_cast<size_t>(ObjectDataSize(Document()));
}

void BM_Memcpy(benchmark::State& state) {
  const std::string source(DataSize(), 'a');
  std::string target(DataSize(), 'b');
  for (auto _ : state) {
    // The buffers are allocated before the loop, so the copy alone is timed; the clobber below
    // keeps the compiler from dropping it as unused.
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::ClobberMemory();
  }
}

void BM_Memcmp(benchmark::State& state) {
  // Equal contents make memcmp go through to the end; an early difference would let it stop there.
  const std::string a(DataSize(), 'a');
  const std::string b(DataSize(), 'a');
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size()));
    benchmark::ClobberMemory();
  }
}

void BM_CloneObject(benchmark::State& state) {
  const TBenchDocument& document = Document();
  // Each clone is a temporary destroyed within its iteration, so freeing it counts in the time as
  // well.
  for (auto _ : state)
    benchmark::DoNotOptimize(CloneObject(document));
}

void BM_ObjectsEqual(benchmark::State& state) {
  const TBenchDocument& document = Document();
  // The copy is made outside the timed loop, and being equal it leaves no difference at which the
  // comparison could end early.
  const std::unique_ptr<TBenchDocument> copy = CloneObject(document);
  for (auto _ : state)
    benchmark::DoNotOptimize(ObjectsEqual(document, *copy));
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_CloneObject)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_Memcmp)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_ObjectsEqual)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace

int main(int argc, char** argv) {
  // The measured operations must do what they claim, or the ratios mean nothing.
  const std::unique_ptr<TBenchDocument> copy = CloneObject(Document());
  if (!ObjectsEqual(Document(), *copy) || copy->pictures.size() != size_t(kPictures)) {
    std::printf("the clone differs from the original\n");
    return 1;
  }
  std::printf("Bag data of the object: %zu bytes\n", DataSize());
  const TMedianReporter reporter = RunMedians(argc, argv);
  const double memcpyTime = reporter.Median("BM_Memcpy");
  const double memcmpTime = reporter.Median("BM_Memcmp");
  const double cloneTime = reporter.Median("BM_CloneObject");
  const double equalTime = reporter.Median("BM_ObjectsEqual");
  // A time of zero or less would give a meaningless ratio or a division by zero, so no figure is
  // printed.
  if (memcpyTime <= 0 || memcmpTime <= 0 || cloneTime <= 0 || equalTime <= 0)
    return 1;
  // For example, a clone of 6 ms against a memcpy of 2 ms gives 3.00.
  const double cloneRatio = cloneTime / memcpyTime;
  const double equalRatio = equalTime / memcmpTime;
  std::printf("CloneObject time against memcpy of the same size: %.2f\n", cloneRatio);
  std::printf("ObjectsEqual time against memcmp of the same size: %.2f\n", equalRatio);
  std::printf("Worse of the two (at most 4 wanted): %.2f\n", std::max(cloneRatio, equalRatio));
  return 0;
}
