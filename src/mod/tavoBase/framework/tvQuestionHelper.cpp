// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/tvQuestionHelper.h"

#include <algorithm>

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Scores a given mapping against the correct one, either all or nothing or as a balance of right
// and wrong places. Both ways check the lengths first, which lets the lax loop use one index for
// both vectors.
void CheckLengths(const char* function, const std::vector<int32_t>& correct,
                  const std::vector<int32_t>& given) {
  if (correct.size() != given.size())
    throw ETavoError(
        Format(AnsiString("tvQuestionHelper.") + function + ": Mapping length mismatch: %d <> %d.",
               {correct.size(), given.size()}));
}

} // namespace

float TtvQuestionHelper::EvaluateMappingDichotomic(const std::vector<int32_t>& correct,
                                                   const std::vector<int32_t>& given) {
  CheckLengths("EvaluateMappingDichotomic", correct, given);
  return correct == given ? 1.0f : 0.0f;
}

float TtvQuestionHelper::EvaluateMappingLax(const std::vector<int32_t>& correct,
                                            const std::vector<int32_t>& given) {
  CheckLengths("EvaluateMappingLax", correct, given);
  int64_t sum = 0;
  // For correct {0,1,2,3} and given {0,1,3,-1} the sum is 1+1-1 = 1, which scores 0.25.
  for (size_t i = 0; i < given.size(); ++i)
    if (given[i] != -1)
      sum += given[i] == correct[i] ? 1 : -1;
  sum = std::max<int64_t>(sum, 0);
  // Also catches two empty mappings, where the division below would be 0/0.
  if (sum == static_cast<int64_t>(correct.size()))
    return 1.0f;
  return static_cast<float>(sum) / static_cast<float>(correct.size());
}
