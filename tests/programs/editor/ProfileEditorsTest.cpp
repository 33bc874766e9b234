// SPDX-License-Identifier: GPL-3.0-or-later
// The profiles of a test file edited in their window: what the dialog sets
// reaches the test, is written with it and read back the same, and the
// window's caption follows the test when it is saved under another name.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "TestSupport.h"
#include "editor/OfflineShell.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoVisual/tavoVisual_Editors.h"
#include "mod/tavoVisual/tvTestProfileCollectionEditorForm.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Opens the sample test in a main window, creates a profile through the profile window's own
// action, and follows the new profile into the window's collection, the file written by Save As
// and the text printed by the command line tool. The fixture gives the shell a factory that builds
// a test window from an object id. Modal dialogs are answered by a callback, which has to be
// installed before the action that opens them. Error box texts are collected during the test and
// make it fail at tear-down.
class TTestWindow final : public TtvEditorForm {
public:
  // The window comes back as a bare pointer and nothing here deletes it; the end of the test
  // relies on close() leading to its deferred deletion.
  static TtvEditorForm* Open(int64_t testId) {
    auto* window = new TTestWindow;
    window->SetObject(StorageFacility().LoadObject(ClassRefOf<TtvTest>(), testId));
    window->InitView();
    window->show();
    return window;
  }
};

const std::string kSample = std::string(TAVO_SOURCE_DIR) + "/examples/sample.qz2";

// EXPECT_NE records a missing child but lets the function go on, as ASSERT_NE cannot be used where
// a value is returned. Callers dereference the result at once, so the logged name is what tells
// which control was absent.
template <class T> T* Child(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Posted events go first, then the idle handlers are run by hand, since the test body does not sit
// in the application's event loop.
void Idle() {
  QApplication::processEvents();
  RunIdleUpdates();
}

// What `tavo info` prints about the file.
std::string RunTavoInfo(const QString& fileName) {
  QProcess tavo;
  // The tool's error output goes to the test log, which keeps standard output clean for the exact
  // comparison made later.
  tavo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  tavo.start(QStringLiteral(TAVO_PROGRAM), {QStringLiteral("info"), fileName});
  EXPECT_TRUE(tavo.waitForFinished(120000));
  EXPECT_EQ(tavo.exitCode(), 0);
  return tavo.readAllStandardOutput().toStdString();
}

class ProfileFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    tavoVisual_RegisterEditors();
    SetErrorBoxHandler([this](QWidget*, const QString& text) { errors_.push_back(text); });
    shell_ = std::make_unique<TOfflineShell>(main_, &TTestWindow::Open);
  }
  void TearDown() override {
    // The shell goes while the error handler is still installed, so an error shown during its
    // destruction is still recorded. The handler captures this fixture and must be removed before
    // the fixture dies.
    shell_.reset();
    SetErrorBoxHandler({});
    SetModalDialogRunner({});
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors_.empty()) << errors_.front().toStdString();
  }

  TMainForm main_;
  std::unique_ptr<TOfflineShell> shell_;
  std::vector<QString> errors_;
  TempDir dir_;
};

} // namespace

TEST_F(ProfileFileTest, AProfileMadeInTheDialogIsSavedWithTheTestAndReadBackTheSame) {
  shell_->OpenFile(QString::fromStdString(kSample));
  auto* test = dynamic_cast<TTestWindow*>(main_.GetWindow(0));
  ASSERT_NE(test, nullptr);
  const int64_t testId = test->EditedObject()->ObjectId();
  TtvTestProfileCollectionEditorForm* profiles = EditTestProfiles(testId);
  EXPECT_EQ(profiles->windowTitle(), Utf8ToQString("sample - Профили"));
  // Serves as the old count and as the index of the profile to come: with 2 profiles in the
  // sample, the new one is Profiles(2) and the tool prints it as number 3.
  const int before = profiles->Collection().Count();

  // Every setting of the dialog is changed from what a new profile has.
  SetModalDialogRunner([](QDialog& dialog) {
    dialog.show();
    if (dialog.objectName() == QStringLiteral("ModifierListEditorForm")) {
      Child<QAction>(dialog, "actDelete")->trigger(); // the shuffling every profile starts with
      for (QAction* item : Child<QToolButton>(dialog, "btnAdd")->menu()->actions())
        if (item->objectName() == QStringLiteral("tvmodSetWeight"))
          item->trigger();
      Child<QLineEdit>(dialog, "edtWeight")->setText(QStringLiteral("5"));
      Child<QPushButton>(dialog, "btnOk")->click();
      // Clicking OK has set the result, so the caller gets what exec() would have returned.
      return dialog.result();
    }
    Child<QLineEdit>(dialog, "edtTitle")->setText(Utf8ToQString("Контрольная по алгебре"));
    Child<QRadioButton>(dialog, "rbSomeQuestions")->setChecked(true);
    Child<QLineEdit>(dialog, "edtQuestionsPerSection")->setText(QStringLiteral("2"));
    Child<QCheckBox>(dialog, "cbUseLabels")->setChecked(true);
    Child<QLineEdit>(dialog, "edtLabelExpression")->setText(Utf8ToQString("алгебра"));
    Child<QCheckBox>(dialog, "cbShuffleQuestions")->setChecked(false);
    Child<QRadioButton>(dialog, "rbTimeLimit")->setChecked(true);
    Child<QLineEdit>(dialog, "edtTimeLimit")->setText(QStringLiteral("40"));
    Child<QCheckBox>(dialog, "cbEditableAnswers")->setChecked(false);
    Child<QCheckBox>(dialog, "cbInstantQuestionResults")->setChecked(true);
    Child<QCheckBox>(dialog, "cbInstantOverallPercent")->setChecked(true);
    Child<QCheckBox>(dialog, "cbBrowsableQuestions")->setChecked(false);
    Child<QCheckBox>(dialog, "cbWeightsAvailable")->setChecked(true);
    // This click enters the same callback again with the modifier list, which takes the branch
    // above and is finished before the next line runs.
    Child<QPushButton>(dialog, "btnModifiers")->click();
    Child<QCheckBox>(dialog, "cbTotalMark")->setChecked(false);
    Child<QCheckBox>(dialog, "cbTotalWeightRight")->setChecked(true);
    Child<QGroupBox>(dialog, "gbQuestionResults")->setChecked(true);
    Child<QCheckBox>(dialog, "cbQuestionWeight")->setChecked(true);
    Child<QGroupBox>(dialog, "gbSectionResults")->setChecked(true);
    Child<QCheckBox>(dialog, "cbSectionQuestionCount")->setChecked(true);
    Child<QCheckBox>(dialog, "cbSectionQuestions")->setChecked(true);
    // Two marks: "неуд." from 0 and "зачёт" from 60 %.
    auto* marks = Child<QTableWidget>(dialog, "grdMarks");
    Child<QAction>(dialog, "actAddMark")->trigger();
    Child<QAction>(dialog, "actAddMark")->trigger();
    // Row 0 keeps the threshold it was created with, which the tool later prints as 0%. The spaces
    // around the second title are deliberate: the expected output has it without them.
    marks->item(0, 0)->setText(Utf8ToQString("неуд."));
    marks->item(1, 0)->setText(Utf8ToQString(" зачёт "));
    marks->item(1, 1)->setText(QStringLiteral("60"));
    // Idle handlers get their turn between the last edit and the click, as they would with a user
    // at the keyboard.
    Idle();
    Child<QPushButton>(dialog, "btnOk")->click();
    return dialog.result();
  });
  Child<QAction>(*profiles, "actNew")->trigger();
  ASSERT_EQ(profiles->Collection().Count(), before + 1);
  // The profiles went to the test at once: the test now has something to save.
  EXPECT_FALSE(profiles->IsModified());
  EXPECT_TRUE(test->IsModified());

  const QString target = QString::fromStdString(dir_.File("Зачёт.qz2"));
  shell_->SetSaveDialog([&](const QString&) -> std::optional<QString> { return target; });
  // Save As works on the active window, and the profile window was opened after the test's.
  // Activation may take several rounds of events, and the actions are refreshed afterwards because
  // a disabled QAction ignores trigger(). The assertion stops the test before a save could start
  // from the wrong window.
  test->activateWindow();
  QApplication::setActiveWindow(test);
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
  main_.UpdateActions();
  ASSERT_EQ(main_.ActiveWindow(), test);
  shell_->SaveAsAction()->trigger();
  EXPECT_EQ(profiles->windowTitle(), Utf8ToQString("Зачёт - Профили"));

  std::unique_ptr<TtvTestDocument> saved = LoadTestDocument(target.toStdString());
  // A reference into the loaded document, so saved has to outlive it.
  const TtvTestProfileCollection& read = *saved->Collection();
  ASSERT_EQ(read.Count(), profiles->Collection().Count());
  for (int i = 0; i < read.Count(); ++i)
    EXPECT_TRUE(ObjectsEqual(*read.Profiles(i), *profiles->Collection().Profiles(i))) << i;
  std::unique_ptr<TtvTestProfile> made = read.Profiles(before);
  EXPECT_EQ(AnsiToUtf8(made->Title()), "Контрольная по алгебре");
  EXPECT_EQ(made->Configuration().QuestionsPerSection(), 2);
  EXPECT_EQ(made->Configuration().TimeLimitMinutes(), 40);
  EXPECT_TRUE(made->Configuration().UseLabelExpression());
  EXPECT_TRUE(made->Configuration().WeightsAvailable());
  // One modifier is left because the default shuffling was deleted before the weight modifier was
  // added.
  ASSERT_EQ(made->ModifierList().Count(), 1);
  auto* weight = dynamic_cast<TtvmodSetWeight*>(made->ModifierList().Items(0));
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(weight->NewWeight(), 5);

  // The command line tool reads back what the dialog set, and only that.
  const std::string info = RunTavoInfo(target);
  const std::string block = "  " + std::to_string(before + 1) + ". Контрольная по алгебре\n";
  const size_t at = info.find(block);
  ASSERT_NE(at, std::string::npos) << info;
  // Everything after the title line is compared up to the end of the output, so an extra clause,
  // or another profile printed after this one, fails too.
  EXPECT_EQ(
      info.substr(at + block.size()),
      "      По 2 вопр. с метками \"алгебра\" из каждого раздела; 40 мин.; сообщать о "
      "правильности ответов; показывать текущий результат в процентах; диаграмма с учетом "
      "весов вопросов; изменение веса вопроса.\n"
      "      Показать результаты по окончании тестирования: итог в процентах; сумма набранных "
      "баллов; подробности по вопросам (правильность ответа тестируемого, вес вопроса); "
      "подробности по разделам (итог в процентах, количество вопросов, список вопросов).\n"
      "      Шкала оценок: от 0% - \"неуд.\", от 60% - \"зачёт\".\n");

  // The profile window closes with its test.
  QPointer<TtvTestProfileCollectionEditorForm> watched(profiles);
  // QPointer turns null once its object is destroyed. Deferred deletions are sent explicitly below
  // because processEvents() does not deliver them outside a running event loop.
  test->close();
  // The test window goes, then the profile window it closes.
  for (int i = 0; i < 2; ++i)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
}
