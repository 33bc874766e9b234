// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/QuestionMarker.h"

#include "tech/MiscUtils/Errors.h"

// Setters that refuse a negative position or length through TV_ASSERT before storing it; zero
// passes, and neither value is checked against the other or against the text it refers to.
void TQuestionMarker::SetHighlightStart(int32_t start) {
  TV_ASSERT(start >= 0);
  highlightStart_ = start;
}

void TQuestionMarker::SetHighlightLength(int32_t length) {
  TV_ASSERT(length >= 0);
  highlightLength_ = length;
}

void TSpotQuestionMarker::SetContentPosition(int32_t position) {
  TV_ASSERT(position >= 0);
  contentPosition_ = position;
}

void TSpotQuestionMarker::SetContentLength(int32_t length) {
  TV_ASSERT(length >= 0);
  contentLength_ = length;
}
