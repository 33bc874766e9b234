// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions both bank readers make the same way: choice questions from
// the weights of their options and matching questions from their pairs (a
// matching whose answers repeat is a classification).
#include <functional>
#include <memory>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TBankBuilder;
class TPaper;
class TPaperQuestion;
class TTestQuestion;

// The right options from the bank's weight of each option (percent, in the
// order the options were added). With an option of 100 % or more it is a
// one-answer question: those options are right, others with a part of the
// points count as wrong (reported). Otherwise every option with a positive
// weight is right, and with several of them the lenient evaluation gives
// part of the points (unequal parts are reported).
void SetChoiceWeights(TTestQuestion& question, const std::vector<double>& weights,
                      TBankBuilder& builder);

struct TBankPair {
  // Fills the item of the left side; none for an answer that belongs to no
  // item (a distractor).
  std::function<void(TPaper&)> FillLeft;
  AnsiString Right; // plain text
};

// A matching question from the pairs, or a classification question (the
// answers its categories, distractors categories without items) when one
// answer belongs to several items. Fails with "нет ни одной пары" without
// an item.
std::unique_ptr<TPaperQuestion> MakeMatchingQuestion(const std::vector<TBankPair>& pairs);
