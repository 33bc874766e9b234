// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/SearchHelper.h"

#include <algorithm>
#include <vector>

#include "mod/paper/Paper.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// A snippet of about this many characters is shown around a hit.
constexpr int kSnippetLength = 100;
constexpr std::string_view kEllipsis = "...";

// The marker of the hit at 0-based `offset` with length `length` in `text`.
std::unique_ptr<TSpotQuestionMarker> HitMarker(const AnsiString& text, int offset, int length) {
  const int textLength = static_cast<int>(text.size());
  const int hit = offset + 1; // 1-based, like the positions below
  int first = hit;
  int last = hit + length - 1;
  if (length < kSnippetLength) {
    const int context = (kSnippetLength - length) / 2;
    first = std::max(1, hit - context);
    last = std::min(first + length + 2 * context - 1, textLength);
    // Whole words only: back to the start of the word the snippet begins in,
    // on to the end of the word it ends in.
    while (first > 1 && text[first - 2] != ' ')
      --first;
    if (text[last - 1] != ' ')
      while (last < textLength && text[last] != ' ')
        ++last;
  }
  AnsiString shown;
  if (first > 1)
    shown += kEllipsis;
  const int highlight = static_cast<int>(shown.size()) + hit - first + 1;
  shown.append(text, first - 1, last - first + 1);
  if (last < textLength)
    shown += kEllipsis;

  auto marker = std::make_unique<TSpotQuestionMarker>();
  marker->SetText(shown);
  marker->SetHighlightStart(highlight);
  marker->SetHighlightLength(length);
  marker->SetContentPosition(offset);
  marker->SetContentLength(length);
  return marker;
}

} // namespace

void TSearchHelper::FindText(const TPaper& paper, std::string_view text,
                             TQuestionMarkerList& markers) {
  if (text.empty())
    return;
  std::vector<int> positions;
  paper.FindText(text, positions);
  if (positions.empty())
    return;
  const AnsiString plain = paper.GetPlainText();
  const int length = static_cast<int>(text.size());
  for (int position : positions) {
    // The paper's positions are 1-based and count one character per position
    // of its plain text.
    TV_ASSERT(position >= 1 && position - 1 + length <= static_cast<int>(plain.size()));
    markers.push_back(HitMarker(plain, position - 1, length));
  }
}

void TSearchHelper::CopyMarker(std::unique_ptr<TSpotQuestionMarker> target,
                               const TSpotQuestionMarker& source, TQuestionMarkerList& markers) {
  TV_ASSERT(target != nullptr);
  target->SetText(source.Text());
  target->SetHighlightStart(source.HighlightStart());
  target->SetHighlightLength(source.HighlightLength());
  target->SetContentPosition(source.ContentPosition());
  target->SetContentLength(source.ContentLength());
  markers.push_back(std::move(target));
}
