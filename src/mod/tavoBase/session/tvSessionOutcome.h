// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The raw outcome of a finished session, one slot per plan item in plan
// order, from which the student result is composed (tvStudentSessionResult.h).
// It lives in memory only.
#include <cstdint>
#include <memory>
#include <vector>

#include "mod/tavoBase/framework/QuestionState.h"

class TtvTest;
class TtvPlanItem;

class TtvSessionSlot {
public:
  TtvSessionSlot() = default;
  TtvSessionSlot(const TtvSessionSlot&) = delete;
  TtvSessionSlot& operator=(const TtvSessionSlot&) = delete;
  ~TtvSessionSlot();

  // The evaluation 0 ... 1, or -1 when the question was not answered.
  float Score() const { return score_; }
  void SetScore(float score) { score_ = score; }
  int32_t Weight() const { return weight_; }
  void SetWeight(int32_t weight) { weight_ = weight; }
  // The plan item's position of the authored question in the test's flat index.
  int32_t QuestionIndex() const { return questionIndex_; }
  void SetQuestionIndex(int32_t index) { questionIndex_ = index; }

  // The answer the student submitted last; null when none was.
  TQuestionState* StudentState() const { return studentState_.get(); }
  // What the question looks like unanswered (the student copy's state).
  TQuestionState* BlankState() const { return blankState_.get(); }
  // The correct answer (the session copy's state).
  TQuestionState* CorrectState() const { return correctState_.get(); }
  // Each takes the state over and frees the one it replaces.
  void SetStudentState(std::unique_ptr<TQuestionState> state);
  void SetBlankState(std::unique_ptr<TQuestionState> state);
  void SetCorrectState(std::unique_ptr<TQuestionState> state);

private:
  float score_ = -1;
  int32_t weight_ = 0;
  int32_t questionIndex_ = 0;
  std::unique_ptr<TQuestionState> studentState_;
  std::unique_ptr<TQuestionState> blankState_;
  std::unique_ptr<TQuestionState> correctState_;
};

class TtvSessionOutcome {
public:
  TtvSessionOutcome() = default;
  TtvSessionOutcome(const TtvSessionOutcome&) = delete;
  TtvSessionOutcome& operator=(const TtvSessionOutcome&) = delete;
  ~TtvSessionOutcome();

  int Count() const { return static_cast<int>(slots_.size()); }
  // Outside 0 ... Count - 1 a programming error.
  TtvSessionSlot& Slots(int index) const;
  TtvSessionSlot& Add(std::unique_ptr<TtvSessionSlot> slot);
  // The slot of a plan item: its question index and weight; the answer (a
  // copy is kept) and its score, or score -1 without an answer; the correct
  // state of the item's rebuilt copy and the blank state of that copy after
  // StripForStudent.
  TtvSessionSlot& AddPlanItem(const TtvTest& test, const TtvPlanItem& item,
                              const TQuestionState* answer, float score);

  // S: the sum of score x weight over the answered slots.
  double WeightedScore() const;
  // W: the sum of every slot's weight, unanswered ones included.
  int64_t TotalWeight() const;

private:
  std::vector<std::unique_ptr<TtvSessionSlot>> slots_;
};
