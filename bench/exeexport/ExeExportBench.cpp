// Exporting a large test (5,000 questions of every kind, 200 pictures) to a
// player program, against what any writer of the same file must do at least:
// compressing the same payload bytes with zlib at level 9. Also the payload's
// compression ratio.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/ArrangeQuestion.h"
#include "mod/tavoBase/BindQuestion.h"
#include "mod/tavoBase/ContentItem.h"
#include "mod/tavoBase/SequenceQuestion.h"
#include "mod/tavoBase/SimpleQuestion.h"
#include "mod/tavoBase/TestQuestion.h"
#include "mod/tavoBase/TextPatternBasic.h"
#include "mod/tavoBase/TextPatternRegExp.h"
#include "mod/tavoBase/tavoBase_Profile.h"
#include "mod/tavoBase/tvModifiers.h"
#include "mod/tavoBase/tvSection.h"
#include "mod/tavoBase/tvTest.h"
#include "mod/tavoBase/tvTestDocument.h"
#include "mod/tavoBase/tvTestProfile.h"
#include "mod/tavoBase/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ExePayload.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "mod/tavoExeExporter/tvTestPlayer.h"
#include "player/EmbeddedPlayers.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

constexpr int kQuestions = 5000;
constexpr int kPictures = 200;

struct TWords {
  uint32_t seed = 2024;
  AnsiString Text(size_t length) {
    static const char* const kWords[] = {"уравнение", "корень",   "треугольник", "площадь",
                                         "вычислите", "значение", "функция",     "график",
                                         "число",     "сумма",    "x",           "=",
                                         "2",         "15",       "(a + b)",     "ответ"};
    AnsiString out;
    while (out.size() < length) {
      seed = seed * 1103515245u + 12345u;
      if (!out.empty())
        out += ' ';
      out += Ansi(kWords[(seed >> 16) % 16]);
    }
    return out;
  }
  // Stands for the bytes of a picture, which are compressed already.
  AnsiString Noise(size_t length) {
    AnsiString out(length, '\0');
    for (char& c : out) {
      seed = seed * 1103515245u + 12345u;
      c = char(seed >> 24);
    }
    return out;
  }
};

void Fill(TPaper& paper, TWords& words, size_t length) {
  paper.Add(std::make_unique<TTPO>(words.Text(length)));
}

std::unique_ptr<TContentItem> Item(TWords& words, size_t length) {
  auto item = std::make_unique<TContentItem>();
  Fill(item->Content(), words, length);
  return item;
}

std::unique_ptr<TPaperQuestion> MakeQuestion(int i, TWords& words) {
  switch (i % 5) {
  case 0: {
    auto choice = std::make_unique<TTestQuestion>();
    for (int k = 0; k < 5; ++k)
      Fill(choice->AddAnswer().Content(), words, 150);
    choice->TestState().Add(1);
    return choice;
  }
  case 1: {
    auto input = std::make_unique<TSimpleQuestion>();
    for (int k = 0; k < 3; ++k) {
      auto pattern = std::make_unique<TBasicTextPattern>();
      pattern->SetDefaults();
      pattern->SetCriterionText(words.Text(40));
      input->RightAnswer().Add(std::move(pattern));
    }
    auto regExp = std::make_unique<TRegExpTextPattern>();
    regExp->SetDefaults();
    regExp->SetRegExp("x\\s*=\\s*[0-9]+");
    input->RightAnswer().Add(std::move(regExp));
    return input;
  }
  case 2: {
    auto match = std::make_unique<TBindQuestion>();
    for (int k = 0; k < 4; ++k) {
      match->Left().Add(Item(words, 110));
      match->Right().Add(Item(words, 110));
    }
    match->Right().Add(Item(words, 110));
    return match;
  }
  case 3: {
    auto order = std::make_unique<TSequenceQuestion>();
    for (int k = 0; k < 6; ++k)
      order->Sequence().Add(Item(words, 130));
    order->Trash().Add(Item(words, 130));
    return order;
  }
  default: {
    auto classify = std::make_unique<TArrangeQuestion>();
    for (int k = 0; k < 3; ++k) {
      auto category = std::make_unique<TArrangeCategory>();
      Fill(category->Title().Content(), words, 40);
      for (int n = 0; n < 3; ++n)
        category->Data().Add(Item(words, 70));
      classify->AddCategory(std::move(category));
    }
    return classify;
  }
  }
}

std::unique_ptr<TtvTestDocument> MakeDocument() {
  auto document = std::make_unique<TtvTestDocument>();
  TWords words;
  document->Test()->SetName(Ansi("Алгебра и геометрия, 9 класс"));
  TtvSection& root = document->Test()->RootSection();
  root.SetName(words.Text(30));
  TtvSection* section = nullptr;
  int pictures = 0;
  for (int i = 0; i < kQuestions; ++i) {
    if (i % 100 == 0) {
      section = root.AddSection(std::make_unique<TtvSection>());
      section->SetName(words.Text(40));
      section->Modifiers().Add(std::make_unique<TtvmodShuffle>());
    }
    std::unique_ptr<TPaperQuestion> question = MakeQuestion(i, words);
    TPaper& formulation = question->Formulation();
    Fill(formulation, words, 500);
    formulation.Add(std::make_unique<TLPO>());
    Fill(formulation, words, 300);
    if (i % (kQuestions / kPictures) == 0 && pictures < kPictures) {
      auto picture = std::make_unique<TGPO>();
      TFastStringStream image(words.Noise(20000));
      picture->SetData(pictures % 2 ? "JPEGImage" : "PNGObject", image);
      formulation.Add(std::move(picture));
      ++pictures;
    }
    question->AddLabel("тема" + std::to_string(i % 7));
    if (i % 10 == 0)
      question->Modifiers().Add(std::make_unique<TtvmodNoCorrectAnswer>());
    if (i % 97 == 0)
      question->SetDisabled(true);
    section->AddQuestion(std::move(question));
  }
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
    tavoBase_Profile_Register();
    tavoBase_Test_Register();
    tavoBase_Simple_Register();
    tavoBase_Bind_Register();
    tavoBase_Sequence_Register();
    tavoBase_Arrange_Register();
    tavoExeExporter_Register();
    TData d;
    d.document = MakeDocument();
    d.file = std::filesystem::temp_directory_path() / "tavo-bench-exeexport.exe";
    TtvTest prepared;
    AssignObject(*d.document->Test(), prepared);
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
  TExeTestExporter exporter(EmbeddedPlayerPrograms());
  for (auto _ : state)
    exporter.ExportDocument(*Data().document, Data().file);
}

size_t DeflateZlib9(const AnsiString& data, std::vector<unsigned char>& block) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  size_t total = 0;
  int rc;
  do {
    z.next_out = block.data();
    z.avail_out = uInt(block.size());
    rc = deflate(&z, Z_FINISH);
    total += block.size() - z.avail_out;
  } while (rc != Z_STREAM_END);
  deflateEnd(&z);
  return total;
}

void BM_CompressPayloadBaseline(benchmark::State& state) {
  std::vector<unsigned char> block(65536);
  for (auto _ : state)
    benchmark::DoNotOptimize(DeflateZlib9(Data().payload, block));
}

BENCHMARK(BM_ExportExe)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CompressPayloadBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5);

class TMedianReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> medians;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace

int main(int argc, char** argv) {
  TData& data = Data();
  benchmark::Initialize(&argc, argv);
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // The figures of the file the last export wrote: L stands 24 bytes before its end.
  std::string trailer(24, '\0');
  std::FILE* file = std::fopen(data.file.c_str(), "rb");
  if (!file || std::fseek(file, -24, SEEK_END) != 0 ||
      std::fread(trailer.data(), 1, 24, file) != 24) {
    std::printf("the exported file cannot be read\n");
    return 1;
  }
  const auto fileSize = static_cast<double>(std::ftell(file));
  std::fclose(file);
  std::filesystem::remove(data.file);
  uint32_t length = 0;
  for (int i = 3; i >= 0; --i)
    length = (length << 8) | static_cast<uint8_t>(trailer[size_t(i)]);
  const double compressed = double(length) - ExePayload::MarkerSize;
  const double player = fileSize - double(length) - 24;
  std::printf("player program: %.0f bytes; payload: %zu bytes, compressed %.0f bytes\n", player,
              data.payload.size(), compressed);
  std::printf("payload compression ratio (payload / compressed): %.2f\n",
              static_cast<double>(data.payload.size()) / compressed);
  const double exportTime = reporter.medians["BM_ExportExe"];
  const double baseline = reporter.medians["BM_CompressPayloadBaseline"];
  if (exportTime <= 0 || baseline <= 0) {
    std::printf("a benchmark did not run\n");
    return 1;
  }
  std::printf("export %.1f ms, zlib level 9 of the payload %.1f ms\n", exportTime, baseline);
  std::printf("export time / compressing the payload at level 9: %.2f\n", exportTime / baseline);
  return 0;
}
