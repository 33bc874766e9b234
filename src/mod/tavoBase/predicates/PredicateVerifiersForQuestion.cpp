// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/PredicateVerifiersForQuestion.h"

#include <iterator>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "tech/ClassReg/ClassRegistry.h"

namespace {

// The predicate as the class the verifier is registered for; a class-info that
// pairs a verifier with another predicate class is a programming error.
template <class P> const P& PredicateAs(const TQuestionPredicate& predicate) {
  // Casting a pointer gives null on a mismatch, where casting a reference would throw, so a wrong
  // class reaches the assertion below.
  const auto* typed = dynamic_cast<const P*>(&predicate);
  TV_ASSERT(typed != nullptr);
  return *typed;
}

} // namespace

bool TTruePredicateVerifierForQuestion::Verify(const TQuestion&, const TQuestionPredicate&,
                                               TQuestionMarkerList&) {
  return true;
}

bool TAndOrPredicateVerifierForQuestion::Verify(const TQuestion& question,
                                                const TQuestionPredicate& predicate,
                                                TQuestionMarkerList& markers) {
  const auto& composite = PredicateAs<TAndOrQuestionPredicate>(predicate);
  // Members write here and not into the caller's list, because VerifyPredicate asserts that a
  // verifier returning false has added nothing. If the first member of an "and" adds one marker
  // and the second fails, that marker is dropped with this list.
  TQuestionMarkerList collected;
  bool result = false;
  if (composite.IsAnd()) {
    // Starting from the count makes an empty "and" fail; starting from true would make it hold for
    // every question. The loop condition then stops the walk once a member has failed.
    result = composite.Count() > 0;
    for (int i = 0; i < composite.Count() && result; ++i)
      result = VerifyPredicate(composite.Items(i), question, collected);
  } else {
    // The loop goes on after a success because later members that hold may still add markers to
    // the result. An empty list leaves the result false.
    for (int i = 0; i < composite.Count(); ++i)
      if (VerifyPredicate(composite.Items(i), question, collected))
        result = true;
  }
  // The list holds unique_ptr elements, which cannot be copied, so they are moved behind whatever
  // the caller has already collected.
  if (result)
    markers.insert(markers.end(), std::make_move_iterator(collected.begin()),
                   std::make_move_iterator(collected.end()));
  return result;
}

bool TWeightPredicateVerifierForQuestion::Verify(const TQuestion& question,
                                                 const TQuestionPredicate& predicate,
                                                 TQuestionMarkerList&) {
  const auto& weight = PredicateAs<TWeightQuestionPredicate>(predicate);
  // Both bounds are inclusive: a range of 2 to 5 accepts 2 and 5. A minimum above the maximum
  // accepts no question.
  return weight.MinWeight() <= question.Points() && question.Points() <= weight.MaxWeight();
}

bool TTypePredicateVerifierForQuestion::Verify(const TQuestion& question,
                                               const TQuestionPredicate& predicate,
                                               TQuestionMarkerList&) {
  const auto& type = PredicateAs<TTypeQuestionPredicate>(predicate);
  // The question's own registry name is compared, without walking up to its parent classes, so
  // naming a base class does not select questions of its descendants.
  return SameName(question.QuestionClass().RegistryName(), type.QuestionClassName());
}

bool TModifierPredicateVerifierForQuestion::Verify(const TQuestion& question,
                                                   const TQuestionPredicate& predicate,
                                                   TQuestionMarkerList&) {
  const auto& modifier = PredicateAs<TModifierQuestionPredicate>(predicate);
  const TtvModifierList& modifiers = question.Modifiers();
  // An empty class name asks for a question with at least one modifier of whatever class.
  if (modifier.ModifierClassName().empty())
    return modifiers.Count() > 0;
  for (int i = 0; i < modifiers.Count(); ++i)
    if (SameName(ObjectRegistryName(*modifiers.Items(i)), modifier.ModifierClassName()))
      return true;
  return false;
}

bool TTagPredicateVerifierForQuestion::Verify(const TQuestion& question,
                                              const TQuestionPredicate& predicate,
                                              TQuestionMarkerList&) {
  return question.Tag() == PredicateAs<TTagQuestionPredicate>(predicate).Tag();
}

bool TLabelPredicateVerifierForQuestion::Verify(const TQuestion& question,
                                                const TQuestionPredicate& predicate,
                                                TQuestionMarkerList&) {
  const TQuestionLabelProvider labels(question);
  return PredicateAs<TLabelQuestionPredicate>(predicate).Expression().Matches(labels);
}

bool TEnabledPredicateVerifierForQuestion::Verify(const TQuestion& question,
                                                  const TQuestionPredicate& predicate,
                                                  TQuestionMarkerList&) {
  // The returned reference is not needed; the call is made for its assertion that the predicate
  // has the class this verifier expects.
  PredicateAs<TEnabledQuestionPredicate>(predicate);
  return !question.Disabled();
}

bool TDisabledPredicateVerifierForQuestion::Verify(const TQuestion& question,
                                                   const TQuestionPredicate& predicate,
                                                   TQuestionMarkerList&) {
  PredicateAs<TDisabledQuestionPredicate>(predicate);
  return question.Disabled();
}
