// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text search in papers for the search and problems lists: every hit becomes
// a marker whose text is a snippet of the paper around the hit, cut at word
// boundaries, with the hit highlighted.
#include <memory>
#include <string_view>

#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/tavoBase/predicates/QuestionPredicate.h"

class TPaper;

class TSearchHelper {
public:
  TSearchHelper() = delete;

  // Appends one TSpotQuestionMarker per occurrence of `text` in the paper
  // (letter case ignored, inside single text runs, not overlapping). An empty
  // text finds nothing.
  static void FindText(const TPaper& paper, std::string_view text, TQuestionMarkerList& markers);
  // Copies the text, the highlight and the content span of a found marker
  // into `target` (a marker of another class) and appends it; if copying
  // fails the target is destroyed.
  static void CopyMarker(std::unique_ptr<TSpotQuestionMarker> target,
                         const TSpotQuestionMarker& source, TQuestionMarkerList& markers);
};
