// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session connector: the only way the student window talks to a session.
// It hands out the questions, takes the student's answers, tells the window
// how each was evaluated, and finishes the session. The local connector runs
// the whole session in memory; the interface leaves room for a connector whose
// answers are still on their way (pending answers) or that keeps the clock
// itself (CanTimeOut false).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TQuestion;
class TQuestionState;

// What the window knows of one question of the session.
struct TQuestionInfo {
  static constexpr uint32_t kAnswered = 1;

  int32_t Weight = 1;
  uint32_t Flags = 0;
  // 0 ... 1, or -1 when unknown or not to be shown.
  float PartRight = -1;

  bool Answered() const { return (Flags & kAnswered) != 0; }
};

// The state of a session as the window shows it.
class TtvTestStage {
public:
  TtvTestStage() = default;
  TtvTestStage(const TtvTestStage&) = delete;
  TtvTestStage& operator=(const TtvTestStage&) = delete;

  int QuestionInfoCount() const { return static_cast<int>(infos_.size()); }
  // Fails with "Bad question info index %d (count=%d).".
  TQuestionInfo& QuestionInfo(int index);
  const TQuestionInfo& QuestionInfo(int index) const;
  void AddQuestionInfo(const TQuestionInfo& info) { infos_.push_back(info); }
  void ClearQuestionInfos() { infos_.clear(); }
  // The sum of the weights of every question.
  int64_t TotalWeight() const;

  // Days; -1 without a time limit.
  double RemainingTime = -1;
  int CurrentQuestionIndex = 0;
  bool EditableAnswers = false;
  // Days; -1 without a time limit.
  double TimeLimit = -1;
  // 0 ... 1, or -1 when not shown.
  float OverallPartRight = -1;
  bool ClientBrowsableQuestions = false;

private:
  std::vector<TQuestionInfo> infos_;
};

using TQuestionList = std::vector<std::unique_ptr<TQuestion>>;

class TtvTestSessionConnector : public TSolidInterfacedObject {
public:
  // After each evaluated answer: the question, the remaining time in days
  // (below -1: unchanged), the overall and the question's part right (-1: not
  // to be shown).
  using TAnswerResultHandler =
      std::function<void(int index, double remaining, float overall, float question)>;
  // A message to show in the student window.
  using TErrorHandler = std::function<void(const AnsiString& text)>;

  TtvTestSessionConnector() = default;
  TtvTestSessionConnector(const TtvTestSessionConnector&) = delete;
  TtvTestSessionConnector& operator=(const TtvTestSessionConnector&) = delete;

  void SetOnAnswerResult(TAnswerResultHandler handler) { onAnswerResult_ = std::move(handler); }
  void SetOnError(TErrorHandler handler) { onError_ = std::move(handler); }

  virtual void GetStage(TtvTestStage& stage) = 0;
  // Appends the student copies of every planned question, in plan order.
  virtual void GetQuestions(TQuestionList& list) = 0;
  // Ends the session. `studentCopies` are the window's copies, which a
  // result window shows; `closeProgram` says whether the program ends now.
  virtual void Finish(bool showResults, const TQuestionList& studentCopies, bool& closeProgram) = 0;
  virtual void Answer(int index, const TQuestionState& state) = 0;
  virtual int PendingAnswerCount() = 0;
  virtual bool IsAnswerPending(int index) = 0;
  virtual AnsiString GetUserName() = 0;
  // Whether the window itself may stop the work when the time is up.
  virtual bool CanTimeOut() = 0;

protected:
  void DoAnswerResult(int index, double remaining, float overall, float question) const;
  void DoError(const AnsiString& text) const;

private:
  TAnswerResultHandler onAnswerResult_;
  TErrorHandler onError_;
};
