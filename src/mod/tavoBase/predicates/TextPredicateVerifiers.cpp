// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/TextPredicateVerifiers.h"

#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/predicates/SearchHelper.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// The question as the kind the verifier is registered for; a class-info that
// pairs a verifier with another kind is a programming error.
template <class Q> const Q& QuestionAs(const TQuestion& question) {
  // The pointer form of the cast gives null on a mismatch, which the assertion then catches. A
  // class derived from Q passes too, so asking for TPaperQuestion accepts any kind built on it.
  const auto* typed = dynamic_cast<const Q*>(&question);
  TV_ASSERT(typed != nullptr);
  return *typed;
}

// The result refers to the string inside the predicate, so it is valid only while the predicate
// lives and its text is not set again.
const AnsiString& SearchedText(const TQuestionPredicate& predicate) {
  const auto* text = dynamic_cast<const TTextQuestionPredicate*>(&predicate);
  TV_ASSERT(text != nullptr);
  return text->Text();
}

// Every hit in the paper, as a marker made by `makeMarker` (a marker of the
// part searched) with the hit's text and spans.
template <class MakeMarker>
void SearchPaper(const TPaper& paper, const AnsiString& text, MakeMarker makeMarker,
                 TQuestionMarkerList& markers) {
  // Hits are collected in a list of their own, so the plain spot markers never reach the caller.
  // Only their copies, made as markers of the part searched, are appended to `markers`, in the
  // order the hits were found.
  TQuestionMarkerList found;
  TSearchHelper::FindText(paper, text, found);
  // The static_cast relies on FindText adding nothing but TSpotQuestionMarker objects to the list.
  // `makeMarker` is called once per hit, since CopyMarker takes ownership of the marker it is
  // given.
  for (const auto& hit : found)
    TSearchHelper::CopyMarker(makeMarker(), static_cast<const TSpotQuestionMarker&>(*hit), markers);
}

void SearchItem(const TContentItem& item, const AnsiString& text, int32_t side, int32_t index,
                TQuestionMarkerList& markers) {
  // The empty text passed to the marker is a placeholder that CopyMarker overwrites with the
  // snippet. Capturing by reference is enough, because the lambda runs only during this call.
  SearchPaper(
      item.Content(), text,
      [&] { return std::make_unique<TBindQuestionItemMarker>("", side, index); }, markers);
}

} // namespace

bool TTextPredicateVerifierForPaperQuestion::Verify(const TQuestion& question,
                                                    const TQuestionPredicate& predicate,
                                                    TQuestionMarkerList& markers) {
  // The list may already hold markers of other verifiers, so success is judged by growth and not
  // by the list being non-empty. With 3 markers on entry and no hit, 3 > 3 is false.
  const size_t before = markers.size();
  SearchPaper(
      QuestionAs<TPaperQuestion>(question).Formulation(), SearchedText(predicate),
      [] { return std::make_unique<TContentPaperQuestionMarker>(); }, markers);
  return markers.size() > before;
}

bool TTextPredicateVerifierForTestQuestion::Verify(const TQuestion& question,
                                                   const TQuestionPredicate& predicate,
                                                   TQuestionMarkerList& markers) {
  const auto& choice = QuestionAs<TTestQuestion>(question);
  const AnsiString& text = SearchedText(predicate);
  const size_t before = markers.size();
  // No test for an empty search text is needed here: FindText then returns no hits, the list does
  // not grow and the result is false. The marker keeps the 0-based index of the answer.
  for (int i = 0; i < choice.AnswerCount(); ++i)
    SearchPaper(
        choice.GetAnswer(i).Content(), text,
        [i] { return std::make_unique<TTestQuestionAnswerMarker>("", i); }, markers);
  return markers.size() > before;
}

bool TTextPredicateVerifierForSimpleQuestion::Verify(const TQuestion& question,
                                                     const TQuestionPredicate& predicate,
                                                     TQuestionMarkerList& markers) {
  const auto& simple = QuestionAs<TSimpleQuestion>(question);
  // Patterns are plain strings, not papers, so the search is done here instead of through
  // TSearchHelper. Upper-casing both sides is what makes letter case irrelevant.
  const AnsiString searched = AnsiUpperCase(SearchedText(predicate));
  // Needed for the loop below to end: an empty string is found at once at offset 0, and adding its
  // size of 0 would find it there forever.
  if (searched.empty())
    return false;
  const int length = static_cast<int>(searched.size());
  const TCompositeTextPattern& patterns = simple.RightAnswer();
  const size_t before = markers.size();
  for (int i = 0; i < patterns.Count(); ++i) {
    // The original spelling goes into the marker, and the upper-case copy serves only for
    // searching. Offsets found in the copy are applied to the original, so upper-casing must keep
    // the number of characters.
    const AnsiString shown = patterns.Patterns(i)->GetText();
    const AnsiString upper = AnsiUpperCase(shown);
    // The search resumes after the end of each hit, so hits do not overlap. Searching "aa" in
    // "aaaa" gives offsets 0 and 2, but in "aaa" only 0.
    for (size_t at = upper.find(searched); at != AnsiString::npos;
         at = upper.find(searched, at + searched.size())) {
      auto marker = std::make_unique<TSimpleQuestionAnswerMarker>(shown, i);
      // The highlight is 1-based while the content position is 0-based: a hit at offset 4 gets
      // highlight start 5 and content position 4. No further shift is needed, as the marker shows
      // the whole pattern text without an ellipsis.
      marker->SetHighlightStart(static_cast<int32_t>(at) + 1);
      marker->SetHighlightLength(length);
      marker->SetContentPosition(static_cast<int32_t>(at));
      marker->SetContentLength(length);
      markers.push_back(std::move(marker));
    }
  }
  return markers.size() > before;
}

bool TTextPredicateVerifierForBindQuestion::Verify(const TQuestion& question,
                                                   const TQuestionPredicate& predicate,
                                                   TQuestionMarkerList& markers) {
  const auto& matching = QuestionAs<TBindQuestion>(question);
  const AnsiString& text = SearchedText(predicate);
  const TContentPackage& left = matching.Left();
  const TContentPackage& right = matching.Right();
  const size_t before = markers.size();
  // The right list sets the range, and left items are interleaved while they last. With 2 left and
  // 4 right items the order is left 0, right 0, left 1, right 1, right 2, right 3.
  for (int i = 0; i < right.Count(); ++i) {
    if (i < left.Count())
      SearchItem(*left.Items(i), text, TBindQuestionItemMarker::kLeftSide, i, markers);
    SearchItem(*right.Items(i), text, TBindQuestionItemMarker::kRightSide, i, markers);
  }
  return markers.size() > before;
}

bool TTextPredicateVerifierForSequenceQuestion::Verify(const TQuestion& question,
                                                       const TQuestionPredicate& predicate,
                                                       TQuestionMarkerList& markers) {
  const auto& ordering = QuestionAs<TSequenceQuestion>(question);
  const AnsiString& text = SearchedText(predicate);
  const size_t before = markers.size();
  // Indexes start at 0 again in the second list, so each marker carries the list as well as the
  // index to tell the two apart.
  for (int32_t list :
       {TSequenceQuestionItemMarker::kSequenceList, TSequenceQuestionItemMarker::kTrashList}) {
    const TContentPackage& items =
        list == TSequenceQuestionItemMarker::kSequenceList ? ordering.Sequence() : ordering.Trash();
    for (int i = 0; i < items.Count(); ++i)
      SearchPaper(
          items.Items(i)->Content(), text,
          [list, i] { return std::make_unique<TSequenceQuestionItemMarker>("", list, i); },
          markers);
  }
  return markers.size() > before;
}

bool TTextPredicateVerifierForArrangeQuestion::Verify(const TQuestion& question,
                                                      const TQuestionPredicate& predicate,
                                                      TQuestionMarkerList& markers) {
  const auto& classification = QuestionAs<TArrangeQuestion>(question);
  const AnsiString& text = SearchedText(predicate);
  const size_t before = markers.size();
  for (int c = 0; c < classification.CategoryCount(); ++c) {
    const TArrangeCategory& category = *classification.Categories(c);
    // The title is searched before the items, so the markers of one category stay together and
    // precede those of the next.
    SearchPaper(
        category.Title().Content(), text,
        [c] {
          // kTitle stands where the item markers below have their item index, which is how a title
          // hit is told from an item hit.
          return std::make_unique<TArrangeQuestionItemMarker>("", c,
                                                              TArrangeQuestionItemMarker::kTitle);
        },
        markers);
    // A category without items adds nothing here, but its title has already been searched.
    for (int i = 0; i < category.Data().Count(); ++i)
      SearchPaper(
          category.Data().Items(i)->Content(), text,
          [c, i] { return std::make_unique<TArrangeQuestionItemMarker>("", c, i); }, markers);
  }
  return markers.size() > before;
}
