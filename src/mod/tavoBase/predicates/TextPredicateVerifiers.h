// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The verifiers of the text condition (TTextQuestionPredicate): one marker per
// occurrence of the searched text, letter case ignored, pointing at the part of
// the question where it occurs. Each holds when it produced a marker. The
// formulation is searched for every kind (registered for "PaperQuestion"); the
// verifier of each kind searches the kind's own parts.
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"

// The formulation: TContentPaperQuestionMarker.
TV_DECLARE_PREDICATE_VERIFIER(TTextPredicateVerifierForPaperQuestion);
// Each option's content: TTestQuestionAnswerMarker.
TV_DECLARE_PREDICATE_VERIFIER(TTextPredicateVerifierForTestQuestion);
// Each pattern's text as shown: TSimpleQuestionAnswerMarker whose text is the
// whole pattern text with the occurrence highlighted.
TV_DECLARE_PREDICATE_VERIFIER(TTextPredicateVerifierForSimpleQuestion);
// For each index of the right list, the left item (when there is one), then
// the right item: TBindQuestionItemMarker.
TV_DECLARE_PREDICATE_VERIFIER(TTextPredicateVerifierForBindQuestion);
// The sequence items, then the distractors: TSequenceQuestionItemMarker.
TV_DECLARE_PREDICATE_VERIFIER(TTextPredicateVerifierForSequenceQuestion);
// Each category's title, then its items: TArrangeQuestionItemMarker.
TV_DECLARE_PREDICATE_VERIFIER(TTextPredicateVerifierForArrangeQuestion);
