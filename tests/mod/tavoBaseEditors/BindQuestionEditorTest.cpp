// SPDX-License-Identifier: GPL-3.0-or-later
// The matching question's editor: pairs and distractors in two columns, the
// commands on the current row, the limit, the options dialog and the markers.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "QuestionEditorTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBaseEditors/BindQuestionEditorForm.h"
#include "mod/tavoBaseEditors/BindQuestionOptionsForm.h"

namespace {

using TBindWindow = TEditorWindow<TBindQuestionEditorForm>;

// Appends the left item first, then inserts the right one at the same index, so the pair lands
// before any distractors. With right items 1, x and one left item, adding b=2 makes the left count
// 2 and inserts at index 1, giving 1, 2, x. The left item must go first, because the index is read
// from the left count.
void AddPair(TBindQuestion& question, const char* left, const char* right) {
  SetPaperText(question.Left().Add(std::make_unique<TContentItem>())->Content(), left);
  SetPaperText(question.Right()
                   .Insert(question.Left().Count() - 1, std::make_unique<TContentItem>())
                   ->Content(),
               right);
}

// A distractor is just a right item with no left item at its index, so appending it to the right
// column is enough.
void AddDistractor(TBindQuestion& question, const char* right) {
  SetPaperText(question.Right().Add(std::make_unique<TContentItem>())->Content(), right);
}

// "left=right ... | distractors".
std::string Describe(const TBindQuestion& question) {
  std::string text;
  // Walks the right column, since it holds the pairs' right items first and the distractors after
  // them. Two pairs and two distractors give "b=2 a=1|x y". A left item without a right one would
  // not be printed.
  for (int i = 0; i < question.Right().Count(); ++i) {
    // The bar stands where the first distractor begins and replaces the space there. Without
    // distractors this index is never reached, so no bar is printed.
    if (i == question.Left().Count())
      text += "|";
    if (i > 0 && i != question.Left().Count())
      text += " ";
    if (i < question.Left().Count())
      text += PaperText(question.Left().Items(i)->Content()) + "=";
    text += PaperText(question.Right().Items(i)->Content());
  }
  return text;
}

// The left frame of a distractor's row is null, so callers may use the result for the left side
// only on a pair's row.
TPaperEditorFrame* Frame(const TBindWindow& w, int row, bool right) {
  return right ? w.form().RightFrame(row) : w.form().LeftFrame(row);
}

} // namespace

TEST(BindQuestionEditor, PairsGoBeforeTheDistractorsAndEveryAddChangesTheQuestionOnce) {
  TBindQuestion question;
  TBindWindow w(question);
  TEditorItemList& list = *w.form().Items();
  TQuestionChanges changes(question);

  w.Press(Qt::Key_F6); // a distractor first: the pair added next goes before it
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_TRUE(Frame(w, 0, true)->Viewer()->hasFocus());
  EXPECT_EQ(Frame(w, 0, false), nullptr);
  TypeText(QApplication::focusWidget(), "Нил");
  w.Press(Qt::Key_F5);
  EXPECT_EQ(changes.Take(), 4); // three letters typed, then the pair
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_TRUE(Frame(w, 0, false)->Viewer()->hasFocus()) << "the new pair's base item";
  TypeText(QApplication::focusWidget(), "Франция");
  // Typed text goes to whichever widget has the focus, so the right side must be focused before
  // its text is typed.
  Frame(w, 0, true)->Viewer()->setFocus();
  TypeText(QApplication::focusWidget(), "Париж");
  w.Press(Qt::Key_F5);
  TypeText(QApplication::focusWidget(), "Италия");
  Frame(w, 1, true)->Viewer()->setFocus();
  TypeText(QApplication::focusWidget(), "Рим");
  EXPECT_EQ(Describe(question), "Франция=Париж Италия=Рим|Нил");

  // The two columns share the width.
  const int rowWidth = list.RowWidth();
  // The 43 pixels outside the columns are 23 before the left one, 10 between them and 10 after the
  // right one. A row of 443 gives columns of 200: the left spans 23 to 223 and the right starts at
  // 233.
  const int column = (rowWidth - 43) / 2;
  EXPECT_EQ(Frame(w, 0, false)->geometry(), QRect(23, 0, column, TEditorItemRow::kFrameHeight));
  EXPECT_EQ(Frame(w, 0, true)->geometry().left(), column + 33);
  // The last text was typed in row 1, so its right frame is the grown one and the row takes that
  // height, while row 0 above has the plain height.
  EXPECT_EQ(Frame(w, 1, true)->height(), TEditorItemRow::kFocusedFrameHeight);
  EXPECT_EQ(list.Row(1)->height(), TEditorItemRow::kFocusedFrameHeight);
}

TEST(BindQuestionEditor, PairsAndDistractorsMoveWithinTheirOwnGroupAndDeleteAsARow) {
  TBindQuestion question;
  AddPair(question, "a", "1");
  AddPair(question, "b", "2");
  AddDistractor(question, "x");
  AddDistractor(question, "y");
  TBindWindow w(question);
  TEditorItemList& list = *w.form().Items();
  // Row: up, down enabled (pairs 0-1, distractors 2-3).
  const struct {
    int row;
    bool up;
    bool down;
  } states[] = {{0, false, true}, {1, true, false}, {2, false, true}, {3, true, false}};
  // Row 1 has a row below it and row 2 one above it, yet neither may move that way: the border
  // between pairs and distractors stops them.
  for (const auto& s : states) {
    SCOPED_TRACE(s.row);
    list.FocusRow(s.row);
    EXPECT_EQ(w.Enabled("actMoveItemUp"), s.up);
    EXPECT_EQ(w.Enabled("actMoveItemDown"), s.down);
  }

  TQuestionChanges changes(question);
  list.FocusRow(1, Frame(w, 1, true)->Viewer());
  w.Trigger("actMoveItemUp");
  // Both columns are reordered by the move, but the question reports it as a single change.
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(Describe(question), "b=2 a=1|x y");
  EXPECT_TRUE(Frame(w, 0, true)->Viewer()->hasFocus()) << "the moved row's side keeps the focus";
  list.FocusRow(2);
  w.Trigger("actMoveItemDown");
  EXPECT_EQ(Describe(question), "b=2 a=1|y x");

  list.FocusRow(0, Frame(w, 0, true)->Viewer());
  w.Trigger("actDeleteItem"); // a pair goes with both its items
  // The distractor's move above was not taken from the counter, so the 2 here is that move plus
  // this deletion.
  EXPECT_EQ(changes.Take(), 2);
  EXPECT_EQ(Describe(question), "a=1|y x");
  EXPECT_EQ(list.CurrentIndex(), 0);
  list.FocusRow(2);
  w.Trigger("actDeleteItem");
  EXPECT_EQ(Describe(question), "a=1|y");
  // The deleted row was the last one, so the current index falls back from 2 to 1. Deleting row 0
  // above left the index at 0, on the row that took its place.
  EXPECT_EQ(list.CurrentIndex(), 1);
}

TEST(BindQuestionEditor, FiftyRightItemsDisableBothAddsAndDeletingOneEnablesThemAgain) {
  TBindQuestion question;
  // The limit counts right items, pairs and distractors together: 24 + 24 here and one more below
  // make 49, so a single added distractor reaches 50.
  for (int i = 0; i < 24; ++i) {
    AddPair(question, "l", "r");
    AddDistractor(question, "d");
  }
  AddDistractor(question, "d");
  TBindWindow w(question);
  w.Press(Qt::Key_F6);
  ASSERT_EQ(question.Right().Count(), 50);
  EXPECT_FALSE(w.Enabled("actAddPair"));
  EXPECT_FALSE(w.Enabled("actAddDistractor"));
  // At the limit the key must do nothing either, so the left count stays at 24.
  w.Press(Qt::Key_F5);
  EXPECT_EQ(question.Left().Count(), 24);
  // The current row is the distractor just added, so 24 pairs stay and the right column drops to
  // 49, leaving room for exactly one more pair.
  w.Trigger("actDeleteItem");
  EXPECT_TRUE(w.Enabled("actAddPair"));
  EXPECT_TRUE(w.Enabled("actAddDistractor"));
  w.Press(Qt::Key_F5);
  EXPECT_EQ(question.Left().Count(), 25);
  EXPECT_EQ(question.Right().Count(), 50);
}

TEST(BindQuestionEditor, OptionsDialogStoresTheCountsItsChoicesGiveAndKeepsOkToValidNumbers) {
  const struct {
    const char* left;
    int leftCount;
    const char* right;
    int rightCount;
    bool ok;
    // What the question must hold afterwards. Zero stands for all items on either side, and -1 on
    // the right for no more items than on the left. The refused cases expect zeros because the
    // question keeps its initial values.
    int leftUsed;
    int rightExtraUsed;
  } cases[] = {
      {"rbLeftAll", 0, "rbRightMore", 3, true, 0, 3},
      {"rbLeftCount", 2, "rbRightSame", 0, true, 2, -1},
      {"rbLeftCount", 50, "rbRightAll", 0, true, 50, 0},
      {"rbLeftAll", 999, "rbRightAll", 0, true, 0, 0}, // a disabled number is not checked
      {"rbLeftCount", 0, "rbRightAll", 0, false, 0, 0},
      {"rbLeftCount", 51, "rbRightAll", 0, false, 0, 0},
      {"rbLeftAll", 0, "rbRightMore", 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " " + c.right);
    TBindQuestion question;
    AddPair(question, "a", "1");
    AddPair(question, "b", "2");
    AddDistractor(question, "x");
    TBindWindow w(question);
    TQuestionChanges changes(question);
    // The answers have to be in place before actOptions is triggered, since the dialog is filled
    // in and closed during that call.
    TDialogAnswers answers([&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Параметры вопроса на соответствие"));
      EXPECT_TRUE(Child<QRadioButton>(dialog, "rbLeftAll")->isChecked());
      EXPECT_TRUE(Child<QRadioButton>(dialog, "rbRightAll")->isChecked());
      EXPECT_FALSE(Child<TItemCountEdit>(dialog, "seLeftCount")->isEnabled());
      // The choices come before the numbers, because a number field is enabled only by its own
      // choice.
      Child<QRadioButton>(dialog, c.left)->setChecked(true);
      Child<QRadioButton>(dialog, c.right)->setChecked(true);
      Retype(Child<TItemCountEdit>(dialog, "seLeftCount"), std::to_string(c.leftCount));
      Retype(Child<TItemCountEdit>(dialog, "seRightMore"), std::to_string(c.rightCount));
      return PressOkIfEnabled(dialog, c.ok);
    });
    EXPECT_FALSE(w.ShowsChangedOptions());
    w.Trigger("actOptions");
    EXPECT_EQ(question.LeftItemsUsed(), c.leftUsed);
    EXPECT_EQ(question.RightExtraItemsUsed(), c.rightExtraUsed);
    const bool changed = c.leftUsed != 0 || c.rightExtraUsed != 0;
    // Setting both values, as with 2 and -1, still counts as one change. Pressing OK with the
    // initial choices kept, as in the 999 case, counts as none.
    EXPECT_EQ(changes.Take(), c.ok && changed ? 1 : 0);
    EXPECT_EQ(w.ShowsChangedOptions(), changed);
  }
}

TEST(BindQuestionEditor, OptionsDialogOpensWithTheQuestionsCounts) {
  TBindQuestion question;
  AddPair(question, "a", "1");
  // The question has a single pair, yet the dialog must show the stored 4 and not cut it down to
  // the items present.
  question.SetLeftItemsUsed(4);
  question.SetRightExtraItemsUsed(-1);
  TBindQuestionOptionsForm form(question, nullptr);
  EXPECT_TRUE(Child<QRadioButton>(form, "rbLeftCount")->isChecked());
  EXPECT_EQ(Child<TItemCountEdit>(form, "seLeftCount")->value(), 4);
  EXPECT_TRUE(Child<QRadioButton>(form, "rbRightSame")->isChecked());
  EXPECT_FALSE(Child<TItemCountEdit>(form, "seRightMore")->isEnabled());
  EXPECT_TRUE(TBindWindow(question).ShowsChangedOptions())
      << "the editor shows them from the start";
}

TEST(BindQuestionEditor, ItemMarkersSelectTheirSpotOnTheirSide) {
  TBindQuestion question;
  AddPair(question, "Франция", "Париж");
  AddDistractor(question, "Лондон");
  TBindWindow w(question);
  const struct {
    int side;
    int index;
    bool right;
  } cases[] = {{TBindQuestionItemMarker::kLeftSide, 0, false},
               {TBindQuestionItemMarker::kRightSide, 0, true},
               {TBindQuestionItemMarker::kRightSide, 1, true}};
  for (const auto& c : cases) {
    TBindQuestionItemMarker marker("", c.side, c.index);
    // A start and a length other than zero show that the marker really sets the selection and does
    // not merely focus the item.
    marker.SetContentPosition(1);
    marker.SetContentLength(3);
    ASSERT_TRUE(w.form().ShowMarker(marker));
    TPaperViewer* viewer = Frame(w, c.index, c.right)->Viewer();
    EXPECT_TRUE(viewer->hasFocus());
    EXPECT_EQ(viewer->SelStart(), 1);
    EXPECT_EQ(viewer->SelLength(), 3);
  }
  // A distractor has no left item.
  EXPECT_FALSE(w.form().ShowMarker(TBindQuestionItemMarker("", 1, 1)));
  // Index 2 is past the last of the two rows, so there is no item to show on either side.
  EXPECT_FALSE(w.form().ShowMarker(TBindQuestionItemMarker("", 0, 2)));
}
