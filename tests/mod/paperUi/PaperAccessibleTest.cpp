// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets of a paper viewer through Qt's accessibility: the
// text with pictures read as words, the caret and the selection both ways,
// the characters and lines around an offset, geometry, and the events.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <vector>

#include "PaperUiTestSupport.h"
#include "mod/paper/ui/PaperAccessible.h"
#include "mod/uniShell/UiText.h"

namespace {

// Drives a viewer and reads it back through Qt's accessible text interface, or the other way
// round, and compares both sides. A picture is one position in the viewer but as many characters
// as its words in the accessible text, so offsets behind a picture are shifted. TextOf fetches the
// interface and throws when there is none, because a reference cannot be null. For the events,
// TListening installs Listen, which appends to the list in Heard; a test changes the viewer, lets
// the events be processed and then compares the list.
QAccessibleTextInterface& TextOf(TPaperViewer& viewer) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&viewer);
  EXPECT_NE(accessible, nullptr);
  QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
  EXPECT_NE(text, nullptr);
  if (text == nullptr)
    throw std::runtime_error("no text interface");
  return *text;
}

// The blanks at both ends belong to the words and count in the offsets computed from its size.
const QString kPictureWords = QString::fromUtf8(" рисунок PNG, 20 на 20 точек ");

// One query around an offset. With a null text the test expects the picture's words, or for a line
// boundary the whole last line. A start of -1 says that nothing is found, and the end is then not
// checked.
struct TBoundaryCase {
  const char* name;
  int offset;
  QAccessible::TextBoundaryType type;
  enum { Before, At, After } where;
  const char* text; // null: none
  int start;
};

// The events the viewer sent, kept while a test listens.
std::vector<std::pair<QAccessible::Event, QString>>& Heard() {
  static std::vector<std::pair<QAccessible::Event, QString>> heard;
  return heard;
}

// Turns an event into its type and a short string: "cd@2" for text inserted at 2, "bc->X@1" for a
// replacement at 1, a bare number for the caret and "1-3" for a selection. The type decides which
// event class the cast may use.
void Listen(QAccessibleEvent& event) {
  QString detail;
  switch (event.type()) {
  case QAccessible::TextInserted:
    detail =
        static_cast<QAccessibleTextInsertEvent&>(event).textInserted() +
        QStringLiteral("@%1").arg(static_cast<QAccessibleTextInsertEvent&>(event).changePosition());
    break;
  case QAccessible::TextRemoved:
    detail =
        static_cast<QAccessibleTextRemoveEvent&>(event).textRemoved() +
        QStringLiteral("@%1").arg(static_cast<QAccessibleTextRemoveEvent&>(event).changePosition());
    break;
  case QAccessible::TextUpdated: {
    auto* update = &static_cast<QAccessibleTextUpdateEvent&>(event);
    detail = update->textRemoved() + QStringLiteral("->") + update->textInserted() +
             QStringLiteral("@%1").arg(update->changePosition());
    break;
  }
  case QAccessible::TextCaretMoved:
    detail = QString::number(static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition());
    break;
  case QAccessible::TextSelectionChanged: {
    auto* selection = &static_cast<QAccessibleTextSelectionEvent&>(event);
    detail =
        QStringLiteral("%1-%2").arg(selection->selectionStart()).arg(selection->selectionEnd());
    break;
  }
  // Other kinds of events are left out, so that the tests can compare the whole list exactly.
  default:
    return;
  }
  Heard().emplace_back(event.type(), detail);
}

// A screen reader listens, through the test's sink, while it lives.
class TListening {
public:
  TListening() {
    // The list is static and outlives a test, so events kept by an earlier listener have to go
    // first.
    Heard().clear();
    SetPaperAccessibleSink(Listen);
  }
  ~TListening() { SetPaperAccessibleSink({}); }
  // A copy's destructor would reset the sink while the original is still listening.
  TListening(const TListening&) = delete;
  TListening& operator=(const TListening&) = delete;
};

} // namespace

TEST(PaperAccessible, TextReadsPicturesAsWordsAndNamesTheField) {
  // Positions: a0 b1 _2 #3 LF4 c5 d6, the end 7.
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab /#/\n/cd");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, 400);
  viewer->setAccessibleName(Utf8ToQString("Текст вопроса"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(viewer.get());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  EXPECT_EQ(accessible->text(QAccessible::Name), Utf8ToQString("Текст вопроса"));
  EXPECT_TRUE(accessible->state().editable);
  EXPECT_TRUE(accessible->state().multiLine);

  // The picture's single position 3 becomes a stretch of words; the line feed stays one character.
  const QString expected = QStringLiteral("ab ") + kPictureWords + QStringLiteral("\ncd");
  QAccessibleTextInterface& text = TextOf(*viewer);
  EXPECT_EQ(text.characterCount(), expected.size());
  EXPECT_EQ(text.text(0, text.characterCount()), expected);
  EXPECT_EQ(accessible->text(QAccessible::Value), expected);
  // The start skips "ab ", the words and the line feed. The end lies far past the text and is cut
  // to its length.
  EXPECT_EQ(text.text(3 + kPictureWords.size() + 1, 1000), QStringLiteral("cd"));

  viewer->SetReadOnly(true);
  EXPECT_TRUE(accessible->state().readOnly);
  EXPECT_FALSE(accessible->state().editable);
  // The text follows the paper.
  viewer->SetReadOnly(false);
  viewer->SelectAll();
  viewer->TypeText(QStringLiteral("xy"));
  // The interface fetched before the typing is asked again, so it must not hold on to the old
  // text.
  EXPECT_EQ(text.text(0, text.characterCount()), QStringLiteral("xy"));
}

TEST(PaperAccessible, CaretAndSelectionGoBothWaysAcrossPictureWords) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab /#/\n/cd");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, 400);
  QAccessibleTextInterface& text = TextOf(*viewer);
  // The offset of the line feed, which is position 4 in the viewer. Behind the picture the two
  // counts differ by a fixed amount: position 6 is afterPicture + 2, and offset afterPicture + 1
  // is position 5.
  const int afterPicture = 3 + static_cast<int>(kPictureWords.size());

  viewer->SetCaretPos(6); // between c and d
  EXPECT_EQ(text.cursorPosition(), afterPicture + 2);
  viewer->SetCaretPos(3); // before the picture
  EXPECT_EQ(text.cursorPosition(), 3);

  // An offset inside the picture's words stands before the picture.
  text.setCursorPosition(5);
  EXPECT_EQ(viewer->CaretPos(), 3);
  text.setCursorPosition(afterPicture + 1);
  EXPECT_EQ(viewer->CaretPos(), 5);

  EXPECT_EQ(text.selectionCount(), 0);
  // A selection that ends inside the picture's words takes the picture.
  text.setSelection(0, 1, 6);
  // The words start at offset 3, so offset 6 lies inside them. As a selection's end it moves on to
  // position 4, behind the picture, giving the length 4 - 1 = 3; a caret set inside the words goes
  // back to 3 instead.
  EXPECT_EQ(viewer->SelStart(), 1);
  EXPECT_EQ(viewer->SelLength(), 3);
  EXPECT_EQ(viewer->CaretPos(), 4);
  EXPECT_EQ(text.selectionCount(), 1);
  int start = 0;
  int end = 0;
  text.selection(0, &start, &end);
  EXPECT_EQ(start, 1);
  // Read back, the end is the offset behind the words and not the 6 that was set.
  EXPECT_EQ(end, afterPicture);
  text.removeSelection(0);
  EXPECT_EQ(text.selectionCount(), 0);
  // Dropping the selection leaves the caret where the selection ended.
  EXPECT_EQ(viewer->CaretPos(), 4);

  // No selection where none is possible.
  viewer->SetReadOnly(true);
  text.addSelection(0, 2);
  EXPECT_EQ(viewer->SelLength(), 0);
}

TEST(PaperAccessible, CharactersAndLinesAroundAnOffsetAreTheViewersOwn) {
  // "one two " breaks into the lines "one " and "two ", then the line feed's
  // line ends, then a picture and "x".
  std::unique_ptr<TPaper> paper = MakePicturePaper("one two/\n/#/x");
  std::unique_ptr<TPaperViewer> probe = MakeViewer(*paper, 400);
  // Both words do not fit, each one does.
  const int width = TextWidth(*probe, "one two");
  probe.reset();
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, width);
  // The offsets in the table hold only for this line breaking, so a different one ends the test
  // here.
  ASSERT_EQ(LineTexts(*viewer), (std::vector<std::string>{"one ", "two¶", "#x"}));
  QAccessibleTextInterface& text = TextOf(*viewer);
  // "one two" takes the offsets 0 to 6 and the line feed 7, so the words start at 8.
  const int picture = 8;
  const int x = picture + static_cast<int>(kPictureWords.size());
  const QString pictureWords = kPictureWords;
  const QString lastLine = kPictureWords + QStringLiteral("x");

  // A picture counts as one character: asked at offset 11, inside the words, the answer is all of
  // them with the start 8. A line includes its line feed, as in "two\n", whereas the word at the
  // same offset is "two" alone. Where no neighbour exists, the text is empty and the start is -1.
  const std::vector<TBoundaryCase> cases = {
      {"char at a letter", 1, QAccessible::CharBoundary, TBoundaryCase::At, "n", 1},
      {"char at the picture's words", picture + 3, QAccessible::CharBoundary, TBoundaryCase::At,
       nullptr, picture},
      {"char before the letter after the picture", x, QAccessible::CharBoundary,
       TBoundaryCase::Before, nullptr, picture},
      {"char after the picture", picture + 1, QAccessible::CharBoundary, TBoundaryCase::After, "x",
       x},
      {"char before the end", x + 1, QAccessible::CharBoundary, TBoundaryCase::Before, "x", x},
      {"no char at the end", x + 1, QAccessible::CharBoundary, TBoundaryCase::At, "", -1},
      {"no char after the last", x, QAccessible::CharBoundary, TBoundaryCase::After, "", -1},
      {"line at a wrapped word", 5, QAccessible::LineBoundary, TBoundaryCase::At, "two\n", 4},
      {"line before it", 5, QAccessible::LineBoundary, TBoundaryCase::Before, "one ", 0},
      {"no line before the first", 2, QAccessible::LineBoundary, TBoundaryCase::Before, "", -1},
      {"line after it", 5, QAccessible::LineBoundary, TBoundaryCase::After, nullptr, picture},
      {"line at the end", x + 1, QAccessible::LineBoundary, TBoundaryCase::At, nullptr, picture},
      {"no line after the last", picture, QAccessible::LineBoundary, TBoundaryCase::After, "", -1},
      {"word", 5, QAccessible::WordBoundary, TBoundaryCase::At, "two", 4},
  };
  for (const TBoundaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    int start = 0;
    int end = 0;
    QString got;
    if (c.where == TBoundaryCase::Before)
      got = text.textBeforeOffset(c.offset, c.type, &start, &end);
    else if (c.where == TBoundaryCase::At)
      got = text.textAtOffset(c.offset, c.type, &start, &end);
    else
      got = text.textAfterOffset(c.offset, c.type, &start, &end);
    // The test is for a null pointer, so the cases with "" really expect an empty string.
    const QString want = c.text                                ? Utf8ToQString(c.text)
                         : c.type == QAccessible::LineBoundary ? lastLine
                                                               : pictureWords;
    EXPECT_EQ(got, want);
    EXPECT_EQ(start, c.start);
    // With nothing found there is no range whose end could be computed from the start.
    if (c.start >= 0) {
      EXPECT_EQ(end, c.start + want.size());
    }
  }
}

TEST(PaperAccessible, EmptyLineAfterAFinalLineFeedIsALineOfItsOwn) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab/\n");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
  QAccessibleTextInterface& text = TextOf(*viewer);
  int start = 0;
  int end = 0;
  EXPECT_EQ(text.textAtOffset(3, QAccessible::LineBoundary, &start, &end), QString());
  // An empty line still has a place, 3 to 3. This tells it from a line that does not exist, which
  // reports -1.
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
  // Counted from the first line, the empty line is the next one.
  EXPECT_EQ(text.textAfterOffset(0, QAccessible::LineBoundary, &start, &end), QString());
  EXPECT_EQ(start, 3);
  EXPECT_EQ(text.textBeforeOffset(3, QAccessible::LineBoundary, &start, &end),
            QStringLiteral("ab\n"));

  std::unique_ptr<TPaper> empty = MakePicturePaper("");
  std::unique_ptr<TPaperViewer> emptyViewer = MakeViewer(*empty);
  QAccessibleTextInterface& none = TextOf(*emptyViewer);
  EXPECT_EQ(none.characterCount(), 0);
  EXPECT_EQ(none.cursorPosition(), 0);
  EXPECT_EQ(none.textAtOffset(0, QAccessible::LineBoundary, &start, &end), QString());
  EXPECT_EQ(none.textAtOffset(0, QAccessible::CharBoundary, &start, &end), QString());
  // The character query on an empty paper finds nothing, unlike the one for the empty line above.
  EXPECT_EQ(start, -1);
  EXPECT_EQ(none.characterRect(0), QRect());
}

TEST(PaperAccessible, CharacterRectsAndOffsetsAtPointsMeet) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab /#/\n/cd", {QSize(30, 30)});
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper, 400);
  viewer->show();
  // The rectangles and points are in screen coordinates, so the window has to be on the screen
  // before they are compared.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
  QAccessibleTextInterface& text = TextOf(*viewer);
  // The words name the picture's size, so they are built for 30 by 30 here and not taken from the
  // constant.
  const int pictureWords =
      static_cast<int>(QString::fromUtf8(" рисунок PNG, 30 на 30 точек ").size());
  // Behind the words come the line feed and c, hence 2 more to reach d.
  const int d = 3 + pictureWords + 2;
  for (const int offset : {0, 1, 3, d}) {
    SCOPED_TRACE(offset);
    const QRect rect = text.characterRect(offset);
    ASSERT_TRUE(rect.isValid());
    // The point lies a quarter of the width in from the left edge, clear of the border between
    // characters and of the right half, which could count for the next offset.
    EXPECT_EQ(text.offsetAtPoint(rect.center() - QPoint(rect.width() / 4, 0)), offset);
  }
  // The picture's rectangle is the picture's.
  EXPECT_EQ(text.characterRect(3).size(), QSize(34, 30));
  // Offset 5 falls inside the words, and it gets the same rectangle as their first character.
  EXPECT_EQ(text.characterRect(5), text.characterRect(3));
  // The second line lies below the first.
  EXPECT_GT(text.characterRect(d).top(), text.characterRect(0).bottom());
  // Outside the viewer there is no character.
  EXPECT_EQ(text.offsetAtPoint(viewer->mapToGlobal(QPoint(-5, -5))), -1);
}

TEST(PaperAccessible, TypingMovingAndSelectingAreTold) {
  std::unique_ptr<TPaper> paper = MakePicturePaper("ab");
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(*paper);
  // A named object, because a temporary would be gone at the end of the statement and the sink
  // with it.
  const TListening listening;
  TextOf(*viewer).characterCount(); // a screen reader has read the text

  viewer->SetCaretPos(2);
  viewer->TypeText(QStringLiteral("cd"));
  // The events are read only after this call. Moving to 2 and typing "cd" then give one insertion
  // and the final caret, 4; the stop at 2 is not told.
  QApplication::processEvents();
  using Heard_t = std::vector<std::pair<QAccessible::Event, QString>>;
  EXPECT_EQ(Heard(), (Heard_t{{QAccessible::TextInserted, QStringLiteral("cd@2")},
                              {QAccessible::TextCaretMoved, QStringLiteral("4")}}));

  Heard().clear();
  // Two moves before the events are processed give one caret event with the last position. The
  // first sets the fixed end, 1, and the second extends to 3.
  viewer->MoveCaret(1, false);
  viewer->MoveCaret(3, true);
  QApplication::processEvents();
  EXPECT_EQ(Heard(), (Heard_t{{QAccessible::TextCaretMoved, QStringLiteral("3")},
                              {QAccessible::TextSelectionChanged, QStringLiteral("1-3")}}));

  Heard().clear();
  // The selection 1 to 3 in "abcd" is "bc", so typing over it is told as one update and not as a
  // removal and an insertion. The selection that vanished is told as -1 to -1.
  viewer->TypeText(QStringLiteral("X"));
  QApplication::processEvents();
  EXPECT_EQ(Heard(), (Heard_t{{QAccessible::TextUpdated, QStringLiteral("bc->X@1")},
                              {QAccessible::TextCaretMoved, QStringLiteral("2")},
                              {QAccessible::TextSelectionChanged, QStringLiteral("-1--1")}}));

  Heard().clear();
  // The text is now "aXd" with the caret at 2. Deleting the "a" puts the caret at 0, where the
  // text was taken out, and not at 1 beside its old neighbours.
  viewer->DeleteRange(0, 1);
  QApplication::processEvents();
  EXPECT_EQ(Heard(), (Heard_t{{QAccessible::TextRemoved, QStringLiteral("a@0")},
                              {QAccessible::TextCaretMoved, QStringLiteral("0")}}));
}
