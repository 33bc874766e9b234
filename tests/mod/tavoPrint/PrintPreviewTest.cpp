// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview as the author uses it, and the print command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "PrintSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoExeExporter/ui/TestExportController.h"
#include "mod/tavoPrint/PrintPages.h"
#include "mod/tavoPrint/ui/PrintCommand.h"
#include "mod/tavoPrint/ui/PrintPreviewForm.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"

namespace fs = std::filesystem;

namespace {

// Drives the preview form and the print command with their outer ends replaced by handlers: error
// texts are collected in errors_, a lambda plays the user in the modal dialog, the printer writes
// a PDF, and the save dialog answers with a fixed path. Some tests build the form directly from a
// page builder; others call PrintTestDocument and meet the form inside the dialog runner. Results
// are read from the controls, or from the PDF that comes out, which is compared with the pages the
// preview held.
class PrintPreview : public testing::Test {
protected:
  void SetUp() override {
    document_ = LoadSample();
    // The handler captures the fixture, and other handlers capture locals of a test body, so
    // TearDown has to drop them before a later test could call into dead objects.
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
  }
  void TearDown() override {
    SetErrorBoxHandler({});
    SetModalDialogRunner({});
    SetPrinterSetupHandler({});
    SetExportFileDialogHandler({});
  }
  // Ignores the choice, so the handout controls have no effect on these pages. The lambda reads
  // document_, which outlives the forms because they are locals of the test body.
  TPrintPageBuilder SampleBuilder() {
    return [this](const TPrintChoice&) {
      return BuildPrintPages(*document_, TPrintPageSetup(), QDateTime::currentDateTime());
    };
  }
  template <class T> T* Child(QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    // Reports the name but does not stop the test: the null is still returned, and callers use it
    // at once.
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // The page label and which of first, previous, next, last and print are
  // enabled.
  std::string State(TPrintPreviewForm& form) {
    // On the first of five pages this gives "Стр. 1 из 5 - - + + print", so one comparison covers
    // the label and the five buttons.
    std::string state = Child<QLabel>(form, "lblPage")->text().toStdString();
    for (const char* name : {"btnFirst", "btnPrevious", "btnNext", "btnLast"})
      state += Child<QToolButton>(form, name)->isEnabled() ? " +" : " -";
    state += Child<QPushButton>(form, "btnPrint")->isEnabled() ? " print" : " -";
    return state;
  }

  std::unique_ptr<TtvTestDocument> document_;
  std::vector<QString> errors_;
  TempDir temp_;
};

TEST_F(PrintPreview, NavigatesThePages) {
  TPrintPreviewForm form(QStringLiteral("sample"), SampleBuilder(), {});
  EXPECT_EQ(form.windowTitle(), Utf8ToQString("sample - Предварительный просмотр"));
  const int count = form.Pages()->PageCount();
  // With two pages the next page would already be the last, and the check for four enabled buttons
  // on page 2 would fail.
  ASSERT_GE(count, 3);
  const std::string of = " из " + std::to_string(count);
  EXPECT_EQ(State(form), "Стр. 1" + of + " - - + + print");
  Child<QToolButton>(form, "btnNext")->click();
  EXPECT_EQ(State(form), "Стр. 2" + of + " + + + + print");
  Child<QToolButton>(form, "btnLast")->click();
  EXPECT_EQ(State(form), "Стр. " + std::to_string(count) + of + " + + - - print");
  Child<QToolButton>(form, "btnPrevious")->click();
  EXPECT_EQ(form.CurrentPage(), count - 1);
  Child<QToolButton>(form, "btnFirst")->click();
  EXPECT_EQ(form.CurrentPage(), 1);
}

TEST_F(PrintPreview, PagesThatCannotBeBuiltLeaveNothingToPrint) {
  // The builder throws while the form is being constructed. The form must survive that, show the
  // text in the error box once and stay usable with no pages.
  TPrintPreviewForm form(QString(),
                         [](const TPrintChoice&) -> std::unique_ptr<TPrintPages> {
                           throw ETavoError(
                               Ansi("Тест не содержит доступных для использования вопросов."));
                         },
                         {});
  EXPECT_EQ(State(form), "Стр. 0 из 0 - - - - -");
  // An empty title takes its " - " separator with it.
  EXPECT_EQ(form.windowTitle(), Utf8ToQString("Предварительный просмотр"));
  EXPECT_THAT(errors_, testing::ElementsAre(Utf8ToQString(
                           "Тест не содержит доступных для использования вопросов.")));
}

TEST_F(PrintPreview, MouseButtonsStepTheZoomWithinItsSteps) {
  TPrintPreviewForm form(QStringLiteral("sample"), SampleBuilder(), {});
  auto* zoom = Child<QComboBox>(form, "cbxZoom");
  QWidget* page = Child<QWidget>(form, "pbxPage");
  EXPECT_EQ(zoom->currentText(), QStringLiteral("50%"));
  // Taken at 50% as the base for the check below: 0.75 / 0.5 = 1.5 times the width, give or take a
  // pixel of rounding.
  const QSize half = Child<QWidget>(form, "pnlPaper")->size();
  QTest::mouseClick(page, Qt::LeftButton);
  EXPECT_EQ(zoom->currentText(), QStringLiteral("75%"));
  EXPECT_DOUBLE_EQ(form.Zoom(), 0.75);
  EXPECT_NEAR(Child<QWidget>(form, "pnlPaper")->width(), half.width() * 1.5, 1);
  const struct {
    int start;
    Qt::MouseButton button;
    const char* expected;
  } cases[] = {
      {11, Qt::LeftButton, "1600%"},
      {0, Qt::RightButton, "10%"},
      {5, Qt::RightButton, "88%"},
  };
  // A right click at index 0 has no earlier entry to go to and must stay at 10% instead of
  // wrapping round. Index 11 tries the upper end, and index 5 an ordinary step down.
  for (const auto& c : cases) {
    zoom->setCurrentIndex(c.start);
    QTest::mouseClick(page, c.button);
    EXPECT_EQ(zoom->currentText().toStdString(), c.expected);
  }
}

TEST_F(PrintPreview, PrintingGoesToThePrinterOnlyAfterPrintIsPressed) {
  const fs::path printed = fs::path(temp_.Path()) / "printer.pdf";
  // Stands in for the printer setup, so no real printer is needed and the output can be read back.
  SetPrinterSetupHandler([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printed.string()));
  });
  int shownPages = 0;
  // Cancel has to come first: after a print the file would exist, and the check that cancelling
  // prints nothing could not hold.
  for (const char* button : {"btnCancel", "btnPrint"}) {
    SCOPED_TRACE(button);
    SetModalDialogRunner([&](QDialog& dialog) {
      // A cast to a reference throws if some other dialog turns up, so a wrong dialog cannot pass
      // unnoticed.
      auto& preview = dynamic_cast<TPrintPreviewForm&>(dialog);
      // Noted before the click, while the preview is at hand; the comparison with the printed file
      // comes after the command has returned.
      shownPages = preview.Pages()->PageCount();
      dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
      // The click has already closed the dialog with its result, which is handed back as a real
      // modal run would do.
      return dialog.result();
    });
    PrintTestDocument(nullptr, *document_);
    EXPECT_EQ(fs::exists(printed), std::string(button) == "btnPrint");
  }
  EXPECT_THAT(errors_, testing::IsEmpty());
  // The printer got the pages of the preview, with their footers.
  const std::vector<std::string> pages = PdfPageTexts(printed);
  ASSERT_EQ(int(pages.size()), shownPages);
  EXPECT_THAT(Squeezed(pages.back()), testing::EndsWith("Стр. " + std::to_string(shownPages) +
                                                        " из " + std::to_string(shownPages)));
}

// The handout option: the variants of the chosen profile's sessions with
// their keys, which the printer gets as the preview showed them.
TEST_F(PrintPreview, PrintsTheStudentHandoutOfTheChosenProfile) {
  const fs::path printed = fs::path(temp_.Path()) / "handout.pdf";
  SetPrinterSetupHandler([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printed.string()));
  });
  std::vector<std::string> headers;
  SetModalDialogRunner([&](QDialog& dialog) {
    auto& preview = dynamic_cast<TPrintPreviewForm&>(dialog);
    auto* profile = Child<QComboBox>(preview, "cbxProfile");
    auto* variants = Child<QSpinBox>(preview, "speVariants");
    EXPECT_EQ(profile->count(), 2);
    // The profile can be chosen only once the handout box is ticked, so the order of these steps
    // matters.
    EXPECT_FALSE(profile->isEnabled());
    Child<QCheckBox>(preview, "chkHandout")->click();
    EXPECT_TRUE(profile->isEnabled() && variants->isEnabled());
    profile->setCurrentIndex(1);
    variants->setValue(2);
    EXPECT_EQ(preview.Choice().Profile, 1);
    // Read after both controls are set, so these are the pages of profile 1 with two variants, and
    // before Print closes the preview. Pages count from 0 here, unlike CurrentPage.
    for (int p = 0; p < preview.Pages()->PageCount(); ++p)
      headers.push_back(preview.Pages()->HeaderText(p).toStdString());
    Child<QPushButton>(preview, "btnPrint")->click();
    return dialog.result();
  });
  PrintTestDocument(nullptr, *document_);
  EXPECT_THAT(errors_, testing::IsEmpty());
  ASSERT_FALSE(headers.empty());
  EXPECT_EQ(headers.front(), "sample - Вариант 1");
  EXPECT_THAT(headers, testing::Contains("sample - Вариант 2"));
  // The keys follow the students' pages of both variants, so the last page belongs to the key of
  // variant 2.
  EXPECT_EQ(headers.back(), "sample - Ответы: Вариант 2");
  const std::vector<std::string> pages = PdfPageTexts(printed);
  EXPECT_EQ(pages.size(), headers.size());
  // The second profile draws two questions of a section with its label
  // filter: fewer than the twelve of the test.
  const std::string firstKey = Squeezed(pages[pages.size() - 2]);
  EXPECT_THAT(firstKey, testing::HasSubstr("1. "));
  EXPECT_THAT(firstKey, testing::Not(testing::HasSubstr(" 12. ")));
}

TEST_F(PrintPreview, SavesThePrintoutAsPdf) {
  TPrintPreviewForm form(QStringLiteral("sample"), SampleBuilder(), {});
  std::vector<TExportFileRequest> requests;
  const fs::path target = fs::path(temp_.Path()) / "saved.pdf";
  // Answers the save dialog with the target path and keeps the request, so that the proposed name
  // can be checked.
  SetExportFileDialogHandler([&](QWidget*, const TExportFileRequest& request) {
    requests.push_back(request);
    return std::optional<fs::path>(target);
  });
  Child<QPushButton>(form, "btnPdf")->click();
  // Stops the test here if no request came, because the next line reads the first one.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].proposedName, QStringLiteral("sample"));
  // Reading the file back shows that it is a complete PDF with as many pages as the preview.
  EXPECT_EQ(int(PdfPageTexts(target).size()), form.Pages()->PageCount());
  EXPECT_THAT(errors_, testing::IsEmpty());
}

} // namespace
