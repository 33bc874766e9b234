// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvTestSessionConnector.h"

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Gives checked access to the question infos of a session and passes connector events on to their
// handlers. Both QuestionInfo overloads call CheckInfoIndex first, so a bad index raises an error
// instead of reading outside the vector.
void CheckInfoIndex(int index, int count) {
  if (index < 0 || index >= count)
    throw ETavoError(Format("Bad question info index %d (count=%d).", {index, count}));
}

} // namespace

TQuestionInfo& TtvTestStage::QuestionInfo(int index) {
  CheckInfoIndex(index, QuestionInfoCount());
  return infos_[static_cast<size_t>(index)];
}

const TQuestionInfo& TtvTestStage::QuestionInfo(int index) const {
  CheckInfoIndex(index, QuestionInfoCount());
  return infos_[static_cast<size_t>(index)];
}

int64_t TtvTestStage::TotalWeight() const {
  // 64 bits wide, so a sum of many 32-bit weights does not overflow.
  int64_t sum = 0;
  for (const TQuestionInfo& info : infos_)
    sum += info.Weight;
  return sum;
}

void TtvTestSessionConnector::DoAnswerResult(int index, double remaining, float overall,
                                             float question) const {
  // Calling an empty std::function would throw.
  if (onAnswerResult_)
    onAnswerResult_(index, remaining, overall, question);
}

void TtvTestSessionConnector::DoError(const AnsiString& text) const {
  if (onError_)
    onError_(text);
}
