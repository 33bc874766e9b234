// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/QuestionPredicate.h"

#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"

// Stores question predicates in the Bag format, owns and takes apart trees of them, and creates or
// titles them through the class registry. Saving and loading run from base class to derived class,
// with a version number ahead of each level's fields, so both directions must keep the same order.
// A composite writes its member count and then its members as objects; loading empties the list
// and rebuilds it through Add. CheckNestingDepth is called on both paths because members can be
// composites.
TQuestionPredicate::TQuestionPredicate() = default;
TQuestionPredicate::~TQuestionPredicate() = default;

void TQuestionPredicate::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
}

void TQuestionPredicate::LoadData(TBagReader& reader) {
  // Version 1 is what SaveData writes. Raising that number without widening this check would make
  // newly saved data unreadable.
  CheckFormat(reader.ReadVersion() < 2);
}

void TQuestionPredicate::SetDefaults() {}

TCompositeQuestionPredicate::~TCompositeQuestionPredicate() {
  // Must run before the vector is destroyed: the vector's own destructor would otherwise descend
  // through nested composites recursively.
  Clear();
}

void TCompositeQuestionPredicate::CheckIndex(int index) const {
  TV_ASSERT(index >= 0 && index < Count());
}

TQuestionPredicate& TCompositeQuestionPredicate::Items(int index) const {
  CheckIndex(index);
  return *predicates_[index];
}

TQuestionPredicate&
TCompositeQuestionPredicate::Add(std::unique_ptr<TQuestionPredicate> predicate) {
  // Keeping null out of the list lets Items, ContainsClass and SaveData dereference members
  // without testing them.
  TV_ASSERT(predicate != nullptr);
  predicates_.push_back(std::move(predicate));
  // The reference outlives growth of the vector, since that moves the pointers and not the
  // objects; it ends with Delete or Clear.
  return *predicates_.back();
}

void TCompositeQuestionPredicate::Delete(int index) {
  CheckIndex(index);
  // Taking the member out first keeps it alive past the erase, so that its own members can be
  // cleared before it is destroyed at the end of the function.
  std::unique_ptr<TQuestionPredicate> removed = std::move(predicates_[index]);
  predicates_.erase(predicates_.begin() + index);
  // Its own members go without recursion (see Clear).
  if (auto* composite = dynamic_cast<TCompositeQuestionPredicate*>(removed.get()))
    composite->Clear();
}

void TCompositeQuestionPredicate::Clear() {
  // Nested composites are taken apart one level at a time from a work list,
  // so that a tree of any depth is destroyed without recursion.
  std::vector<std::unique_ptr<TQuestionPredicate>> pending = std::move(predicates_);
  predicates_.clear();
  while (!pending.empty()) {
    std::unique_ptr<TQuestionPredicate> predicate = std::move(pending.back());
    pending.pop_back();
    if (auto* composite = dynamic_cast<TCompositeQuestionPredicate*>(predicate.get())) {
      // The members move to the work list before their owner dies at the end of this pass, so the
      // owner's destructor finds nothing to descend into. For A holding B holding C, A is
      // destroyed empty, then B, then C.
      for (auto& member : composite->predicates_)
        pending.push_back(std::move(member));
      composite->predicates_.clear();
    }
  }
}

bool TCompositeQuestionPredicate::ContainsClass(const TClassRef& predicateClass) const {
  for (const auto& predicate : predicates_) {
    const TQuestionPredicate& member = *predicate;
    // Applied to a reference to a polymorphic object, typeid gives the object's actual class, so a
    // descendant of the requested class does not match.
    if (std::type_index(typeid(member)) == predicateClass.Type())
      return true;
  }
  return false;
}

void TCompositeQuestionPredicate::SaveData(TBagWriter& writer) {
  // Members may be composites themselves.
  CheckNestingDepth();
  TQuestionPredicate::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "PredicateCount");
  for (int i = 0; i < Count(); ++i)
    writer.WriteObject(*predicates_[i], Format("Predicates[%d]", {i}));
}

void TCompositeQuestionPredicate::LoadData(TBagReader& reader) {
  CheckNestingDepth();
  TQuestionPredicate::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  Clear();
  // The stored count is not trusted for any allocation: members are read one
  // by one until it is reached or the data runs out.
  const int32_t count = reader.ReadInteger();
  // A zero or negative count reads no members. If a read throws, the members added before it stay
  // in the list.
  for (int32_t i = 0; i < count; ++i) {
    Add(ReadRegisteredObject<TQuestionPredicate>(reader));
  }
}

void TAndOrQuestionPredicate::SetDefaults() {
  SetIsAnd(true);
  // Add appends, so calling this on a filled composite keeps its earlier members.
  Add(std::make_unique<TTextQuestionPredicate>());
}

void TAndOrQuestionPredicate::SaveData(TBagWriter& writer) {
  TCompositeQuestionPredicate::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteBoolean(isAnd_, "IsAnd");
}

void TAndOrQuestionPredicate::LoadData(TBagReader& reader) {
  TCompositeQuestionPredicate::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  isAnd_ = reader.ReadBoolean();
}

std::unique_ptr<TQuestionPredicate> CreatePredicate(std::string_view registryName) {
  return CreateRegisteredObject<TQuestionPredicate>(registryName);
}

AnsiString PredicateTitle(const TClassRef& predicateClass) {
  return ClassRegistry()
      .GetDescriptor(predicateClass)
      .GetCategory("catQuestionPredicate")
      .GetProperty("Title")
      .Value();
}
