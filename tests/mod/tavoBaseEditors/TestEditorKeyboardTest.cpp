// SPDX-License-Identifier: GPL-3.0-or-later
// The test editor from the keyboard and as a screen reader sees it: context
// menus by the Menu key and Shift+F10, the kind list of the add button, the
// question editor's keys from the question list, the focus mark of the tool
// buttons, the section tree's selection and column name.
#include "TestEditorFormTestFixture.h"

#include <QAccessible>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "mod/tavoBase/kinds/SequenceQuestion.h"

namespace {

// The pop-up menu that the keys open on the widget (nullptr: none), closed
// again; a menu that runs its own loop is read from inside it.
QMenu* MenuOpenedBy(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  QPointer<QMenu> opened;
  QTimer::singleShot(0, [&] {
    opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (opened)
      opened->close();
  });
  QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
  QApplication::processEvents();
  if (QWidget* popup = QApplication::activePopupWidget()) {
    opened = qobject_cast<QMenu*>(popup);
    popup->close();
  }
  return opened;
}

// The window takes the keyboard, as the one the teacher works in.
void Activate(QWidget* window) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

TEST_F(TestEditorFormTest, ContextMenusAndTheKindListOpenFromTheKeyboard) {
  TtvTest& test = NewTest(1);
  AddQuestion(test.RootSection());
  AddQuestion(test.RootSection());
  TtvTestEditorForm* form = Open(1);
  Activate(form);
  ClickRow(form, 1);
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    form->QuestionList()->setFocus();
    QMenu* questions = MenuOpenedBy(form->QuestionList(), k.key, k.modifiers);
    ASSERT_NE(questions, nullptr);
    EXPECT_EQ(questions->objectName(), QStringLiteral("pmQuestions"));
    // At the current row, not at the mouse.
    const QRect row = form->QuestionList()->visualRect(form->QuestionList()->currentIndex());
    EXPECT_TRUE(QRect(form->QuestionList()->viewport()->mapToGlobal(row.topLeft()), row.size())
                    .contains(questions->pos()));
    form->SectionTree()->setFocus();
    QMenu* sections = MenuOpenedBy(form->SectionTree(), k.key, k.modifiers);
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(sections->objectName(), QStringLiteral("pmSections"));
  }
  // Plain F10 is not the context menu's key.
  EXPECT_EQ(MenuOpenedBy(form->QuestionList(), Qt::Key_F10, Qt::NoModifier), nullptr);

  auto* add = form->findChild<QToolButton*>(QStringLiteral("btnAddQuestion"));
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->focusPolicy() & Qt::TabFocus);
  if (add->menu() == nullptr)
    GTEST_SKIP() << "no question kinds registered";
  add->setFocus();
  for (const auto& k : {std::pair{Qt::Key_Down, Qt::NoModifier},
                        {Qt::Key_Down, Qt::AltModifier},
                        {Qt::Key_Menu, Qt::NoModifier}}) {
    SCOPED_TRACE(k.first);
    EXPECT_EQ(MenuOpenedBy(add, k.first, k.second), add->menu());
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(TestEditorFormTest, TheQuestionEditorsKeysWorkWhileTheListHasTheFocus) {
  TtvTest& test = NewTest(1);
  auto* question = static_cast<TSequenceQuestion*>(
      test.RootSection().AddQuestion(std::make_unique<TSequenceQuestion>()));
  TtvTestEditorForm* form = Open(1);
  form->UpdateQuestionView();
  ASSERT_NE(form->QuestionView(), nullptr);
  Activate(form);
  const int items = question->Sequence().Count();
  form->QuestionList()->setFocus();
  ASSERT_TRUE(form->QuestionList()->hasFocus());
  QTest::keyClick(form->QuestionList(), Qt::Key_F5);
  EXPECT_EQ(question->Sequence().Count(), items + 1);
  // From the section tree as well; with a modifier the key is not the editor's.
  form->SectionTree()->setFocus();
  QTest::keyClick(form->SectionTree(), Qt::Key_F5);
  EXPECT_EQ(question->Sequence().Count(), items + 2);
  form->QuestionList()->setFocus();
  QTest::keyClick(form->QuestionList(), Qt::Key_F5, Qt::ControlModifier);
  EXPECT_EQ(question->Sequence().Count(), items + 2);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(TestEditorFormTest, ToolButtonsShowTheFocusAndTheSectionSelectionHasNoGap) {
  TtvTest& test = NewTest(1);
  AddQuestion(test.RootSection());
  TtvTestEditorForm* form = Open(1);
  Activate(form);
  auto* add = form->findChild<QToolButton*>(QStringLiteral("btnAddQuestion"));
  ASSERT_NE(add, nullptr);
  form->QuestionList()->setFocus();
  const QImage plain = add->grab().toImage();
  add->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(add->hasFocus());
  EXPECT_NE(add->grab().toImage(), plain);

  // The selected root node: its row is one colour from the mark's place on.
  TSectionTreeView* tree = form->SectionTree();
  const QRect row = tree->visualRect(tree->currentIndex());
  ASSERT_TRUE(row.isValid());
  const QImage image = tree->viewport()->grab().toImage();
  const int y = row.center().y();
  const QColor selection = image.pixelColor(row.right() - 2, y);
  for (int x = row.left(); x < row.left() + 8; ++x)
    EXPECT_EQ(image.pixelColor(x, y), selection) << "x=" << x;

  // A screen reader reads the tree's column as "Разделы", not as a number.
  EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Разделы"));
}
