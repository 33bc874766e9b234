// SPDX-License-Identifier: GPL-3.0-or-later
// The profile editors as a keyboard and a screen reader meet them: every
// control that takes the focus is named, Tab walks the profile dialog and the
// modifier list editor in reading order, and the mark scale's keys work where
// they belong.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include "AccessibleWalk.h"
#include "ProfileEditorsTestSupport.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoVisual/ModifierListEditorForm.h"
#include "mod/tavoVisual/tvTestProfileCollectionEditorForm.h"
#include "mod/tavoVisual/tvTestProfileEditorForm.h"
#include "mod/uniShell/MainForm.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// The object names of the controls Tab reaches from the focused one, once
// round the window.
std::vector<std::string> TabChain() {
  std::vector<std::string> chain;
  // The caller sets the focus first; without a focused widget the chain is empty.
  QWidget* first = QApplication::focusWidget();
  if (first == nullptr)
    return chain;
  QWidget* widget = first;
  // The name is recorded before Tab is pressed, so the starting control comes first and is not
  // repeated at the end. The limit of 100 ends a walk that never returns to its start.
  do {
    chain.push_back(widget->objectName().toStdString());
    QTest::keyClick(widget, Qt::Key_Tab);
    widget = QApplication::focusWidget();
  } while (widget != nullptr && widget != first && chain.size() < 100);
  return chain;
}

// The window has to be the active one, since QApplication::focusWidget() reports the focus of the
// active window only.
void ShowFocused(QWidget& window) {
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  Idle();
}

} // namespace

TEST_F(ProfileEditorsTest, TabWalksTheProfileDialogInReadingOrderAndEveryControlIsNamed) {
  TtvTestProfile profile;
  profile.SetStandard();
  // Two marks fill the grid, yet grdMarks is expected once: Tab leaves the grid instead of walking
  // its cells.
  profile.MarkScale().SetItems({{"2", 0.0f}, {"3", 0.5f}});
  TtvTestProfileEditorForm form(profile);
  form.Setup(true, true, true, true, {}, {});
  ShowFocused(form);
  // A group of radio buttons is one stop (its checked button); greyed out
  // fields are none.
  const std::vector<std::string> expected[] = {
      {"edtTitle", "qt_tabwidget_tabbar", "rbAllQuestions", "cbUseLabels", "cbShuffleQuestions",
       "rbNoTimeLimit", "cbEditableAnswers", "cbBrowsableQuestions", "cbWeightsAvailable",
       "btnModifiers", "btnOk", "btnCancel"},
      {"edtTitle", "qt_tabwidget_tabbar", "gbResults", "cbTotalPartRight", "cbTotalMark",
       "cbTotalWeightRight", "gbQuestionResults", "gbSectionResults", "btnOk", "btnCancel"},
      {"edtTitle", "qt_tabwidget_tabbar", "grdMarks", "btnOk", "btnCancel"}};
  auto* tabs = Child<QTabWidget>(&form, "pgcProfile");
  // One expected chain for each page; the loop below indexes them by tab number.
  ASSERT_EQ(tabs->count(), 3);
  for (int tab = 0; tab < tabs->count(); ++tab) {
    tabs->setCurrentIndex(tab);
    Idle();
    EXPECT_EQ(UnnamedControls(form), std::vector<std::string>()) << tab;
    // Each walk starts from the title, which stands outside the pages, so the chains are
    // comparable.
    Child<QWidget>(&form, "edtTitle")->setFocus();
    EXPECT_EQ(TabChain(), expected[tab]) << tab;
  }
}

TEST_F(ProfileEditorsTest, TabWalksTheModifierListEditorAndEveryFormIsNamed) {
  TtvModifierList list;
  // The order has to match formControls, as both are indexed by i.
  for (const char* name : {"tvmodShuffle", "tvmodSetNoCorrectAnswerContent",
                           "tvmodSetEvaluationModel", "tvmodSetWeight"})
    list.Add(CreateRegisteredObject<TtvModifier>(name));
  // The shown form's controls come between the list and OK, whichever form
  // came before.
  const std::vector<std::string> formControls[] = {
      {}, {"pvPaper"}, {"cbxModel", "rbAllKinds"}, {"edtWeight"}};
  TModifierListEditorForm form(list, true, nullptr);
  ShowFocused(form);
  // Goes up through all four modifiers and then back to 1 and 0, so forms are also shown after a
  // later one has been in use.
  for (int i : {0, 1, 2, 3, 1, 0}) {
    ASSERT_TRUE(form.SelectModifier(i));
    Idle();
    EXPECT_EQ(UnnamedControls(form), std::vector<std::string>()) << i;
    Child<QWidget>(&form, "lbxModifiers")->setFocus();
    // The chain is put together from the list, the controls of the shown form and the buttons;
    // modifier 2 gives lbxModifiers, cbxModel, rbAllKinds, btnOk, btnCancel, btnAdd.
    std::vector<std::string> expected = {"lbxModifiers"};
    expected.insert(expected.end(), formControls[i].begin(), formControls[i].end());
    expected.insert(expected.end(), {"btnOk", "btnCancel", "btnAdd"});
    EXPECT_EQ(TabChain(), expected) << i;
  }
}

TEST_F(ProfileEditorsTest, TheCollectionEditorGoesFromItsListToTheDescriptionAndIsNamed) {
  TMainForm main;
  TtvTestProfileCollection collection;
  TtvTestProfile profile;
  profile.SetTitle(Ansi("Зачёт"));
  collection.Add(profile);
  // Created directly, without the storage facility, and deleted by the test at its end, while main
  // still exists.
  auto* window = new TtvTestProfileCollectionEditorForm;
  // The window gets a clone of its own; the local collection stays apart.
  window->SetObject(collection.CloneStoredObject());
  window->InitView();
  ShowFocused(*window);
  EXPECT_EQ(UnnamedControls(*window), std::vector<std::string>());
  EXPECT_EQ(TabChain(), (std::vector<std::string>{"lvProfiles", "memProfile"}));
  delete window;
}

TEST_F(ProfileEditorsTest, F2AddsAMarkOnlyOnTheScaleTabAndDeleteRemovesTheSelectedOne) {
  TtvTestProfile profile;
  profile.SetStandard();
  TtvTestProfileEditorForm form(profile);
  form.Setup(true, true, true, true, {}, {});
  ShowFocused(form);
  auto* title = Child<QWidget>(&form, "edtTitle");
  title->setFocus();
  QTest::keyClick(title, Qt::Key_F2);
  EXPECT_EQ(profile.MarkScale().Count(), 0) << "not on the first tab";

  Child<QTabWidget>(&form, "pgcProfile")->setCurrentIndex(2);
  Idle();
  // The focused widget is asked for again before each key, since adding a mark moves the focus to
  // the grid.
  for (int i = 0; i < 2; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  ASSERT_EQ(profile.MarkScale().Count(), 2);
  auto* grid = Child<QTableWidget>(&form, "grdMarks");
  EXPECT_EQ(QApplication::focusWidget(), grid) << "the grid takes the focus";
  EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr) << "F2 opens no cell editor";
  QTest::keyClick(grid, Qt::Key_Delete);
  // Delete took one of the two marks. The scale in the profile changes at once, without OK.
  EXPECT_EQ(profile.MarkScale().Count(), 1);
}
