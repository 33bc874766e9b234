// SPDX-License-Identifier: GPL-3.0-or-later
// What New and Open give a teacher to start from: documents without a history
// (versions at 1), an opening that fails as a whole, and file dialogs that
// start in the teacher's own folders and remember them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "TestSupport.h"
#include "editor/OfflineShell.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/uniShell/FileDialogs.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/RunGuarded.h"
#include "tech/MiscUtils/Errors.h"

namespace {

class TTestWindow final : public TtvEditorForm {
public:
  static TtvEditorForm* Open(int64_t testId) {
    auto* window = new TTestWindow;
    window->SetObject(StorageFacility().LoadObject(ClassRefOf<TtvTest>(), testId));
    window->InitView();
    window->show();
    return window;
  }
};

const QString kSample = QStringLiteral(TAVO_SOURCE_DIR "/examples/sample.qz2");

QString DocumentsOrHome() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// A file dialog as the teacher answers it: where it started, and the file
// chosen (none: cancelled).
struct TDialogAnswer {
  QString startedIn;
  QString proposedName;
  QString choose;
};

class OfflineShellDocumentsTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tavo"),
              QStringLiteral("tavo-editor"))
        .remove(QStringLiteral("FileDialogs"));
    SetModalDialogRunner([this](QDialog& dialog) {
      auto* files = dynamic_cast<QFileDialog*>(&dialog);
      if (files == nullptr || answers_.empty())
        return static_cast<int>(QDialog::Rejected);
      TDialogAnswer& answer = answers_.front();
      answer.startedIn = files->directory().absolutePath();
      const QStringList offered = files->selectedFiles();
      answer.proposedName = offered.isEmpty() ? QString() : QFileInfo(offered[0]).fileName();
      answered_.push_back(answer);
      answers_.erase(answers_.begin());
      if (answer.choose.isEmpty())
        return static_cast<int>(QDialog::Rejected);
      files->selectFile(answer.choose);
      return static_cast<int>(QDialog::Accepted);
    });
  }
  void TearDown() override {
    shell_.reset();
    SetModalDialogRunner({});
    SetErrorBoxHandler({});
  }
  void MakeShell(TOfflineShell::TEditorOpener opener = &TTestWindow::Open) {
    shell_ = std::make_unique<TOfflineShell>(main_, std::move(opener));
  }
  TtvEditorForm* Editor(int index) const {
    return dynamic_cast<TtvEditorForm*>(main_.GetWindow(index));
  }
  // Answers the next file dialog by choosing `file` (empty: cancel).
  void Answer(const QString& file) { answers_.push_back({{}, {}, file}); }

  TMainForm main_;
  std::unique_ptr<TOfflineShell> shell_;
  std::vector<QString> errors_;
  std::vector<TDialogAnswer> answers_, answered_;
  TempDir dir_;
};

} // namespace

TEST_F(OfflineShellDocumentsTest, NewAndOpenStartTheTestAndItsProfilesAtVersionOne) {
  MakeShell();
  shell_->NewAction()->trigger();
  shell_->OpenFile(kSample);
  ASSERT_EQ(shell_->Files().Count(), 2);
  for (int i = 0; i < shell_->Files().Count(); ++i) {
    SCOPED_TRACE(i);
    const TTestFile& file = shell_->Files().Items(i);
    EXPECT_EQ(Editor(i)->EditedObject()->Version(), 1u);
    EXPECT_EQ(file.profiles->Version(), 1u);
    // The profile editor's copy carries the same version.
    EXPECT_EQ(StorageFacility()
                  .LoadObject(ClassRefOf<TtvTestProfileCollection>(), file.profiles->ObjectId())
                  ->Version(),
              1u);
    EXPECT_FALSE(Editor(i)->IsModified());
  }
  // A change is seen as one.
  static_cast<TtvTest*>(Editor(1)->EditedObject())
      ->RootSection()
      .AddQuestion(std::make_unique<TTestQuestion>());
  EXPECT_TRUE(Editor(1)->IsModified());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(OfflineShellDocumentsTest, AWindowThatCannotOpenFailsTheOpeningOfItsFile) {
  MakeShell([](int64_t) -> TtvEditorForm* { throw ETavoError("no window"); });
  RunGuarded(&main_, [&] { shell_->OpenFile(kSample); });
  EXPECT_EQ(shell_->Files().Count(), 0);
  EXPECT_EQ(main_.WindowCount(), 0);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], QString::fromUtf8("Ошибка при открытии файла \"") + kSample +
                            QString::fromUtf8("\": no window"));
}

TEST_F(OfflineShellDocumentsTest, FileDialogsStartInTheUsersFoldersAndRememberEachKind) {
  const QString tests = QString::fromStdString(dir_.File("tests"));
  const QString saved = QString::fromStdString(dir_.File("saved"));
  QDir().mkpath(tests);
  QDir().mkpath(saved);
  QFile::copy(kSample, tests + QStringLiteral("/sample.qz2"));
  MakeShell();
  shell_->NewAction()->trigger();

  // Open: first in the documents folder, then where the last test came from.
  Answer(tests + QStringLiteral("/sample.qz2"));
  shell_->OpenAction()->trigger();
  Answer({});
  shell_->OpenAction()->trigger();
  // Save As of the untitled test: its own kind, so the documents folder again
  // and the test's title as the name.
  Answer(saved + QStringLiteral("/first.qz2"));
  ASSERT_TRUE(Editor(0)->Save());
  // A test kept in a file is saved next to it; a new one where the last went.
  Editor(0)->ActivateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Editor(0)));
  // The idle update enables Save As: waited for, as a loaded machine may take
  // its time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell_->SaveAsAction()->isEnabled(); }, 10000));
  Answer({});
  shell_->SaveAsAction()->trigger();
  shell_->NewAction()->trigger();
  Answer({});
  // A cancelled save ends quietly, as a command.
  RunGuarded(&main_, [&] { Editor(2)->Save(); });

  ASSERT_EQ(answered_.size(), 5u);
  const QString start = DocumentsOrHome();
  EXPECT_EQ(answered_[0].startedIn, start);
  EXPECT_NE(answered_[0].startedIn, QCoreApplication::applicationDirPath());
  EXPECT_EQ(answered_[1].startedIn, tests);
  EXPECT_EQ(answered_[2].startedIn, start);
  EXPECT_EQ(answered_[2].proposedName, QString::fromUtf8("Безымянный 1.qz2"));
  EXPECT_EQ(answered_[3].startedIn, saved);
  EXPECT_EQ(answered_[3].proposedName, QStringLiteral("first.qz2"));
  EXPECT_EQ(answered_[4].startedIn, saved);
  EXPECT_EQ(answered_[4].proposedName, QString::fromUtf8("Безымянный 2.qz2"));
  EXPECT_TRUE(QFileInfo::exists(saved + QStringLiteral("/first.qz2")));

  // The next run of the program finds the folders in the user's settings file.
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tavo"),
                     QStringLiteral("tavo-editor"));
  QFile file(settings.fileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(written.contains(QStringLiteral("Open=") + tests)) << written.toStdString();
  EXPECT_TRUE(written.contains(QStringLiteral("SaveAs=") + saved)) << written.toStdString();
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? std::string() : errors_[0].toStdString());
}
