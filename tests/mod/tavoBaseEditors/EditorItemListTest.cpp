// SPDX-License-Identifier: GPL-3.0-or-later
// The item list every question editor shows its items in: rows stacked 10
// pixels apart, the focused frame growing and moving the rows below it, widths
// following the scroll box, and the wheel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "QuestionEditorTestSupport.h"
#include "mod/paper/Paper.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBaseEditors/EditorItemList.h"

namespace {

// A window with the item list under a line edit. The line edit takes the focus at the start, so
// that no row is current until a test focuses one.
struct TListWindow {
  explicit TListWindow(int rows) : papers(static_cast<size_t>(rows)) {
    auto* layout = new QVBoxLayout(&window);
    outside = new QLineEdit(&window);
    list = new TEditorItemList(&window);
    layout->addWidget(outside);
    layout->addWidget(list);
    {
      // The rows are added while the rebuild object lives; the block ends it before the window is
      // sized and shown.
      TEditorItemList::TRebuild rebuild(*list);
      for (TPaper& paper : papers)
        list->AddRow(new TPaperItemRow(paper, 35, QStringLiteral("item")));
    }
    window.resize(500, 400);
    window.show();
    window.activateWindow();
    // Focus changes reach widgets only in an active window, so the helper waits for that before
    // moving the focus.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    QCoreApplication::processEvents();
  }
  int Top(int row) const { return list->Row(row)->geometry().top(); }
  void Wheel(int delta) const {
    QWidget* target = list->viewport();
    const QPointF at(20, 20);
    // Only the angle delta is filled in, as a plain mouse wheel does; the pixel delta stays empty.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }

  std::vector<TPaper> papers; // outlive the window
  QWidget window;
  QLineEdit* outside;
  TEditorItemList* list;
};

} // namespace

TEST(EditorItemList, RowsStackTenPixelsApartAndTheFocusedFrameGrowsMovingTheRowsBelow) {
  TListWindow w(3);
  TEditorItemList& list = *w.list;
  EXPECT_EQ(w.Top(0), 10);
  EXPECT_EQ(w.Top(1), 10 + 80 + 10);
  EXPECT_EQ(w.Top(2), 10 + 2 * (80 + 10));
  EXPECT_EQ(list.CurrentIndex(), -1);

  list.FocusRow(1);
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(w.Top(1), 100);
  EXPECT_EQ(list.Row(1)->height(), TEditorItemRow::kFocusedFrameHeight);
  // Row 1 stays at 100 and grows from 80 to 230, so row 2 moves from 190 to 340.
  EXPECT_EQ(w.Top(2), 100 + 230 + 10);
  list.FocusRow(0);
  EXPECT_EQ(w.Top(1), 10 + 230 + 10);
  EXPECT_EQ(list.Row(1)->height(), TEditorItemRow::kFrameHeight);
  // Again 340: one row above is grown and the other is back to 80, whichever of them has the
  // focus.
  EXPECT_EQ(w.Top(2), 10 + 230 + 10 + 80 + 10);
}

TEST(EditorItemList, WidthsFollowTheScrollBoxLeavingRoomForTheScrollBar) {
  TListWindow w(2);
  for (int width : {500, 320}) {
    w.window.resize(width, 400);
    QCoreApplication::processEvents();
    const int rowWidth = w.list->RowWidth();
    // The scroll bar's width is kept free even though two rows are too few to need the bar.
    EXPECT_EQ(rowWidth, w.list->width() - 2 * w.list->frameWidth() -
                            w.list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(w.list->Row(0)->width(), rowWidth);
    auto* frame = w.list->Row(0)->findChild<TPaperEditorFrame*>();
    // The frame starts at the 35 given to the row and leaves 10 pixels on the right, hence 45.
    EXPECT_EQ(frame->geometry(), QRect(35, 0, rowWidth - 45, 80));
  }
}

TEST(EditorItemList, WheelScrollsAThirdOfItsDeltaOnlyWhileTheScrollBarShows) {
  TListWindow few(2);
  few.Wheel(-120);
  EXPECT_EQ(few.list->verticalScrollBar()->value(), 0);

  // Eight rows take at least 8 * 90 = 720 pixels, more than the window's 400, so the bar must
  // show.
  TListWindow many(8);
  QScrollBar* bar = many.list->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  many.Wheel(-120);
  EXPECT_EQ(bar->value(), 40);
  // Each step is a third of the delta, and a negative delta scrolls down: 120 / 3 = 40, then 60 /
  // 3 = 20 more makes 60, and the wheel back by 120 returns to 20.
  many.Wheel(-60);
  EXPECT_EQ(bar->value(), 60);
  many.Wheel(120);
  EXPECT_EQ(bar->value(), 20);
}
