// SPDX-License-Identifier: GPL-3.0-or-later
// The test editor's exports to GIFT and Moodle XML: the file asked for with
// the test's title and the bank's extension, the bank written, and what it
// could not carry shown after the export.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "TestSupport.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qbank/qbank_Import.h"
#include "mod/qbank/ui/BankExportCommands.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoExeExporter/ui/TestExportController.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"

namespace fs = std::filesystem;

namespace {

// Runs the editor's export commands by name with no user present. SetUp replaces the error box,
// question box and file dialog with handlers that record each call in the fixture's vectors, and
// the file dialog answers with answer_. The test then imports the written file again to see what
// reached it. The handlers capture the fixture, so TearDown must withdraw them before the fixture
// is destroyed.
class BankExportCommands : public ::testing::Test {
protected:
  void SetUp() override {
    tavoStartup_RegisterModel();
    tavoStartup_RegisterScripts();
    qbankUi_Register();
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
    SetQuestionBoxHandler([this](const TQuestionBox& box) {
      boxes_.push_back(box.text);
      return QMessageBox::Ok;
    });
    SetExportFileDialogHandler([this](QWidget*, const TExportFileRequest& request) {
      requests_.push_back(request);
      return answer_;
    });
  }
  void TearDown() override {
    SetExportFileDialogHandler({});
    SetQuestionBoxHandler({});
    SetErrorBoxHandler({});
  }

  TtvTest test_;
  TempDir temp_;
  // The dialog handler reads this at each call, so it must be set before the command runs; an
  // empty value plays a cancelled dialog.
  std::optional<fs::path> answer_;
  std::vector<TExportFileRequest> requests_;
  std::vector<QString> boxes_;
  std::vector<QString> errors_;
};

} // namespace

TEST_F(BankExportCommands, WriteTheBankAndShowWhatItLost) {
  test_.SetName(Ansi("Физика"));
  auto question = std::make_unique<TTestQuestion>();
  question->Formulation().Add(std::make_unique<TTPO>(Ansi("Верно?")));
  question->AddAnswer().Content().Add(std::make_unique<TTPO>("a"));
  question->AddAnswer().Content().Add(std::make_unique<TTPO>("b"));
  // Answers are indexed from 0, so this makes "a" the right one.
  question->TestState().Add(0);
  question->SetPoints(3);
  test_.RootSection().AddQuestion(std::move(question));
  struct {
    const char* Command;
    const char* Extension;
    TBankFormat Format;
    size_t Boxes; // GIFT loses the weight
  } cases[] = {
      {"tvExportTestToGiftFromEditorCommand", "gift", TBankFormat::Gift, 1},
      {"tvExportTestToMoodleFromEditorCommand", "xml", TBankFormat::MoodleXml, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    // The handlers append, so without clearing, the second case would count two requests. errors_
    // is left to gather, since no case may add to it.
    requests_.clear();
    boxes_.clear();
    answer_ = fs::path(temp_.File(std::string("bank.") + c.Extension));
    RunGuarded(nullptr, [&] { RunTestEditorCommand(c.Command, test_); });
    EXPECT_TRUE(errors_.empty());
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].proposedName, Utf8ToQString("Физика"));
    EXPECT_EQ(requests_[0].extension, c.Extension);
    // The format is not passed in, so bank.Format shows what the importer made of the file.
    const TImportedBank bank = ImportQuestionBankFile(*answer_);
    EXPECT_EQ(bank.Format, c.Format);
    EXPECT_EQ(bank.Document->Test()->RootSection().FlatQuestionCount(), 1);
    // An assertion that stops the test, because boxes_[0] is read next.
    ASSERT_EQ(boxes_.size(), c.Boxes);
    if (c.Boxes > 0) {
      EXPECT_TRUE(
          boxes_[0].contains(Utf8ToQString("Вопрос 1 \"Верно?\": не перенесено: вес вопроса.")))
          << boxes_[0].toStdString();
    }
  }
  // Cancelled, nothing is written and nothing shown.
  answer_.reset();
  boxes_.clear();
  // The Moodle case left this file behind; unless it is removed, the check below would find it
  // even though the cancelled command wrote nothing.
  fs::remove(temp_.File("bank.xml"));
  RunGuarded(nullptr,
             [&] { RunTestEditorCommand("tvExportTestToMoodleFromEditorCommand", test_); });
  EXPECT_FALSE(fs::exists(temp_.File("bank.xml")));
  EXPECT_TRUE(boxes_.empty());
}
