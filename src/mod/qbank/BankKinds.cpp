// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/BankKinds.h"

#include <algorithm>
#include <cmath>

#include "mod/paper/Paper.h"
#include "mod/qbank/BankBuilder.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

// Turns the weights of a bank's options into the right answers of a choice question, and a bank's
// pairs into a matching or classification question. SetChoiceWeights works on a question the
// caller has made, and the index of a weight is the number of the option it marks; what cannot be
// carried goes to the builder's report. MakeMatchingQuestion creates its question itself, and the
// callbacks of the pairs write the left items straight into it.
void SetChoiceWeights(TTestQuestion& question, const std::vector<double>& weights,
                      TBankBuilder& builder) {
  const bool full =
      std::any_of(weights.begin(), weights.end(), [](double w) { return w >= 99.99; });
  std::vector<double> positive;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] > 0)
      positive.push_back(weights[i]);
    if (full ? weights[i] >= 99.99 : weights[i] > 0)
      question.TestState().Add(static_cast<int32_t>(i));
  }
  if (full) {
    // Weights 100, 50 and 0 give two positive weights but one right option, so the lost 50 is
    // reported.
    if (positive.size() > static_cast<size_t>(question.TestState().Count()))
      builder.Drop(Ansi("частичные баллы за варианты ответа"));
    return;
  }
  if (positive.size() > 1) {
    question.SetEvaluationModel(std::make_unique<TevmLax>());
    // Weights are compared with the first one: 33.33 and 33.333 pass as equal, 50 and 25 do not.
    for (double weight : positive)
      if (std::abs(weight - positive.front()) > 0.01)
        builder.Drop(Ansi("неравные доли верных вариантов (учтены поровну)"));
  }
}

std::unique_ptr<TPaperQuestion> MakeMatchingQuestion(const std::vector<TBankPair>& pairs) {
  bool repeated = false;
  int items = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (!pairs[i].FillLeft)
      continue;
    ++items;
    // Distractors are left out of the comparison, so one that repeats a right answer does not turn
    // the matching into a classification.
    for (size_t k = 0; k < i; ++k)
      repeated = repeated || (pairs[k].FillLeft && pairs[k].Right == pairs[i].Right);
  }
  if (items == 0)
    throw ETavoError(Ansi("нет ни одной пары"));
  if (repeated) {
    auto question = std::make_unique<TArrangeQuestion>();
    for (const TBankPair& pair : pairs) {
      TArrangeCategory* category = nullptr;
      // Categories are found again by their title text, so pairs with the same answer share one. A
      // distractor only makes sure that its category exists.
      for (int i = 0; i < question->CategoryCount() && category == nullptr; ++i)
        if (question->Categories(i)->Title().Content().GetText() == pair.Right)
          category = question->Categories(i);
      if (category == nullptr) {
        auto added = std::make_unique<TArrangeCategory>();
        SetPaperLines(added->Title().Content(), pair.Right);
        category = question->AddCategory(std::move(added));
      }
      if (pair.FillLeft)
        pair.FillLeft(category->Data().Add(std::make_unique<TContentItem>())->Content());
    }
    return question;
  }
  auto question = std::make_unique<TBindQuestion>();
  // Each item and its answer are added in the same step and so get the same index on both sides.
  // Distractors wait for the second loop, since one added in between would shift the answers after
  // it.
  for (const TBankPair& pair : pairs)
    if (pair.FillLeft) {
      pair.FillLeft(question->Left().Add(std::make_unique<TContentItem>())->Content());
      SetPaperLines(question->Right().Add(std::make_unique<TContentItem>())->Content(), pair.Right);
    }
  for (const TBankPair& pair : pairs)
    if (!pair.FillLeft)
      SetPaperLines(question->Right().Add(std::make_unique<TContentItem>())->Content(), pair.Right);
  return question;
}
