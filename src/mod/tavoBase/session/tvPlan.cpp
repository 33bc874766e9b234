// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/session/tvPlan.h"

#include "tech/MiscUtils/Errors.h"

// Holds the plan's items behind owning pointers, so growing or shuffling the list moves only
// pointers and a reference from Add or Items stays valid as long as the plan.
TtvPlanItem::TtvPlanItem(int32_t questionIndex)
    : questionIndex_(questionIndex), alterants_(std::make_unique<TtvAlterantList>()) {}

TtvPlanItem::~TtvPlanItem() = default;

TtvPlanItem& TtvPlan::Items(int index) const {
  TV_ASSERT(index >= 0 && index < Count());
  return *items_[index];
}

TtvPlanItem& TtvPlan::Add(std::unique_ptr<TtvPlanItem> item) {
  TV_ASSERT(item != nullptr);
  items_.push_back(std::move(item));
  return *items_.back();
}

// The leading :: is needed because the member's own name hides the free function.
void TtvPlan::Shuffle(const TRandomFunction& random) {
  ::Shuffle(items_, random);
}
