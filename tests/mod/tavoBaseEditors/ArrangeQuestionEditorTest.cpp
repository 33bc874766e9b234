// SPDX-License-Identifier: GPL-3.0-or-later
// The classification question's editor: categories with their items, the
// commands on the current title or item, the limits, the options dialog and
// the markers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "QuestionEditorTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBaseEditors/ArrangeQuestionEditorForm.h"
#include "mod/tavoBaseEditors/ArrangeQuestionOptionsForm.h"

namespace {

using TArrangeWindow = TEditorWindow<TArrangeQuestionEditorForm>;

// The question owns the new category, so the returned reference is valid for as long as the
// category stays in the question. Items are appended in the order of the list.
TArrangeCategory& AddCategory(TArrangeQuestion& question, const char* title,
                              std::initializer_list<const char*> items) {
  TArrangeCategory& category = *question.AddCategory(std::make_unique<TArrangeCategory>());
  SetPaperText(category.Title().Content(), title);
  for (const char* item : items)
    SetPaperText(category.Data().Add(std::make_unique<TContentItem>())->Content(), item);
  return category;
}

// "A(a1 a2) B()".
std::string Describe(const TArrangeQuestion& question) {
  std::string text;
  for (int c = 0; c < question.CategoryCount(); ++c) {
    const TArrangeCategory& category = *question.Categories(c);
    text += (c > 0 ? " " : "") + PaperText(category.Title().Content()) + "(";
    for (int i = 0; i < category.Data().Count(); ++i)
      text += (i > 0 ? " " : "") + PaperText(category.Data().Items(i)->Content());
    text += ")";
  }
  return text;
}

} // namespace

TEST(ArrangeQuestionEditor, CategoriesAndTheirItemsAreAddedTypedAndFocusedInPlace) {
  TArrangeQuestion question;
  TArrangeWindow w(question);
  TEditorItemList& list = *w.form().Items();
  EXPECT_FALSE(w.Enabled("actAddItem")) << "no category is current";
  TQuestionChanges changes(question);

  // F6 adds a category and moves the focus to its title, F5 does the same for an item. That is why
  // the typing below goes to whatever widget has the focus. Item index -1 in RowOf stands for the
  // title.
  w.Press(Qt::Key_F6);
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(list.CurrentIndex(), w.form().RowOf(0, -1));
  EXPECT_EQ(RowViewer(list, 0)->Color(), TArrangeQuestionEditorForm::TitleColor());
  TypeText(QApplication::focusWidget(), "Реки");
  w.Press(Qt::Key_F5);
  TypeText(QApplication::focusWidget(), "Волга");
  // Pressed while an item of the first category is current: the new category still goes after the
  // whole of it.
  w.Press(Qt::Key_F6);
  TypeText(QApplication::focusWidget(), "Горы");
  w.Press(Qt::Key_F5);
  TypeText(QApplication::focusWidget(), "Эльбрус");
  // An item goes into the current category, after its items.
  list.FocusRow(w.form().RowOf(0, 0));
  // Throws away the changes counted while typing, so that the next Take sees the F5 alone.
  changes.Take();
  w.Press(Qt::Key_F5);
  EXPECT_EQ(changes.Take(), 1);
  // The focus was on item 0 of the first category, so the new item becomes item 1 there, although
  // the second category was the last one edited.
  EXPECT_EQ(list.CurrentIndex(), w.form().RowOf(0, 1));
  TypeText(QApplication::focusWidget(), "Лена");
  EXPECT_EQ(Describe(question), "Реки(Волга Лена) Горы(Эльбрус)");
  // Titles start left of their items.
  EXPECT_LT(RowViewer(list, w.form().RowOf(1, -1))->mapTo(&w.window(), QPoint()).x(),
            RowViewer(list, w.form().RowOf(1, 0))->mapTo(&w.window(), QPoint()).x());
}

TEST(ArrangeQuestionEditor, DeleteAndMoveActOnTheCurrentTitleOrItem) {
  TArrangeQuestion question;
  AddCategory(question, "A", {"a1", "a2"});
  AddCategory(question, "B", {"b1"});
  AddCategory(question, "C", {});
  TArrangeWindow w(question);
  TEditorItemList& list = *w.form().Items();
  // Each state names a row, with item -1 for a title, and the moves allowed there. Titles move
  // among categories and items within their own category: "b1" is alone in B and can go neither
  // way, although there are categories above and below.
  const struct {
    int category;
    int item;
    bool up;
    bool down;
  } states[] = {{0, -1, false, true},
                {0, 0, false, true},
                {0, 1, true, false},
                {1, 0, false, false},
                {2, -1, true, false}};
  for (const auto& s : states) {
    SCOPED_TRACE(std::to_string(s.category) + "/" + std::to_string(s.item));
    // The commands act on the focused row, so their state is read after the focus has moved.
    list.FocusRow(w.form().RowOf(s.category, s.item));
    EXPECT_EQ(w.Enabled("actMoveItemUp"), s.up);
    EXPECT_EQ(w.Enabled("actMoveItemDown"), s.down);
  }

  TQuestionChanges changes(question);
  list.FocusRow(w.form().RowOf(0, 1));
  w.Trigger("actMoveItemUp");
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(Describe(question), "A(a2 a1) B(b1) C()");
  // The focus goes with the moved item to its new place, so the command can be repeated on it.
  EXPECT_EQ(list.CurrentIndex(), w.form().RowOf(0, 0));
  list.FocusRow(w.form().RowOf(0, -1));
  w.Trigger("actMoveItemDown");
  EXPECT_EQ(Describe(question), "B(b1) A(a2 a1) C()");
  EXPECT_EQ(list.CurrentIndex(), w.form().RowOf(1, -1)) << "the moved title keeps the focus";

  // A title goes with its category's items; the row at its place is focused.
  const int row = w.form().RowOf(1, -1);
  w.Trigger("actDeleteItem");
  // The count covers two commands, the title move above, which was not taken, and this deletion.
  // The two items that go with the title add no changes of their own.
  EXPECT_EQ(changes.Take(), 2);
  EXPECT_EQ(Describe(question), "B(b1) C()");
  // The row number stays the same and now shows what followed the deleted category; the minimum
  // covers the case where the deleted rows were the last.
  EXPECT_EQ(list.CurrentIndex(), std::min(row, list.RowCount() - 1));
  list.FocusRow(w.form().RowOf(0, 0));
  w.Trigger("actDeleteItem");
  EXPECT_EQ(Describe(question), "B() C()");
  // "b1" was the only item of B, so the row that moves into its place is the title of C, and the
  // focus goes there rather than back to B.
  EXPECT_EQ(list.CurrentIndex(), w.form().RowOf(1, -1));
}

TEST(ArrangeQuestionEditor, LimitsOfTenCategoriesAndHundredItemsDisableTheirAddsOnly) {
  TArrangeQuestion question;
  // Nine categories of eleven items give 99, one short of both limits, so that a single key press
  // reaches each of them.
  for (int c = 0; c < 9; ++c)
    AddCategory(question, "c", {"i", "i", "i", "i", "i", "i", "i", "i", "i", "i", "i"});
  TArrangeWindow w(question);
  TEditorItemList& list = *w.form().Items();
  ASSERT_EQ(question.TotalItemCount(), 99);
  w.Press(Qt::Key_F6);
  EXPECT_EQ(question.CategoryCount(), 10);
  EXPECT_FALSE(w.Enabled("actAddCategory"));
  // The limits are separate: the tenth category blocks further categories, but there is still room
  // for the hundredth item.
  EXPECT_TRUE(w.Enabled("actAddItem"));
  w.Press(Qt::Key_F5);
  EXPECT_EQ(question.TotalItemCount(), 100);
  EXPECT_FALSE(w.Enabled("actAddItem"));
  EXPECT_FALSE(w.Enabled("actAddCategory"));
  // With both commands disabled their keys must do nothing, which the unchanged counts confirm.
  w.Press(Qt::Key_F5);
  w.Press(Qt::Key_F6);
  EXPECT_EQ(question.TotalItemCount(), 100);
  EXPECT_EQ(question.CategoryCount(), 10);
  // Deleting the new category with its item enables both again.
  list.FocusRow(w.form().RowOf(9, -1));
  // The tenth category goes with its one item, leaving 9 and 99, so both limits are free again.
  w.Trigger("actDeleteItem");
  EXPECT_TRUE(w.Enabled("actAddCategory"));
  // Adding an item also needs a current category, so a title is focused before the check.
  list.FocusRow(0);
  EXPECT_TRUE(w.Enabled("actAddItem"));
}

TEST(ArrangeQuestionEditor, OptionsDialogStoresTheCountAndTheMinimumPerCategory) {
  // The first four fields are what is entered in the dialog, "ok" tells whether the OK button is
  // expected to be enabled, and the last two are the stored results. A refused dialog leaves both
  // at 0.
  const struct {
    bool count;
    int items;
    bool minimum;
    int perCategory;
    bool ok;
    int itemsUsed;
    int minimumUsed;
  } cases[] = {
      {true, 4, true, 2, true, 4, 2},     {true, 4, false, 0, true, 4, 0},
      {false, 0, true, 0, true, 0, 0},    {true, 100, true, 100, true, 100, 100},
      {true, 101, false, 1, false, 0, 0}, {true, 5, true, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    // A new question for each case, so that the dialog opens with "all" chosen and nothing carries
    // over.
    TArrangeQuestion question;
    AddCategory(question, "A", {"a1", "a2"});
    AddCategory(question, "B", {"b1"});
    TArrangeWindow w(question);
    // The handler must be in place before actOptions is triggered, because it operates the dialog
    // while that call is running.
    TDialogAnswers answers([&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Параметры вопроса на классификацию"));
      EXPECT_TRUE(Child<QRadioButton>(dialog, "rbAll")->isChecked());
      auto* minimum = Child<QCheckBox>(dialog, "chkMinPerCategory");
      EXPECT_FALSE(minimum->isEnabled()) << "the minimum belongs to a count";
      Child<QRadioButton>(dialog, c.count ? "rbCount" : "rbAll")->setChecked(true);
      // The minimum can be edited only with a count: choosing "all" leaves it disabled, and in the
      // case with "all" it is stored as 0 although its box is ticked.
      EXPECT_EQ(minimum->isEnabled(), c.count);
      minimum->setChecked(c.minimum);
      Retype(Child<TItemCountEdit>(dialog, "seCount"), std::to_string(c.items));
      Retype(Child<TItemCountEdit>(dialog, "seMinPerCategory"), std::to_string(c.perCategory));
      // Counts up to 100 are accepted even though this question has three items, while 101 and a
      // ticked minimum of 0 must leave OK disabled.
      return PressOkIfEnabled(dialog, c.ok);
    });
    EXPECT_FALSE(w.ShowsChangedOptions());
    w.Trigger("actOptions");
    EXPECT_EQ(question.ItemsUsed(), c.itemsUsed);
    EXPECT_EQ(question.MinItemsPerCategoryUsed(), c.minimumUsed);
    // Either value being non-zero marks the options as changed; 0 and 0 is the default state.
    EXPECT_EQ(w.ShowsChangedOptions(), c.itemsUsed != 0 || c.minimumUsed != 0);
  }
}

TEST(ArrangeQuestionEditor, MarkersSelectATitleOrAnItem) {
  TArrangeQuestion question;
  AddCategory(question, "Реки", {"Волга", "Лена"});
  TArrangeWindow w(question);
  // kTitle takes the place of an item index both in the marker and in RowOf, so one loop covers
  // the title and the second item.
  for (int item : {TArrangeQuestionItemMarker::kTitle, 1}) {
    TArrangeQuestionItemMarker marker("", 0, item);
    // Position and length become the selection in the row's viewer: start 1 and length 2 select
    // "ек" in "Реки".
    marker.SetContentPosition(1);
    marker.SetContentLength(2);
    ASSERT_TRUE(w.form().ShowMarker(marker));
    TPaperViewer* viewer = RowViewer(*w.form().Items(), w.form().RowOf(0, item));
    EXPECT_TRUE(viewer->hasFocus());
    EXPECT_EQ(viewer->SelStart(), 1);
    EXPECT_EQ(viewer->SelLength(), 2);
  }
  // The category has items 0 and 1, so item 2 does not exist. The marker is refused by returning
  // false, as is the title of the missing category 1 below.
  EXPECT_FALSE(w.form().ShowMarker(TArrangeQuestionItemMarker("", 0, 2)));
  EXPECT_FALSE(w.form().ShowMarker(TArrangeQuestionItemMarker("", 1, -1)));
}
