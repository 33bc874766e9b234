// SPDX-License-Identifier: GPL-3.0-or-later
// The mark scale editor as the teacher uses it: typing into the grid, dragging
// bounds on the bar, adding, deleting, copying and pasting marks.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>

#include "ProfileEditorsTestSupport.h"
#include "mod/tavoBase/profiles/tvMarkScale.h"
#include "mod/tavoVisual/MarkScaleBar.h"
#include "mod/tavoVisual/MarkScaleEditorForm.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Marks "2" from 0, "3" from 0.5, "4" from 0.75.
void FillScale(TtvMarkScale& scale) {
  scale.SetItems({{"2", 0.0f}, {"3", 0.5f}, {"4", 0.75f}});
}

// Takes all bounds at once, so that a check on one mark also notices a neighbour that moved.
std::vector<float> Bounds(const TtvMarkScale& scale) {
  std::vector<float> bounds;
  for (int i = 0; i < scale.Count(); ++i)
    bounds.push_back(scale.Bound(i));
  return bounds;
}

// Commits a typed text into a grid cell as the cell's editor does.
void TypeIntoCell(TMarkScaleEditorForm& form, int row, int column, const char* utf8) {
  // Setting the text makes the table report a changed item, just as the end of an edit does. It
  // also gets past the cell's flags, so it reaches cells that a user could not edit.
  auto* grid = Child<QTableWidget>(&form, "grdMarks");
  grid->item(row, column)->setText(Utf8ToQString(utf8));
}

void SendMouse(QWidget* widget, QEvent::Type type, int x, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The event goes to the middle of the widget's height and is delivered before sendEvent returns,
  // so callers can check the scale straight away. For a move, Qt expects no button as the cause
  // and the held one in the set of buttons.
  const QPointF local(x, widget->height() / 2);
  QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

// The expected bounds are those of the whole scale, not just of the edited row.
struct TTypedBound {
  const char* what;
  int row;
  const char* typed;
  std::vector<float> expected;
};

} // namespace

TEST_F(ProfileEditorsTest, TypedBoundsAreReadAsPercentagesRoundedAndClampedBetweenNeighbours) {
  // Percentages are typed but fractions are stored: 33.33333 is held as 0.3333. A bound out of
  // order is moved to its neighbour's bound and the neighbour stays put, so 10 typed for the third
  // mark gives 0.5. Text that cannot be read changes nothing.
  const TTypedBound cases[] = {
      {"a plain percentage", 1, "60", {0.0f, 0.6f, 0.75f}},
      {"a fraction of a percent, rounded to 0.0001", 1, "33.33333", {0.0f, 0.3333f, 0.75f}},
      {"blanks around the number", 2, "  90.5 ", {0.0f, 0.5f, 0.905f}},
      {"above the next bound stops at it", 1, "80", {0.0f, 0.75f, 0.75f}},
      {"below the previous bound stops at it", 2, "10", {0.0f, 0.5f, 0.5f}},
      {"above 100 after the last stops at 1", 2, "150", {0.0f, 0.5f, 1.0f}},
      {"a negative number stops at the previous bound", 1, "-5", {0.0f, 0.0f, 0.75f}},
      {"a comma is not the separator: the old bound stays", 1, "55,5", {0.0f, 0.5f, 0.75f}},
      {"nor a thousands separator", 2, "1,000", {0.0f, 0.5f, 0.75f}},
      {"text that is no number keeps the old bound", 2, "много", {0.0f, 0.5f, 0.75f}},
      {"an empty cell keeps the old bound", 1, "", {0.0f, 0.5f, 0.75f}},
  };
  for (const TTypedBound& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new scale and form, so no case starts from the bounds another one left.
    TtvMarkScale scale;
    FillScale(scale);
    TMarkScaleEditorForm form(scale);
    TypeIntoCell(form, c.row, 1, c.typed);
    const std::vector<float> bounds = Bounds(scale);
    ASSERT_EQ(bounds.size(), c.expected.size());
    for (size_t i = 0; i < bounds.size(); ++i)
      EXPECT_NEAR(bounds[i], c.expected[i], 1e-6) << i;
    // The grid shows what the scale holds, with "." and two decimals.
    auto* grid = Child<QTableWidget>(&form, "grdMarks");
    // This matters most for refused text: the cell must drop what was typed and show the old bound
    // again, 75.00 for the word typed into the last row.
    EXPECT_EQ(grid->item(c.row, 1)->text(), TMarkScaleEditorForm::FormatPercent(bounds[c.row]));
  }
}

TEST_F(ProfileEditorsTest, TheGridShowsBoundsWithAPointAndTwoDecimalsAndNamesAreNormalised) {
  TtvMarkScale scale;
  scale.SetItems({{"2", 0.0f}, {"3", 0.555f}});
  TMarkScaleEditorForm form(scale);
  auto* grid = Child<QTableWidget>(&form, "grdMarks");
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("0.00"));
  EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("55.50"));
  // The first bound cannot be edited at all.
  EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable);

  // Blanks at the ends go and each inner run shrinks to one. The scale and the cell are both
  // checked, since the cell still holds the raw text until the form rewrites it.
  TypeIntoCell(form, 1, 0, "  хорошо   с  плюсом ");
  EXPECT_EQ(AnsiToUtf8(scale.Mark(1)), "хорошо с плюсом");
  EXPECT_EQ(grid->item(1, 0)->text(), Utf8ToQString("хорошо с плюсом"));
}

TEST_F(ProfileEditorsTest, DraggingABoundFollowsTheMouseBetweenItsNeighboursButNeverTheFirst) {
  TtvMarkScale scale;
  FillScale(scale);
  TMarkScaleEditorForm form(scale);
  // XOf turns a bound into a pixel of the bar, so the form gets a fixed size and is shown and laid
  // out before positions are asked for.
  form.resize(402, 300);
  form.show();
  Idle();
  auto* bar = Child<TMarkScaleBar>(&form, "pbScale");

  // The first boundary (at 0) does not move: a press there selects mark 0.
  SendMouse(bar, QEvent::MouseButtonPress, bar->XOf(0.0), Qt::LeftButton, Qt::LeftButton);
  SendMouse(bar, QEvent::MouseMove, bar->XOf(0.3), Qt::NoButton, Qt::LeftButton);
  SendMouse(bar, QEvent::MouseButtonRelease, bar->XOf(0.3), Qt::LeftButton, Qt::NoButton);
  EXPECT_FLOAT_EQ(scale.Bound(0), 0.0f);
  EXPECT_EQ(form.SelectedMark(), 0);

  // The second one, dragged past the third, stops at the third's bound.
  SendMouse(bar, QEvent::MouseButtonPress, bar->XOf(0.5), Qt::LeftButton, Qt::LeftButton);
  SendMouse(bar, QEvent::MouseMove, bar->XOf(0.62), Qt::NoButton, Qt::LeftButton);
  // A dragged bound snaps to steps of 0.01, which can shift it by up to 0.005 from the mouse; the
  // tolerance is just above that.
  EXPECT_NEAR(scale.Bound(1), 0.62f, 0.0051f);
  EXPECT_NEAR(scale.Bound(1) * 100, std::round(scale.Bound(1) * 100), 1e-3); // to 0.01
  SendMouse(bar, QEvent::MouseMove, bar->XOf(0.95), Qt::NoButton, Qt::LeftButton);
  SendMouse(bar, QEvent::MouseButtonRelease, bar->XOf(0.95), Qt::LeftButton, Qt::NoButton);
  EXPECT_FLOAT_EQ(scale.Bound(1), 0.75f);
  // The third bound is not pushed along. Two marks may share a bound, here 0.75.
  EXPECT_FLOAT_EQ(scale.Bound(2), 0.75f);

  // Without Editable the bar moves nothing.
  form.SetEditable(false);
  // There is a bound at this very place to take hold of, so only the editable state can keep it
  // from moving.
  SendMouse(bar, QEvent::MouseButtonPress, bar->XOf(0.75), Qt::LeftButton, Qt::LeftButton);
  SendMouse(bar, QEvent::MouseMove, bar->XOf(0.9), Qt::NoButton, Qt::LeftButton);
  EXPECT_FLOAT_EQ(scale.Bound(2), 0.75f);
}

TEST_F(ProfileEditorsTest, AddingAndDeletingMarksKeepsTheScaleValidUpToTwentyMarks) {
  TtvMarkScale scale;
  TMarkScaleEditorForm form(scale);
  auto* add = Child<QAction>(&form, "actAddMark");
  auto* remove = Child<QAction>(&form, "actDeleteMark");
  // The form is never shown in this test, so isVisible would be false in any case; isVisibleTo
  // tells whether the grid itself is hidden.
  EXPECT_FALSE(Child<QTableWidget>(&form, "grdMarks")->isVisibleTo(&form));

  // An empty scale gets a mark at 0; later ones go halfway after the selected one.
  add->trigger();
  ASSERT_EQ(scale.Count(), 1);
  EXPECT_FLOAT_EQ(scale.Bound(0), 0.0f);
  EXPECT_TRUE(Child<QTableWidget>(&form, "grdMarks")->isVisibleTo(&form));
  // The only mark is selected and nothing follows it, so the new one goes halfway between 0 and 1.
  // With mark 0 selected again, the next goes halfway between 0 and 0.5, which is 0.25, and takes
  // index 1.
  add->trigger();
  EXPECT_FLOAT_EQ(scale.Bound(1), 0.5f);
  EXPECT_EQ(form.SelectedMark(), 1);
  form.SetSelectedMark(0);
  add->trigger();
  EXPECT_EQ(Bounds(scale), (std::vector<float>{0.0f, 0.25f, 0.5f}));
  EXPECT_EQ(form.SelectedMark(), 1);

  while (scale.Count() < TtvMarkScale::MaxItems()) {
    // The action's enabled state is brought up to date when the application is idle. The ASSERT
    // after it also ends the loop: a disabled action adds nothing, and the count would never reach
    // the maximum.
    Idle();
    ASSERT_TRUE(add->isEnabled()) << scale.Count();
    add->trigger();
  }
  Idle();
  EXPECT_FALSE(add->isEnabled());
  // Triggering a disabled action does nothing in Qt, so the count has to stay at the maximum.
  add->trigger();
  EXPECT_EQ(scale.Count(), TtvMarkScale::MaxItems());

  // Deleting the first mark selects the next first one, whose bound becomes 0.
  form.SetSelectedMark(0);
  remove->trigger();
  EXPECT_EQ(scale.Count(), TtvMarkScale::MaxItems() - 1);
  EXPECT_FLOAT_EQ(scale.Bound(0), 0.0f);
  EXPECT_EQ(form.SelectedMark(), 0);
  // Deleting another selects the one before it.
  form.SetSelectedMark(5);
  remove->trigger();
  EXPECT_EQ(form.SelectedMark(), 4);
  EXPECT_TRUE(TtvMarkScale::IsValidScale([&] {
    TMarkScaleItems items;
    scale.GetItems(items);
    return items;
  }()));

  Child<QAction>(&form, "actClearScale")->trigger();
  EXPECT_TRUE(scale.IsEmpty());
  // -1 stands for no selected mark.
  EXPECT_EQ(form.SelectedMark(), -1);
}

TEST_F(ProfileEditorsTest, AScaleIsCopiedAndPastedIntoAnotherWithTheLastMarkSelected) {
  TtvMarkScale source;
  FillScale(source);
  TMarkScaleEditorForm from(source);
  Child<QAction>(&from, "actCopyScale")->trigger();

  TtvMarkScale target;
  TMarkScaleEditorForm to(target);
  Idle();
  auto* paste = Child<QAction>(&to, "actPasteScale");
  // Checked first because triggering a disabled action is silently ignored, and the failure would
  // then show up only in the bounds.
  ASSERT_TRUE(paste->isEnabled());
  paste->trigger();
  EXPECT_EQ(Bounds(target), Bounds(source));
  EXPECT_EQ(AnsiToUtf8(target.Mark(2)), "4");
  EXPECT_EQ(to.SelectedMark(), 2);

  // A scale shown without Editable offers nothing that changes it.
  to.SetEditable(false);
  Idle();
  for (const char* name : {"actAddMark", "actDeleteMark", "actPasteScale", "actClearScale"})
    EXPECT_FALSE(Child<QAction>(&to, name)->isEnabled()) << name;
  // Copying leaves the scale as it is, so it stays on offer.
  EXPECT_TRUE(Child<QAction>(&to, "actCopyScale")->isEnabled());
  // The text is set past the cell's flags, so the form itself has to turn the change down; if it
  // were accepted, the bound would become 0.1.
  TypeIntoCell(to, 1, 1, "10");
  EXPECT_FLOAT_EQ(target.Bound(1), 0.5f);
}
