// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of papers into lines: where lines break, how high they are, and
// where the content ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include "PaperUiTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/ui/PaperPicture.h"
#include "tech/MiscUtils/FastStringStream.h"

namespace {

// One row of the line-breaking table: a paper, the sizes its pictures get in turn, and the lines
// the layout must make of it at a width worked out from the viewer.
struct TLayoutCase {
  const char* name;
  std::string paper;
  std::vector<QSize> pictures;
  // The viewer's width, from the widths of the pieces in the test's font
  // (both margins are 2 pixels).
  std::function<int(const TPaperViewer&)> width;
  // In the form LineTexts gives: trailing spaces are kept, so "aaa " and "aaa" differ, and an
  // empty paper expects an empty list, not one empty string.
  std::vector<std::string> lines;
};

// For cases whose lines are decided by line feeds or missing text: wide enough that the width
// forces no break.
int Wide(const TPaperViewer&) {
  return 600;
}

} // namespace

// Widths are sums of measured pieces, not fixed numbers, so the cases do not depend on the font.
// If "aaa " were 24 pixels and "bbb" 20, a width of 2 + 24 + 20 + 2 = 48 would hold both words,
// and 47 would send "bbb" to the next line.
TEST(PaperLayout, LinesBreakAtSpacesPicturesStandInlineLineFeedsEndLines) {
  const TLayoutCase cases[] = {
      {"two words that fit exactly",
       "aaa bbb",
       {},
       [](const TPaperViewer& v) { return 4 + TextWidth(v, "aaa ") + TextWidth(v, "bbb"); },
       {"aaa bbb"}},
      {"one pixel less breaks after the space, which stays on the first line",
       "aaa bbb",
       {},
       [](const TPaperViewer& v) { return 3 + TextWidth(v, "aaa ") + TextWidth(v, "bbb"); },
       {"aaa ", "bbb"}},
      {"trailing spaces may reach into the margin",
       "aaa bbb      ccc",
       {},
       [](const TPaperViewer& v) { return 4 + TextWidth(v, "aaa ") + TextWidth(v, "bbb"); },
       {"aaa bbb      ", "ccc"}},
      {"a word wider than the line stands alone",
       "a verylongwordindeed b",
       {},
       [](const TPaperViewer& v) { return 4 + TextWidth(v, "a ") + 5; },
       {"a ", "verylongwordindeed ", "b"}},
      {"spaces before the first word belong to the first piece",
       "   ab cd",
       {},
       [](const TPaperViewer& v) { return 4 + TextWidth(v, "   ab "); },
       {"   ab ", "cd"}},
      {"Russian text breaks the same way",
       "Привет всем",
       {},
       [](const TPaperViewer& v) { return 4 + TextWidth(v, "Привет ") + 1; },
       {"Привет ", "всем"}},
      {"line feeds end lines, two make an empty line", "ab/\n/\n/cd", {}, Wide, {"ab¶", "¶", "cd"}},
      {"a picture stands inline", "ab /#/ cd", {QSize(30, 40)}, Wide, {"ab # cd"}},
      {"a picture breaks like a word, with 2 pixels of padding on each side",
       "ab /#/ cd",
       {QSize(30, 40)},
       [](const TPaperViewer& v) { return 4 + TextWidth(v, "ab ") + 34; },
       {"ab #", " cd"}},
      {"a picture wider than the line stands alone",
       "ab/#/cd",
       {QSize(500, 20)},
       [](const TPaperViewer& v) { return 4 + TextWidth(v, "abcd") + 10; },
       {"ab", "#", "cd"}},
      {"a run with no text makes no piece", "ab/", {}, Wide, {"ab"}},
      {"an empty paper has no line", "", {}, Wide, {}},
      {"a final line feed adds no line", "ab/\n", {}, Wide, {"ab¶"}},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The viewer does not own the paper, so the paper is declared first and is destroyed last.
    std::unique_ptr<TPaper> paper = MakePicturePaper(c.paper, c.pictures);
    std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
    // The width can only be worked out once there is a viewer with a font to measure in, so the
    // viewer starts at the default width and is resized. The layout must follow the new width.
    viewer->resize(c.width(*viewer), 200);
    EXPECT_EQ(LineTexts(*viewer), c.lines);
  }
}

TEST(PaperLayout, TallPictureMakesItsLineTallAndTheTextIsCentred) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab /#/\n/cd", {QSize(30, 60)});
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, 400);
  const TPaperLayout& layout = viewer->Layout();
  ASSERT_EQ(layout.LineCount(), 2);
  const TPaperLine& first = layout.Line(0);
  const TPaperLine& second = layout.Line(1);
  const int text = layout.TextHeight();
  EXPECT_EQ(first.Top(), 2);
  EXPECT_EQ(first.Height(), 60);
  // The middle of the text is put on the middle of the line: with a text height of 16 it starts at
  // 2 + 30 - 8 = 24, while the picture fills the line from 2 to 62.
  EXPECT_EQ(first.Block(0).Y(), 2 + 30 - text / 2);
  EXPECT_EQ(first.Block(1).Y(), 2);
  // The picture's block begins right where the text ends; its padding lies inside the block.
  EXPECT_EQ(first.Block(1).X(), 2 + TextWidth(*viewer, "ab "));
  // Spacing 2 below the tall line, then a line of text.
  EXPECT_EQ(second.Top(), 2 + 60 + 2);
  EXPECT_EQ(second.Height(), text);
  // The height includes the bottom margin: with a text height of 16 it is 64 + 16 + 2 = 82.
  EXPECT_EQ(layout.Height(), second.Top() + text + 2);
  // First and Count are in paper positions, not blocks. A picture and a line feed take one
  // position each, so 3 + 1 + 1 = 5 and the second line starts at 5.
  EXPECT_EQ(first.First(), 0);
  EXPECT_EQ(first.Count(), 5); // "ab ", the picture, the line feed
  EXPECT_EQ(second.First(), 5);
}

TEST(PaperLayout, ContentHeightMakesRoomForTheEmptyLineAfterAFinalLineFeed) {
  std::unique_ptr<TPaper> empty = MakePicturePaper("");
  std::unique_ptr<TPaperViewer> emptyViewer = MakeViewer(*empty);
  // No line at all, just the top and bottom margins of 2 pixels each.
  EXPECT_EQ(emptyViewer->ContentHeight(), 4);
  // The caret's rectangle starts one pixel left of its position, hence 1 with a margin of 2.
  EXPECT_EQ(emptyViewer->Layout().CaretRect(0).topLeft(), QPoint(1, 2));

  std::unique_ptr<TPaper> plain = MakePicturePaper("ab");
  std::unique_ptr<TPaper> ended = MakePicturePaper("ab/\n");
  std::unique_ptr<TPaperViewer> plainViewer = MakeViewer(*plain);
  std::unique_ptr<TPaperViewer> endedViewer = MakeViewer(*ended);
  const int text = plainViewer->Layout().TextHeight();
  EXPECT_EQ(plainViewer->ContentHeight(), 2 + text + 2);
  // The layout itself gets no further line here; only the content height grows, by the spacing and
  // one text height.
  EXPECT_EQ(endedViewer->ContentHeight(), plainViewer->ContentHeight() + text + 2);
  // The caret at the end stands on that empty line.
  EXPECT_EQ(endedViewer->Layout().CaretRect(3).topLeft(), QPoint(1, 2 + text + 2));
}

TEST(PaperLayout, MarginAndSpacingMoveTheLines) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab/\n/cd");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
  viewer->SetMargin(10);
  viewer->SetSpacing(7);
  const TPaperLayout& layout = viewer->Layout();
  ASSERT_EQ(layout.LineCount(), 2);
  EXPECT_EQ(layout.Line(0).Block(0).X(), 10);
  EXPECT_EQ(layout.Line(0).Top(), 10);
  // With a text height of 16 the second line starts at 10 + 16 + 7 = 33.
  EXPECT_EQ(layout.Line(1).Top(), 10 + layout.TextHeight() + 7);
  // Negative values are refused as programming errors by the setters, not clamped to zero.
  EXPECT_PROGRAMMING_ERROR(viewer->SetMargin(-1));
  EXPECT_PROGRAMMING_ERROR(viewer->SetSpacing(-1));
}

TEST(PaperLayout, PictureThatCannotBeDecodedIsAGreyBoxOfSixtyFourPixels) {
  std::unique_ptr<TPaper> paper = MakePaper("a/#");
  TFastStringStream garbage(AnsiString("not an image"));
  // Object 0 is the text "a" and object 1 the picture, which the cast relies on. SetData takes the
  // bytes without complaint; that they are no image shows only when the picture is decoded.
  static_cast<TGPO*>(paper->Objects(1))->SetData("PNGObject", garbage);
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
  const TPaperBlock& block = viewer->Layout().Line(0).Block(1);
  EXPECT_EQ(block.Height(), 64);
  // The padding widens the block but does not heighten it: 2 + 64 + 2 = 68.
  EXPECT_EQ(block.Width(), 68);
  auto picture = dynamic_cast<const TGraphicPaperBlock*>(&block);
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->Image().decoded);
  EXPECT_EQ(picture->Image().displayName, QString::fromUtf8("<неизвестный>"));

  TFastStringStream gif(AnsiString("GIF89a"));
  // Here the class name is at fault, not the bytes: an unknown class is an error, while bad bytes
  // under a known class give the grey box.
  static_cast<TGPO*>(paper->Objects(1))->SetData("GIFImage", gif);
  EXPECT_TAVO_ERROR(DecodePaperPicture(*static_cast<TGPO*>(paper->Objects(1))),
                    "Unknown graphic class: \"GIFImage\".");
}

// The scroll bar shows only while the content is taller than the view, and
// its width stays reserved when it does not show: the lines break where they
// will break once it shows.
TEST(PaperLayout, ScrollBarShowsOnlyForContentTallerThanTheViewItsWidthStaysReserved) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("first second");
  TPaperViewer viewer(*paper);
  const int bar = viewer.verticalScrollBar()->sizeHint().width();
  // Both words would fit in the width with the bar's, not without it.
  const int words = TextWidth(viewer, "first second");
  // Half a bar too much for the words alone, half a bar too little once its width is reserved.
  // With a bar of 16 pixels, 8 are left over without it and 8 are lacking with it. MakeViewer
  // would not do here, as it turns the border and the bar off.
  viewer.resize(2 * viewer.frameWidth() + 2 + words + 2 + bar / 2, 80);
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  EXPECT_FALSE(viewer.verticalScrollBar()->isVisible());
  EXPECT_EQ(LineTexts(viewer), (std::vector<std::string>{"first ", "second"}));

  // The new lines must go in after the words, so that the first line can be compared before and
  // after the bar shows.
  viewer.SetCaretPos(paper->Length());
  viewer.InsertPaper(*MakePicturePaper("/\n/3/\n/4/\n/5/\n/6"));
  QApplication::processEvents();
  EXPECT_GT(viewer.ContentHeight(), viewer.viewport()->height());
  EXPECT_TRUE(viewer.verticalScrollBar()->isVisible());
  EXPECT_EQ(LineTexts(viewer).front(), "first ");

  // Back to one line: the bar goes again.
  viewer.SelectAll();
  // Typing replaces the whole selection, which leaves the single line "x".
  viewer.TypeText(QStringLiteral("x"));
  QApplication::processEvents();
  EXPECT_FALSE(viewer.verticalScrollBar()->isVisible());
}
