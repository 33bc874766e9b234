// SPDX-License-Identifier: GPL-3.0-or-later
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

// Checks the PDF and web page export by running the built tavo and examining the files it leaves.
// Page counts come from pdfinfo and text from pdftotext, both expected in /usr/bin. Each test
// works in a temporary folder of its own, and a run that should succeed is asserted before its
// files are read. Refusals are tables of arguments, exit code and a piece of the message: 2 for a
// command line that is refused, 1 for a test or profile that cannot be found.
int PdfPages(const std::string& pdf) {
  const TRun info = RunProgram("/usr/bin/pdfinfo", {pdf});
  // For a line "Pages:   3" the prefix takes 6 characters and stoi skips the spaces, giving 3.
  for (const std::string& line : Lines(info.Out))
    if (line.starts_with("Pages:"))
      return std::stoi(line.substr(6));
  // Without a "Pages:" line, as when pdfinfo cannot read the file, 0 makes the caller's comparison
  // fail instead of throwing.
  return 0;
}

TEST(CliExportPdf, WritesThePrintoutOfEachTest) {
  TempDir temp;
  // One test where -o says.
  const std::string pdf = temp.File("выход/sample.pdf");
  const TRun one = RunTavo({"export-pdf", SamplePath(), "-o", pdf});
  ASSERT_EQ(one.ExitCode, 0) << one.Err;
  // The path is echoed as it was given, so the Cyrillic folder name has to come through unchanged.
  EXPECT_EQ(one.Out, SamplePath() + " -> " + pdf + "\n");
  EXPECT_EQ(ReadFileBytes(pdf).substr(0, 5), "%PDF-");
  const int pages = PdfPages(pdf);
  EXPECT_GE(pages, 2);
  // The final "-" sends the text to standard output, which ends up in Out. The footer expected
  // below is built from the counted pages: with 3 pages it is "Стр. 3 из 3", so a change in the
  // sample's length does not break the check.
  const TRun text = RunProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"});
  EXPECT_THAT(text.Out,
              testing::HasSubstr("Стр. " + std::to_string(pages) + " из " + std::to_string(pages)));

  // Several into the folder, named by their titles.
  SaveTest(*MakeChoiceTest(3, {}), temp.File("a.qz2"));
  SaveTest(*MakeChoiceTest(2, {}), temp.File("b.qz2"));
  const TRun several =
      RunTavo({"export-pdf", temp.File("a.qz2"), temp.File("b.qz2"), "--dir", temp.File("pdf")});
  ASSERT_EQ(several.ExitCode, 0) << several.Err;
  // MakeChoiceTest sets no title, and a.qz2 is expected to come out as a.pdf.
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
  // The case with the missing test aims at this path: a failed export must not leave even an empty
  // file.
  EXPECT_FALSE(fs::exists(temp.File("x.pdf")));
}

// The handout: K variants with their keys, at the end or in a file of their
// own; as a web page for phones with its pictures beside it.
TEST(CliExportPdf, WritesTheStudentHandout) {
  TempDir temp;
  const std::string pdf = temp.File("class.pdf"), key = temp.File("key.pdf");
  const TRun together =
      RunTavo({"export-pdf", "--handout", "--variants", "3", "-p", "1", SamplePath(), "-o", pdf});
  ASSERT_EQ(together.ExitCode, 0) << together.Err;
  const std::string withKeys = RunProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"}).Out;
  for (const char* text : {"Вариант 1", "Вариант 3", "Фамилия, имя:", "Ответы: Вариант 3"})
    EXPECT_THAT(withKeys, testing::HasSubstr(text));
  // Together with variants 1 and 3 found above, this shows that the count is reached and not
  // exceeded.
  EXPECT_THAT(withKeys, testing::Not(testing::HasSubstr("Вариант 4")));

  // Writes to the same path as the run before, so the old file with its answers must be replaced,
  // or the check for "Ответы" below fails. The profile is given by its title here, not as "1".
  const TRun apart = RunTavo({"export-pdf", "--handout", "-n", "2", "--key", key, SamplePath(),
                              "--profile", "Контрольная работа", "-o", pdf});
  ASSERT_EQ(apart.ExitCode, 0) << apart.Err;
  const std::string students = RunProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"}).Out;
  const std::string keys = RunProgram("/usr/bin/pdftotext", {"-layout", key, "-"}).Out;
  EXPECT_THAT(students, testing::HasSubstr("Вариант 2"));
  EXPECT_THAT(students, testing::Not(testing::HasSubstr("Ответы")));
  // One page of answers for each of the two variants.
  EXPECT_EQ(PdfPages(key), 2);
  EXPECT_THAT(keys, testing::HasSubstr("Ответы: Вариант 2"));

  // The space in the name is deliberate: links must hold it as %20, while the folder on disk keeps
  // a plain space.
  const std::string page = temp.File("web/class page.html");
  const TRun web = RunTavo({"export-html", "--handout", "-n", "2", SamplePath(), "-o", page});
  ASSERT_EQ(web.ExitCode, 0) << web.Err;
  const std::string html = ReadFileBytes(page);
  for (const char* text :
       {"<html lang=\"ru\">", "<meta charset=\"utf-8\">",
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
        "<h1>sample</h1>", "Вариант 2", "max-width: 100%"})
    EXPECT_THAT(html, testing::HasSubstr(text));
  // Without --key the PDF carries the answers at its end, but the web page must not show them.
  EXPECT_THAT(html, testing::Not(testing::HasSubstr("Ответы")));
  // Every picture is in the folder beside the page, its file name its
  // alternative text; nothing is wider than a phone's screen by design.
  int pictures = 0;
  for (size_t at = html.find("<img src=\"class%20page_files/"); at != std::string::npos;
       at = html.find("<img src=\"class%20page_files/", at + 1)) {
    const size_t name = at + std::string("<img src=\"class%20page_files/").size();
    // The file name runs from the end of the prefix to the closing quote. It is compared with the
    // disk undecoded, so it must need no escaping itself.
    const std::string file = html.substr(name, html.find('"', name) - name);
    // The prefix takes 29 of the 80 bytes. With alt right after src, a name of length L needs 37 +
    // 2L bytes, so names of up to 21 bytes fit.
    EXPECT_THAT(html.substr(at, 80), testing::HasSubstr("alt=\"" + file + "\""));
    EXPECT_TRUE(fs::exists(temp.File("web/class page_files/" + file))) << file;
    ++pictures;
  }
  // Keeps the loop from passing without having found a picture.
  EXPECT_GE(pictures, 2);
  EXPECT_THAT(html, testing::Not(testing::ContainsRegex("width=\"[0-9]+\"")));
}

TEST(CliExportPdf, RefusesHandoutOptionsThatDoNotFit) {
  TempDir temp;
  const std::string out = temp.File("x.pdf");
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* error;
  } cases[] = {
      {{"export-pdf", "--variants", "2", SamplePath(), "-o", out}, 2, "нужен только с --handout"},
      {{"export-html", "--key", "k", SamplePath(), "-o", out}, 2, "нужен только с --handout"},
      {{"export-pdf", "--handout", "-n", "0", SamplePath(), "-o", out}, 2, "от 1 до 100"},
      {{"export-pdf", "--handout", "-n", "2x", SamplePath(), "-o", out}, 2, "от 1 до 100"},
      {{"export-pdf", "--handout", "--handout", SamplePath(), "-o", out}, 2, "указан дважды"},
      {{"export-pdf", "--handout", "--key", "k.pdf", SamplePath(), SamplePath(), "--dir", "d"},
       2,
       "только для одного теста"},
      {{"export-pdf", "--handout", "-p", "9", SamplePath(), "-o", out},
       1,
       "Профиль \"9\" не найден."},
  };
  // Every case names the existing sample, so only the options can be the reason for the refusal.
  // "2x" must be refused as a whole, not read as 2.
  for (const auto& c : cases) {
    const TRun run = RunTavo(c.arguments);
    EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err;
    EXPECT_THAT(run.Err, testing::HasSubstr(c.error));
  }
  // Six of the seven cases write here; the one with --dir does not.
  EXPECT_FALSE(fs::exists(out));
}

} // namespace
