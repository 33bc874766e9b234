// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Markers point at a place in a question: a problem found, a search hit. Result
// lists show their text; the question editors show the place. Whoever collects
// markers owns them.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

class TQuestionMarker {
public:
  TQuestionMarker() = default;
  virtual ~TQuestionMarker() = default;

  // The text shown in result lists.
  const AnsiString& Text() const { return text_; }
  void SetText(std::string_view text) { text_ = AnsiString(text); }
  // 1-based position of the highlighted part of Text; 0 for none. Negative
  // values are a programming error.
  int32_t HighlightStart() const { return highlightStart_; }
  void SetHighlightStart(int32_t start);
  int32_t HighlightLength() const { return highlightLength_; }
  void SetHighlightLength(int32_t length);

private:
  AnsiString text_;
  int32_t highlightStart_ = 0;
  int32_t highlightLength_ = 0;
};

// A marker of a span in some content of the question.
class TSpotQuestionMarker : public TQuestionMarker {
public:
  // 0-based offset in the content's plain text and length of the span (both
  // at least 0, else a programming error).
  int32_t ContentPosition() const { return contentPosition_; }
  void SetContentPosition(int32_t position);
  int32_t ContentLength() const { return contentLength_; }
  void SetContentLength(int32_t length);

private:
  int32_t contentPosition_ = 0;
  int32_t contentLength_ = 0;
};

// A span in the question's formulation paper.
class TContentPaperQuestionMarker : public TSpotQuestionMarker {};
