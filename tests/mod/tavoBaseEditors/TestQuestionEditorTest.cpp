// SPDX-License-Identifier: GPL-3.0-or-later
// The choice question's editor: the formulation, the options with their
// right-answer boxes and marks, the commands on the current option, the
// limits and the markers.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolBar>

#include "QuestionEditorTestSupport.h"
#include "TestSupport.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBaseEditors/TestQuestionEditorForm.h"

namespace {

using TChoiceWindow = TEditorWindow<TTestQuestionEditorForm>;

// The options' texts and the right set, written "a* b c*" (a star marks a
// right option, "!" a fixed one).
std::string Describe(const TTestQuestion& question) {
  std::string text;
  for (int i = 0; i < question.AnswerCount(); ++i) {
    const TTestAnswer& answer = question.GetAnswer(i);
    text += (i > 0 ? " " : "") + PaperText(answer.Content());
    // The fixed mark is written before the star, so an option that is both fixed and right reads
    // "b!*".
    if (answer.IsFixed())
      text += "!";
    // The right set is kept in the question's state as option indices, not in the options, so it
    // has to follow when options move or are deleted.
    if (question.TestState().Contains(i))
      text += "*";
  }
  return text;
}

void AddAnswers(TTestQuestion& question, std::initializer_list<const char*> texts) {
  for (const char* text : texts)
    SetPaperText(question.AddAnswer().Content(), text);
}

QCheckBox* RightBox(const TChoiceWindow& w, int row) {
  return w.form().Answers()->Row(row)->findChild<QCheckBox*>(QStringLiteral("chkRight"));
}

} // namespace

// Signals and question changes are counted separately, so a key that reports twice or changes
// nothing shows up. The panel's height is read after the events are processed, because the layout
// resizes it there.
TEST(TestQuestionEditor, TypedFormulationChangesTheQuestionAndTheTextOncePerKeyAndThePanelGrows) {
  TTestQuestion question;
  TChoiceWindow w(question);
  QWidget* panel = Child<QWidget>(w.form(), "pnlQuestion");
  QSignalSpy textChanged(&w.form(), &TQuestionEditorForm::TextChanged);
  TQuestionChanges changes(question);

  w.form().setFocus(); // focusing the form focuses the formulation
  TPaperViewer* viewer = w.form().QuestionFrame()->Viewer();
  ASSERT_TRUE(viewer->hasFocus());
  QCoreApplication::processEvents(); // the layout places the panel
  EXPECT_EQ(panel->height(), TPaperQuestionEditorForm::kFocusedFormulationHeight);
  TypeText(viewer, "Столица?");
  EXPECT_EQ(PaperText(question.Formulation()), "Столица?");
  // "Столица?" has eight characters, typed one key at a time: eight signals and eight changes.
  EXPECT_EQ(textChanged.count(), 8);
  EXPECT_EQ(changes.Take(), 8);

  w.Trigger("actAddAnswer"); // the new option takes the focus
  QCoreApplication::processEvents();
  EXPECT_EQ(panel->height(), TPaperQuestionEditorForm::kFormulationHeight);
  EXPECT_EQ(textChanged.count(), 8); // options are not the question's text
}

// Take gives the changes since the last Take, so every step that is to be counted must start from
// an emptied counter. The rows and the question are compared after each command, since both have
// to keep the same order.
TEST(TestQuestionEditor, AddTypeMoveAndDeleteOptionsChangeTheQuestionOnceEach) {
  TTestQuestion question;
  TChoiceWindow w(question);
  TEditorItemList& list = *w.form().Answers();
  TQuestionChanges changes(question);

  for (const char* text : {"Москва", "Париж", "Рим"}) {
    w.Press(Qt::Key_F5);
    EXPECT_EQ(changes.Take(), 1);
    ASSERT_EQ(list.CurrentIndex(), question.AnswerCount() - 1) << "the new option has the focus";
    EXPECT_EQ(list.Row(list.CurrentIndex())->height(), TEditorItemRow::kFocusedFrameHeight);
    TypeText(QApplication::focusWidget(), text);
    // Drops the changes made by typing, or they would be counted with the next F5.
    changes.Take();
  }
  EXPECT_EQ(Describe(question), "Москва Париж Рим");

  QTest::mouseClick(RightBox(w, 1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Describe(question), "Москва Париж* Рим");
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(RowViewer(list, 1)->Color(), TTestQuestionEditorForm::RightAnswerColor());
  EXPECT_EQ(RowViewer(list, 0)->Color(), QColor(Qt::white));

  // The current option is the one holding the focus, the box included.
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_TRUE(w.Enabled("actMoveAnswerUp"));
  EXPECT_TRUE(w.Enabled("actMoveAnswerDown"));
  // The right mark travels with its option: the right index goes from 1 to 0, and the row's colour
  // and box go with it.
  w.Trigger("actMoveAnswerUp");
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(Describe(question), "Париж* Москва Рим");
  EXPECT_EQ(list.CurrentIndex(), 0) << "the moved option keeps the focus";
  EXPECT_FALSE(w.Enabled("actMoveAnswerUp"));
  EXPECT_TRUE(w.Enabled("actMoveAnswerDown"));
  EXPECT_EQ(RowViewer(list, 0)->Color(), TTestQuestionEditorForm::RightAnswerColor());
  EXPECT_TRUE(RightBox(w, 0)->isChecked());

  list.FocusRow(2);
  EXPECT_FALSE(w.Enabled("actMoveAnswerDown"));
  // Index 2 was the last of three, so after the deletion the focus falls back to index 1.
  w.Trigger("actDeleteAnswer"); // the last one: the new last one is focused
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(Describe(question), "Париж* Москва");
  EXPECT_EQ(list.CurrentIndex(), 1);
  list.FocusRow(0);
  w.Trigger("actDeleteAnswer"); // the one at the same index is focused
  EXPECT_EQ(Describe(question), "Москва");
  EXPECT_EQ(list.CurrentIndex(), 0);
  EXPECT_EQ(list.RowCount(), 1);
  // With no option left there is no current one: the index is -1 and the commands that need an
  // option are off.
  w.Trigger("actDeleteAnswer");
  EXPECT_EQ(question.AnswerCount(), 0);
  EXPECT_EQ(list.CurrentIndex(), -1);
  EXPECT_FALSE(w.Enabled("actDeleteAnswer"));
  EXPECT_FALSE(w.Enabled("actFixAnswer"));
}

TEST(TestQuestionEditor, TwentiethOptionDisablesBothAddsAndDeletingOneEnablesThemAgain) {
  TTestQuestion question;
  // One below the limit: 19 options are there when the editor opens, so a single F5 reaches 20.
  for (int i = 0; i < TTestQuestionEditorForm::kMaxAnswers - 1; ++i)
    question.AddAnswer();
  TChoiceWindow w(question);
  EXPECT_TRUE(w.Enabled("actAddAnswer"));
  EXPECT_TRUE(w.Enabled("actAddNegativeAnswer"));
  w.Press(Qt::Key_F5);
  ASSERT_EQ(question.AnswerCount(), 20);
  EXPECT_FALSE(w.Enabled("actAddAnswer"));
  EXPECT_FALSE(w.Enabled("actAddNegativeAnswer"));
  // The keys must respect the limit as well as the disabled commands do, so the count stays at 20.
  w.Press(Qt::Key_F5);
  w.Press(Qt::Key_F6);
  EXPECT_EQ(question.AnswerCount(), 20);
  w.Trigger("actDeleteAnswer");
  EXPECT_TRUE(w.Enabled("actAddAnswer"));
  EXPECT_TRUE(w.Enabled("actAddNegativeAnswer"));
}

// A question holds at most one negative option. It is added at the end, here as index 2 after "a"
// and "b", and is fixed from the start, so its row shows both marks.
TEST(TestQuestionEditor, NegativeOptionIsAddedOnceFixedAndMarked) {
  TTestQuestion question;
  AddAnswers(question, {"a", "b"});
  TChoiceWindow w(question);
  TQuestionChanges changes(question);
  w.Press(Qt::Key_F6);
  EXPECT_EQ(changes.Take(), 1);
  ASSERT_EQ(question.AnswerCount(), 3);
  EXPECT_EQ(question.NegativeAnswerIndex(), 2);
  EXPECT_EQ(w.form().Answers()->CurrentIndex(), 2);
  EXPECT_FALSE(w.Enabled("actAddNegativeAnswer"));
  EXPECT_TRUE(w.Enabled("actAddAnswer"));
  // Neither the key nor the command adds a second one, also after moving it.
  w.Press(Qt::Key_F6);
  // The negative option is the current one and goes from index 2 to 1; NegativeAnswerIndex must
  // follow it, or the next F6 would find none and add a second.
  w.Trigger("actMoveAnswerUp");
  w.Press(Qt::Key_F6);
  EXPECT_EQ(question.AnswerCount(), 3);
  EXPECT_EQ(question.NegativeAnswerIndex(), 1);
  // A key with a modifier is not the command's key.
  w.Press(Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_EQ(question.AnswerCount(), 3);

  QWidget* row = w.form().Answers()->Row(1);
  EXPECT_TRUE(Child<QLabel>(*row, "imgNegative")->isVisible());
  EXPECT_TRUE(Child<QLabel>(*row, "imgFixed")->isVisible());
  EXPECT_FALSE(Child<QLabel>(*w.form().Answers()->Row(0), "imgNegative")->isVisible());
}

// The checked state of the command belongs to the current option, so it must change with the focus
// too. UpdateActions is called by hand before each look at it, so the test need not wait for a
// refresh.
TEST(TestQuestionEditor, FixTogglesTheCurrentOptionsFlagItsMarkAndTheCheckedState) {
  TTestQuestion question;
  AddAnswers(question, {"a", "b"});
  TChoiceWindow w(question);
  TEditorItemList& list = *w.form().Answers();
  list.FocusRow(1);
  w.form().UpdateActions();
  EXPECT_FALSE(w.Action("actFixAnswer")->isChecked());
  TQuestionChanges changes(question);
  w.Trigger("actFixAnswer");
  EXPECT_EQ(changes.Take(), 1);
  EXPECT_EQ(Describe(question), "a b!");
  EXPECT_TRUE(Child<QLabel>(*list.Row(1), "imgFixed")->isVisible());
  w.form().UpdateActions();
  EXPECT_TRUE(w.Action("actFixAnswer")->isChecked());
  list.FocusRow(0);
  w.form().UpdateActions();
  EXPECT_FALSE(w.Action("actFixAnswer")->isChecked());
  list.FocusRow(1);
  w.Trigger("actFixAnswer");
  EXPECT_EQ(Describe(question), "a b");
  EXPECT_FALSE(Child<QLabel>(*list.Row(1), "imgFixed")->isVisible());
}

// The press moves the focus out of row 0, whose frame shrinks and pulls the box up from under the
// mouse. The release then falls outside the box, which Qt does not take as a click, so the editor
// has to complete the toggle itself.
TEST(TestQuestionEditor, PressOnABoxThatMovesAwayWhileTheFocusChangesIsCompletedAfterRelease) {
  TTestQuestion question;
  AddAnswers(question, {"a", "b"});
  TChoiceWindow w(question);
  TEditorItemList& list = *w.form().Answers();
  list.FocusRow(0); // the first frame is tall while it has the focus
  QCheckBox* box = RightBox(w, 1);
  // Measured in the window, because the box's own coordinates move along with it.
  const int before = box->mapTo(&w.window(), QPoint(0, 0)).y();
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
  const int moved = before - box->mapTo(&w.window(), QPoint(0, 0)).y();
  ASSERT_EQ(moved, TEditorItemRow::kFocusedFrameHeight - TEditorItemRow::kFrameHeight);
  // The same spot on the screen as the press: the box went up by "moved", so in its coordinates
  // the point is that much lower.
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 5 + moved));
  EXPECT_EQ(Describe(question), "a b") << "not yet: the release was no click";
  // The toggle is completed from the event loop, not inside the release.
  QCoreApplication::processEvents();
  EXPECT_EQ(Describe(question), "a b*");
  EXPECT_TRUE(box->isChecked());
  // A click where nothing moves toggles once, at once.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::processEvents();
  EXPECT_EQ(Describe(question), "a b");
}

TEST(TestQuestionEditor, TheRightSetFollowsTheBoxHoweverItIsTicked) {
  // A screen reader's toggle, a key or a program change the box without a click.
  struct TWay {
    // Each way flips the box from whatever state it is in, so the same function serves to tick and
    // to untick.
    const char* name;
    std::function<void(QCheckBox&)> tick;
  };
  // Makes a way from an action's name. The name is captured by value, as the returned function
  // runs after this call has ended.
  auto accessibleAction = [](const QString& action) {
    return [action](QCheckBox& box) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
      ASSERT_TRUE(accessible && accessible->actionInterface());
      accessible->actionInterface()->doAction(action);
    };
  };
  const TWay ways[] = {
      {"a mouse click",
       [](QCheckBox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5)); }},
      {"the space key",
       [](QCheckBox& box) {
         // The key goes to the box directly, but it is given the focus first, as when a user gets
         // there by Tab.
         box.setFocus();
         QTest::keyClick(&box, Qt::Key_Space);
       }},
      {"setChecked", [](QCheckBox& box) { box.setChecked(!box.isChecked()); }},
      {"the accessible toggle", accessibleAction(QAccessibleActionInterface::toggleAction())},
      {"the accessible press", accessibleAction(QAccessibleActionInterface::pressAction())},
  };
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.name);
    // A new question and editor for each way, so that a failed toggle cannot spill over into the
    // next one.
    TTestQuestion question;
    AddAnswers(question, {"a", "b"});
    TChoiceWindow w(question);
    TQuestionChanges changes(question);
    QCheckBox& box = *RightBox(w, 1);
    way.tick(box);
    // A press action clicks a moment later, as a pressed button is shown first.
    EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isChecked(); }, 5000));
    EXPECT_EQ(Describe(question), "a b*");
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(RowViewer(*w.form().Answers(), 1)->Color(),
              TTestQuestionEditorForm::RightAnswerColor());
    way.tick(box);
    EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.isChecked(); }, 5000));
    EXPECT_EQ(Describe(question), "a b");
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(RowViewer(*w.form().Answers(), 1)->Color(), QColor(Qt::white));
  }
}

TEST(TestQuestionEditor, MarkersSelectTheirSpotInTheFormulationOrTheOption) {
  TTestQuestion question;
  SetPaperText(question.Formulation(), "Какой город - столица?");
  AddAnswers(question, {"Москва", "Санкт-Петербург"});
  TChoiceWindow w(question);

  // The marker names option 1 and, within its text, the nine characters from position 6:
  // "Петербург" in "Санкт-Петербург". Positions count from zero.
  TTestQuestionAnswerMarker answer("", 1);
  answer.SetContentPosition(6);
  answer.SetContentLength(9);
  ASSERT_TRUE(w.form().ShowMarker(answer));
  TPaperViewer* viewer = RowViewer(*w.form().Answers(), 1);
  EXPECT_TRUE(viewer->hasFocus());
  EXPECT_EQ(viewer->SelStart(), 6);
  EXPECT_EQ(viewer->SelLength(), 9);

  TContentPaperQuestionMarker formulation;
  // In the formulation, position 6 and length 5 select "город".
  formulation.SetContentPosition(6);
  formulation.SetContentLength(5);
  ASSERT_TRUE(w.form().ShowMarker(formulation));
  EXPECT_TRUE(w.form().QuestionFrame()->Viewer()->hasFocus());
  EXPECT_EQ(w.form().QuestionFrame()->Viewer()->SelStart(), 6);
  EXPECT_EQ(w.form().QuestionFrame()->Viewer()->SelLength(), 5);

  // Markers of other kinds, or of options that do not exist, are not shown.
  EXPECT_FALSE(w.form().ShowMarker(TTestQuestionAnswerMarker("", 5)));
  EXPECT_FALSE(w.form().ShowMarker(TSpotQuestionMarker()));
}

// The registry must find the editor from the question's class alone. Built directly with a
// question of another class, the editor's constructor must raise a programming error.
TEST(TestQuestionEditor, IsMadeThroughTheRegistryAndRefusesAnotherKind) {
  TTestQuestion question;
  QWidget parent;
  std::unique_ptr<TQuestionEditorForm> editor = CreateQuestionEditor(question, &parent);
  EXPECT_NE(dynamic_cast<TTestQuestionEditorForm*>(editor.get()), nullptr);
  editor.reset();

  TSimpleQuestion other;
  EXPECT_PROGRAMMING_ERROR(TTestQuestionEditorForm(other, &parent));
}

// Focus starts in the formulation, and four Tabs must visit box 0, text 0, box 1, text 1.
TEST(TestQuestionEditor, TabWalksTheFormulationThenEachOptionsBoxAndText) {
  TTestQuestion question;
  AddAnswers(question, {"a", "b"});
  TChoiceWindow w(question);
  w.form().setFocus();
  std::vector<QWidget*> expected = {RightBox(w, 0), RowViewer(*w.form().Answers(), 0),
                                    RightBox(w, 1), RowViewer(*w.form().Answers(), 1)};
  for (QWidget* next : expected) {
    // The key goes to whichever widget has the focus now, so the text fields must pass Tab on as
    // well, not take it as typed text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
  }
}
