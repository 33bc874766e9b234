// SPDX-License-Identifier: GPL-3.0-or-later
// The local session: what the connector tells the student window, how it
// evaluates answers, and the result it composes at the end.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VisualTestSupport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/session/tvPlan.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoVisual/tvLocalTestSessionConnector.h"

namespace {

// Choice questions of the weights, each with option 0 correct and option 1 wrong.
std::unique_ptr<TtvTest> ChoiceTest(const std::vector<int>& weights) {
  auto test = std::make_unique<TtvTest>();
  test->SetName("Choices");
  for (int weight : weights) {
    auto question = MakeChoice({"верно", "неверно"}, false);
    question->TestState().SetIndices({0});
    question->SetPoints(weight);
    test->RootSection().AddQuestion(std::move(question));
  }
  return test;
}

// Zero minutes stands for no time limit. The result policy is opened fully here, so a test that
// wants results withheld has to change the policy before it hands the profile to the connector.
std::unique_ptr<TtvTestProfile> Profile(bool weights, int minutes, bool instantQuestion,
                                        bool instantOverall) {
  auto profile = std::make_unique<TtvTestProfile>();
  TtvWorkConfiguration& c = profile->Configuration();
  c.SetWeightsAvailable(weights);
  c.SetTimeLimitMinutes(minutes);
  c.SetInstantQuestionResults(instantQuestion);
  c.SetInstantOverallPercent(instantOverall);
  // Two of the tests below answer the same question a second time, so answers have to be
  // changeable.
  c.SetEditableAnswers(true);
  profile->ResultPolicy().SetResultsAvailable(true);
  profile->ResultPolicy().SetTotalPartRightAvailable(true);
  return profile;
}

std::unique_ptr<TTestQuestionState> Picked(std::vector<int32_t> options) {
  auto state = std::make_unique<TTestQuestionState>();
  state->SetIndices(std::move(options));
  return state;
}

// One call of the answer handler, stored so that a test can check the calls in order afterwards.
struct TAnswerEvent {
  int index;
  double remaining;
  float overall, question;
};

} // namespace

TEST(LocalSessionConnector, StageAndCopiesFollowTheProfile) {
  TTestClock clock;
  // The last three fields are expectations. Without weights each question counts 1, whatever its
  // points in the test. The limit is a fraction of a day, so 10 minutes is 10 / 1440, and -1 means
  // no limit. The overall share starts at 0 when it is shown and is -1 when it is not.
  struct Case {
    bool weights;
    int minutes;
    bool instantOverall;
    std::vector<int> stageWeights;
    double limit;
    float overall;
  } cases[] = {
      {true, 0, false, {1, 2, 3}, -1, -1},
      {false, 10, true, {1, 1, 1}, 10.0 / 1440, 0},
  };
  for (const Case& c : cases) {
    TtvLocalTestSessionConnector connector(ChoiceTest({1, 2, 3}),
                                           Profile(c.weights, c.minutes, false, c.instantOverall),
                                           {}, {}, clock);
    TtvTestStage stage;
    connector.GetStage(stage);
    ASSERT_EQ(stage.QuestionInfoCount(), 3);
    TQuestionList copies;
    connector.GetQuestions(copies);
    // The loop indexes the copies, so a wrong size has to stop the test here.
    ASSERT_EQ(copies.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // The stage and the copies carry the weight separately, and the two must agree.
      EXPECT_EQ(stage.QuestionInfo(i).Weight, c.stageWeights[size_t(i)]);
      EXPECT_EQ(copies[size_t(i)]->Points(), c.stageWeights[size_t(i)]);
      EXPECT_EQ(static_cast<TTestQuestion&>(*copies[size_t(i)]).TestState().Count(), 0)
          << "a student copy shows no correct answer";
      EXPECT_FALSE(stage.QuestionInfo(i).Answered());
    }
    EXPECT_DOUBLE_EQ(stage.TimeLimit, c.limit);
    // The test has not moved the clock, so the whole limit is still left.
    EXPECT_DOUBLE_EQ(stage.RemainingTime, c.limit);
    EXPECT_EQ(stage.OverallPartRight, c.overall);
    EXPECT_TAVO_ERROR(stage.QuestionInfo(3), "Bad question info index 3 (count=3).");
  }
}

TEST(LocalSessionConnector, AnswersAreEvaluatedAndReportedAsTheProfileAllows) {
  TTestClock clock;
  for (bool instantQuestion : {false, true}) {
    TtvLocalTestSessionConnector connector(ChoiceTest({1, 3}),
                                           Profile(true, 0, instantQuestion, true), {}, {}, clock);
    // The handler holds this vector by reference and is called from within Answer.
    std::vector<TAnswerEvent> events;
    connector.SetOnAnswerResult([&](int index, double remaining, float overall, float question) {
      events.push_back({index, remaining, overall, question});
    });
    // The share is taken over the whole test, not over the questions answered so far: 3 points of
    // 1 + 3 give 0.75 after this answer, and the wrong one that follows adds nothing.
    connector.Answer(1, *Picked({0}));
    connector.Answer(0, *Picked({1}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].index, 1);
    // A value below -1 is distinct from -1 itself, which the stage uses for a session without a
    // limit.
    EXPECT_LT(events[0].remaining, -1) << "the time did not change";
    EXPECT_FLOAT_EQ(events[0].overall, 0.75f);
    // A hidden question result is -1, because 0 already means a wrong answer.
    EXPECT_EQ(events[0].question, instantQuestion ? 1.0f : -1.0f);
    EXPECT_EQ(events[1].question, instantQuestion ? 0.0f : -1.0f);
    // Answering again keeps only the second evaluation.
    connector.Answer(1, *Picked({1}));
    EXPECT_EQ(connector.Answers(1)->Score, 0.0f);
    EXPECT_FLOAT_EQ(events.back().overall, 0.0f);
  }
}

TEST(LocalSessionConnector, FinishComposesTheResultOnlyWhenResultsAreShown) {
  TTestClock clock;
  // The first three fields are the input. A result is shown only if the policy allows it and the
  // caller asks for it. The program is told to close only when it is stand-alone and no result is
  // shown, as in the fourth case; the fifth shows one and stays open.
  struct Case {
    bool resultsAvailable, showResults, standAlone;
    bool resultShown, closeProgram;
  } cases[] = {
      {true, true, false, true, false},   {true, false, false, false, false},
      {false, true, false, false, false}, {false, true, true, false, true},
      {true, true, true, true, false},
  };
  for (const Case& c : cases) {
    auto profile = Profile(true, 0, false, false);
    // This has to come before the profile is moved into the connector below.
    profile->ResultPolicy().SetResultsAvailable(c.resultsAvailable);
    TtvSessionOptions options;
    options.StandAlone = c.standAlone;
    TtvSessionIdentity identity;
    identity.LastName = "Ivanov";
    TtvLocalTestSessionConnector connector(ChoiceTest({1, 2, 3}), std::move(profile), identity,
                                           options, clock);
    connector.Answer(0, *Picked({0}));
    // Picking the wrong option along with the right one earns nothing, so of the 1 + 2 + 3 points
    // only the first question's 1 is earned.
    connector.Answer(1, *Picked({0, 1}));
    std::unique_ptr<TtvStudentSessionResult> shown;
    connector.SetOnResult([&](std::unique_ptr<TtvStudentSessionResult> result, const TQuestionList&,
                              const TtvSessionOptions&) { shown = std::move(result); });
    // Starts as the opposite of what is expected, so the check passes only if Finish really sets
    // it.
    bool closeProgram = !c.closeProgram;
    connector.Finish(c.showResults, {}, closeProgram);
    EXPECT_EQ(shown != nullptr, c.resultShown);
    EXPECT_EQ(closeProgram, c.closeProgram);
    if (shown) {
      EXPECT_FLOAT_EQ(shown->PartRight(), 1.0f / 6);
      EXPECT_EQ(shown->TestName(), "Choices");
      EXPECT_EQ(shown->LastName(), "Ivanov");
      EXPECT_DOUBLE_EQ(shown->RegDate(), clock.now);
    }
    // 1 of 6 is 16.67 %: code 27 for a stand-alone program.
    EXPECT_EQ(connector.ExitCode(), c.standAlone ? 27 : -1);
  }
}

TEST(LocalSessionConnector, ExitCodeRoundsThePercentageToEven) {
  // The code is 10 plus the whole percentage, so it runs from 10 to 110. Halves go to the even
  // number: 1 of 8 is 12.5 %, rounded to 12 and giving 22, while 3 of 8 is 37.5 %, rounded to 38
  // and giving 48.
  struct Case {
    double earned;
    int64_t total;
    int code;
  } cases[] = {{0, 6, 10}, {6, 6, 110}, {1, 8, 22}, {3, 8, 48}, {1, 3, 43}};
  for (const Case& c : cases)
    EXPECT_EQ(TtvLocalTestSessionConnector::ExitCodeFor(c.earned, c.total), c.code)
        << c.earned << "/" << c.total;
}

TEST(LocalSessionConnector, AnEvaluationFailureNamesTheQuestionAndKeepsTheEarlierAnswer) {
  TTestClock clock;
  auto test = ChoiceTest({1});
  // The message ends with the question's tag and then the test's identifier, hence 17-5. Both are
  // set before the test is moved away.
  test->SetObjectId(5);
  test->RootSection().Questions(0)->SetTag(17);
  TtvLocalTestSessionConnector connector(std::move(test), Profile(true, 0, false, false), {}, {},
                                         clock);
  connector.Answer(0, *Picked({0}));
  // The question has two options, so an index of 7 cannot be evaluated.
  EXPECT_TAVO_ERROR(connector.Answer(0, *Picked({7})),
                    "Обнаружена ошибка в тесте: \"Incompatible question state.\". Код "
                    "ошибочного вопроса: 17-5.");
  // The score of the first, correct answer is still there: the failed evaluation must not
  // overwrite it.
  EXPECT_EQ(connector.Answers(0)->Score, 1.0f);
}
