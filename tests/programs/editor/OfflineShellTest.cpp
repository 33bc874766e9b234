// SPDX-License-Identifier: GPL-3.0-or-later
// The document manager as a teacher meets it: the untitled test at start, New,
// Open (also of a file handed over by a later start), Import of a question bank, Save As, a file
// that cannot be read, and a window that closes with its file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include <sys/stat.h>

#include "TestSupport.h"
#include "editor/HandOverMessage.h"
#include "editor/OfflineShell.h"
#include "mod/qbank/ui/BankUi.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"

namespace {

// An editor window of a test as the test editor is one: it takes the test
// from the storage facility.
class TPlainTestEditor final : public TtvEditorForm {
public:
  // Static, so that the shell can take it as its opener: it gets a test's id and returns the
  // window that shows the test.
  static TtvEditorForm* Open(int64_t testId) {
    auto* window = new TPlainTestEditor;
    window->SetObject(StorageFacility().LoadObject(ClassRefOf<TtvTest>(), testId));
    window->InitView();
    window->show();
    return window;
  }
  // The cast is unchecked; it holds because Open loads nothing but a TtvTest.
  TtvTest& Test() const { return static_cast<TtvTest&>(*EditedObject()); }
};

const std::string kSample = std::string(TAVO_SOURCE_DIR) + "/examples/sample.qz2";

// Tests the shell with the plain editor above in place of the full one. Error messages are
// collected in errors_, so that a test can check their text or that there were none.
class OfflineShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
    shell_ = std::make_unique<TOfflineShell>(main_, &TPlainTestEditor::Open);
  }
  void TearDown() override {
    // The shell goes while the handler is still set, so an error raised on the way is recorded and
    // opens no box.
    shell_.reset();
    SetErrorBoxHandler({});
  }
  TPlainTestEditor* Editor(int index) const {
    return dynamic_cast<TPlainTestEditor*>(main_.GetWindow(index));
  }
  void Idle() {
    // Files that are queued or handed over are opened from the event loop, not inside the call.
    // Several short rounds give work that is posted by earlier work its turn too.
    for (int i = 0; i < 3; ++i) {
      QTest::qWait(5);
      QApplication::processEvents();
    }
  }

  TMainForm main_;
  std::unique_ptr<TOfflineShell> shell_;
  std::vector<QString> errors_;
  TempDir dir_;
};

} // namespace

TEST_F(OfflineShellTest, StartsUntitledAndNewCountsOn) {
  shell_->Start(QString());
  ASSERT_EQ(main_.WindowCount(), 1);
  EXPECT_EQ(Editor(0)->windowTitle(), QString::fromUtf8("Безымянный 1"));
  shell_->NewAction()->trigger();
  ASSERT_EQ(main_.WindowCount(), 2);
  EXPECT_EQ(Editor(1)->windowTitle(), QString::fromUtf8("Безымянный 2"));
  // Numbers are not reused when a window closes.
  delete Editor(1);
  // Closing the window also removed its file from the list, so only the first test is left.
  EXPECT_EQ(shell_->Files().Count(), 1);
  shell_->NewAction()->trigger();
  EXPECT_EQ(Editor(1)->windowTitle(), QString::fromUtf8("Безымянный 3"));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(OfflineShellTest, AFileReplacesTheUntouchedStartupTestButNotAnEditedOne) {
  shell_->Start(QString());
  shell_->OpenFile(QString::fromStdString(kSample));
  // Still one window: the untouched startup test gave way to the file.
  ASSERT_EQ(main_.WindowCount(), 1);
  EXPECT_EQ(Editor(0)->windowTitle(), QStringLiteral("sample"));
  EXPECT_GT(Editor(0)->Test().RootSection().FlatQuestionCount(), 0);

  // Opened again, the same file only comes forward.
  shell_->OpenFile(QString::fromStdString(kSample));
  EXPECT_EQ(main_.WindowCount(), 1);

  TOfflineShell::TEditorOpener opener = &TPlainTestEditor::Open;
  // The old shell must be gone before the next one is built on the same main window; a plain
  // assignment would construct the new one first. Its window goes with it, so the count of 2 below
  // is the startup test and the sample.
  shell_.reset();
  shell_ = std::make_unique<TOfflineShell>(main_, opener);
  shell_->Start(QString());
  // One added question is enough to make the startup test count as edited, so the file now opens
  // beside it.
  Editor(0)->Test().RootSection().AddQuestion(std::make_unique<TTestQuestion>());
  shell_->OpenFile(QString::fromStdString(kSample));
  EXPECT_EQ(main_.WindowCount(), 2);
}

// A damaged file, or a FIFO named like a test (its opening would wait for a
// writer for good), opens nothing and says why, naming the file.
TEST_F(OfflineShellTest, AFileThatCannotBeReadOpensNothing) {
  const std::string broken = dir_.File("broken.qz2");
  WriteFileBytes(broken, "not an archive");
  const std::string fifo = dir_.File("x.qz2");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string file;
    std::string reason; // the end of the message; empty: any
  } cases[] = {
      {broken, ""},
      {fifo, "Не удалось открыть файл \"" + fifo + "\": это не обычный файл."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    errors_.clear();
    shell_->QueueFile(QString::fromStdString(c.file));
    Idle();
    EXPECT_EQ(main_.WindowCount(), 0);
    EXPECT_EQ(shell_->Files().Count(), 0);
    ASSERT_EQ(errors_.size(), 1u);
    const std::string error = errors_[0].toStdString();
    EXPECT_EQ(error.rfind("Ошибка при открытии файла \"" + c.file + "\": ", 0), 0u) << error;
    EXPECT_TRUE(error.ends_with(c.reason)) << error;
  }
}

// A name that is no UTF-8 reaches the file system as the bytes it is, from a
// later start and from the command line.
TEST_F(OfflineShellTest, AFileNameOfAnyBytesOpens) {
  const std::string badName = dir_.File("bad\xFFname.qz2");
  WriteFileBytes(badName, ReadFileBytes(kSample));
  main_.CopyDataReceived(kOpenFileTag, QByteArray::fromStdString(badName));
  Idle();
  EXPECT_TRUE(errors_.empty()) << errors_.front().toStdString();
  ASSERT_EQ(main_.WindowCount(), 1);
  EXPECT_EQ(shell_->Files().Items(0).fileName.native(), badName);
  EXPECT_EQ(Editor(0)->windowTitle(), QStringLiteral("bad?name"));
  // A second copy of the name, as the command line gives it, is the same file.
  shell_->OpenFile(FromPath(badName));
  EXPECT_EQ(main_.WindowCount(), 1);
}

TEST_F(OfflineShellTest, ALaterStartHandsOverItsFile) {
  // The data is the path of the file as bytes, the same form in which a later start sends it.
  main_.CopyDataReceived(kOpenFileTag, QByteArray::fromStdString(kSample));
  Idle();
  ASSERT_EQ(main_.WindowCount(), 1);
  EXPECT_EQ(Editor(0)->windowTitle(), QStringLiteral("sample"));
  // Another tag is not ours.
  main_.CopyDataReceived(0x12345678, QByteArray::fromStdString(kSample));
  Idle();
  EXPECT_EQ(main_.WindowCount(), 1);
}

TEST_F(OfflineShellTest, SaveAsWritesTheTestUnderTheNewNameAndRenamesItsWindow) {
  shell_->OpenFile(QString::fromStdString(kSample));
  TPlainTestEditor* editor = Editor(0);
  editor->activateWindow();
  // Save As works on the active window, and its action is enabled only by UpdateActions. Without
  // these steps the trigger below could do nothing.
  QApplication::setActiveWindow(editor);
  Idle();
  main_.UpdateActions();
  const QString target = QString::fromStdString(dir_.File("Контрольная #3.qz2"));
  QString proposedName;
  shell_->SetSaveDialog([&](const QString& proposed) -> std::optional<QString> {
    proposedName = proposed;
    return target;
  });
  ASSERT_EQ(main_.ActiveWindow(), editor);
  shell_->SaveAsAction()->trigger();
  // The proposal is a full path that ends in the title, without an extension.
  EXPECT_TRUE(proposedName.endsWith(QStringLiteral("/sample"))) << proposedName.toStdString();
  EXPECT_EQ(editor->windowTitle(), QString::fromUtf8("Контрольная #3"));
  EXPECT_FALSE(editor->IsModified());
  std::unique_ptr<TtvTestDocument> saved = LoadTestDocument(target.toStdString());
  EXPECT_EQ(saved->Test()->RootSection().FlatQuestionCount(),
            editor->Test().RootSection().FlatQuestionCount());

  // A cancelled Save As writes nothing and says nothing.
  shell_->SetSaveDialog([](const QString&) { return std::optional<QString>(); });
  shell_->SaveAsAction()->trigger();
  EXPECT_EQ(editor->windowTitle(), QString::fromUtf8("Контрольная #3"));
  EXPECT_TRUE(errors_.empty());
}

// Saving over a read-only file asks first, in Russian, with No as the
// default; No leaves the file as it was and says nothing more.
TEST_F(OfflineShellTest, SavingOverAReadOnlyFileAsks) {
  const std::string file = dir_.File("ro.qz2");
  WriteFileBytes(file, ReadFileBytes(kSample));
  ::chmod(file.c_str(), 0444);
  shell_->OpenFile(QString::fromStdString(kSample));
  TPlainTestEditor* editor = Editor(0);
  editor->activateWindow();
  QApplication::setActiveWindow(editor);
  Idle();
  main_.UpdateActions();
  shell_->SetSaveDialog(
      [&](const QString&) -> std::optional<QString> { return QString::fromStdString(file); });
  std::vector<TQuestionBox> questions;
  QMessageBox::StandardButton answer = QMessageBox::No;
  SetQuestionBoxHandler([&](const TQuestionBox& question) {
    questions.push_back(question);
    return answer;
  });
  const std::string before = ReadFileBytes(file);
  editor->Test().RootSection().AddQuestion(std::make_unique<TTestQuestion>());
  shell_->SaveAsAction()->trigger();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].text.toStdString(),
            "Файл \"" + file +
                "\" доступен только для чтения.\n\nЗаменить его? Новый файл тоже будет доступен "
                "только для чтения.");
  EXPECT_EQ(questions[0].defaultButton, QMessageBox::No);
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_TRUE(editor->IsModified());

  answer = QMessageBox::Yes;
  shell_->SaveAsAction()->trigger();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_NE(ReadFileBytes(file), before);
  EXPECT_FALSE(editor->IsModified());
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("ro"));
  EXPECT_TRUE(errors_.empty());
  SetQuestionBoxHandler({});
}

TEST_F(OfflineShellTest, NewAndOpenTakeTheirKeysInAnEditorWindow) {
  main_.show();
  shell_->Start(QString());
  TPlainTestEditor* editor = Editor(0);
  editor->ActivateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  int asked = 0;
  shell_->SetOpenDialog([&] {
    ++asked;
    return QStringList{QString::fromStdString(kSample)};
  });
  QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(main_.WindowCount(), 2);
  Editor(0)->ActivateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Editor(0)));
  QTest::keyClick(Editor(0), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(asked, 1);
  // The untouched untitled test of the start made room for the file.
  ASSERT_EQ(main_.WindowCount(), 2);
  EXPECT_EQ(Editor(1)->windowTitle(), QStringLiteral("sample"));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(OfflineShellTest, ImportOpensABankAsANewUntitledTestAndShowsWhatItLeftOut) {
  const std::string bank = dir_.File("Физика.gift");
  WriteFileBytes(bank, "$CATEGORY: Механика\n\nA? {T}\n\nB? {=1 ~2}\n\n::Эссе::Опишите. {}\n");
  std::vector<QString> boxes;
  SetQuestionBoxHandler([&](const TQuestionBox& box) {
    boxes.push_back(box.text);
    return QMessageBox::Ok;
  });
  SetBankOpenDialogHandler([&](QWidget*) { return QString::fromStdString(bank); });
  // The bank takes the place of the untouched untitled test of the start.
  shell_->Start(QString());
  shell_->ImportAction()->trigger();
  ASSERT_EQ(main_.WindowCount(), 1);
  EXPECT_EQ(Editor(0)->windowTitle(), QString::fromUtf8("Физика"));
  EXPECT_EQ(Editor(0)->Test().RootSection().FlatQuestionCount(), 2);
  // Saving asks for a name: the bank is never overwritten.
  EXPECT_TRUE(shell_->Files().Items(0).fileName.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("Импортировано вопросов: 2.")));
  EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("Вопрос 3 \"Эссе\" не импортирован")))
      << boxes[0].toStdString();

  // A file that is no bank opens nothing.
  const std::string prose = dir_.File("prose.txt");
  WriteFileBytes(prose, "Just prose.\n");
  SetBankOpenDialogHandler([&](QWidget*) { return QString::fromStdString(prose); });
  shell_->ImportAction()->trigger();
  EXPECT_EQ(main_.WindowCount(), 1);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].startsWith(QString::fromUtf8("Ошибка при импорте файла \"")))
      << errors_[0].toStdString();
  SetBankOpenDialogHandler({});
  SetQuestionBoxHandler({});
}
