// SPDX-License-Identifier: GPL-3.0-or-later
// The run command of the test editor: registered, so the editor's command bar
// offers it; the profile chosen in the run dialog; the student window on a copy
// of the edited test.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>

#include "TestSupport.h"
#include "VisualTestSupport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoShell/CommandActions.h"
#include "mod/tavoShell/tvCommands.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoVisual/RunTestForm.h"
#include "mod/tavoVisual/tvTestProfileSelectorForm.h"
#include "mod/tavoVisual/tvTestStudentForm.h"
#include "mod/uniShell/MainForm.h"
#include "tech/Bag/BagObjects.h"

namespace {

// Keeps one profile collection, related to every test.
class TProfilesStorage final : public TStorageFacility {
public:
  // Keeps a reference only, so the collection has to outlive the storage; in the tests it belongs
  // to the fixture's sample document.
  explicit TProfilesStorage(const TtvTestProfileCollection& profiles) : profiles_(profiles) {}
  bool SaveObject(TStoredObject&, bool) override { return false; }
  // Hands out a copy, so what the caller does to the loaded profiles does not reach the sample's
  // own collection.
  std::unique_ptr<TStoredObject> LoadObject(const TClassRef&, int64_t id) override {
    if (id != kProfilesId)
      throw EObjectNotFound();
    return CloneObject(profiles_);
  }
  int64_t FindRelatedId(std::string_view, int64_t) override { return kProfilesId; }
  std::unique_ptr<TtvHeader> GetHeader(int64_t) override { return nullptr; }
  std::unique_ptr<TtvHeader> GetRelatedHeader(const TStoredObject&, int64_t) override {
    return nullptr;
  }

private:
  // The value only has to be the same in FindRelatedId and LoadObject, which throws for any other
  // id.
  static constexpr int64_t kProfilesId = 77;
  const TtvTestProfileCollection& profiles_;
};

// The student windows open now.
std::vector<TtvTestStudentForm*> StudentWindows() {
  // Qt lists hidden top-level windows as well, so a closed window counts until it is deleted.
  std::vector<TtvTestStudentForm*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TtvTestStudentForm*>(widget))
      windows.push_back(form);
  return windows;
}

// Gives each test a freshly loaded sample document and clears the program-wide state the tests
// touch: the dialog handler, the storage and the student windows.
class RunCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureSessionWindows();
    sample_ = LoadSample();
  }
  void TearDown() override {
    // The handlers capture locals of the test body and must not stay installed for the next test.
    SetRunTestDialogHandler({});
    if (HasStorageFacility())
      SetStorageFacility(nullptr);
    // StudentWindows returns a finished list, so deleting the windows does not disturb the loop.
    for (TtvTestStudentForm* form : StudentWindows())
      delete form;
  }
  std::unique_ptr<TtvTestDocument> sample_;
};

} // namespace

TEST_F(RunCommandTest, TheTestEditorsCommandBarOffersRun) {
  QWidget owner;
  const QList<QAction*> actions =
      MakeTestEditorCommandActions(&owner, [this] { return sample_->Test(); });
  // Found by object name, so the place of the command in the bar does not matter.
  const auto run = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
    return action->objectName() == QStringLiteral("tvRunTestFromEditorCommand");
  });
  ASSERT_NE(run, actions.end());
  EXPECT_EQ((*run)->text(), QString::fromUtf8("Выполнить"));
}

TEST_F(RunCommandTest, TheChosenStoredProfileRunsTheEditedTest) {
  TProfilesStorage storage(*sample_->Collection());
  SetStorageFacility(&storage);
  QStringList offered;
  QString description;
  // Called in place of showing the dialog. It works the form's own controls, and the value it
  // returns stands for OK (true) or Cancel (false).
  SetRunTestDialogHandler([&](TRunTestForm& form) {
    QComboBox* chooser = form.Selector()->ProfileChooser();
    for (int i = 0; i < chooser->count(); ++i)
      offered << chooser->itemText(i);
    // Picks the second profile, so the checks below can tell the choice apart from the default
    // first entry. The description is read after this, when it belongs to the chosen profile.
    chooser->setCurrentIndex(1);
    description = form.Selector()->Description()->toPlainText();
    return true;
  });
  // An unsaved change runs too.
  sample_->Test()->SetName("Edited title");
  RunTestEditorCommand("tvRunTestFromEditorCommand", *sample_->Test());
  EXPECT_EQ(offered, (QStringList{QString::fromUtf8("Контрольная работа"),
                                  QString::fromUtf8("Тренировка: лёгкие вопросы")}));
  EXPECT_FALSE(description.isEmpty());
  const auto windows = StudentWindows();
  // The window must exist before it is indexed below.
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("Edited title"));
  EXPECT_TRUE(windows[0]->Stage().ClientBrowsableQuestions) << "the practice profile";
  EXPECT_LT(windows[0]->Stage().TimeLimit, 0);
}

TEST_F(RunCommandTest, WithoutStoredProfilesTheStandardOneRunsAndCancelRunsNothing) {
  std::vector<QString> titles;
  bool run = false;
  // `run` is captured by reference, so one handler cancels the first command and accepts the
  // second. No storage is set in this test, which leaves the chooser with the standard profile
  // alone.
  SetRunTestDialogHandler([&](TRunTestForm& form) {
    QComboBox* chooser = form.Selector()->ProfileChooser();
    titles.push_back(chooser->itemText(0));
    EXPECT_FALSE(chooser->isEnabled()) << "one profile, nothing to choose";
    return run;
  });
  RunTestEditorCommand("tvRunTestFromEditorCommand", *sample_->Test());
  EXPECT_TRUE(StudentWindows().empty());
  run = true;
  RunTestEditorCommand("tvRunTestFromEditorCommand", *sample_->Test());
  ASSERT_EQ(StudentWindows().size(), 1u);
  // Two titles: the dialog came up for the cancelled command as well.
  EXPECT_EQ(titles, (std::vector<QString>(2, QString::fromUtf8("<стандартный>"))));
  EXPECT_TRUE(StudentWindows()[0]->Stage().EditableAnswers);
}
