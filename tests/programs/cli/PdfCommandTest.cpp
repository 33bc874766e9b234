// tavo export-pdf: the printouts of tests as PDF files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "CliTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"

namespace fs = std::filesystem;

namespace {

int PdfPages(const std::string& pdf) {
  const TRun info = RunProgram("/usr/bin/pdfinfo", {pdf});
  for (const std::string& line : Lines(info.Out))
    if (line.starts_with("Pages:"))
      return std::stoi(line.substr(6));
  return 0;
}

TEST(CliExportPdf, WritesThePrintoutOfEachTest) {
  TempDir temp;
  // One test where -o says.
  const std::string pdf = temp.File("выход/sample.pdf");
  const TRun one = RunTavo({"export-pdf", SamplePath(), "-o", pdf});
  ASSERT_EQ(one.ExitCode, 0) << one.Err;
  EXPECT_EQ(one.Out, SamplePath() + " -> " + pdf + "\n");
  EXPECT_EQ(ReadFileBytes(pdf).substr(0, 5), "%PDF-");
  const int pages = PdfPages(pdf);
  EXPECT_GE(pages, 2);
  const TRun text = RunProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"});
  EXPECT_THAT(text.Out,
              testing::HasSubstr("Стр. " + std::to_string(pages) + " из " + std::to_string(pages)));

  // Several into the folder, named by their titles.
  SaveTest(*MakeChoiceTest(3, {}), temp.File("a.qz2"));
  SaveTest(*MakeChoiceTest(2, {}), temp.File("b.qz2"));
  const TRun several =
      RunTavo({"export-pdf", temp.File("a.qz2"), temp.File("b.qz2"), "--dir", temp.File("pdf")});
  ASSERT_EQ(several.ExitCode, 0) << several.Err;
  EXPECT_EQ(PdfPages(temp.File("pdf/a.pdf")), 1);
  EXPECT_EQ(PdfPages(temp.File("pdf/b.pdf")), 1);
}

TEST(CliExportPdf, RefusesWhatCannotBePrinted) {
  TempDir temp;
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* error;
  } cases[] = {
      {{"export-pdf"}, 2, "не указан файл теста"},
      {{"export-pdf", "a.qz2", "b.qz2", "-o", "x.pdf"}, 2, "для нескольких файлов вместо -o нужен"},
      {{"export-pdf", temp.File("missing.qz2"), "-o", temp.File("x.pdf")},
       1,
       "Ошибка при экспорте теста \"missing\": Ошибка при открытии файла"},
  };
  for (const auto& c : cases) {
    const TRun run = RunTavo(c.arguments);
    EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err;
    EXPECT_THAT(run.Err, testing::HasSubstr(c.error));
  }
  EXPECT_FALSE(fs::exists(temp.File("x.pdf")));
}

} // namespace
