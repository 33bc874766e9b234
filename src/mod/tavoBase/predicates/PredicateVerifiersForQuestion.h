// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The verifiers that decide a predicate from what every question has (weight,
// kind, modifiers, identifier, labels, the disabled flag), registered for
// "Question", and the one of the and/or composite. None of them adds markers
// of its own; the and/or verifier passes on those of its members.
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"

// Always holds.
TV_DECLARE_PREDICATE_VERIFIER(TTruePredicateVerifierForQuestion);
// The members are verified in order into a list of their own. With IsAnd the
// first member that fails ends the walk; otherwise all are verified. Only when
// the composite holds are the members' markers passed on, in order.
TV_DECLARE_PREDICATE_VERIFIER(TAndOrPredicateVerifierForQuestion);
TV_DECLARE_PREDICATE_VERIFIER(TWeightPredicateVerifierForQuestion);
TV_DECLARE_PREDICATE_VERIFIER(TTypePredicateVerifierForQuestion);
TV_DECLARE_PREDICATE_VERIFIER(TModifierPredicateVerifierForQuestion);
TV_DECLARE_PREDICATE_VERIFIER(TTagPredicateVerifierForQuestion);
// A label expression that cannot be parsed fails with its parse error.
TV_DECLARE_PREDICATE_VERIFIER(TLabelPredicateVerifierForQuestion);
TV_DECLARE_PREDICATE_VERIFIER(TEnabledPredicateVerifierForQuestion);
TV_DECLARE_PREDICATE_VERIFIER(TDisabledPredicateVerifierForQuestion);
