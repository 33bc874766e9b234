// SPDX-License-Identifier: GPL-3.0-or-later
// The printout of a test as it reaches paper: looked at in its PDF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QSet>

#include "PrintSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoPrint/PdfTestExporter.h"
#include "mod/tavoPrint/PrintPages.h"
#include "tech/MiscUtils/CodePage.h"

namespace fs = std::filesystem;

namespace {

std::string Page(int n, int of) {
  return "Стр. " + std::to_string(n) + " из " + std::to_string(of);
}

TEST(PrintPages, SampleShowsEveryQuestionWithTheHeaderAndFooterOnEveryPage) {
  TempDir temp;
  const auto document = LoadSample();
  const fs::path pdf = fs::path(temp.Path()) / "sample.pdf";
  TPdfTestExporter().ExportDocument(*document, pdf);

  const std::vector<std::string> pages = PdfPageTexts(pdf);
  ASSERT_GE(pages.size(), 2u) << "the sample fills more than one page";
  std::string all;
  std::set<std::string> dates;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::string page = Squeezed(pages[i]);
    EXPECT_TRUE(page.starts_with("sample ")) << page.substr(0, 80);
    EXPECT_THAT(page, testing::EndsWith(Page(int(i) + 1, int(pages.size()))));
    // The footer's date, the same on every page: what stands before "Стр.".
    const size_t footer = page.rfind(" Стр. ");
    const size_t dateStart = page.rfind(' ', page.rfind(' ', footer - 1) - 1);
    dates.insert(page.substr(dateStart + 1, footer - dateStart - 1));
    all += page + " ";
  }
  EXPECT_EQ(dates.size(), 1u);
  EXPECT_THAT(*dates.begin(), testing::HasSubstr(std::to_string(QDate::currentDate().year())));

  // Every question's text, by its beginning (long texts wrap at other words
  // than the page's).
  const TtvSection& root = document->Test()->RootSection();
  ASSERT_GT(root.FlatQuestionCount(), 0);
  for (int i = 0; i < root.FlatQuestionCount(); ++i) {
    const std::string text = Squeezed(AnsiToUtf8(root.FlatQuestions(i)->GetText()));
    const std::string start = text.substr(0, std::min<size_t>(text.size(), 30));
    const size_t cut = start.find_last_of(' ');
    const std::string words =
        start.size() < text.size() && cut != std::string::npos ? start.substr(0, cut) : start;
    EXPECT_THAT(all, testing::HasSubstr(words)) << "question " << i + 1;
  }

  // For the eye: the first pages beside the windows' shots.
  const std::vector<QImage> images = PdfPageImages(pdf, 60, ShotsFolder(), "pdf-sample");
  EXPECT_EQ(images.size(), pages.size());
}

TEST(PrintPages, HeaderShowsTheTitleLiterally) {
  TempDir temp;
  const auto document = LoadSample();
  document->Test()->SetName(Ansi("Физика <9 класс> & химия"));
  const fs::path pdf = fs::path(temp.Path()) / "t.pdf";
  TPdfTestExporter().ExportDocument(*document, pdf);
  const std::vector<std::string> pages = PdfPageTexts(pdf);
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(Squeezed(pages[0]).starts_with("Физика <9 класс> & химия"));
}

// The body and header keep to the page set-up's margins.
TEST(PrintPages, InkKeepsToTheMargins) {
  TempDir temp;
  const auto document = LoadSample();
  for (const double margin : {15.0, 30.0, 50.0}) {
    SCOPED_TRACE(margin);
    TPdfTestExporter exporter;
    exporter.SetSetup({QPageSize(QPageSize::A4), QMarginsF(margin, margin, margin, margin)});
    const fs::path pdf = fs::path(temp.Path()) / "m.pdf";
    exporter.ExportDocument(*document, pdf);
    const std::vector<QImage> images = PdfPageImages(pdf, 72, temp.Path(), "m");
    ASSERT_FALSE(images.empty());
    const QImage& page = images.front();
    int left = page.width(), top = page.height(), right = 0, bottom = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    const double inPixels = margin / 25.4 * 72;
    EXPECT_GE(left, inPixels - 1);
    EXPECT_GE(top, inPixels - 1);
    EXPECT_LE(right, page.width() - inPixels + 1);
    EXPECT_LE(bottom, page.height() - inPixels + 1);
    // ... and go near them: the text starts at the margin, not further in.
    EXPECT_LE(left, inPixels + 72 / 25.4 * 5);
  }
}

// A page ends between two paragraphs: nothing is cut in two or drawn on two
// pages, also where a line of text shares its paragraph with a picture too
// tall for the rest of the page, after a table; a forced page break starts a
// page. (A paragraph longer than a third of a page is cut between two lines,
// and the layout engine then draws its line above the page too, hidden.)
TEST(PrintPages, EveryLineIsOnOnePage) {
  TPrintSource source;
  source.Title = QStringLiteral("t");
  QImage picture(40, 150, QImage::Format_RGB32);
  picture.fill(Qt::lightGray);
  source.Pictures[QStringLiteral("images/1.png")] = picture;
  for (int i = 1; i <= 40; ++i)
    source.Html += QStringLiteral("<table><tr><td>&#9633;</td><td>cell</td></tr></table>"
                                  "<p style=\"margin-top: %1px%2\">line%3<br>"
                                  "<img src=\"images/1.png\"></p>")
                       .arg(i % 7 * 3)
                       .arg(i == 30 ? QStringLiteral("; page-break-before: always") : QString())
                       .arg(i);
  // A paragraph longer than a page goes on over the next.
  for (int i = 1; i <= 80; ++i)
    source.Html +=
        (i == 1 ? QStringLiteral("<p>") : QStringLiteral("<br>")) + QStringLiteral("long%1").arg(i);
  TempDir temp;
  const fs::path pdf = fs::path(temp.Path()) / "lines.pdf";
  const TPrintPages pages(source, TPrintPageSetup(), QDateTime::currentDateTime());
  WritePdfFile(pages, pdf);
  const std::vector<std::string> texts = PdfPageTexts(pdf);
  ASSERT_EQ(int(texts.size()), pages.PageCount());
  ASSERT_GT(texts.size(), 4u);
  const auto seen = [&](const std::string& line, const char* opening) {
    int count = 0;
    for (const std::string& text : texts)
      for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
        if (opening != nullptr) {
          EXPECT_EQ(Squeezed(text).find(opening), 0u) << "the break starts a page";
        }
      }
    return count;
  };
  for (int i = 1; i <= 40; ++i)
    EXPECT_EQ(seen("line" + std::to_string(i) + "\n", i == 30 ? "t line30" : nullptr), 1) << i;
}

TEST(PrintPages, FooterDateHasTheRussianMonthNames) {
  QSet<QString> months;
  for (int month = 1; month <= 12; ++month) {
    const QString date = FormatPrintDate(QDateTime(QDate(2027, month, 2), QTime(9, 5)));
    const QStringList parts = date.split(QLatin1Char('-'));
    ASSERT_EQ(parts.size(), 3) << date.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("2"));
    EXPECT_EQ(parts[2], QStringLiteral("2027 09:05"));
    EXPECT_FALSE(parts[1].isEmpty());
    for (const QChar c : parts[1])
      EXPECT_TRUE(c >= QChar(0x0430) && c <= QChar(0x044F)) << date.toStdString();
    months.insert(parts[1]);
  }
  EXPECT_EQ(months.size(), 12);
  EXPECT_EQ(FormatPrintDate(QDateTime(QDate(2027, 12, 31), QTime(23, 59))).left(3),
            QStringLiteral("31-"));
}

TEST(PrintPages, FailedExportKeepsThePreviousFile) {
  TempDir temp;
  const std::string failing = WriteScript(temp.File("failing"), "cat >/dev/null; exit 3");
  TEnvironmentSetting engine("TAVO_XSLT", failing.c_str());
  const fs::path pdf = fs::path(temp.Path()) / "t.pdf";
  WriteFileBytes(pdf.string(), "previous");
  EXPECT_TAVO_ERROR(TPdfTestExporter().ExportDocument(*LoadSample(), pdf),
                    "XSLT processing failed: Xalan exit code = 3.");
  EXPECT_EQ(ReadFileBytes(pdf.string()), "previous");
}

} // namespace
