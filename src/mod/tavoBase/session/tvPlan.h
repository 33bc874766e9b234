// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plan of one session: which authored questions a student meets, in
// which order, and for each the alterants that turn the authored question
// into that student's copy. Every random choice of a session is made while
// planning; afterwards a copy is rebuilt from its item alone (a fresh clone of
// the authored question with the item's alterants applied in order).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/crypt/SecureRandom.h"

class TtvPlanItem {
public:
  // With an empty alterant list, weight 0 and no text.
  explicit TtvPlanItem(int32_t questionIndex);
  TtvPlanItem(const TtvPlanItem&) = delete;
  TtvPlanItem& operator=(const TtvPlanItem&) = delete;
  ~TtvPlanItem();

  // The authored question's position in the flat index of the test's root section.
  int32_t QuestionIndex() const { return questionIndex_; }
  // What composing the copy recorded, in the order it was applied.
  TtvAlterantList& Alterants() const { return *alterants_; }
  // The composed copy's weight and one-line text.
  int32_t Weight() const { return weight_; }
  void SetWeight(int32_t weight) { weight_ = weight; }
  const AnsiString& Text() const { return text_; }
  void SetText(std::string_view text) { text_ = AnsiString(text); }

private:
  int32_t questionIndex_;
  std::unique_ptr<TtvAlterantList> alterants_;
  int32_t weight_ = 0;
  AnsiString text_;
};

class TtvPlan {
public:
  TtvPlan() = default;
  TtvPlan(const TtvPlan&) = delete;
  TtvPlan& operator=(const TtvPlan&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Outside 0 ... Count - 1 a programming error.
  TtvPlanItem& Items(int index) const;
  TtvPlanItem& Add(std::unique_ptr<TtvPlanItem> item);
  // Reorders the items with Shuffle and the random function.
  void Shuffle(const TRandomFunction& random);

  // The sum of the item weights, as the planner fixed it.
  int64_t TotalWeight() const { return totalWeight_; }
  void SetTotalWeight(int64_t totalWeight) { totalWeight_ = totalWeight; }

private:
  std::vector<std::unique_ptr<TtvPlanItem>> items_;
  int64_t totalWeight_ = 0;
};
