// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"

#include <algorithm>

#include "mod/tavoBase/framework/Question.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Guards.h"

namespace {

constexpr std::string_view kVerifierCategory = "catQuestionPredicateVerifier";

} // namespace

// Naming the verifier base as parent is what lets VerifiersFor accept this reference in its class
// check. The check itself is a stored function, called through the reference without a verifier
// object.
TQuestionPredicateVerifierClass::TQuestionPredicateVerifierClass(AnsiString className,
                                                                 std::type_index type,
                                                                 TVerifyFunction verify)
    : TClassRef(std::move(className), type, &ClassRefOf<TQuestionPredicateVerifier>()),
      verify_(verify) {}

std::unique_ptr<TSolidInterfacedObject> TQuestionPredicateVerifierClass::Create() const {
  // No instance is needed, because the reference already carries the function to call; a request
  // for one is a programming error.
  TV_PROGRAMMING_ERROR("Verifier class " + ClassName() + " cannot be instantiated.");
}

const std::vector<TQuestionPredicate::TVerifierEntry>& TQuestionPredicate::VerifierEntries() const {
  // A null pointer means the list has not been built, which differs from a built list that is
  // empty. It is filled aside and stored last, so a registry error leaves it null and the next
  // call tries again. Verifiers registered after that are not noticed by this predicate.
  if (!entries_) {
    const AnsiString name = ObjectRegistryName(*this);
    TClassDescriptorList descriptors;
    ClassRegistry().ListCategory(kVerifierCategory, descriptors);
    auto entries = std::make_unique<std::vector<TVerifierEntry>>();
    for (const TClassDescriptor* descriptor : descriptors) {
      const TCategoryDescriptor& category = descriptor->GetCategory(kVerifierCategory);
      // The name is that of the predicate's own class, so a verifier registered for a parent
      // predicate class is not picked up for its descendants.
      if (SameName(category.GetProperty("PredicateClass").Value(), name))
        entries->push_back({category.GetProperty("QuestionClass").Value(), descriptor->Name()});
    }
    entries_ = std::move(entries);
  }
  return *entries_;
}

const std::vector<const TQuestionPredicateVerifierClass*>&
TQuestionPredicate::VerifiersFor(const TClassRef& questionClass) const {
  for (const auto& [type, plan] : plans_)
    if (type == questionClass.Type())
      return plan;

  // The question's class chain, from the most general class down to its own.
  std::vector<AnsiString> chain;
  const TClassRef& root = ClassRefOf<TQuestion>();
  // The root itself is added before the loop stops, which brings in verifiers registered for
  // "Question"; classes above it are left out.
  for (const TClassRef* level = &questionClass; level; level = level->Parent()) {
    chain.push_back(RegistryName(*level));
    if (level == &root)
      break;
  }
  // The walk went upwards, so it is reversed to run general verifiers first. For a test question,
  // "PaperQuestion" then precedes the question's own class, and the missing-text marker comes
  // before those of the options.
  std::reverse(chain.begin(), chain.end());

  const std::vector<TVerifierEntry>& entries = VerifierEntries();
  TVerifierPlan plan;
  // With the levels in the outer loop, generality decides the order, and registration order
  // decides among verifiers of one level.
  for (const AnsiString& level : chain)
    for (const TVerifierEntry& entry : entries) {
      if (!SameName(entry.questionClass, level))
        continue;
      const TClassRef* verifier = CheckClass(&ClassRegistry().GetClass(entry.verifierName),
                                             ClassRefOf<TQuestionPredicateVerifier>());
      // Only VerifierClassOf makes references that derive from the verifier base.
      const auto* typed = dynamic_cast<const TQuestionPredicateVerifierClass*>(verifier);
      TV_ASSERT(typed != nullptr);
      plan.push_back(typed);
    }
  // Stored once complete, so an error above caches nothing. An empty plan is stored too, which
  // saves repeating the search for a class without verifiers.
  plans_.emplace_back(questionClass.Type(), std::move(plan));
  return plans_.back().second;
}

bool VerifyPredicate(const TQuestionPredicate& predicate, const TQuestion& question,
                     TQuestionMarkerList& markers) {
  // The and/or verifier calls this function again for its members, so nested composites recurse
  // through here.
  CheckNestingDepth();
  bool result = false;
  for (const TQuestionPredicateVerifierClass* verifier :
       predicate.VerifiersFor(question.QuestionClass().ClassRef())) {
    // The size before the call lets the assertions hold each verifier to its contract: one that
    // returns false must leave the list at its former length.
    const size_t before = markers.size();
    const bool holds = verifier->Verify(question, predicate, markers);
    if (holds)
      TV_ASSERT(markers.size() >= before);
    else
      TV_ASSERT(markers.size() == before);
    // Verify has already run by this point, so an earlier success does not skip later verifiers
    // and their markers. With no verifier at all the result stays false.
    result = result || holds;
  }
  return result;
}
