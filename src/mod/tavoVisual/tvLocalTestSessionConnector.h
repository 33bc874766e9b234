// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session run in memory: the connector plans the session when it is made,
// rebuilds each question's copy from its plan item whenever it needs one,
// evaluates the answers and, at the end, composes the student result under
// the profile's result policy and hands it to whoever shows it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mod/tavoVisual/tvTestSessionConnector.h"
#include "tech/MiscUtils/AnsiString.h"

class TSessionClock;
class TtvPlan;
class TtvTest;
class TtvTestProfile;
class TtvStudentSessionResult;
class TtvSessionOutcome;

// Who takes the test; empty in the editor's runs.
struct TtvSessionIdentity {
  AnsiString LastName, FirstName, MiddleName;
  AnsiString ShownName; // the name the student window shows
  AnsiString GroupName;
};

struct TtvSessionOptions {
  // The session is the whole work of the program: finishing sets the exit
  // code, and closing the result window ends the program.
  bool StandAlone = false;
  // The result window names the program the test was made with.
  bool Credit = false;
};

// A submitted answer with its score.
struct TtvEvaluatedAnswer {
  std::unique_ptr<TQuestionState> State;
  float Score = 0;
};

class TtvLocalTestSessionConnector final : public TtvTestSessionConnector {
public:
  // What Finish hands over to be shown: the result and the window's student
  // copies (one per question result when the policy shows questions).
  using TResultHandler =
      std::function<void(std::unique_ptr<TtvStudentSessionResult> result,
                         const TQuestionList& studentCopies, const TtvSessionOptions& options)>;

  // Takes test and profile over and plans the session (planning errors
  // propagate). The clock gives the result's registration date.
  TtvLocalTestSessionConnector(std::unique_ptr<TtvTest> test,
                               std::unique_ptr<TtvTestProfile> profile,
                               const TtvSessionIdentity& identity, const TtvSessionOptions& options,
                               const TSessionClock& clock);
  ~TtvLocalTestSessionConnector() override;

  void SetOnResult(TResultHandler handler) { onResult_ = std::move(handler); }
  // Told the exit code when a stand-alone session finishes.
  void SetOnExitCode(std::function<void(int exitCode)> handler) {
    onExitCode_ = std::move(handler);
  }

  void GetStage(TtvTestStage& stage) override;
  void GetQuestions(TQuestionList& list) override;
  void Finish(bool showResults, const TQuestionList& studentCopies, bool& closeProgram) override;
  // An evaluation failure is re-raised with the question's code and leaves
  // the earlier answer in place.
  void Answer(int index, const TQuestionState& state) override;
  int PendingAnswerCount() override { return 0; }
  bool IsAnswerPending(int) override { return false; }
  AnsiString GetUserName() override { return identity_.ShownName; }
  bool CanTimeOut() override { return true; }

  const TtvTest& Test() const { return *test_; }
  const TtvTestProfile& Profile() const { return *profile_; }
  const TtvPlan& Plan() const { return *plan_; }
  const TtvSessionOptions& Options() const { return options_; }
  // The answer of question i, or null while it has none.
  const TtvEvaluatedAnswer* Answers(int index) const;
  // The outcome of the answers so far, slot by slot in plan order.
  std::unique_ptr<TtvSessionOutcome> BuildOutcome() const;
  // The exit code of a stand-alone program: 10 for nothing earned up to 110
  // for everything; set by Finish, -1 before.
  int ExitCode() const { return exitCode_; }
  // 10 + the percentage of the total weight earned, rounded to even.
  static int ExitCodeFor(double weightedScore, int64_t totalWeight);

private:
  void CheckIndex(int index) const;
  double WeightedScore() const;

  std::unique_ptr<TtvTest> test_;
  std::unique_ptr<TtvTestProfile> profile_;
  std::unique_ptr<TtvPlan> plan_;
  std::vector<std::optional<TtvEvaluatedAnswer>> answers_;
  TtvSessionIdentity identity_;
  TtvSessionOptions options_;
  const TSessionClock& clock_;
  TResultHandler onResult_;
  std::function<void(int exitCode)> onExitCode_;
  int exitCode_ = -1;
};
