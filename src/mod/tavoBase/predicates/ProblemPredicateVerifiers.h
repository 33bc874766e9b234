// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The verifiers of the problems list (TProblemQuestionPredicate): each problem
// found in a question becomes a marker with the problem's message, pointing at
// the part concerned or at the question as a whole. Each holds when it found a
// problem. The formulation is checked for every kind (registered for
// "PaperQuestion", so its marker comes first); the verifier of each kind checks
// the kind's own parts.
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"

// "Не задан текст вопроса." when the formulation has no content.
TV_DECLARE_PREDICATE_VERIFIER(TProblemPredicateVerifierForPaperQuestion);
// Fewer than 2 options, options without text, no correct option, all options
// correct, the no-correct-answer option marked correct together with others.
TV_DECLARE_PREDICATE_VERIFIER(TProblemPredicateVerifierForTestQuestion);
// No patterns (nothing else is then checked), patterns without text, patterns
// not in descending order of quality (reported once), no pattern of quality 1.
TV_DECLARE_PREDICATE_VERIFIER(TProblemPredicateVerifierForSimpleQuestion);
// Items without text, too few items for a session.
TV_DECLARE_PREDICATE_VERIFIER(TProblemPredicateVerifierForBindQuestion);
TV_DECLARE_PREDICATE_VERIFIER(TProblemPredicateVerifierForSequenceQuestion);
// Categories without a title, items without text, fewer than 2 categories, no
// items at all.
TV_DECLARE_PREDICATE_VERIFIER(TProblemPredicateVerifierForArrangeQuestion);
