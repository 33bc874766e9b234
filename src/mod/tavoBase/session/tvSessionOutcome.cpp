// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/session/tvSessionOutcome.h"

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/session/tvPlan.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "tech/MiscUtils/Errors.h"

// Gathers what a finished session left for each question and sums it up. AddPlanItem makes a slot
// from a plan item, the student's answer and its score, rebuilding the question copy to obtain the
// correct and the blank state. WeightedScore and TotalWeight then run over the slots, which own
// their states.
TtvSessionSlot::~TtvSessionSlot() = default;

void TtvSessionSlot::SetStudentState(std::unique_ptr<TQuestionState> state) {
  studentState_ = std::move(state);
}

void TtvSessionSlot::SetBlankState(std::unique_ptr<TQuestionState> state) {
  blankState_ = std::move(state);
}

void TtvSessionSlot::SetCorrectState(std::unique_ptr<TQuestionState> state) {
  correctState_ = std::move(state);
}

TtvSessionOutcome::~TtvSessionOutcome() = default;

TtvSessionSlot& TtvSessionOutcome::Slots(int index) const {
  TV_ASSERT(index >= 0 && index < Count());
  return *slots_[static_cast<size_t>(index)];
}

TtvSessionSlot& TtvSessionOutcome::Add(std::unique_ptr<TtvSessionSlot> slot) {
  TV_ASSERT(slot != nullptr);
  slots_.push_back(std::move(slot));
  return *slots_.back();
}

TtvSessionSlot& TtvSessionOutcome::AddPlanItem(const TtvTest& test, const TtvPlanItem& item,
                                               const TQuestionState* answer, float score) {
  auto slot = std::make_unique<TtvSessionSlot>();
  slot->SetQuestionIndex(item.QuestionIndex());
  slot->SetWeight(item.Weight());
  // Without an answer the `score` argument is ignored and the slot keeps its initial -1 and null
  // state.
  if (answer != nullptr) {
    slot->SetScore(score);
    slot->SetStudentState(answer->Clone());
  }
  std::unique_ptr<TQuestion> copy = TtvRuntimeSupport::RebuildSessionCopy(test, item);
  // The correct state has to be cloned before StripForStudent changes the copy. Taking both states
  // from one copy keeps them consistent with each other.
  slot->SetCorrectState(copy->State().Clone());
  copy->StripForStudent();
  slot->SetBlankState(copy->State().Clone());
  return Add(std::move(slot));
}

// Weights 2 and 3 with scores 0.5 and -1 give 1, while TotalWeight gives 5. The test for -1 keeps
// an unanswered question from subtracting its weight.
double TtvSessionOutcome::WeightedScore() const {
  double sum = 0;
  for (const auto& slot : slots_)
    if (slot->Score() != -1)
      sum += double(slot->Score()) * slot->Weight();
  return sum;
}

int64_t TtvSessionOutcome::TotalWeight() const {
  int64_t sum = 0;
  for (const auto& slot : slots_)
    sum += slot->Weight();
  return sum;
}
