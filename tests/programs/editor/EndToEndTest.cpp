// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a teacher uses it, through the windows' own commands: a new
// test built with a nested section, a question of every kind and a picture,
// saved and read back; the sample changed and closed with each answer to the
// save prompt, and a save that cannot be written.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <typeinfo>

#include "TestSupport.h"
#include "TypeText.h"
#include "editor/OfflineShell.h"
#include "mod/paper/Paper.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBaseEditors/PaperQuestionEditorForm.h"
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/tavoBaseEditors/tvTestEditorForm.h"
#include "mod/tavoBaseEditors/tvTestOpener.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(TAVO_SOURCE_DIR) + "/examples/sample.qz2";

QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

class EndToEndTest : public ::testing::Test {
protected:
  // Every box and dialog is answered from queues that a test fills beforehand, so nothing waits
  // for a person. An unplanned question or dialog is recorded as a failure and answered with
  // Cancel or Rejected, which lets the command finish. Error texts are only collected, so each
  // test checks errors_ itself.
  void SetUp() override {
    tavoBaseEditors_Register();
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
    SetQuestionBoxHandler([this](const TQuestionBox& question) {
      asked_.push_back(question.text);
      if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << question.text.toStdString();
        return QMessageBox::Cancel;
      }
      const QMessageBox::StandardButton answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
    SetModalDialogRunner([this](QDialog& dialog) {
      if (dialogs_.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
      }
      // The entry is taken off the queue before it runs, so a dialog opened from within the answer
      // would get the next entry and not this one again.
      const std::function<int(QDialog&)> answer = std::move(dialogs_.front());
      dialogs_.pop_front();
      return answer(dialog);
    });
    shell_ = std::make_unique<TOfflineShell>(
        main_, [](int64_t id) -> TtvEditorForm* { return OpenTestEditor(id); });
  }
  void TearDown() override {
    // The shell goes while the handlers are still in place. They capture this fixture, so they
    // must be gone before it is.
    shell_.reset();
    SetModalDialogRunner({});
    SetQuestionBoxHandler({});
    SetErrorBoxHandler({});
    // A leftover answer means that an expected prompt never came, which the test body alone would
    // not notice.
    EXPECT_TRUE(answers_.empty()) << "questions that were never asked";
    EXPECT_TRUE(dialogs_.empty()) << "dialogs that never opened";
  }

  // The editor window the main window shows last, made active.
  TtvTestEditorForm* ActiveEditor() {
    if (main_.WindowCount() == 0)
      return nullptr;
    auto* form = dynamic_cast<TtvTestEditorForm*>(main_.GetWindow(main_.WindowCount() - 1));
    if (form) {
      form->activateWindow();
      QApplication::setActiveWindow(form);
      // The ASSERT macros return without a value and cannot be used in a function that returns a
      // pointer, so the checks here are EXPECT and a caller must handle null itself.
      EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }
    Idle();
    return form;
  }
  // No event loop runs between the steps of a test, so this stands in for one. Pending events go
  // first, so that the updates after them see the state those events left.
  void Idle() {
    QApplication::processEvents();
    RunIdleUpdates();
    main_.UpdateActions();
  }
  // Unlike Trigger, this neither idles nor checks that the action is enabled, and Qt ignores the
  // trigger of a disabled action. Callers therefore run ActiveEditor first, which refreshes the
  // actions.
  QAction* MainAction(const char* name) {
    auto* action = main_.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // Triggers the window's command, which must be there and enabled.
  void Trigger(QObject& owner, const char* name) {
    // The enabled state checked below is only current after an idle round. A failed ASSERT leaves
    // this method alone, and the calling test goes on.
    Idle();
    auto* action = owner.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    // The window under a dialog the command showed is active again, as after
    // a real modal dialog.
    if (QApplication::activeWindow() == nullptr)
      ActiveEditor();
    Idle();
  }
  // Answers the next input dialog with the text and OK.
  void AnswerInput(const QString& text) {
    // The answer runs later, inside the command that opens the dialog, so it holds its own copy of
    // the text and has to be queued before that command is triggered.
    dialogs_.push_back([text](QDialog& dialog) {
      auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtValue"));
      auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
      EXPECT_TRUE(edit && ok) << dialog.windowTitle().toStdString();
      if (!edit || !ok)
        return int(QDialog::Rejected);
      // The dialog is shown without exec(), so control stays here and the click on OK sets the
      // result that is returned to the command.
      dialog.show();
      // With everything selected, insert() replaces the old value, and unlike setText() it
      // respects the field's validator.
      edit->selectAll();
      edit->insert(text);
      EXPECT_TRUE(ok->isEnabled()) << text.toStdString();
      QTest::mouseClick(ok, Qt::LeftButton);
      dialog.hide();
      return dialog.result();
    });
  }

  // Declared before shell_, which is built on it, so it is also destroyed after it.
  TMainForm main_;
  std::unique_ptr<TOfflineShell> shell_;
  std::vector<QString> errors_;
  std::vector<QString> asked_;
  std::deque<QMessageBox::StandardButton> answers_;
  std::deque<std::function<int(QDialog&)>> dialogs_;
  TempDir dir_;
};

// The commands that add a part of a question (in the order a classification
// needs them: a category before its items), each followed by its text.
const char* const kPartCommands[] = {"actAddAnswer", "actAddPattern", "actAddPair",
                                     "actAddCategory", "actAddItem"};

} // namespace

TEST_F(EndToEndTest, ANewTestBuiltThroughTheWindowIsSavedAndReadBackTheSame) {
  const std::string picture = dir_.File("круг.png");
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(Q(picture), "PNG"));

  shell_->NewAction()->trigger();
  TtvTestEditorForm* form = ActiveEditor();
  ASSERT_NE(form, nullptr);
  TtvSection& root = form->Test().RootSection();

  AnswerInput(QString::fromUtf8("Глава 1"));
  Trigger(*form, "actAddSection");
  ASSERT_EQ(root.SectionCount(), 1);
  TtvSection* chapter = root.Sections(0);
  EXPECT_EQ(chapter->Name(), Ansi("Глава 1"));
  // The selection decides where new questions go: the loop below expects them in the chapter, not
  // in the root.
  form->SelectSection(chapter);
  Idle();

  ASSERT_EQ(form->Kinds().size(), 5u);
  std::set<std::string> classes;
  // The kind is also the index of its question in the chapter: after kind 3 is added there must be
  // 4 questions, with the new one at index 3.
  for (int kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(kind);
    form->SetCurrentKind(kind);
    Trigger(*form, "actAddQuestion");
    ASSERT_EQ(chapter->QuestionCount(), kind + 1);
    TQuestion* question = chapter->Questions(kind);
    // typeid of the dereferenced pointer gives the actual class. The set drops duplicates, so it
    // reaches five entries only if all five classes differ.
    classes.insert(typeid(*question).name());
    ASSERT_EQ(form->ViewedQuestion(), question);
    auto* view = dynamic_cast<TPaperQuestionEditorForm*>(form->QuestionView());
    ASSERT_NE(view, nullptr);

    TPaperViewer* viewer = view->QuestionFrame()->Viewer();
    viewer->setFocus();
    // A new question comes with a default formulation: it is replaced.
    QTest::keyClick(viewer, Qt::Key_A, Qt::ControlModifier);
    const std::string formulation = "Вопрос номер " + std::to_string(kind + 1);
    TypeText(viewer, formulation);
    EXPECT_EQ(ToQString(dynamic_cast<TPaperQuestion&>(*question).Formulation().GetPlainText())
                  .toStdString(),
              formulation);
    if (kind == 0) {
      // Capturing by reference is fine here, because the Trigger below uses up this answer before
      // the locals go out of scope.
      dialogs_.push_back([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        // The folder is set first, because selectFile gets a bare name.
        files.setDirectory(Q(dir_.Path()));
        files.selectFile(Q(fs::path(picture).filename().string()));
        return int(QDialog::Accepted);
      });
      Trigger(*view->QuestionFrame(), "actInsertPictureFromFile");
      // The picture counts as one element of the text. "Вопрос номер 1" has 14 characters, so 15
      // are expected. The length is taken from the QString, as the UTF-8 string would give 25
      // bytes.
      EXPECT_EQ(dynamic_cast<TPaperQuestion&>(*question).Formulation().Length(),
                Q(formulation).size() + 1);
    }

    int parts = 0;
    for (const char* command : kPartCommands) {
      view->UpdateActions();
      // A kind lacks the commands that do not fit it, so a missing action is no failure. The count
      // after the loop makes sure that at least one was found.
      if (view->findChild<QAction*>(QString::fromLatin1(command)) == nullptr)
        continue;
      Trigger(*view, command);
      // The typing below goes to whatever has the focus, so the command must have moved it into
      // this question's editor.
      ASSERT_NE(QApplication::focusWidget(), nullptr) << command;
      EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget())) << command;
      // Measured after the part was added, so that any growth comes from the typed text and not
      // from the empty part.
      const int64_t before = ObjectDataSize(*question);
      TypeText(QApplication::focusWidget(), std::string("Часть ") + command);
      EXPECT_GT(ObjectDataSize(*question), before)
          << command << ": the text went into the question";
      ++parts;
    }
    EXPECT_GT(parts, 0) << "each kind's editor adds something";
  }
  EXPECT_EQ(classes.size(), 5u) << "one question of each kind";

  const std::string target = dir_.File("Новый тест.qz2");
  shell_->SetSaveDialog([&](const QString&) -> std::optional<QString> { return Q(target); });
  form = ActiveEditor();
  ASSERT_TRUE(form->IsModified());
  MainAction("FileSave")->trigger();
  Idle();
  EXPECT_FALSE(form->IsModified());
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Новый тест"));

  std::unique_ptr<TtvTestDocument> saved = LoadTestDocument(target);
  ASSERT_NE(saved, nullptr);
  // The five questions all lie in the nested chapter, so the flat count has to reach through
  // sections.
  ASSERT_EQ(saved->Test()->RootSection().FlatQuestionCount(), 5);
  EXPECT_TRUE(ObjectsEqual(saved->Test()->RootSection(), form->Test().RootSection()));
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front().toStdString());
}

TEST_F(EndToEndTest, AChangedSampleAsksOnCloseAndAFailedSaveKeepsTheOldFile) {
  const std::string file = dir_.File("sample.qz2");
  // The test works on a copy, so the sample in the source tree is never written. These bytes later
  // show whether a step touched the file.
  const std::string original = ReadFileBytes(kSample);
  WriteFileBytes(file, original);
  const QString prompt = QString::fromUtf8("Сохранить изменения в \"sample\"?");

  // Opens the file and gives its first question the weight one more than it
  // had; the new weight.
  auto changeWeight = [&]() -> int {
    shell_->OpenFile(Q(file));
    TtvTestEditorForm* form = ActiveEditor();
    EXPECT_NE(form, nullptr);
    if (!form)
      return 0;
    TQuestion* question = form->Test().RootSection().FlatQuestions(0);
    form->SelectQuestion(question);
    // Derived from the stored value, so a second call on an unchanged file gives the same number:
    // a weight of 1 becomes 2 both times.
    const int weight = question->Points() + 1;
    AnswerInput(QString::number(weight));
    Trigger(*form, "actEditWeight");
    EXPECT_EQ(question->Points(), weight);
    EXPECT_TRUE(form->IsModified());
    return weight;
  };
  auto close = [&](QMessageBox::StandardButton answer) {
    answers_.push_back(answer);
    // With the list emptied first, the comparison below also fails if the prompt comes twice.
    asked_.clear();
    ActiveEditor();
    MainAction("FileClose")->trigger();
    Idle();
    EXPECT_EQ(asked_, std::vector<QString>{prompt});
  };

  const int weight = changeWeight();
  // Failures inside the lambda do not end the test, so it stops here before working with a window
  // that may not exist.
  ASSERT_FALSE(HasFailure());
  close(QMessageBox::Cancel);
  ASSERT_EQ(main_.WindowCount(), 1) << "Cancel keeps the window";
  EXPECT_TRUE(ActiveEditor()->IsModified());

  // Save As into a folder that cannot be made (its parent is a file): the
  // message, and neither the old file nor the window change.
  const std::string blocker = dir_.File("папка");
  // A path below a regular file cannot be created even by a user whom folder permissions would not
  // stop.
  WriteFileBytes(blocker, "not a folder");
  const std::string unwritable = blocker + "/копия.qz2";
  shell_->SetSaveDialog([&](const QString&) -> std::optional<QString> { return Q(unwritable); });
  ActiveEditor();
  shell_->SaveAsAction()->trigger();
  Idle();
  ASSERT_EQ(errors_.size(), 1u) << "the failed save is reported";
  // Only the beginning is compared, and the reason after the colon is left open.
  EXPECT_TRUE(errors_[0].startsWith(QString::fromUtf8("Не удалось создать файл \"") +
                                    Q(unwritable) + QStringLiteral("\": ")))
      << errors_[0].toStdString();
  // Emptied so that the check at the end covers only the steps from here on.
  errors_.clear();
  EXPECT_EQ(ReadFileBytes(file), original);
  EXPECT_EQ(ReadFileBytes(blocker), "not a folder");
  EXPECT_EQ(ActiveEditor()->windowTitle(), QStringLiteral("sample"));
  EXPECT_TRUE(ActiveEditor()->IsModified());

  close(QMessageBox::No);
  EXPECT_EQ(main_.WindowCount(), 0) << "No closes without saving";
  EXPECT_EQ(ReadFileBytes(file), original);

  // Getting the same weight again shows that neither the failed save nor the close with No reached
  // the file.
  EXPECT_EQ(changeWeight(), weight);
  close(QMessageBox::Yes);
  EXPECT_EQ(main_.WindowCount(), 0) << "Yes saves and closes";
  // Read from disk again, since the window and its test are closed by now.
  std::unique_ptr<TtvTestDocument> saved = LoadTestDocument(file);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Test()->RootSection().FlatQuestions(0)->Points(), weight);
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front().toStdString());
}
