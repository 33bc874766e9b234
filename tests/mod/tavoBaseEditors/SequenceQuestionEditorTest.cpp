// SPDX-License-Identifier: GPL-3.0-or-later
// The ordering question's editor: the sequence and the distractors in two
// tabs, the commands on the active tab's list, the limit, the options dialog
// and the markers.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "QuestionEditorTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBaseEditors/SequenceQuestionEditorForm.h"
#include "mod/tavoBaseEditors/SequenceQuestionOptionsForm.h"

namespace {

using TSequenceWindow = TEditorWindow<TSequenceQuestionEditorForm>;
using TTab = TSequenceQuestionEditorForm::TTab;

// Drives the ordering question's editor in a real active window and reads the outcome back from
// the question. Items put in with AddItems before the window is built are the starting state;
// after that, keys, actions and tab changes do the work, and Describe turns both lists into one
// string to compare. Adding, deleting and moving depend on which tab is active and which row is
// current, so the tests switch the tab first and then focus a row. Change counters are created
// after the window, which keeps its construction out of the counts.
void AddItems(TContentPackage& package, std::initializer_list<const char*> texts) {
  for (const char* text : texts)
    SetPaperText(package.Add(std::make_unique<TContentItem>())->Content(), text);
}

// "a b c| x y": the sequence, then the distractors.
std::string Describe(const TSequenceQuestion& question) {
  // Sequence items are joined by blanks, while each distractor has a blank before it, so a
  // question without distractors ends in the bar, as in "a c b|".
  std::string text;
  for (int i = 0; i < question.Sequence().Count(); ++i)
    text += (i > 0 ? " " : "") + PaperText(question.Sequence().Items(i)->Content());
  text += "|";
  for (int i = 0; i < question.Trash().Count(); ++i)
    text += " " + PaperText(question.Trash().Items(i)->Content());
  return text;
}

} // namespace

TEST(SequenceQuestionEditor, AddingGoesToTheActiveTabAndEmptyTabsAreGrey) {
  TSequenceQuestion question;
  TSequenceWindow w(question);
  QTabWidget* tabs = w.form().Tabs();
  EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
  EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Верная последовательность"));
  EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Лишние элементы"));
  // An empty tab is expected to take the palette's disabled text colour, so the test reads it from
  // the form and holds under any style.
  const QColor grey = w.form().palette().color(QPalette::Disabled, QPalette::WindowText);
  EXPECT_EQ(tabs->tabBar()->tabTextColor(0), grey);
  EXPECT_EQ(tabs->tabBar()->tabTextColor(1), grey);
  TQuestionChanges changes(question);

  for (const char* text : {"первый", "второй"}) {
    // The first F5 meets an editor without items; the second is sent to the item just typed into,
    // so the key has to work from inside a text too.
    w.Press(Qt::Key_F5);
    EXPECT_EQ(changes.Take(), 1);
    TypeText(QApplication::focusWidget(), text);
    // Typing sends notifications of its own; they are dropped here so that the next count covers
    // the adding alone.
    changes.Take();
  }
  EXPECT_NE(tabs->tabBar()->tabTextColor(0), grey);
  EXPECT_EQ(tabs->tabBar()->tabTextColor(1), grey);
  tabs->setCurrentIndex(TTab::TrashTab);
  w.Press(Qt::Key_F5);
  // The first distractor gets the focus, so the typing that follows goes into it and not into the
  // sequence.
  EXPECT_TRUE(w.form().List(TTab::TrashTab)->Row(0)->isAncestorOf(QApplication::focusWidget()));
  TypeText(QApplication::focusWidget(), "лишний");
  EXPECT_EQ(Describe(question), "первый второй| лишний");
  EXPECT_NE(tabs->tabBar()->tabTextColor(1), grey);
}

TEST(SequenceQuestionEditor, DeleteAndMoveActOnTheActiveTabsCurrentItem) {
  TSequenceQuestion question;
  AddItems(question.Sequence(), {"a", "b", "c"});
  AddItems(question.Trash(), {"x", "y"});
  TSequenceWindow w(question);
  TEditorItemList& sequence = *w.form().List(TTab::SequenceTab);
  TEditorItemList& trash = *w.form().List(TTab::TrashTab);
  TQuestionChanges changes(question);

  // Row 2 is the last of three, so it can only go up: "a b c" becomes "a c b", and the current
  // index follows the item from 2 to 1.
  sequence.FocusRow(2);
  EXPECT_FALSE(w.Enabled("actMoveItemDown"));
  w.Trigger("actMoveItemUp");
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(Describe(question), "a c b| x y");
  EXPECT_EQ(sequence.CurrentIndex(), 1);

  w.form().Tabs()->setCurrentIndex(TTab::TrashTab);
  // The first row mirrors the case above: up is disabled, and moving down turns "x y" into "y x".
  trash.FocusRow(0);
  EXPECT_FALSE(w.Enabled("actMoveItemUp"));
  w.Trigger("actMoveItemDown");
  EXPECT_EQ(Describe(question), "a c b| y x");
  // The item just moved is still the current one, so this deletes x at index 1; index 1 no longer
  // exists then, and the current index falls back to 0.
  w.Trigger("actDeleteItem");
  EXPECT_EQ(Describe(question), "a c b| y");
  EXPECT_EQ(trash.CurrentIndex(), 0) << "the new last one";
  w.Trigger("actDeleteItem");
  EXPECT_EQ(Describe(question), "a c b|");
  // An empty list has no current item to delete, and its tab turns grey again.
  EXPECT_FALSE(w.Enabled("actDeleteItem"));
  EXPECT_EQ(w.form().Tabs()->tabBar()->tabTextColor(1),
            w.form().palette().color(QPalette::Disabled, QPalette::WindowText));
}

TEST(SequenceQuestionEditor, FiftyItemsInAListDisableAddingThereOnly) {
  TSequenceQuestion question;
  // One item fewer than the limit is put in directly, 49 in all, so that the fiftieth goes through
  // the editor's own command.
  for (int i = 0; i < TSequenceQuestionEditorForm::kMaxItems - 1; ++i)
    AddItems(question.Sequence(), {"s"});
  TSequenceWindow w(question);
  w.Press(Qt::Key_F5);
  ASSERT_EQ(question.Sequence().Count(), 50);
  EXPECT_FALSE(w.Enabled("actAddItem"));
  // The limit is counted for each list by itself, so switching the tab is enough to allow adding
  // again.
  w.form().Tabs()->setCurrentIndex(TTab::TrashTab);
  EXPECT_TRUE(w.Enabled("actAddItem"));
  w.form().Tabs()->setCurrentIndex(TTab::SequenceTab);
  w.form().List(TTab::SequenceTab)->FocusRow(0);
  // Deleting one item brings the sequence back to 49, below the limit.
  w.Trigger("actDeleteItem");
  EXPECT_TRUE(w.Enabled("actAddItem"));
}

TEST(SequenceQuestionEditor, OptionsDialogStoresTheCountsAndKeepsOkToValidNumbers) {
  // A stored count of 0 means that all items are used. A number must lie from 1 to 50, but only
  // when its button is chosen: the 0 beside rbSequenceAll in the second row does no harm, while 51
  // and 0 beside a chosen count disable OK. The refused rows expect 0 and 0, the values the
  // question started with. The 50 is accepted although the question has no distractors, so the
  // number is not held against the items present.
  const struct {
    const char* sequence;
    int sequenceCount;
    const char* trash;
    int trashCount;
    bool ok;
    int sequenceUsed;
    int trashUsed;
  } cases[] = {
      {"rbSequenceCount", 3, "rbTrashCount", 1, true, 3, 1},
      {"rbSequenceAll", 0, "rbTrashCount", 50, true, 0, 50},
      {"rbSequenceCount", 51, "rbTrashAll", 1, false, 0, 0},
      {"rbSequenceAll", 2, "rbTrashCount", 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sequence) + " " + c.trash);
    TSequenceQuestion question;
    AddItems(question.Sequence(), {"a", "b", "c", "d"});
    TSequenceWindow w(question);
    // The runner must be in place before the options command is triggered, since it is what
    // answers the dialog that command opens.
    TDialogAnswers answers([&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Параметры вопроса на упорядочение"));
      EXPECT_TRUE(Child<QRadioButton>(dialog, "rbSequenceAll")->isChecked());
      // With all items in use the field still offers a number, here the 4 items of the sequence.
      EXPECT_EQ(Child<TItemCountEdit>(dialog, "seSequenceCount")->value(), 4);
      Child<QRadioButton>(dialog, c.sequence)->setChecked(true);
      Child<QRadioButton>(dialog, c.trash)->setChecked(true);
      Retype(Child<TItemCountEdit>(dialog, "seSequenceCount"), std::to_string(c.sequenceCount));
      Retype(Child<TItemCountEdit>(dialog, "seTrashCount"), std::to_string(c.trashCount));
      return PressOkIfEnabled(dialog, c.ok);
    });
    EXPECT_FALSE(w.ShowsChangedOptions());
    w.Trigger("actOptions");
    EXPECT_EQ(question.SequenceItemsUsed(), c.sequenceUsed);
    EXPECT_EQ(question.TrashItemsUsed(), c.trashUsed);
    // The icon marks changed options as soon as either count differs from 0, so the second row
    // with 0 and 50 shows it and the refused rows do not.
    EXPECT_EQ(w.ShowsChangedOptions(), c.sequenceUsed != 0 || c.trashUsed != 0);
  }
}

TEST(SequenceQuestionEditor, ItemMarkersActivateTheirTabAndSelectTheSpot) {
  TSequenceQuestion question;
  AddItems(question.Sequence(), {"alpha", "beta"});
  AddItems(question.Trash(), {"gamma"});
  TSequenceWindow w(question);
  // The editor opens on the sequence, so the distractor comes first: that marker has to switch the
  // tab, and the second one has to switch it back.
  const struct {
    int list;
    int index;
    TTab tab;
  } cases[] = {{TSequenceQuestionItemMarker::kTrashList, 0, TTab::TrashTab},
               {TSequenceQuestionItemMarker::kSequenceList, 1, TTab::SequenceTab}};
  for (const auto& c : cases) {
    TSequenceQuestionItemMarker marker("", c.list, c.index);
    // Positions count from zero, so 1 with length 2 selects "am" in "gamma" and "et" in "beta".
    marker.SetContentPosition(1);
    marker.SetContentLength(2);
    ASSERT_TRUE(w.form().ShowMarker(marker));
    EXPECT_EQ(w.form().Tabs()->currentIndex(), c.tab);
    TPaperViewer* viewer = RowViewer(*w.form().List(c.tab), c.index);
    EXPECT_TRUE(viewer->hasFocus());
    EXPECT_EQ(viewer->SelStart(), 1);
    EXPECT_EQ(viewer->SelLength(), 2);
  }
  // There is one distractor, at index 0, so index 1 points at nothing and the marker is refused.
  EXPECT_FALSE(w.form().ShowMarker(
      TSequenceQuestionItemMarker("", TSequenceQuestionItemMarker::kTrashList, 1)));
}
