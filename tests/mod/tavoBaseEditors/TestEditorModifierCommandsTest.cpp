// SPDX-License-Identifier: GPL-3.0-or-later
// The modifier commands of the test editor: F4 edits the selected question's
// modifiers, Shift+F4 the selected section's, each in the modifier list
// editor under its own caption; OK puts the edited list in place, Cancel
// leaves it.
#include "TestEditorFormTestFixture.h"

#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoVisual/ModifierListEditorForm.h"
#include "mod/uniShell/UiText.h"

namespace {

class TestEditorModifierCommandsTest : public TestEditorFormTest {
protected:
  void SetUp() override {
    TestEditorFormTest::SetUp();
    tavoBase_Modifiers_Register();
  }
  // Answers the next modifier list editor: remembers its caption, adds a
  // weight modifier to its copy, then OK or Cancel.
  void AnswerModifiers(QString& caption, bool ok) {
    AnswerDialog([&caption, ok](QDialog& dialog) {
      caption = dialog.windowTitle();
      auto& editor = dynamic_cast<TModifierListEditorForm&>(dialog);
      editor.AddModifier("tvmodSetWeight");
      if (ok)
        editor.accept();
      else
        dialog.done(QDialog::Rejected);
    });
  }
};

TEST_F(TestEditorModifierCommandsTest, QuestionAndSectionModifiersAreEditedInTheirEditor) {
  TtvTest& test = NewTest(3);
  TtvSection* chapter = AddSection(test.RootSection(), "Глава");
  TQuestion* question = AddQuestion(*chapter);
  TtvTestEditorForm* form = Open(3);
  form->SelectQuestion(question);
  Idle();
  EXPECT_EQ(Action(form, "actEditQuestionModifiers")->shortcut(), QKeySequence(Qt::Key_F4));
  EXPECT_EQ(Action(form, "actEditSectionModifiers")->shortcut(),
            QKeySequence(Qt::SHIFT | Qt::Key_F4));

  QString caption;
  AnswerModifiers(caption, false);
  Trigger(form, "actEditQuestionModifiers");
  EXPECT_EQ(caption, Utf8ToQString("Модификаторы вопроса"));
  EXPECT_EQ(question->Modifiers().Count(), 0) << "Cancel leaves the list";

  AnswerModifiers(caption, true);
  Trigger(form, "actEditQuestionModifiers");
  ASSERT_EQ(question->Modifiers().Count(), 1);
  EXPECT_TRUE(form->QuestionModel()
                  ->data(form->QuestionModel()->index(0, 0), TQuestionListModel::HasModifiersRole)
                  .toBool());
  EXPECT_TRUE(form->IsModified());

  AnswerModifiers(caption, true);
  Trigger(form, "actEditSectionModifiers");
  EXPECT_EQ(caption, Utf8ToQString("Модификаторы раздела \"Глава\""));
  EXPECT_EQ(chapter->Modifiers().Count(), 1);
  EXPECT_EQ(question->Modifiers().Count(), 1);
  EXPECT_TRUE(errors_.empty());

  // With no question selected the question command is off.
  form->ClearQuestionSelection();
  Idle();
  EXPECT_FALSE(Action(form, "actEditQuestionModifiers")->isEnabled());
}

} // namespace
