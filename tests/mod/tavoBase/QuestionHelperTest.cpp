// SPDX-License-Identifier: GPL-3.0-or-later
// Mapping scores of the matching and ordering kinds, and markers.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/tavoBase/framework/tvQuestionHelper.h"

namespace {

// Feeds pairs of correct and given mappings to the strict and lax scoring functions, which must
// refuse lists of different length, and checks that a marker rejects negative places. Strict
// scoring gives 1 for a full match and otherwise 0. Lax scoring adds 1 for a match, takes 1 for a
// wrong value, ignores -1 and divides by the full length: {0, 1, 0} against {0, 1, 2} gives (2 -
// 1) / 3.
TEST(QuestionHelper, MappingScores) {
  struct Case {
    std::vector<int32_t> correct, given;
    float strict, lax;
  };
  const Case cases[] = {
      {{0, 1, 2}, {0, 1, 2}, 1, 1},          {{0, 1, 2}, {0, 1, -1}, 0, 2.0f / 3},
      {{0, 1, 2}, {0, 1, 0}, 0, 1.0f / 3},   {{0, 1, 2}, {1, 0, 2}, 0, 0}, // -1 + -1 + 1 stays at 0
      {{0, 1, 2}, {-1, -1, -1}, 0, 0},       {{}, {}, 1, 1},
      {{-1, 3}, {-1, 3}, 1, 0.5f}, // an unanswered position counts neither way
      {{5, 6, 7, 8}, {5, 6, 7, 0}, 0, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(TtvQuestionHelper::EvaluateMappingDichotomic(c.correct, c.given), c.strict);
    EXPECT_FLOAT_EQ(TtvQuestionHelper::EvaluateMappingLax(c.correct, c.given), c.lax);
  }
  EXPECT_TAVO_ERROR(TtvQuestionHelper::EvaluateMappingDichotomic({0, 1}, {0}),
                    "tvQuestionHelper.EvaluateMappingDichotomic: Mapping length mismatch: 2 <> 1.");
  // An empty mapping scores 1 only against another empty one; the length check comes before that.
  EXPECT_TAVO_ERROR(TtvQuestionHelper::EvaluateMappingLax({}, {0}),
                    "tvQuestionHelper.EvaluateMappingLax: Mapping length mismatch: 0 <> 1.");
}

TEST(QuestionMarker, NegativePlacesAreContractViolations) {
  TContentPaperQuestionMarker marker;
  marker.SetText("found");
  marker.SetHighlightStart(1);
  marker.SetHighlightLength(5);
  marker.SetContentPosition(0);
  marker.SetContentLength(3);
  EXPECT_PROGRAMMING_ERROR(marker.SetHighlightStart(-1));
  EXPECT_PROGRAMMING_ERROR(marker.SetHighlightLength(-1));
  EXPECT_PROGRAMMING_ERROR(marker.SetContentPosition(-1));
  EXPECT_PROGRAMMING_ERROR(marker.SetContentLength(-1));
  // A refused setter must leave the earlier value in place.
  EXPECT_EQ(marker.HighlightStart(), 1);
  EXPECT_EQ(marker.HighlightLength(), 5);
  EXPECT_EQ(marker.ContentPosition(), 0);
  EXPECT_EQ(marker.ContentLength(), 3);
}

} // namespace
