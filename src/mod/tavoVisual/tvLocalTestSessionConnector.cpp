// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvLocalTestSessionConnector.h"

#include <cmath>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/session/tvPlan.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "mod/tavoBase/session/tvSessionOutcome.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoVisual/SessionClock.h"
#include "mod/tavoVisual/SharePercent.h"
#include "tech/MiscUtils/Errors.h"

// Runs a test session in memory, from the plan to the student result. The constructor fixes the
// plan, and one index then names the same question in the plan, the stage, the question list and
// answers_. GetStage and GetQuestions describe the session to the window, Answer scores and stores
// a state, and Finish turns the stored answers into an exit code and a result. Question copies are
// not kept: each use rebuilds one from its plan item, so stripping the student's copy does not
// touch the one that is scored.
TtvLocalTestSessionConnector::TtvLocalTestSessionConnector(std::unique_ptr<TtvTest> test,
                                                           std::unique_ptr<TtvTestProfile> profile,
                                                           const TtvSessionIdentity& identity,
                                                           const TtvSessionOptions& options,
                                                           const TSessionClock& clock)
    : test_(std::move(test)), profile_(std::move(profile)), identity_(identity), options_(options),
      clock_(clock) {
  // Checks the members, as the parameters have already been moved from.
  TV_ASSERT(test_ != nullptr && profile_ != nullptr);
  plan_ = TtvRuntimeSupport::CreatePlan(*test_, *profile_, test_->ObjectId());
  // One slot per plan item, empty until that question is answered.
  answers_.resize(static_cast<size_t>(plan_->Count()));
}

TtvLocalTestSessionConnector::~TtvLocalTestSessionConnector() = default;

void TtvLocalTestSessionConnector::CheckIndex(int index) const {
  TV_ASSERT(index >= 0 && index < plan_->Count());
}

// The pointer leads into the slot itself, so a later answer to the same question changes what it
// shows.
const TtvEvaluatedAnswer* TtvLocalTestSessionConnector::Answers(int index) const {
  CheckIndex(index);
  const auto& answer = answers_[static_cast<size_t>(index)];
  return answer ? &*answer : nullptr;
}

void TtvLocalTestSessionConnector::GetStage(TtvTestStage& stage) {
  const TtvWorkConfiguration& configuration = profile_->Configuration();
  stage.EditableAnswers = configuration.EditableAnswers();
  stage.ClientBrowsableQuestions = configuration.ClientBrowsableQuestions();
  stage.CurrentQuestionIndex = 0;
  const int minutes = configuration.TimeLimitMinutes();
  // The limit is a fraction of a day: 90 minutes give 90 / 1440 = 0.0625. A limit of 0 minutes
  // means none and is passed on as -1.
  stage.TimeLimit = minutes != 0 ? minutes / 1440.0 : -1;
  stage.RemainingTime = stage.TimeLimit;
  stage.OverallPartRight = configuration.InstantOverallPercent() ? 0 : -1;
  stage.ClearQuestionInfos();
  for (int i = 0; i < plan_->Count(); ++i) {
    TQuestionInfo info;
    // When the profile hides the weights each question reports 1; GetQuestions sets the points of
    // its copies to 1 under the same condition, so the two agree.
    info.Weight = configuration.WeightsAvailable() ? plan_->Items(i).Weight() : 1;
    stage.AddQuestionInfo(info);
  }
}

void TtvLocalTestSessionConnector::GetQuestions(TQuestionList& list) {
  const bool weights = profile_->Configuration().WeightsAvailable();
  for (int i = 0; i < plan_->Count(); ++i) {
    std::unique_ptr<TQuestion> copy =
        TtvRuntimeSupport::RebuildSessionCopy(*test_, plan_->Items(i));
    copy->StripForStudent();
    if (!weights)
      copy->SetPoints(1);
    list.push_back(std::move(copy));
  }
}

// The copy is rebuilt without StripForStudent and scored as a whole question. The state is cloned
// because the caller keeps its own.
void TtvLocalTestSessionConnector::Answer(int index, const TQuestionState& state) {
  CheckIndex(index);
  std::unique_ptr<TQuestion> copy =
      TtvRuntimeSupport::RebuildSessionCopy(*test_, plan_->Items(index));
  float score = 0;
  try {
    score = copy->Evaluate(state);
  } catch (const ETavoError& error) {
    throw ETavoError(
        TtvRuntimeSupport::FormatTestError(error.Message(), test_->ObjectId(), copy->Tag()));
  }
  answers_[static_cast<size_t>(index)] = TtvEvaluatedAnswer{state.Clone(), score};

  const TtvWorkConfiguration& configuration = profile_->Configuration();
  // -1 stands for a score the profile does not reveal, as 0 is a real score.
  const float question = configuration.InstantQuestionResults() ? score : -1;
  // The divisor is the weight of the whole plan, so unanswered questions count as nothing earned.
  // With weights 1 and 3 and just the second fully right, the share is 3 / 4 = 0.75.
  const float overall = configuration.InstantOverallPercent()
                            ? static_cast<float>(WeightedScore() / double(plan_->TotalWeight()))
                            : -1;
  DoAnswerResult(index, -2, overall, question);
}

double TtvLocalTestSessionConnector::WeightedScore() const {
  double sum = 0;
  for (int i = 0; i < plan_->Count(); ++i)
    if (const auto& answer = answers_[static_cast<size_t>(i)])
      sum += double(plan_->Items(i).Weight()) * answer->Score;
  return sum;
}

// An unanswered question still gets its entry, with a null state and -1, which keeps it apart from
// an answer that scored 0.
std::unique_ptr<TtvSessionOutcome> TtvLocalTestSessionConnector::BuildOutcome() const {
  auto outcome = std::make_unique<TtvSessionOutcome>();
  for (int i = 0; i < plan_->Count(); ++i) {
    const auto& answer = answers_[static_cast<size_t>(i)];
    outcome->AddPlanItem(*test_, plan_->Items(i), answer ? answer->State.get() : nullptr,
                         answer ? answer->Score : -1);
  }
  return outcome;
}

// 3 of 8 is 0.375, and 37.5 rounds to the even 38, giving 48; 1 of 8 is 12.5, which rounds to 12
// and gives 22. The assertion rules out a division by zero.
int TtvLocalTestSessionConnector::ExitCodeFor(double weightedScore, int64_t totalWeight) {
  TV_ASSERT(totalWeight > 0);
  // The share as the result stores it, so that the code agrees with the
  // total the result window shows.
  return SharePercent(static_cast<float>(weightedScore / double(totalWeight))) + 10;
}

void TtvLocalTestSessionConnector::Finish(bool showResults, const TQuestionList& studentCopies,
                                          bool& closeProgram) {
  std::unique_ptr<TtvSessionOutcome> outcome;
  // Done before the results are considered, so a stand-alone session reports its exit code even
  // when nothing is shown.
  if (options_.StandAlone) {
    outcome = BuildOutcome();
    exitCode_ = ExitCodeFor(outcome->WeightedScore(), outcome->TotalWeight());
    if (onExitCode_)
      onExitCode_(exitCode_);
  }
  // With no result to show, a stand-alone program is told to close at once; otherwise it stays
  // open for the result.
  if (!showResults || !profile_->ResultPolicy().ResultsAvailable()) {
    closeProgram = options_.StandAlone;
    return;
  }
  closeProgram = false;
  // A stand-alone session has built the outcome above, and it is used again here.
  if (outcome == nullptr)
    outcome = BuildOutcome();
  std::unique_ptr<TtvStudentSessionResult> result =
      ComposeStudentResult(*test_, *profile_, *outcome);
  result->SetTestName(test_->Name());
  result->SetLastName(identity_.LastName);
  result->SetFirstName(identity_.FirstName);
  result->SetMiddleName(identity_.MiddleName);
  result->SetGroupName(identity_.GroupName);
  result->SetRegDate(clock_.Now());
  if (onResult_)
    onResult_(std::move(result), studentCopies, options_);
}
