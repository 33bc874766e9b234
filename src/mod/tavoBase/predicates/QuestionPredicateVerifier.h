// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Verifiers decide predicates. A verifier class is never instantiated: its one
// class operation, Verify, tells whether a question satisfies a predicate and
// may append markers saying where. Each is registered with the class-info
// category "catQuestionPredicateVerifier", whose "PredicateClass" and
// "QuestionClass" name the predicate class and the question class (or base
// class: "Question", "PaperQuestion") it handles.
//
// A verifier is a class with a static Verify and a class reference of its own
// kind, which can call that Verify; TV_DECLARE_PREDICATE_VERIFIER declares both:
//
//   TV_DECLARE_PREDICATE_VERIFIER(TWeightPredicateVerifierForQuestion);
//   ...
//   ClassRegistry().RegisterClass(VerifierClassOf<TWeightPredicateVerifierForQuestion>());
#include <memory>
#include <type_traits>
#include <typeindex>

#include "mod/tavoBase/predicates/QuestionPredicate.h"
#include "tech/ClassReg/ClassRef.h"

class TQuestion;

class TQuestionPredicateVerifier {
public:
  TQuestionPredicateVerifier() = delete;
};
TV_ROOT_CLASS_REF(TQuestionPredicateVerifier);

// The class reference of a verifier class.
class TQuestionPredicateVerifierClass : public TClassRef {
public:
  using TVerifyFunction = bool (*)(const TQuestion& question, const TQuestionPredicate& predicate,
                                   TQuestionMarkerList& markers);

  TQuestionPredicateVerifierClass(AnsiString className, std::type_index type,
                                  TVerifyFunction verify);

  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  // Verifiers have no instances: a programming error.
  std::unique_ptr<TSolidInterfacedObject> Create() const override;

  bool Verify(const TQuestion& question, const TQuestionPredicate& predicate,
              TQuestionMarkerList& markers) const {
    return verify_(question, predicate, markers);
  }

private:
  TVerifyFunction verify_;
};

template <class V> const TQuestionPredicateVerifierClass& VerifierClassOf() {
  static_assert(std::is_same_v<typename TClassRefTraits<V>::Parent, TQuestionPredicateVerifier>,
                "a verifier class derives directly from TQuestionPredicateVerifier");
  static_assert(std::is_base_of_v<TQuestionPredicateVerifier, V>);
  static const TQuestionPredicateVerifierClass instance(TClassRefTraits<V>::Name, typeid(V),
                                                        &V::Verify);
  return instance;
}

// A verifier class deriving from TQuestionPredicateVerifier, with its Verify.
#define TV_DECLARE_PREDICATE_VERIFIER(Class)                                                       \
  class Class : public TQuestionPredicateVerifier {                                                \
  public:                                                                                          \
    static bool Verify(const TQuestion& question, const TQuestionPredicate& predicate,             \
                       TQuestionMarkerList& markers);                                              \
  };                                                                                               \
  TV_CLASS_REF(Class, TQuestionPredicateVerifier)

// Whether the question satisfies the predicate; markers of the verifiers that
// held are appended to `markers`.
//
// The verifiers registered for the predicate's class run from the most
// general question class ("Question") down to the question's own class, every
// one of them: they are alternatives, and the predicate holds when any of them
// holds. A verifier that holds may only add markers, one that does not may not
// add any (else a programming error). Fails with "Превышена допустимая глубина
// вложенности." when the stack runs short (predicates nest).
bool VerifyPredicate(const TQuestionPredicate& predicate, const TQuestion& question,
                     TQuestionMarkerList& markers);
