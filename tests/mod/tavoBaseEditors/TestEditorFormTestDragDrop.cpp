// SPDX-License-Identifier: GPL-3.0-or-later
// Questions dragged with the mouse onto a section of the tree or the list of
// another test editor window, and copied and pasted through the clipboard.
// The drag starts as the user starts it; the test stands in for the
// platform's drag loop and delivers the drop to the target.
#include "TestEditorFormTestFixture.h"

#include <QDrag>
#include <QDropEvent>

#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Where the drag ends: a point of a view's viewport.
struct TDropTarget {
  QWidget* viewport = nullptr;
  QPoint position;
};

void Deliver(const TDropTarget& target, const QMimeData* data) {
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(target.position, actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target.viewport, &enter);
  QDragMoveEvent move(target.position, actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target.viewport, &move);
  QDropEvent drop(QPointF(target.position), actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target.viewport, &drop);
}

TDropTarget NodeOf(TtvTestEditorForm* form, const TtvSection* section) {
  const QModelIndex index = form->SectionModel()->IndexOf(section);
  form->SectionTree()->scrollTo(index);
  return {form->SectionTree()->viewport(), form->SectionTree()->visualRect(index).center()};
}

TDropTarget ListOf(TtvTestEditorForm* form) {
  return {form->QuestionList()->viewport(), QPoint(20, 5)};
}

// Drags the selected rows of the form's list, from the row's middle, to the
// target; the drag ends when the drop is handled. Whether the drag started.
bool DragSelectedRows(TtvTestEditorForm* form, int row, const TDropTarget& target) {
  bool started = false;
  SetDragRunner([&](QDrag& drag) {
    started = true;
    Deliver(target, drag.mimeData());
  });
  QWidget* viewport = form->QuestionList()->viewport();
  const QPoint from =
      form->QuestionList()
          ->visualRect(form->QuestionModel()->index(row, TQuestionListModel::TextColumn))
          .center();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(viewport, from + QPoint(2, 2));
  QTest::mouseMove(viewport, from + QPoint(0, 4 * QApplication::startDragDistance()));
  // The platform's drag loop takes the release; here it goes where it
  // changes nothing, so that the button is known to be up again.
  QWidget* elsewhere = form->findChild<QWidget*>(QStringLiteral("lblStatusCount"));
  QTest::mouseRelease(elsewhere, Qt::LeftButton);
  SetDragRunner({});
  Idle();
  return started;
}

std::vector<int64_t> Tags(const TtvSection& section) {
  std::vector<int64_t> tags;
  for (int i = 0; i < section.QuestionCount(); ++i)
    tags.push_back(section.Questions(i)->Tag());
  return tags;
}

} // namespace

TEST_F(TestEditorFormTest, AQuestionDraggedOntoAnotherSectionMovesThereWithItsIdentifier) {
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  TQuestion* first = AddQuestion(root, 2);
  TQuestion* second = AddQuestion(root, 3);
  TtvSection* chapter = AddSection(root, "Глава");
  TtvTestEditorForm* form = Open(1);
  const int64_t tag = first->Tag();

  ClickRow(form, 0);
  dropChoices_ = {TDropChoice::Move};
  ASSERT_TRUE(DragSelectedRows(form, 0, NodeOf(form, chapter)));
  EXPECT_EQ(moveOffered_, std::vector<bool>{true});
  ASSERT_EQ(chapter->QuestionCount(), 1);
  EXPECT_EQ(chapter->Questions(0), first) << "the question itself";
  EXPECT_EQ(first->Tag(), tag);
  EXPECT_EQ(root.QuestionCount(), 1);
  EXPECT_EQ(root.Questions(0), second);
  EXPECT_EQ(test.LastUsedQuestionTag(), 2);
  ExpectWindowShowsTest(form);

  // Dropping questions on their own section offers copying only: a copy
  // with an identifier of its own is added and selected.
  ClickRow(form, 0);
  dropChoices_ = {TDropChoice::Copy};
  ASSERT_TRUE(DragSelectedRows(form, 0, NodeOf(form, &root)));
  EXPECT_EQ(moveOffered_, (std::vector<bool>{true, false}));
  ASSERT_EQ(root.QuestionCount(), 2);
  EXPECT_EQ(root.Questions(0), second);
  EXPECT_EQ(root.Questions(1)->Points(), 3);
  EXPECT_EQ(root.Questions(1)->Tag(), 3);
  EXPECT_EQ(form->SelectedQuestions(), std::vector<TQuestion*>{root.Questions(1)});
  ExpectWindowShowsTest(form);

  // Cancel adds nothing.
  dropChoices_ = {TDropChoice::Cancel};
  ASSERT_TRUE(DragSelectedRows(form, 1, NodeOf(form, chapter)));
  EXPECT_EQ(chapter->QuestionCount(), 1);
  EXPECT_EQ(root.QuestionCount(), 2);
}

TEST_F(TestEditorFormTest, QuestionsMovedIntoAnotherWindowAreCopiedThereAndDeletedHere) {
  TtvTest& source = NewTest(1, "Источник");
  AddQuestion(source.RootSection(), 1);
  TQuestion* dragged = AddQuestion(source.RootSection(), 4, {"a"});
  AddQuestion(source.RootSection(), 6);
  TtvTest& target = NewTest(2, "Приемник");
  AddQuestion(target.RootSection(), 9);
  TtvTestEditorForm* from = Open(1);
  TtvTestEditorForm* to = Open(2);

  // Copy onto the other window's list: both keep the question.
  ClickRow(from, 1);
  dropChoices_ = {TDropChoice::Copy};
  ASSERT_TRUE(DragSelectedRows(from, 1, ListOf(to)));
  EXPECT_EQ(moveOffered_, std::vector<bool>{true});
  ASSERT_EQ(target.RootSection().QuestionCount(), 2);
  EXPECT_EQ(source.RootSection().QuestionCount(), 3);
  TQuestion* copy = target.RootSection().Questions(1);
  EXPECT_EQ(copy->Points(), 4);
  EXPECT_EQ(copy->Labels(), AnsiStringList({"a"}));
  EXPECT_EQ(copy->Tag(), 2) << "an identifier of the target test";
  EXPECT_EQ(to->SelectedQuestions(), std::vector<TQuestion*>{copy});

  // Move onto a node of the other window: a copy there, the question gone
  // here, with the row after it selected.
  ClickRow(from, 1);
  dropChoices_ = {TDropChoice::Move};
  ASSERT_TRUE(DragSelectedRows(from, 1, NodeOf(to, &target.RootSection())));
  ASSERT_EQ(target.RootSection().QuestionCount(), 3);
  EXPECT_EQ(target.RootSection().Questions(2)->Points(), 4);
  EXPECT_EQ(source.RootSection().QuestionCount(), 2);
  EXPECT_EQ(source.RootSection().IndexOfQuestion(dragged), -1);
  EXPECT_EQ(from->SelectedQuestions(), std::vector<TQuestion*>{source.RootSection().Questions(1)});
  ExpectWindowShowsTest(from);
  ExpectWindowShowsTest(to);
  EXPECT_EQ(Tags(target.RootSection()), (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(TestEditorFormTest, QuestionsCopiedInOneWindowArePastedIntoAnother) {
  TtvTest& source = NewTest(1, "Источник");
  AddQuestion(source.RootSection(), 2, {"x"});
  AddQuestion(source.RootSection(), 5)->SetDisabled(true);
  TtvTest& target = NewTest(2, "Приемник");
  TtvSection* chapter = AddSection(target.RootSection(), "Глава");
  AddQuestion(*chapter, 1);
  TtvTestEditorForm* from = Open(1);
  TtvTestEditorForm* to = Open(2);

  SelectRowsByClicks(from, {0, 1});
  from->QuestionList()->setFocus();
  ASSERT_TRUE(from->CanCopy());
  from->CopySelection();

  // Paste needs the list's focus and a section.
  to->SelectSection(chapter);
  to->SectionTree()->setFocus();
  EXPECT_FALSE(to->CanPaste());
  to->QuestionList()->setFocus();
  ASSERT_TRUE(to->CanPaste());
  to->PasteFromClipboard();
  ASSERT_EQ(chapter->QuestionCount(), 3);
  EXPECT_EQ(chapter->Questions(1)->Points(), 2);
  EXPECT_EQ(chapter->Questions(1)->Labels(), AnsiStringList({"x"}));
  EXPECT_EQ(chapter->Questions(2)->Points(), 5);
  EXPECT_TRUE(chapter->Questions(2)->Disabled());
  EXPECT_EQ(Tags(*chapter), (std::vector<int64_t>{1, 2, 3})) << "identifiers of the target";
  EXPECT_EQ(to->SelectedQuestions(),
            (std::vector<TQuestion*>{chapter->Questions(1), chapter->Questions(2)}));
  ExpectWindowShowsTest(to);
  EXPECT_EQ(source.RootSection().QuestionCount(), 2);

  // Cut takes them away from the source.
  from->QuestionList()->setFocus();
  ASSERT_TRUE(from->CanCut());
  from->CutSelection();
  EXPECT_EQ(source.RootSection().QuestionCount(), 0);
  ExpectWindowShowsTest(from);
}
