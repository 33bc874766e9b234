// SPDX-License-Identifier: GPL-3.0-or-later
// Typing and deleting change the paper exactly as the keys say, each key one
// change for the paper's listeners.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "PaperUiTestSupport.h"
#include "TestSupport.h"

namespace {

// A viewer on a paper with a listener that counts the paper's notifications.
struct TEditedPaper {
  // The listener is added only after the viewer is built, so the count starts at zero for the
  // edits under test.
  explicit TEditedPaper(const std::string& description, int width = 400)
      : paper(MakePicturePaper(description)), viewer(MakeViewer(*paper, width)) {
    paper->AddListener(&changes);
  }
  // The counter is the last member and so is destroyed first; it has to leave the paper's list
  // before that.
  ~TEditedPaper() { paper->RemoveListener(&changes); }
  std::string Text() const { return Describe(*paper); }

  // The order of the members matters: the viewer is built from *paper, so the paper must be
  // declared before it, and it is also destroyed after it.
  std::unique_ptr<TPaper> paper;
  std::unique_ptr<TPaperViewer> viewer;
  TChangeCounter changes;
};

// Positions count a character, a line feed and a picture as one each. The expected notifications
// tell one combined change from several small ones.
struct TEditCase {
  const char* name;
  std::string paper;
  int caret;
  int selStart, selLength; // a selection when selLength > 0
  std::function<void(TPaperViewer&)> keys;
  std::string expected;
  int caretAfter;
  int notifications;
};

// Each character as a key of its own that carries it (QTest's own typing
// knows Latin letters only).
void Type(TPaperViewer& viewer, const char* utf8) {
  // The loop goes over UTF-16 units, so it suits characters that take a single unit, as all those
  // used here do. The key code is unknown on purpose: the viewer has to go by the text of the
  // event.
  for (QChar c : QString::fromUtf8(utf8))
    QTest::sendKeyEvent(QTest::Click, &viewer, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The keys are captured by value, because the returned function runs later, when the arguments of
// this call are gone.
std::function<void(TPaperViewer&)> Keys(std::vector<Qt::Key> keys,
                                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return [keys, modifiers](TPaperViewer& viewer) {
    for (Qt::Key key : keys)
      QTest::keyClick(&viewer, key, modifiers);
  };
}

} // namespace

TEST(PaperEdit, TypingAndDeletingChangeThePaperAsTheKeysSay) {
  // Each typed character is a change of its own, so "Привет" gives 6 notifications, while
  // replacing a selection gives one for removal and insertion together. In "ab/\n/#/cd" the
  // positions 1 to 4 are b, the line feed, the picture and c, so typing Z leaves "aZd" with the
  // caret at 2. A key that changes nothing must not notify at all.
  const TEditCase cases[] = {
      {"typing into an empty paper makes one run", "", 0, 0, 0,
       [](TPaperViewer& v) { Type(v, "Привет"); }, "Привет", 6, 6},
      {"typing right after a run appends to it", "ab/#", 2, 0, 0,
       [](TPaperViewer& v) { Type(v, "y"); }, "aby/#", 3, 1},
      {"typing at the end after a picture makes a new run", "ab/#", 3, 0, 0,
       [](TPaperViewer& v) { Type(v, "x"); }, "ab/#/x", 4, 1},
      {"typing before a picture with no run before it makes a run there", "#/cd", 0, 0, 0,
       [](TPaperViewer& v) { Type(v, "q"); }, "q/#/cd", 1, 1},
      {"typing inside a run inserts at the caret", "abcd", 2, 0, 0,
       [](TPaperViewer& v) { Type(v, "XY"); }, "abXYcd", 4, 2},
      {"typing over a selection across objects replaces it at once", "ab/\n/#/cd", 0, 1, 4,
       [](TPaperViewer& v) { Type(v, "Z"); }, "aZd", 2, 1},
      {"backspace deletes the position before the caret", "abc", 2, 0, 0, Keys({Qt::Key_Backspace}),
       "ac", 1, 1},
      {"backspace at the start does nothing", "abc", 0, 0, 0, Keys({Qt::Key_Backspace}), "abc", 0,
       0},
      {"deleting a picture between two runs joins them", "ab/#/cd", 2, 0, 0, Keys({Qt::Key_Delete}),
       "abcd", 2, 1},
      {"deleting a line feed joins the lines", "ab/\n/cd", 3, 0, 0, Keys({Qt::Key_Backspace}),
       "abcd", 2, 1},
      {"deleting a run's only character removes the run", "ab/#/c/#/d", 3, 0, 0,
       Keys({Qt::Key_Delete}), "ab/#/#/d", 3, 1},
      {"delete at the end does nothing", "ab", 2, 0, 0, Keys({Qt::Key_Delete}), "ab", 2, 0},
      {"deleting a selection over several objects keeps both ends' outer parts", "abc/\n/#/def", 0,
       1, 5, Keys({Qt::Key_Delete}), "aef", 1, 1},
      {"deleting a selection from a run's start removes it and joins what touches", "x/#/abc/#/yz",
       0, 2, 4, Keys({Qt::Key_Backspace}), "x/#/yz", 2, 1},
      {"enter replaces the selection with a line feed", "abcd", 0, 1, 2, Keys({Qt::Key_Return}),
       "a/\n/d", 2, 1},
      {"enter at the end adds a line feed", "ab", 2, 0, 0, Keys({Qt::Key_Enter}), "ab/\n", 3, 1},
      {"a character code page 1251 lacks is refused", "ab", 1, 0, 0,
       [](TPaperViewer& v) { Type(v, "α"); }, "ab", 1, 0},
  };
  for (const TEditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEditedPaper edited(c.paper);
    edited.viewer->MoveCaret(c.caret, false);
    // Cases without a selection leave SelStart alone and start from the caret set above.
    if (c.selLength > 0) {
      edited.viewer->SetSelStart(c.selStart);
      edited.viewer->SetSelLength(c.selLength);
    }
    c.keys(*edited.viewer);
    EXPECT_EQ(edited.Text(), c.expected);
    EXPECT_EQ(edited.viewer->CaretPos(), c.caretAfter);
    EXPECT_EQ(edited.changes.count, c.notifications);
    // No case may leave a selection behind, including those that began with one.
    EXPECT_EQ(edited.viewer->SelLength(), 0);
  }
}

TEST(PaperEdit, InputMethodTextGoesInAsOneChangeAndForeignTextIsRefused) {
  TEditedPaper edited("ab");
  edited.viewer->MoveCaret(1, false);
  QInputMethodEvent commit;
  // Both letters come in one event, so they count as one change; typed as separate keys they would
  // be two.
  commit.setCommitString(QString::fromUtf8("ёж"));
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
  QCoreApplication::sendEvent(edited.viewer.get(), &commit);
  EXPECT_EQ(edited.Text(), "aёжb");
  EXPECT_EQ(edited.changes.count, 1);
  QInputMethodEvent foreign;
  // Code page 1251 has neither character, so the text and the count must stay as the first commit
  // left them.
  foreign.setCommitString(QString::fromUtf8("日本"));
  QCoreApplication::sendEvent(edited.viewer.get(), &foreign);
  EXPECT_EQ(edited.Text(), "aёжb");
  EXPECT_EQ(edited.changes.count, 1);
}

TEST(PaperEdit, ReadOnlyViewerRefusesEveryEditButCopiesWhenSelectable) {
  TEditedPaper edited("abc/\n/def");
  edited.viewer->SetReadOnly(true);
  edited.viewer->SetSelectable(true);
  // With text waiting on the clipboard, Ctrl+V below would have something to insert; with an empty
  // one the check would prove nothing.
  QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
  TPaperViewer& viewer = *edited.viewer;
  viewer.MoveCaret(1, false);
  Type(viewer, "x");
  for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return})
    QTest::keyClick(&viewer, key);
  QTest::keyClick(&viewer, Qt::Key_V, Qt::ControlModifier);
  // An insertion made by a call, not by a key, has to be refused as well.
  viewer.InsertObject(std::make_unique<TLPO>());
  EXPECT_EQ(edited.Text(), "abc/\n/def");
  EXPECT_EQ(edited.changes.count, 0);

  // With everything selected, a cut that ignored the read-only state would empty the paper. The
  // copy afterwards must still work and gives the line feed object as "\n".
  QTest::keyClick(&viewer, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&viewer, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edited.Text(), "abc/\n/def");
  QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc\ndef"));
  EXPECT_EQ(viewer.viewport()->cursor().shape(), Qt::ArrowCursor);

  // Not selectable: no selection, no caret keys.
  viewer.SetSelectable(false);
  // In a selectable viewer Shift+End from here would select the three characters of "abc".
  viewer.MoveCaret(0, false);
  QTest::keyClick(&viewer, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(viewer.SelLength(), 0);
}
