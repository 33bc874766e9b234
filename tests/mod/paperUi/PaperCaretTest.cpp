// SPDX-License-Identifier: GPL-3.0-or-later
// The caret and the selection, moved by keys and by the mouse as the author
// moves them.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "PaperUiTestSupport.h"

namespace {

// Sends Qt key and mouse events to a viewer and checks the caret, the selection and the scroll bar
// afterwards. A TKeyStep is one key press with the state expected after it, and ExpectSteps plays
// the steps in order on the same viewer, so each begins where the one before ended. Positions
// count from 0, with a line feed and a picture taking one each. The mouse tests derive their
// points from measured text widths, and the scrolling tests derive distances from line heights.
struct TKeyStep {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int caret;
  int selStart; // checked only when the selection is not empty
  int selLength;
};

void ExpectSteps(TPaperViewer& viewer, const std::vector<TKeyStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const TKeyStep& step = steps[i];
    // A wrong step does not stop the run, and the steps after it start from a wrong state, so the
    // first number reported is the one to look at.
    SCOPED_TRACE(testing::Message() << "step " << i);
    QTest::keyClick(&viewer, step.key, step.modifiers);
    EXPECT_EQ(viewer.CaretPos(), step.caret);
    EXPECT_EQ(viewer.SelLength(), step.selLength);
    if (step.selLength > 0) {
      EXPECT_EQ(viewer.SelStart(), step.selStart);
    }
  }
}

} // namespace

TEST(PaperCaret, KeysMoveByPositionPieceAndLineAndShiftExtends) {
  // Positions: a0 b1 _2 c3 d4 LF5 #6 e7 f8 _9 g10 h11, the end 12.
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab cd/\n/#/ef gh");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, 400);
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  // Shift keeps the other end at 1: moving back from 3 the selection shrinks to nothing at 1 and
  // then grows on the other side. Ctrl moves by pieces, where a word takes its blank along and a
  // line feed and a picture are pieces of their own: from 0 the stops are 3, 5, 6 and 7. Ctrl+Left
  // from 4, inside a word, goes to that word's start.
  ExpectSteps(*viewer, {
                           {Qt::Key_Right, none, 1, 0, 0},
                           {Qt::Key_Right, shift, 2, 1, 1},
                           {Qt::Key_Right, shift, 3, 1, 2},
                           // The end at the caret moves back; the other stays.
                           {Qt::Key_Left, shift, 2, 1, 1},
                           {Qt::Key_Left, shift, 1, 0, 0},
                           {Qt::Key_Left, shift, 0, 0, 1},
                           {Qt::Key_Left, none, 0, 0, 0},
                           {Qt::Key_Right, ctrl, 3, 0, 0},
                           {Qt::Key_Right, ctrl, 5, 0, 0},
                           {Qt::Key_Right, ctrl, 6, 0, 0},
                           {Qt::Key_Right, ctrl | shift, 7, 6, 1},
                           {Qt::Key_Left, ctrl, 6, 0, 0},
                           {Qt::Key_Left, ctrl, 5, 0, 0},
                           {Qt::Key_Left, ctrl, 3, 0, 0},
                           {Qt::Key_Right, none, 4, 0, 0},
                           {Qt::Key_Left, ctrl, 3, 0, 0},
                           // The last position of a line ending with a line
                           // feed is the line feed's; of the last line, the end.
                           {Qt::Key_End, none, 5, 0, 0},
                           {Qt::Key_Home, none, 0, 0, 0},
                           {Qt::Key_Down, none, 6, 0, 0},
                           {Qt::Key_End, none, 12, 0, 0},
                           {Qt::Key_Home, shift, 6, 6, 6},
                           {Qt::Key_Home, ctrl, 0, 0, 0},
                           {Qt::Key_End, ctrl | shift, 12, 0, 12},
                           {Qt::Key_Right, none, 12, 0, 0},
                       });
  viewer->MoveCaret(4, false);
  QTest::keyClick(viewer.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(viewer->SelStart(), 0);
  // The 12 positions are five in "ab cd", the line feed, the picture and five in "ef gh".
  EXPECT_EQ(viewer->SelLength(), 12);
  EXPECT_EQ(viewer->CaretPos(), 4); // select all leaves the caret
}

TEST(PaperCaret, UpAndDownKeepThePreferredColumnThroughAShortLine) {
  // The first line feed is position 8, the short line's is 11, and the third line starts at 12.
  std::unique_ptr<TPaper> paper = MakePicturePaper("abcdefgh/\n/ab/\n/abcdefgh");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, 400);
  viewer->MoveCaret(6, false); // after "abcdef"
  QTest::keyClick(viewer.get(), Qt::Key_Down);
  EXPECT_EQ(viewer->CaretPos(), 11); // the short line's line feed, after "ab"
  QTest::keyClick(viewer.get(), Qt::Key_Down);
  // The column is the one remembered from position 6. Taken from the short line's end, it would be
  // 2 and the caret would land on 14.
  EXPECT_EQ(viewer->CaretPos(), 12 + 6);
  QTest::keyClick(viewer.get(), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(viewer->CaretPos(), 11);
  EXPECT_EQ(viewer->SelStart(), 11);
  // The fixed end stays at 18, so the selection runs from 11 to 18.
  EXPECT_EQ(viewer->SelLength(), 7);
  // The first Up goes from 11 to 6, still by the remembered column, and the second finds no line
  // above.
  QTest::keyClick(viewer.get(), Qt::Key_Up);
  QTest::keyClick(viewer.get(), Qt::Key_Up);
  EXPECT_EQ(viewer->CaretPos(), 6); // the first line stays the first
}

TEST(PaperCaret, CtrlEndAfterAFinalLineFeedStandsOnTheEmptyLine) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab/\n");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
  QTest::keyClick(viewer.get(), Qt::Key_End, Qt::ControlModifier);
  // Position 3 lies behind the line feed, where the paper has no object.
  EXPECT_EQ(viewer->CaretPos(), 3);
  const TPaperLayout& layout = viewer->Layout();
  // The empty line has no characters to measure, so the caret's place follows from the line above:
  // its height and the 2 pixels between lines.
  EXPECT_EQ(viewer->CaretRect().top(), layout.Line(0).Top() + layout.Line(0).Height() + 2);
  QTest::keyClick(viewer.get(), Qt::Key_Up);
  // The empty line's caret stands at the left edge, so Up reaches the start of "ab" and Down comes
  // back.
  EXPECT_EQ(viewer->CaretPos(), 0);
  QTest::keyClick(viewer.get(), Qt::Key_Down);
  EXPECT_EQ(viewer->CaretPos(), 3);
}

TEST(PaperCaret, ClickPlacesTheCaretByCharacterHalvesAndShiftClickExtends) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("abc def/\n/gh");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, 400);
  // The text starts 2 pixels in, so "b" reaches from 2 + a to 2 + ab. Points at one and three
  // quarters of that width fall clearly into its two halves.
  const int a = TextWidth(*viewer, "a");
  const int ab = TextWidth(*viewer, "ab");
  const int y = PointOf(*viewer, 0).y();
  QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(2 + a + (ab - a) / 4, y));
  EXPECT_EQ(viewer->CaretPos(), 1); // the left half of "b": before it
  QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(2 + a + (ab - a) * 3 / 4, y));
  EXPECT_EQ(viewer->CaretPos(), 2); // the right half: after it
  QTest::mouseClick(viewer->viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf(*viewer, 5));
  EXPECT_EQ(viewer->CaretPos(), 5);
  EXPECT_EQ(viewer->SelStart(), 2);
  // The earlier click left the caret at 2, which becomes the fixed end: 5 - 2 = 3.
  EXPECT_EQ(viewer->SelLength(), 3);
  // Left of the margin counts as the margin; above the lines as the first
  // line, below them as the last.
  QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(0, y));
  EXPECT_EQ(viewer->CaretPos(), 0);
  QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(2 + ab, 0));
  EXPECT_EQ(viewer->CaretPos(), 2);
  // "abc def" takes the positions 0 to 6 and the line feed 7, so the last line starts at 8 and its
  // end is 10.
  QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(3, 190));
  EXPECT_EQ(viewer->CaretPos(), 8);
  QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(390, 190));
  EXPECT_EQ(viewer->CaretPos(), 10); // past the end of the last line: the end
}

TEST(PaperCaret, DraggingSelectsOnceThePointerLeavesThePressPointAndDoubleClickTakesAPiece) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("abc def ghi");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, 400);
  QWidget* view = viewer->viewport();
  const QPoint start = PointOf(*viewer, 1);
  QTest::mousePress(view, Qt::LeftButton, {}, start);
  QTest::mouseMove(view, start + QPoint(3, 0));
  EXPECT_EQ(viewer->SelLength(), 0); // within 4 pixels: still a click
  QTest::mouseMove(view, PointOf(*viewer, 6));
  // Once the drag begins, the selection counts from the press point, 1, and not from where the
  // pointer passed the limit.
  EXPECT_EQ(viewer->SelStart(), 1);
  EXPECT_EQ(viewer->SelLength(), 5);
  EXPECT_EQ(viewer->CaretPos(), 6);
  // The release ends the drag, so the double click below starts afresh.
  QTest::mouseRelease(view, Qt::LeftButton, {}, PointOf(*viewer, 6));

  QTest::mouseDClick(view, Qt::LeftButton, {}, PointOf(*viewer, 5));
  EXPECT_EQ(viewer->SelStart(), 4);
  EXPECT_EQ(viewer->SelLength(), 4); // "def " with its space
  // The click falls at 5, inside the piece from 4 to 8; the whole piece is selected and the caret
  // goes to its end.
  EXPECT_EQ(viewer->CaretPos(), 8);
}

TEST(PaperCaret, DragBelowTheViewScrollsFasterTheFurtherThePointerAndExtends) {
  std::string text;
  // The separators go in front of each line but the first, so the description does not end in an
  // empty piece.
  for (int i = 0; i < 40; ++i)
    text += (i ? "/\n/line" : "line") + std::to_string(i);
  std::unique_ptr<TPaper> paper = MakePicturePaper(text);
  auto viewer = std::make_unique<TPaperViewer>(*paper);
  viewer->resize(300, 100);
  const int page = viewer->contentsRect().height();
  QWidget* view = viewer->viewport();
  QTest::mousePress(view, Qt::LeftButton, {}, PointOf(*viewer, 2));
  // The height of the view plus 40 puts the pointer 40 pixels below its lower edge, the distance
  // used in the sum below.
  QTest::mouseMove(view, QPoint(20, page + 40));
  ASSERT_TRUE(viewer->AutoScrolling());
  // Read after the move, so that only the explicit step counts in the difference.
  const int before = viewer->verticalScrollBar()->value();
  const int selected = viewer->SelLength();
  viewer->AutoScrollStep();
  // 40 pixels below the view: (40 + 15) div 16 = 3 pixels a step.
  EXPECT_EQ(viewer->verticalScrollBar()->value(), before + 3);
  // A step of 3 pixels may not bring another line under the resting pointer. Together with the
  // first, these steps scroll up to 31 * 3 = 93 pixels, which does.
  for (int i = 0; i < 30; ++i)
    viewer->AutoScrollStep();
  EXPECT_GT(viewer->SelLength(), selected);
  // Scrolling moves only the caret's end; the press point keeps its position in the text though it
  // leaves the view.
  EXPECT_EQ(viewer->SelStart(), 2);
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, page + 40));
  EXPECT_FALSE(viewer->AutoScrolling());
}

TEST(PaperCaret, CaretMovesScrollItsLineIntoViewAndPageDownScrollsByTheSameDistance) {
  std::string text;
  for (int i = 0; i < 60; ++i)
    text += (i ? "/\n/row" : "row") + std::to_string(i);
  std::unique_ptr<TPaper> paper = MakePicturePaper(text);
  auto viewer = std::make_unique<TPaperViewer>(*paper);
  viewer->resize(300, 120);
  QScrollBar* bar = viewer->verticalScrollBar();
  QTest::keyClick(viewer.get(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), bar->maximum());
  // The bar ends where the last part of the content just fills the view.
  EXPECT_EQ(bar->maximum(), viewer->ContentHeight() - viewer->contentsRect().height());
  QTest::keyClick(viewer.get(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);

  const TPaperLayout& layout = viewer->Layout();
  // The distance from one line's top to the next: the height and the 2 pixels between them.
  const int lineStep = layout.Line(0).Height() + 2;
  // A page is one line less than fits, so one line stays in sight. With a line step of 16 and a
  // view 118 high, 118 / 16 = 7 gives 6 lines. The lower bound of 1 keeps a very low view moving.
  const int lines = std::max(viewer->contentsRect().height() / lineStep - 1, 1);
  QTest::keyClick(viewer.get(), Qt::Key_PageDown);
  EXPECT_EQ(layout.LineOfPosition(viewer->CaretPos()), lines);
  // The view scrolls as far as the caret moves, so the caret keeps its height on the screen.
  EXPECT_EQ(bar->value(), lines * lineStep);
  QTest::keyClick(viewer.get(), Qt::Key_PageUp);
  EXPECT_EQ(layout.LineOfPosition(viewer->CaretPos()), 0);
  EXPECT_EQ(bar->value(), 0);
}
