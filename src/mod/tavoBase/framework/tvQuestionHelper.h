// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scoring of mappings (item i goes to place G[i]) against the correct mapping
// C, for the matching and ordering kinds. -1 in G means "no answer".
#include <cstdint>
#include <vector>

class TtvQuestionHelper {
public:
  // 1 when every G[i] equals C[i] (two empty mappings score 1), else 0.
  // Lengths that differ fail with "tvQuestionHelper.EvaluateMappingDichotomic:
  // Mapping length mismatch: %d <> %d.".
  static float EvaluateMappingDichotomic(const std::vector<int32_t>& correct,
                                         const std::vector<int32_t>& given);
  // Each answered position counts +1 when right and -1 when wrong; the sum
  // (at least 0) over the length is the score, unanswered positions counting
  // neither way. Two empty mappings score 1. Lengths that differ fail with
  // "tvQuestionHelper.EvaluateMappingLax: Mapping length mismatch: %d <> %d.".
  static float EvaluateMappingLax(const std::vector<int32_t>& correct,
                                  const std::vector<int32_t>& given);
};
