// SPDX-License-Identifier: GPL-3.0-or-later
// The problems list of the test editor window: shown at opening when the test
// has problems, a row per problem; choosing a row selects its question and
// shows the place in the question editor; fixing the last problem closes it.
#include "TestEditorFormTestFixture.h"

#include <QListView>
#include <QTabWidget>
#include <QToolButton>

#include "mod/paper/Paper.h"
#include "mod/tavoBase/predicates/tavoBase_Predicates.h"
#include "mod/tavoBaseEditors/TestSearchController.h"
#include "mod/tavoBaseEditors/TestSearchPanel.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// A choice question with its text and two options, the first one right.
TTestQuestion* AddGoodQuestion(TtvSection& section, const char* text) {
  auto* question = static_cast<TTestQuestion*>(AddQuestion(section));
  question->Formulation().SetPlainText(Utf8ToAnsi(text));
  question->AddAnswer().Content().SetPlainText("a");
  question->AddAnswer().Content().SetPlainText("b");
  question->TestState().SetIndices({0});
  return question;
}

class TestEditorProblemsTest : public TestEditorFormTest {
protected:
  void SetUp() override {
    TestEditorFormTest::SetUp();
    tavoBase_Predicates_Register();
  }
};

TEST_F(TestEditorProblemsTest, ProblemsAreListedChosenAndCloseWhenFixed) {
  TtvTest& test = NewTest(7);
  TtvSection& root = test.RootSection();
  AddGoodQuestion(root, "Первый");
  TtvSection* chapter = AddSection(root, "Глава");
  TTestQuestion* faulty = AddGoodQuestion(*chapter, "Второй");
  faulty->GetAnswer(1).Content().Clear(); // an option without text

  TtvTestEditorForm* form = Open(7);
  Idle();
  TTestSearchPanel& panel = form->SearchPanel();
  TTestSearchController& controller = *panel.Controller();
  EXPECT_TRUE(panel.isVisibleTo(form)) << "shown at opening";
  EXPECT_EQ(controller.CurrentPage(), 0);
  ASSERT_EQ(controller.ResultCount(), 1);
  EXPECT_EQ(AnsiToUtf8(controller.Result(0).Marker().Text()), "Не задан текст варианта ответа.");
  auto* problems = form->findChild<QToolButton*>(QStringLiteral("btnProblemSearch"));
  ASSERT_NE(problems, nullptr);
  EXPECT_EQ(problems->text(), Utf8ToQString("Замечания (1)"));
  EXPECT_TRUE(problems->isChecked());
  EXPECT_TRUE(Action(form, "actShowProblems")->isVisible());

  // Choosing the row opens the question in the design tab.
  form->SelectSection(&root);
  controller.List().setFocus();
  QTest::keyClick(&controller.List(), Qt::Key_Return);
  EXPECT_EQ(form->SelectedSection(), chapter);
  EXPECT_EQ(form->SelectedQuestions(), std::vector<TQuestion*>{faulty});
  EXPECT_EQ(form->ViewedQuestion(), faulty);

  // The list closes and comes back with its command.
  Trigger(form, "actShowProblems");
  EXPECT_FALSE(panel.isVisibleTo(form));
  Trigger(form, "actShowProblems");
  EXPECT_TRUE(panel.isVisibleTo(form));

  // A second problem shows at once; fixing both closes the list and hides
  // its command.
  {
    TModifyGuard bracket(test);
    faulty->TestState().SetIndices({});
  }
  Idle();
  EXPECT_EQ(controller.ResultCount(), 2);
  EXPECT_EQ(problems->text(), Utf8ToQString("Замечания (2)"));
  {
    TModifyGuard bracket(test);
    faulty->GetAnswer(1).Content().SetPlainText("c");
    faulty->TestState().SetIndices({1});
  }
  Idle();
  EXPECT_FALSE(panel.isVisibleTo(form));
  EXPECT_FALSE(Action(form, "actShowProblems")->isVisible());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(TestEditorProblemsTest, ATestWithoutProblemsOpensWithoutTheList) {
  TtvTest& test = NewTest(8);
  AddGoodQuestion(test.RootSection(), "Вопрос");
  TtvTestEditorForm* form = Open(8);
  Idle();
  EXPECT_FALSE(form->SearchPanel().isVisibleTo(form));
  EXPECT_FALSE(Action(form, "actShowProblems")->isVisible());
  EXPECT_EQ(form->SearchPanel().Controller()->CurrentPage(), -1);
}

} // namespace
