// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Question predicates: small storable conditions on a question (contains a
// text, has labels matching an expression, has problems ...), used by the
// test editor's search and its problems list. A predicate does not decide for
// itself whether a question satisfies it: the verifier classes registered for
// the predicate's class and for the question's classes do
// (QuestionPredicateVerifier.h), and VerifyPredicate is the only way to ask.
//
// Copies of predicates are made through the Bag format (CloneObject).
#include <cstdint>
#include <deque>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "mod/tavoBase/framework/QuestionMarker.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TQuestionPredicateVerifierClass;

// Markers collected by verifiers; the list owns them.
using TQuestionMarkerList = std::vector<std::unique_ptr<TQuestionMarker>>;

class TQuestionPredicate : public TSolidInterfacedObject, public IStorable {
public:
  TQuestionPredicate();
  ~TQuestionPredicate() override;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  // The values a predicate gets when the author adds it as a new condition;
  // nothing here.
  virtual void SetDefaults();

  // The verifiers that run for a question whose class is `questionClass`, in
  // the order they run: those registered for "Question" first, down to those
  // registered for the question's own class. Built from the class registry on
  // first use for each question class and kept for the predicate's lifetime.
  const std::vector<const TQuestionPredicateVerifierClass*>&
  VerifiersFor(const TClassRef& questionClass) const;

private:
  struct TVerifierEntry {
    AnsiString questionClass; // the verifier's "QuestionClass"
    AnsiString verifierName;  // its registry name
  };
  using TVerifierPlan = std::vector<const TQuestionPredicateVerifierClass*>;

  // The registered verifiers of this predicate's class, in registration order.
  const std::vector<TVerifierEntry>& VerifierEntries() const;

  mutable std::unique_ptr<std::vector<TVerifierEntry>> entries_;
  // One plan per question class met so far (a test has only a few kinds); a
  // deque, so that a plan handed out stays where it is when others are added.
  mutable std::deque<std::pair<std::type_index, TVerifierPlan>> plans_;
};

TV_CLASS_REF(TQuestionPredicate, TSolidInterfacedObject);

// An owned, ordered list of predicates.
class TCompositeQuestionPredicate : public TQuestionPredicate {
public:
  ~TCompositeQuestionPredicate() override;

  int Count() const { return static_cast<int>(predicates_.size()); }
  // An index outside 0 ... Count - 1 is a programming error.
  TQuestionPredicate& Items(int index) const;
  // Takes ownership; returns the predicate for convenience.
  TQuestionPredicate& Add(std::unique_ptr<TQuestionPredicate> predicate);
  void Delete(int index);
  void Clear();
  // Some direct member is exactly of that class (not of a descendant).
  bool ContainsClass(const TClassRef& predicateClass) const;

  void SaveData(TBagWriter& writer) override;
  // Clears the list, then creates each stored member from its block's class
  // name (a registered descendant of TQuestionPredicate) and reads it.
  void LoadData(TBagReader& reader) override;

protected:
  TCompositeQuestionPredicate() = default;

private:
  void CheckIndex(int index) const;

  std::vector<std::unique_ptr<TQuestionPredicate>> predicates_;
};

TV_CLASS_REF(TCompositeQuestionPredicate, TQuestionPredicate);

// All members hold (IsAnd), or any of them. Either way an empty list holds for
// no question.
class TAndOrQuestionPredicate : public TCompositeQuestionPredicate {
public:
  bool IsAnd() const { return isAnd_; }
  void SetIsAnd(bool isAnd) { isAnd_ = isAnd; }

  // IsAnd, and one new, empty text condition appended.
  void SetDefaults() override;
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  bool isAnd_ = false;
};

TV_CLASS_REF(TAndOrQuestionPredicate, TCompositeQuestionPredicate);

// A new predicate of the class registered under the name, which must derive
// from TQuestionPredicate (else the registry's errors).
std::unique_ptr<TQuestionPredicate> CreatePredicate(std::string_view registryName);
// The "Title" of the class's "catQuestionPredicate" category.
AnsiString PredicateTitle(const TClassRef& predicateClass);
