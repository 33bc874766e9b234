// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/Bag/BagProcessor.h"

#include "tech/MiscUtils/Errors.h"

// Maintains the pair of pointers between a block and its one open nested block. ReleaseParent may
// run twice, at commit and again on destruction, because it clears parent_ the first time.
TBagProcessor::~TBagProcessor() {
  ReleaseParent();
  if (child_ != nullptr)
    child_->parent_ = nullptr;
}

void TBagProcessor::AdoptChild(TBagProcessor& child) {
  TV_ASSERT(child_ == nullptr && child.parent_ == nullptr);
  child_ = &child;
  child.parent_ = this;
}

void TBagProcessor::ReleaseParent() {
  if (parent_ != nullptr)
    parent_->child_ = nullptr;
  parent_ = nullptr;
}

void TBagProcessor::FailOpenChild() {
  TV_PROGRAMMING_ERROR("Bag: the nested object must be committed before the parent goes on.");
}
