// SPDX-License-Identifier: GPL-3.0-or-later
// The viewers as a student uses them: by mouse, by typing, by dragging and by
// the keyboard alone, and the read-only mode that allows none of it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "TypeText.h"
#include "VisualTestSupport.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoVisual/ArrangeQuestionForm.h"
#include "mod/tavoVisual/BindQuestionForm.h"
#include "mod/tavoVisual/SequenceQuestionForm.h"
#include "mod/tavoVisual/SimpleQuestionForm.h"
#include "mod/tavoVisual/TestQuestionForm.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

using Ints = std::vector<int32_t>;

// The question must outlive the returned viewer, which works on it by reference; the tests declare
// the question first, so it is destroyed last.
template <class Form> std::unique_ptr<Form> Viewer(TQuestion& question, bool readOnly = false) {
  EnsureSessionWindows();
  std::unique_ptr<TQuestionForm> made = CreateQuestionViewer(question, nullptr);
  auto* form = dynamic_cast<Form*>(made.get());
  EXPECT_NE(form, nullptr) << "the kind's registered viewer";
  // Ownership passes from the base pointer to the typed one, so that exactly one unique_ptr
  // deletes the form.
  made.release();
  std::unique_ptr<Form> viewer(form);
  // The mode is set before the form is shown, so a read-only viewer is never on screen in its
  // editable state.
  viewer->SetReadOnly(readOnly);
  ShowSized(*viewer, 700, 520);
  viewer->Activate();
  // Handles what the activation queued, so that the first input of a test meets a settled window.
  QApplication::processEvents();
  return viewer;
}

void Key(QWidget* target, int key) {
  QTest::keyClick(target, static_cast<Qt::Key>(key));
}

// A mouse drag of a drag viewer's item to a point of its item area; Escape
// pressed on the way when asked.
void DragItem(TDragQuestionForm& form, int item, QPoint areaTarget, bool escape = false) {
  TPaperViewer* viewer = form.ItemViewer(item);
  QWidget* port = viewer->viewport();
  const QPoint start = port->rect().center();
  const QPoint startGlobal = port->mapToGlobal(start);
  // The distance from the item's corner to the point where the mouse grips it. Adding it to the
  // target makes the corner, not the cursor, arrive at areaTarget: with a grip at (50, 10) and a
  // target of (104, 44), the cursor ends at (154, 54) of the item area.
  const QPoint offset = startGlobal - viewer->mapToGlobal(QPoint(0, 0));
  const QPoint endGlobal = form.ItemArea()->mapToGlobal(areaTarget) + offset;
  auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    // The local position is worked out anew for each event, because the viewport itself may have
    // moved with the drag since the last one. By Qt's convention a move names no button of its own
    // and lists the held ones in `buttons`.
    QMouseEvent event(type, port->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &event);
  };
  send(QEvent::MouseButtonPress, startGlobal, Qt::LeftButton);
  // A short step first, 12 pixels in Manhattan length and so above Qt's default start-drag
  // distance of 10, then the long move to the target.
  send(QEvent::MouseMove, startGlobal + QPoint(6, 6), Qt::LeftButton);
  send(QEvent::MouseMove, endGlobal, Qt::LeftButton);
  if (escape)
    QTest::keyClick(viewer, Qt::Key_Escape);
  // The release is sent after Escape as well, so a cancelled drag must also ignore the button
  // coming up. No button is listed as held, since the left one is already up.
  send(QEvent::MouseButtonRelease, endGlobal, Qt::NoButton);
}

// The middle of the rectangle's left part, where an item dropped lies over it.
QPoint Over(const QWidget* widget) {
  // geometry() is in the parent's coordinates, so the result suits DragItem only for widgets
  // placed directly in the item area.
  return widget->geometry().topLeft() + QPoint(4, 4);
}

} // namespace

TEST(ChoiceViewer, DigitsAndClicksPickOptionsAsTheButtonsAllow) {
  // `keys` are pressed in order and `picked` holds indices from zero: key 1 picks option 0.
  struct Case {
    bool single;
    std::vector<int> keys;
    Ints picked;
  } cases[] = {
      {true, {Qt::Key_1, Qt::Key_2}, {1}},             // radio: the second replaces the first
      {true, {Qt::Key_2, Qt::Key_2}, {1}},             // a picked radio stays picked
      {false, {Qt::Key_1, Qt::Key_3}, {0, 2}},         // check boxes add
      {false, {Qt::Key_1, Qt::Key_3, Qt::Key_1}, {2}}, // and toggle
      {false, {Qt::Key_9}, {}},                        // no ninth option
  };
  // Each case gets its own question and viewer, so no pick is carried over from the case before.
  for (const Case& c : cases) {
    auto question = MakeChoice({"альфа", "бета", "гамма"}, c.single);
    auto viewer = Viewer<TTestQuestionForm>(*question);
    for (int key : c.keys)
      Key(viewer.get(), key);
    EXPECT_EQ(question->TestState().Indices(), c.picked) << c.single;
    // All three buttons are compared with the state, so a button left checked after its option was
    // dropped is noticed too.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(viewer->OptionButton(i)->isChecked(), question->TestState().Contains(i));
  }
}

TEST(ChoiceViewer, ClickOnAnOptionsPaperActsOnItsButtonAndRaisesTheVersion) {
  auto question = MakeChoice({"да", "нет"}, false);
  auto viewer = Viewer<TTestQuestionForm>(*question);
  // Only a difference from this value is checked later, not by how much the version grows.
  const uint64_t before = question->Version();
  QTest::mouseClick(viewer->OptionPaper(1)->viewport(), Qt::LeftButton);
  EXPECT_EQ(question->TestState().Indices(), Ints{1});
  EXPECT_NE(question->Version(), before);
  // Space on a focused button answers without a mouse, past the ninth option too.
  viewer->OptionButton(0)->setFocus();
  QTest::keyClick(viewer->OptionButton(0), Qt::Key_Space);
  // The indices come in ascending order, although option 1 was picked before option 0.
  EXPECT_EQ(question->TestState().Indices(), (Ints{0, 1}));
}

TEST(ChoiceViewer, ReadOnlyShowsTheStateAndRefusesEveryChange) {
  auto question = MakeChoice({"да", "нет"}, true);
  // Set before the viewer exists, so the viewer has to read the state when it is made rather than
  // wait for a change.
  question->TestState().SetIndices({1});
  auto viewer = Viewer<TTestQuestionForm>(*question, true);
  EXPECT_TRUE(viewer->OptionButton(1)->isChecked());
  // Three ways in are tried on option 0: its digit, its paper and its button. In a single choice
  // any of them getting through would turn the answer from 1 into 0.
  Key(viewer.get(), Qt::Key_1);
  QTest::mouseClick(viewer->OptionPaper(0)->viewport(), Qt::LeftButton);
  viewer->OptionButton(0)->click();
  EXPECT_EQ(question->TestState().Indices(), Ints{1});
}

TEST(TextViewer, TypingGoesIntoTheStateUpTo200Characters) {
  auto question = std::make_unique<TSimpleQuestion>();
  auto viewer = Viewer<TSimpleQuestionForm>(*question);
  viewer->AnswerEdit()->setFocus();
  TypeText(viewer->AnswerEdit(), "Ответ 42, ok!");
  EXPECT_EQ(question->SimpleState().Answer(), Utf8ToAnsi("Ответ 42, ok!"));
  // The field already holds 13 characters, so only 187 of these 200 fit.
  QTest::keyClicks(viewer->AnswerEdit(), QString(200, QLatin1Char('x')));
  // The state keeps one byte per character in the code page, which is why size() can be compared
  // with the character limit.
  EXPECT_EQ(question->SimpleState().Answer().size(), 200u);
  EXPECT_EQ(viewer->AnswerEdit()->text().size(), 200);

  auto shown = std::make_unique<TSimpleQuestion>();
  shown->SimpleState().SetAnswer("shown");
  auto readOnly = Viewer<TSimpleQuestionForm>(*shown, true);
  EXPECT_EQ(readOnly->AnswerEdit()->text(), QStringLiteral("shown"));
  QTest::keyClicks(readOnly->AnswerEdit(), QStringLiteral("more"));
  EXPECT_EQ(shown->SimpleState().Answer(), "shown");
}

TEST(BoxDrop, TheRuleOfMatchingAndOrdering) {
  // `boxes[i]` is the item lying in box i, or -1 for an empty box; `target` is the box under the
  // drop, or -1 for none. An item found in no box is in the pool.
  struct Case {
    Ints boxes;
    int item, target;
    Ints expected;
  } cases[] = {
      {{-1, -1, -1}, 2, 0, {2, -1, -1}},  // from the pool into an empty box
      {{2, -1, -1}, 2, 2, {-1, -1, 2}},   // from one box to another
      {{2, 0, -1}, 0, 0, {0, 2, -1}},     // onto an occupied box from a box: swap
      {{2, -1, -1}, 1, 0, {1, -1, -1}},   // from the pool onto an occupied box: occupant out
      {{2, -1, -1}, 2, -1, {-1, -1, -1}}, // outside the boxes: back to the pool
      {{2, -1, -1}, 2, 0, {2, -1, -1}},   // onto its own box: nothing
  };
  // The rule is a static function and needs no window. For the swap, item 0 leaves box 1 for box
  // 0, where item 2 lies; item 2 takes the vacated box 1, so {2, 0, -1} becomes {0, 2, -1}.
  for (const Case& c : cases)
    EXPECT_EQ(TBoxQuestionForm::DropIntoBoxes(c.boxes, c.item, c.target), c.expected);
}

TEST(DragViewers, MouseDragsDropOntoBoxesAndEscapeLeavesTheState) {
  auto bind = MakeBind({"Москва", "Париж"}, {"Франция", "Россия", "Испания"});
  auto viewer = Viewer<TBindQuestionForm>(*bind);
  // The answer has one entry per left-hand item and holds the index of the right-hand one: item 1
  // dropped on box 0 gives {1, -1}.
  DragItem(*viewer, 1, Over(viewer->Box(0)));
  EXPECT_EQ(bind->BindState().Answer(), (Ints{1, -1}));
  EXPECT_FALSE(viewer->Dragging());
  DragItem(*viewer, 0, Over(viewer->Box(1)), true);
  EXPECT_EQ(bind->BindState().Answer(), (Ints{1, -1})) << "Escape drops nothing";
  DragItem(*viewer, 0, Over(viewer->Box(1)));
  EXPECT_EQ(bind->BindState().Answer(), (Ints{1, 0}));
  // The item was let go 4 pixels inside the box but rests 2 pixels from its left edge: the viewer
  // places it itself and does not leave it where the mouse dropped it.
  EXPECT_EQ(viewer->ItemViewer(0)->geometry().left(), viewer->Box(1)->geometry().left() + 2)
      << "the item lands in its box";

  auto sequence = MakeSequence({"один", "два", "три"});
  auto ordering = Viewer<TSequenceQuestionForm>(*sequence);
  DragItem(*ordering, 2, Over(ordering->Box(0)));
  EXPECT_EQ(sequence->SequenceState().Answer(), (Ints{2, -1, -1}));
  // A point 200 pixels below another item lies over no box, so item 2 leaves box 0 and the answer
  // is empty again.
  DragItem(*ordering, 2, Over(ordering->ItemViewer(1)) + QPoint(0, 200));
  EXPECT_EQ(sequence->SequenceState().Answer(), (Ints{-1, -1, -1})) << "back to the pool";

  auto arrange = MakeArrange({"Звери", "Птицы"}, {"волк", "сова", "лиса"});
  auto classes = Viewer<TArrangeQuestionForm>(*arrange);
  // Here the answer is indexed by item and holds the category, the other way round from the boxes
  // above: item 1 in category 1 gives {-1, 1, -1}.
  DragItem(*classes, 1, Over(classes->Box(1)));
  EXPECT_EQ(arrange->ArrangeState().Answer(), (Ints{-1, 1, -1}));
}

TEST(DragViewers, TheKeyboardAloneSelectsTakesMovesAndPlaces) {
  auto bind = MakeBind({"Москва", "Париж"}, {"Франция", "Россия"});
  auto viewer = Viewer<TBindQuestionForm>(*bind);
  QWidget* area = viewer->ItemArea();
  area->setFocus();
  ASSERT_TRUE(area->hasFocus());
  // Item 0 is current before any key is pressed, so a single Down reaches item 1.
  EXPECT_EQ(viewer->KeyboardItem(), 0);
  Key(area, Qt::Key_Down); // "Россия"
  EXPECT_TRUE(viewer->LastAnnouncement().contains(QString::fromUtf8("Россия")));
  Key(area, Qt::Key_Space); // take it: the first box is offered
  EXPECT_TRUE(viewer->Carrying());
  EXPECT_TRUE(viewer->Box(0)->Highlighted());
  EXPECT_TRUE(viewer->LastAnnouncement().contains(QString::fromUtf8("Москва")));
  Key(area, Qt::Key_Return);
  EXPECT_EQ(bind->BindState().Answer(), (Ints{1, -1}));
  // The description counts from 1 for the listener, so box 0 is read out as item 1.
  EXPECT_TRUE(area->accessibleDescription().contains(QString::fromUtf8("пара к пункту 1")));
  // Escape gives up a move.
  Key(area, Qt::Key_Space);
  // Down while carrying offers another box; Escape must then leave the item in the box it was
  // taken from.
  Key(area, Qt::Key_Down);
  Key(area, Qt::Key_Escape);
  EXPECT_EQ(bind->BindState().Answer(), (Ints{1, -1}));

  auto arrange = MakeArrange({"Звери", "Птицы"}, {"волк", "сова"});
  auto classes = Viewer<TArrangeQuestionForm>(*arrange);
  classes->ItemArea()->setFocus();
  // Down has two meanings here. Space and Return put item 0 into the first category offered; Down,
  // with nothing carried, goes on to item 1; Space takes it, Down now moves the offer to category
  // 1, and Return places it.
  for (int key :
       {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Return})
    Key(classes->ItemArea(), key);
  EXPECT_EQ(arrange->ArrangeState().Answer(), (Ints{0, 1}));
}

TEST(DragViewers, ReadOnlyRefusesDraggingAndKeyboardMoves) {
  auto sequence = MakeSequence({"один", "два"});
  // Item 1 lies in box 0, which leaves item 0 in the pool and box 1 free, so a drag that got
  // through would show as {1, 0}.
  sequence->SequenceState().SetAnswer({1, -1});
  auto viewer = Viewer<TSequenceQuestionForm>(*sequence, true);
  DragItem(*viewer, 0, Over(viewer->Box(1)));
  viewer->ItemArea()->setFocus();
  Key(viewer->ItemArea(), Qt::Key_Space);
  Key(viewer->ItemArea(), Qt::Key_Return);
  EXPECT_FALSE(viewer->Carrying());
  EXPECT_EQ(sequence->SequenceState().Answer(), (Ints{1, -1}));
}
