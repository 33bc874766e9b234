// SPDX-License-Identifier: GPL-3.0-or-later
// The test editor's question list: what the commands offer for a selection,
// deleting, moving, weight, labels, enabled state, the status bar, the
// properties dialog, the embedded editor and adding questions.
#include "TestEditorFormTestFixture.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "mod/tavoBaseEditors/QuestionEditorForm.h"
#include "mod/tavoBaseEditors/TestEditorOperations.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Until the question editors are built, adding a question of a real kind
// fails; the tests say which side they check.
bool HasChoiceEditor() {
  // The lookup goes by class name and gives null when no such class is registered, so the tests
  // below choose their branch at run time.
  return FindQuestionEditorClass("TestQuestionEditorForm") != nullptr;
}

} // namespace

TEST_F(TestEditorFormTest, ActionStatesFollowTheSelection) {
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  AddQuestion(root);
  AddQuestion(root)->SetDisabled(true);
  AddQuestion(root);
  TtvTestEditorForm* form = Open(1);
  auto* tbDisable = form->findChild<QToolButton*>(QStringLiteral("tbDisable"));
  ASSERT_NE(tbDisable, nullptr);

  // The flags expected for a selection: disable and enable tell whether it holds an enabled or a
  // disabled question, up and down whether the whole selection has room to move. The button is
  // down when the selected questions are all disabled and mixed when both sorts are present.
  struct TCase {
    std::vector<int> rows;
    bool any, one, disable, enable, up, down;
    bool buttonDown, buttonMixed;
  };
  // Only row 1 is disabled. For rows 0 and 1 both commands are therefore offered and the button is
  // mixed; row 0 is already at the top, so up is off, while row 2 below leaves room for down. With
  // the three rows selected neither move is possible.
  const TCase cases[] = {
      {{}, false, false, false, false, false, false, false, false},
      {{0}, true, true, true, false, false, true, false, false},
      {{1}, true, true, false, true, true, true, true, false},
      {{2}, true, true, true, false, true, false, false, false},
      {{0, 1}, true, false, true, true, false, true, false, true},
      {{0, 1, 2}, true, false, true, true, false, false, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rows));
    SelectRowsByClicks(form, c.rows);
    // The clicks must have given the intended selection, otherwise the flags below would be
    // compared for the wrong rows.
    ASSERT_EQ(SelectedRows(form), c.rows);
    Idle();
    EXPECT_EQ(Action(form, "actDeleteQuestion")->isEnabled(), c.any);
    EXPECT_EQ(Action(form, "actEditWeight")->isEnabled(), c.any);
    EXPECT_EQ(Action(form, "actEditLabels")->isEnabled(), c.any);
    EXPECT_EQ(Action(form, "actShowQuestionProperties")->isEnabled(), c.one);
    EXPECT_EQ(Action(form, "actDisableQuestions")->isEnabled(), c.disable);
    EXPECT_EQ(Action(form, "actEnableQuestions")->isEnabled(), c.enable);
    EXPECT_EQ(Action(form, "actMoveUp")->isEnabled(), c.up);
    EXPECT_EQ(Action(form, "actMoveDown")->isEnabled(), c.down);
    EXPECT_EQ(tbDisable->isEnabled(), c.disable || c.enable);
    EXPECT_EQ(tbDisable->isChecked(), c.buttonDown);
    EXPECT_EQ(tbDisable->property("mixed").toBool(), c.buttonMixed);
    // Whatever the selection, a section is selected: sections can be added.
    EXPECT_TRUE(Action(form, "actAddSection")->isEnabled());
    EXPECT_TRUE(Action(form, "actRenameSection")->isEnabled());
  }

  // The mixed button disables all; pressed again it enables all.
  SelectRowsByClicks(form, {0, 1});
  // Row 0 is enabled and row 1 disabled, so the first click has to turn the mixture into two
  // disabled questions instead of swapping their states.
  QTest::mouseClick(tbDisable, Qt::LeftButton);
  EXPECT_TRUE(root.Questions(0)->Disabled() && root.Questions(1)->Disabled());
  EXPECT_TRUE(tbDisable->isChecked());
  QTest::mouseClick(tbDisable, Qt::LeftButton);
  EXPECT_FALSE(root.Questions(0)->Disabled() || root.Questions(1)->Disabled());
  // Row 2 was not selected and must stay as it was through both clicks.
  EXPECT_FALSE(root.Questions(2)->Disabled());
  // The list draws a disabled question struck out.
  Trigger(form, "actDisableQuestions");
  // Rows 0 and 1 are still selected, so the command has just disabled row 0, whose font is read
  // here.
  const QFont font =
      form->QuestionModel()
          ->data(form->QuestionModel()->index(0, TQuestionListModel::TextColumn), Qt::FontRole)
          .value<QFont>();
  EXPECT_TRUE(font.strikeOut());
}

TEST_F(TestEditorFormTest, DeletingTheOnlySelectedRowSelectsTheRowNowInItsPlace) {
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  TQuestion* q1 = AddQuestion(root);
  TQuestion* q2 = AddQuestion(root);
  AddQuestion(root);
  AddQuestion(root);
  TtvTestEditorForm* form = Open(1);

  // Row 4 of 4, then row 3 of 3: the row before takes its place.
  ClickRow(form, 3);
  Trigger(form, "actDeleteQuestion");
  // Rows count from 0: deleting row 3 leaves rows 0 to 2, so the selection falls back to row 2.
  // The next deletion does the same and ends at row 1.
  EXPECT_EQ(SelectedRows(form), std::vector<int>{2});
  // The Edit menu's functions depend on the focus, as the end of this test shows, so the list must
  // have it before CanDelete is asked.
  form->QuestionList()->setFocus();
  Idle();
  ASSERT_TRUE(form->CanDelete());
  form->DeleteSelection();
  EXPECT_EQ(root.QuestionCount(), 2);
  EXPECT_EQ(SelectedRows(form), std::vector<int>{1});
  ExpectWindowShowsTest(form);
  EXPECT_EQ(form->StatusCountText(), QString::fromUtf8("Вопросов: 2"));

  // A selection of several rows leaves nothing selected.
  AddQuestion(root);
  // The list now holds q1, q2 and the question just added. Deleting rows 0 and 2 leaves q2 alone,
  // which shows that the first removal does not shift the second onto the wrong row.
  SelectRowsByClicks(form, {0, 2});
  Trigger(form, "actDeleteQuestion");
  EXPECT_EQ(root.QuestionCount(), 1);
  EXPECT_EQ(root.Questions(0), q2);
  EXPECT_TRUE(SelectedRows(form).empty());
  ExpectWindowShowsTest(form);
  (void)q1;

  // Select all, and the Edit menu only acts on the list when it has the focus.
  EXPECT_TRUE(form->CanSelectAll());
  form->SelectAll();
  EXPECT_EQ(SelectedRows(form), std::vector<int>{0});
  form->SectionTree()->setFocus();
  EXPECT_FALSE(form->CanSelectAll());
  // Row 0 is still selected in the list, but with the focus in the tree it does not count as a
  // selection for the Edit menu.
  EXPECT_FALSE(form->HasSelection());
}

TEST_F(TestEditorFormTest, MovingQuestionsKeepsThemSelectedInTheirNewPlaces) {
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  std::vector<TQuestion*> q;
  // The weights 1 to 4 differ, so the weight column compared by ExpectWindowShowsTest would reveal
  // a row left showing its old question.
  for (int i = 0; i < 4; ++i)
    q.push_back(AddQuestion(root, i + 1));
  TtvTestEditorForm* form = Open(1);

  // From the order 0 1 2 3, moving rows 1 and 3 up gives 1 0 3 2, and the moved questions are then
  // at rows 0 and 2.
  SelectRowsByClicks(form, {1, 3});
  Trigger(form, "actMoveUp");
  EXPECT_EQ(root.Questions(0), q[1]);
  EXPECT_EQ(root.Questions(2), q[3]);
  EXPECT_EQ(SelectedRows(form), (std::vector<int>{0, 2}));
  ExpectWindowShowsTest(form);
  Idle();
  // Row 0 has nowhere to go, and that blocks the command for the whole selection even though row 2
  // could still move up.
  EXPECT_FALSE(Action(form, "actMoveUp")->isEnabled());
  // Down from the last selected to the first: the order is as before.
  Trigger(form, "actMoveDown");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(root.Questions(i), q[static_cast<size_t>(i)]);
  EXPECT_EQ(SelectedRows(form), (std::vector<int>{1, 3}));
  // The first of the moved rows is also the current one, so keyboard navigation would continue
  // from there.
  EXPECT_EQ(form->QuestionList()->currentIndex().row(), 1);
  ExpectWindowShowsTest(form);
  Idle();
  EXPECT_FALSE(Action(form, "actMoveDown")->isEnabled());
}

TEST_F(TestEditorFormTest, TheWeightDialogAcceptsOnlyWholeNumbersFrom1To1000) {
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  // Two equal weights and a different one: the first dialog starts from a shared value, the second
  // from none.
  AddQuestion(root, 3);
  AddQuestion(root, 3);
  AddQuestion(root, 8);
  TtvTestEditorForm* form = Open(1);

  SelectRowsByClicks(form, {0, 1});
  // The answer must be queued before the trigger, since the dialog opens and closes while the
  // trigger is still running.
  AnswerDialog([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Задать вес"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblMsg"))->text(),
              QString::fromUtf8("Вес вопроса:"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtValue"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
    EXPECT_EQ(edit->text(), QStringLiteral("3")) << "the weight they share";
    // Four characters are just enough for the largest weight, 1000, so 1001 can still be entered
    // and has to be refused by its value.
    EXPECT_EQ(edit->maxLength(), 4);
    // These cover a value just below the range, one just above it, a letter, an empty text and a
    // negative number. OK must go grey for each of them, as it is the dialog's way of refusing a
    // text.
    for (const char* text : {"0", "1001", "x7", "", "-1"}) {
      edit->setText(QString::fromLatin1(text));
      EXPECT_FALSE(ok->isEnabled()) << text;
    }
    // Spaces around the number are tolerated: this text is accepted and stored as 7.
    edit->setText(QStringLiteral(" 7 "));
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  Trigger(form, "actEditWeight");
  EXPECT_EQ(root.Questions(0)->Points(), 7);
  EXPECT_EQ(root.Questions(1)->Points(), 7);
  EXPECT_EQ(root.Questions(2)->Points(), 8);
  ExpectWindowShowsTest(form);

  // Different weights start from an empty text; Cancel changes nothing.
  SelectRowsByClicks(form, {1, 2});
  AnswerDialog([](QDialog& dialog) {
    // The selected questions now weigh 7 and 8, so there is no common value to offer.
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("edtValue"))->text().isEmpty());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
  });
  Trigger(form, "actEditWeight");
  EXPECT_EQ(root.Questions(2)->Points(), 8);
}

TEST_F(TestEditorFormTest, LabelsAreEditedForAllSelectedQuestionsAndShownInTheStatusBar) {
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  // The label a is the only one the three sets share; b and c occur in one set each.
  TQuestion* ab = AddQuestion(root, 1, {"a", "b"});
  TQuestion* ac = AddQuestion(root, 1, {"a", "c"});
  TQuestion* a = AddQuestion(root, 1, {"a"});
  TtvTestEditorForm* form = Open(1);

  // Three different label sets: the one they share, in full mode.
  SelectRowsByClicks(form, {0, 1, 2});
  EXPECT_EQ(form->StatusCountText(), QString::fromUtf8("Выбрано вопросов: 3 из 3"));
  EXPECT_TRUE(form->StatusLabelsText().isEmpty());
  AnswerDialog([](QDialog& dialog) {
    auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memLabels"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a"));
    auto* add = dialog.findChild<QPushButton*>(QStringLiteral("btnAdd"));
    EXPECT_TRUE(add->isVisible()) << "full mode";
    // The shared a is overwritten in the memo on purpose. Add only puts x into each question's own
    // set, so a, b and c must all survive.
    memo->setPlainText(QStringLiteral("x"));
    QTest::mouseClick(add, Qt::LeftButton);
  });
  Trigger(form, "actEditLabels");
  EXPECT_EQ(ab->Labels(), AnsiStringList({"a", "b", "x"}));
  EXPECT_EQ(ac->Labels(), AnsiStringList({"a", "c", "x"}));
  EXPECT_EQ(a->Labels(), AnsiStringList({"a", "x"}));

  // One question: its labels in the status bar; the editor in simple mode,
  // also reached by a double click on the status bar's labels.
  ClickRow(form, 0);
  // With one row selected the text gives the section's total again instead of the size of the
  // selection.
  EXPECT_EQ(form->StatusCountText(), QString::fromUtf8("Вопросов: 3"));
  EXPECT_EQ(form->StatusLabelsText(), QStringLiteral("a   b   x"));
  auto* panel = form->findChild<QLabel*>(QStringLiteral("lblStatusLabels"));
  EXPECT_EQ(panel->text(), QStringLiteral("a   b   x"));
  AnswerDialog([](QDialog& dialog) {
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btnAdd"))->isVisible());
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("memLabels"))
        ->setPlainText(QStringLiteral("z"));
    // Replace, unlike Add, discards the old labels: a, b and x give way to z.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnReplace")), Qt::LeftButton);
  });
  QTest::mouseDClick(panel, Qt::LeftButton);
  EXPECT_EQ(ab->Labels(), AnsiStringList({"z"}));
  // The second question was not selected this time, so its labels must be unchanged.
  EXPECT_EQ(ac->Labels(), AnsiStringList({"a", "c", "x"}));
}

TEST_F(TestEditorFormTest, ThePropertiesDialogShowsCodeKindAndSize) {
  TtvTest& test = NewTest(5);
  AddQuestion(test.RootSection());
  AddQuestion(test.RootSection());
  // The third question in test 5 gives the code 3-5. Two different numbers make a swapped order
  // visible.
  TQuestion* third = AddQuestion(test.RootSection());
  TtvTestEditorForm* form = Open(5);
  ClickRow(form, 2);
  AnswerDialog([third](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Свойства вопроса"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblCode"))->text(), QStringLiteral("3-5"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblKind"))->text(),
              QString::fromUtf8("Вопрос с выбором ответа"));
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("imgKind"))->pixmap().isNull());
    // The expected size is computed from the same question, so the check holds whatever the stored
    // format takes up.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblSize"))->text(),
              QString::number(ObjectDataSize(*third)));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
  });
  Trigger(form, "actShowQuestionProperties");
}

TEST_F(TestEditorFormTest, TheEditorIsMadeOnceTheSelectionSettlesOnAnotherQuestion) {
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  TQuestion* p1 = AddProbeQuestion(root);
  TQuestion* p2 = AddProbeQuestion(root);
  AddQuestion(root);
  TtvTestEditorForm* form = Open(1);
  // Settles whatever view the opening has left pending, so that an editor made for it is not
  // counted after the reset below.
  form->UpdateQuestionView();
  // The counter is static and keeps its value from earlier tests.
  TProbeQuestionEditorForm::made = 0;

  // A click starts the short timer; the editor comes when it fires.
  ClickRow(form, 0);
  // The ten seconds are an upper limit for slow machines; the wait ends as soon as the editor for
  // p1 is there.
  QTRY_COMPARE_WITH_TIMEOUT(form->ViewedQuestion(), p1, 10000);
  EXPECT_EQ(TProbeQuestionEditorForm::made, 1);
  EXPECT_EQ(&form->QuestionView()->Question(), p1);
  // The same question again: the editor stays.
  ClickRow(form, 0);
  // Calling the update directly spares the wait for the timer, and a second editor for p1 would
  // show in the counter at once.
  form->UpdateQuestionView();
  EXPECT_EQ(TProbeQuestionEditorForm::made, 1);
  // Two questions: no editor; one again: a new one.
  ClickRow(form, 1, Qt::ControlModifier);
  form->UpdateQuestionView();
  EXPECT_EQ(form->QuestionView(), nullptr);
  // The old editor has to be destroyed by now, not merely hidden, because it refers to a question
  // that may be deleted next.
  EXPECT_EQ(TProbeQuestionEditorForm::live, 0);
  ClickRow(form, 1);
  form->UpdateQuestionView();
  EXPECT_EQ(form->ViewedQuestion(), p2);
  // One editor for p1 and one for p2; the selection of both rows in between made none.
  EXPECT_EQ(TProbeQuestionEditorForm::made, 2);

  // A question whose editor is missing: the right area says why.
  auto* error = form->findChild<QLabel*>(QStringLiteral("lblError"));
  ClickRow(form, 2);
  form->UpdateQuestionView();
  // Both outcomes are valid, depending on whether the editor for choice questions is registered:
  // either it is shown and the error label stays hidden, or the label gives the reason.
  if (HasChoiceEditor()) {
    ASSERT_NE(form->QuestionView(), nullptr);
    EXPECT_EQ(&form->QuestionView()->Question(), form->ViewedQuestion());
    EXPECT_FALSE(error->isVisible());
  } else {
    EXPECT_EQ(form->QuestionView(), nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(),
              QString::fromUtf8("Отсутствует редактор для объекта \"Вопрос с выбором ответа\"."));
  }
  // Deleting the question shown closes its editor before the question goes,
  // and the row now in its place is opened.
  ClickRow(form, 0);
  form->UpdateQuestionView();
  ASSERT_EQ(form->ViewedQuestion(), p1);
  // The count is taken after p1's editor has been made again, so the deletion alone accounts for
  // the difference checked below.
  const int made = TProbeQuestionEditorForm::made;
  Trigger(form, "actDeleteQuestion");
  // After the deletion p2 is in row 0 and already viewed when the command returns, without waiting
  // for the timer. From here on p1 must not be dereferenced.
  EXPECT_EQ(form->ViewedQuestion(), p2);
  EXPECT_EQ(TProbeQuestionEditorForm::made, made + 1);
  // Only p2's editor is alive, so the one for p1 went away together with its question.
  EXPECT_EQ(TProbeQuestionEditorForm::live, 1);
}

TEST_F(TestEditorFormTest, TheAddCommandOffersEveryKindAndMakesTheChosenOneCurrent) {
  NewTest(1);
  TtvTestEditorForm* form = Open(1);
  const TClassDescriptorList& kinds = form->Kinds();
  // The probe kind is registered too, but its priority of 0 keeps it out of this list.
  ASSERT_EQ(kinds.size(), 5u);
  EXPECT_EQ(form->CurrentKindIndex(), 0);
  QAction* add = Action(form, "actAddQuestion");
  EXPECT_EQ(add->text(), QString::fromUtf8("Добавить вопрос с выбором ответа"));
  EXPECT_EQ(add->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_FALSE(add->icon().isNull());

  auto* submenu = form->findChild<QMenu*>(QStringLiteral("miAddQuestionKinds"));
  ASSERT_NE(submenu, nullptr);
  const QList<QAction*> items = submenu->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_TRUE(items[0]->font().bold());
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("Вопрос с выбором ответа\tF2"));
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("Вопрос с вводом ответа"));

  // Choosing a kind makes it current and adds a question of it.
  if (FindQuestionEditorClass("SimpleQuestionEditorForm") == nullptr) {
    items[1]->trigger();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0],
              QString::fromUtf8("Отсутствует редактор для объекта \"Вопрос с вводом ответа\"."));
    // The error was expected; left in the list it would fail the test in TearDown.
    errors_.clear();
    EXPECT_EQ(form->Test().RootSection().QuestionCount(), 0) << "nothing is made";
  }
  // Set directly, so the checks below hold whether or not the branch above was taken. The check
  // mark, the bold font and the command's text must follow the current kind together.
  form->SetCurrentKind(1);
  EXPECT_EQ(form->CurrentKindIndex(), 1);
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_FALSE(items[0]->font().bold());
  EXPECT_EQ(add->text(), QString::fromUtf8("Добавить вопрос с вводом ответа"));
}

TEST_F(TestEditorFormTest, ANewQuestionTakesTheWeightAndLabelsOfTheLastRow) {
  if (!HasChoiceEditor())
    GTEST_SKIP() << "the editor of choice questions is not registered yet";
  TtvTest& test = NewTest(1);
  TtvSection& root = test.RootSection();
  TtvSection* empty = AddSection(root, "Пустой");
  AddQuestion(root);
  // The last row differs from the first in weight and labels, so values taken from the wrong row
  // would show.
  AddQuestion(root, 5, {"a", "b"});
  TtvTestEditorForm* form = Open(1);

  Trigger(form, "actAddQuestion");
  ASSERT_EQ(root.QuestionCount(), 3);
  TQuestion* added = root.Questions(2);
  EXPECT_EQ(added->Points(), 5);
  EXPECT_EQ(added->Labels(), AnsiStringList({"a", "b"}));
  EXPECT_EQ(form->SelectedQuestions(), std::vector<TQuestion*>{added});
  EXPECT_EQ(form->ViewedQuestion(), added);
  // The focus may be on the editor itself or on a widget inside it; isAncestorOf is false for the
  // widget itself, hence the second condition.
  EXPECT_TRUE(form->QuestionView()->isAncestorOf(form->focusWidget()) ||
              form->focusWidget() == form->QuestionView());
  ExpectWindowShowsTest(form);

  // An empty section has no last row to copy from, so the new question gets weight 1 and no
  // labels, not the values used in the root section.
  form->SelectSection(empty);
  Trigger(form, "actAddQuestion");
  ASSERT_EQ(empty->QuestionCount(), 1);
  EXPECT_EQ(empty->Questions(0)->Points(), 1);
  EXPECT_TRUE(empty->Questions(0)->Labels().empty());
  ExpectWindowShowsTest(form);
}

TEST_F(TestEditorFormTest, ShortcutsReachTheCommandsAndTypedCharactersAreDropped) {
  const std::pair<const char*, QKeySequence> shortcuts[] = {
      {"actAddQuestion", QKeySequence(Qt::Key_F2)},
      {"actEditWeight", QKeySequence(Qt::Key_F3)},
      {"actEditLabels", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"actMoveUp", QKeySequence(Qt::CTRL | Qt::Key_U)},
      {"actMoveDown", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {"actAddSection", QKeySequence(Qt::SHIFT | Qt::Key_F2)},
      {"actRenameSection", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
      {"actMoveSectionUp", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
      {"actMoveSectionDown", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
  };
  TtvTest& test = NewTest(1);
  for (int i = 0; i < 3; ++i)
    AddQuestion(test.RootSection());
  TtvTestEditorForm* form = Open(1);
  // Comparing the assigned keys covers the whole table; one shortcut is then really pressed at the
  // end.
  for (const auto& [name, keys] : shortcuts)
    EXPECT_EQ(Action(form, name)->shortcut(), keys) << name;

  form->activateWindow();
  // Qt delivers shortcuts to the active window, so the key press below would have no effect
  // without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  ClickRow(form, 0);
  // The list does not jump to a row whose text starts with the character.
  QTest::keyClicks(form->QuestionList(), QStringLiteral("<<"));
  EXPECT_EQ(form->QuestionList()->currentIndex().row(), 0);

  // A shortcut works while the list has the focus.
  AnswerInput(QString::fromUtf8("С клавиатуры"));
  // The key goes to the list, not to the action: the list must let Shift+F2 through although it
  // drops typed characters. The queued answer then names the new section.
  QTest::keyClick(form->QuestionList(), Qt::Key_F2, Qt::ShiftModifier);
  ASSERT_EQ(test.RootSection().SectionCount(), 1);
  EXPECT_EQ(test.RootSection().Sections(0)->Name(), Ansi("С клавиатуры"));
}
