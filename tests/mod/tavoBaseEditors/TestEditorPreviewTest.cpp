// SPDX-License-Identifier: GPL-3.0-or-later
// The preview tab of the test editor: the selected question as a student
// meets it, answered on trial and scored as the model scores it; the right
// answer, the first state and a new offer of the question; the profile box
// only when there is a choice of profiles.
#include "TestEditorFormTestFixture.h"

#include <QComboBox>
#include <QLabel>

#include "mod/paper/Paper.h"
#include "mod/tavoBase/framework/QuestionState.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoBaseEditors/TestPreviewTab.h"
#include "mod/tavoVisual/QuestionForm.h"
#include "mod/tavoVisual/tavoVisual_Main.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

class TestEditorPreviewTest : public TestEditorFormTest {
protected:
  void SetUp() override {
    TestEditorFormTest::SetUp();
    tavoBase_Modifiers_Register();
    tavoVisual_Register();
  }
  // The score as the model gives it, shown as the tab shows it.
  static QString ModelScore(const TTestPreviewTab& tab) {
    const float score = tab.PreviewQuestion()->Evaluate(tab.PreviewAnswer()->State());
    return QString::asprintf("%6.2f%%", double(score) * 100).trimmed();
  }
};

TEST_F(TestEditorPreviewTest, TheQuestionIsAnsweredOnTrialAndScoredAsTheModelScoresIt) {
  TtvTest& test = NewTest(4);
  auto* question = static_cast<TTestQuestion*>(AddQuestion(test.RootSection(), 2));
  question->Formulation().SetPlainText(Utf8ToAnsi("Два плюс два"));
  for (const char* option : {"4", "5", "22"})
    question->AddAnswer().Content().SetPlainText(option);
  question->TestState().SetIndices({0});
  TtvTestEditorForm* form = Open(4);
  form->SelectQuestion(question);
  form->ShowPreview(true);
  Idle();
  TTestPreviewTab& tab = form->PreviewTab();
  ASSERT_NE(tab.Viewer(), nullptr);
  EXPECT_EQ(tab.Question(), question);
  EXPECT_NE(tab.PreviewAnswer(), question);
  EXPECT_TRUE(static_cast<TTestQuestion*>(tab.PreviewAnswer())->TestState().Indices().empty())
      << "the student starts from no answer";
  EXPECT_EQ(tab.ResultText(), ModelScore(tab));
  EXPECT_EQ(tab.ResultText(), QStringLiteral("0.00%"));
  EXPECT_FALSE(Action(form, "actResetAnswer")->isEnabled());
  EXPECT_TRUE(Action(form, "actAnswerRight")->isEnabled());

  // A trial answer: the wrong option, then the right one.
  static_cast<TTestQuestion*>(tab.PreviewAnswer())->TestState().SetIndices({1});
  EXPECT_EQ(tab.ResultText(), ModelScore(tab));
  static_cast<TTestQuestion*>(tab.PreviewAnswer())->TestState().SetIndices({0});
  EXPECT_EQ(tab.ResultText(), ModelScore(tab));
  EXPECT_EQ(tab.ResultText(), QStringLiteral("100.00%"));
  Idle();
  EXPECT_TRUE(Action(form, "actResetAnswer")->isEnabled());

  Trigger(form, "actResetAnswer");
  EXPECT_EQ(tab.ResultText(), QStringLiteral("0.00%"));
  EXPECT_NE(tab.Viewer(), nullptr);
  Trigger(form, "actAnswerRight");
  EXPECT_EQ(tab.ResultText(), QStringLiteral("100.00%"));
  EXPECT_FALSE(Action(form, "actAnswerRight")->isEnabled()) << "shown already";
  Trigger(form, "actProduceQuestion");
  EXPECT_EQ(tab.ResultText(), QStringLiteral("0.00%"));
  // The question of the test is never touched by the trial.
  EXPECT_EQ(question->TestState().Indices(), std::vector<int32_t>{0});

  // Back on the design tab the preview goes.
  form->ShowPreview(false);
  EXPECT_EQ(tab.Viewer(), nullptr);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(TestEditorPreviewTest, TheProfileBoxAppearsWithTwoProfiles) {
  TtvTest& test = NewTest(5);
  AddQuestion(test.RootSection());
  TtvTestEditorForm* form = Open(5);
  TTestPreviewTab& tab = form->PreviewTab();
  auto* box = tab.findChild<QComboBox*>(QStringLiteral("cbxProfiles"));
  ASSERT_NE(box, nullptr);
  form->ShowPreview(true);
  TtvTestProfileCollection profiles;
  TtvTestProfile profile;
  profile.SetStandard();
  profile.SetTitle(Utf8ToAnsi("Первый"));
  profiles.Add(profile);
  tab.SetProfiles(profiles);
  EXPECT_FALSE(box->isVisibleTo(&tab)) << "one profile: nothing to choose";
  EXPECT_EQ(tab.SelectedProfile(), 0);
  profile.SetTitle(Utf8ToAnsi("Второй"));
  profiles.Add(profile);
  tab.SetProfiles(profiles);
  EXPECT_TRUE(box->isVisibleTo(&tab));
  EXPECT_EQ(box->count(), 2);
  tab.SetSelectedProfile(1);
  EXPECT_EQ(tab.SelectedProfile(), 1);
}

} // namespace
