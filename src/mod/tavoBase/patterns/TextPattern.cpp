// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/patterns/TextPattern.h"

#include <mutex>

#include "mod/tavoBase/patterns/RegExpProcessor.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"

// The base pattern accepts nothing: quality 0 counts as no match in TCompositeTextPattern::Match.
float TTextPattern::Match(std::string_view) const {
  return 0;
}
AnsiString TTextPattern::GetText() const {
  return {};
}
int TTextPattern::ReplaceText(std::string_view, std::string_view) {
  return 0;
}
void TTextPattern::SetDefaults() {}
bool TTextPattern::HasDefaultOptions() const {
  return true;
}

void TTextPattern::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
}

void TTextPattern::LoadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
}

TCompositeTextPattern::TCompositeTextPattern() = default;

TCompositeTextPattern::~TCompositeTextPattern() {
  // The children die with the composite; they must not report to it meanwhile.
  for (auto& pattern : patterns_)
    pattern->RemoveListener(this);
}

void TCompositeTextPattern::CheckIndex(int index) const {
  // Valid indexes run from 0 to Count() - 1, so with no children every index fails.
  if (index < 0 || index >= Count())
    throw ETavoError(Format("Bad child pattern index %d (count = %d).", {index, Count()}));
}

TTextPattern* TCompositeTextPattern::Patterns(int index) const {
  CheckIndex(index);
  return patterns_[index].get();
}

TTextPattern* TCompositeTextPattern::Add(std::unique_ptr<TTextPattern> pattern) {
  CheckNestingDepth();
  TV_ASSERT(pattern != nullptr);
  pattern->AddListener(this);
  patterns_.push_back(std::move(pattern));
  Changed();
  // The composite keeps ownership. The returned pointer survives Move, which relocates just the
  // owning pointer, but not Delete or Clear of that child.
  return patterns_.back().get();
}

void TCompositeTextPattern::Delete(int index) {
  CheckNestingDepth();
  CheckIndex(index);
  // Taking the child out before erasing its slot keeps it alive to the end of the method, so
  // RemoveListener still has an object to work on. Changed goes out when the list is already
  // shorter.
  std::unique_ptr<TTextPattern> pattern = std::move(patterns_[index]);
  patterns_.erase(patterns_.begin() + index);
  pattern->RemoveListener(this);
  Changed();
}

void TCompositeTextPattern::Move(int from, int to) {
  CheckNestingDepth();
  CheckIndex(from);
  CheckIndex(to);
  if (from == to)
    return;
  std::unique_ptr<TTextPattern> pattern = std::move(patterns_[from]);
  patterns_.erase(patterns_.begin() + from);
  // `to` is the position in the final list and needs no correction after the erase. Moving 0 to 2
  // in A B C D leaves B C D, then gives B C A D. The child's listener stays registered throughout.
  patterns_.insert(patterns_.begin() + to, std::move(pattern));
  Changed();
}

void TCompositeTextPattern::Clear() {
  CheckNestingDepth();
  // Clearing an empty composite is not reported as a change.
  if (patterns_.empty())
    return;
  for (auto& pattern : patterns_)
    pattern->RemoveListener(this);
  patterns_.clear();
  Changed();
}

float TCompositeTextPattern::Match(std::string_view answer) const {
  CheckNestingDepth();
  for (const auto& pattern : patterns_) {
    const float quality = pattern->Match(answer);
    // The first positive quality wins, not the highest: children giving 0, 0.5 and 1 yield 0.5.
    // The order of the children therefore affects the result.
    if (quality > 0)
      return quality;
  }
  return 0;
}

AnsiString TCompositeTextPattern::GetText() const {
  CheckNestingDepth();
  // The first child speaks for the whole composite.
  return patterns_.empty() ? AnsiString() : patterns_.front()->GetText();
}

int TCompositeTextPattern::ReplaceText(std::string_view find, std::string_view replace) {
  CheckNestingDepth();
  // Spans the whole loop, during which each child may report its own change through ObjectChanged.
  TModifyGuard bracket(*this);
  int count = 0;
  for (auto& pattern : patterns_)
    count += pattern->ReplaceText(find, replace);
  return count;
}

void TCompositeTextPattern::SaveData(TBagWriter& writer) {
  CheckNestingDepth();
  TTextPattern::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "PatternCount");
  for (int i = 0; i < Count(); ++i)
    writer.WriteObject(*patterns_[i], Format("Patterns[%d]", {i}));
}

void TCompositeTextPattern::LoadData(TBagReader& reader) {
  CheckNestingDepth();
  // Clear and each Add below call Changed; the guard brackets them all as one load.
  TModifyGuard bracket(*this);
  TTextPattern::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Comes after the version check, so a refused version leaves the present children in place.
  Clear();
  const int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation: children are read one by one
  // until it is reached or the data runs out.
  for (int32_t i = 0; i < count; ++i) {
    // A child may itself be a composite, in which case this method runs again one level down. Add
    // takes ownership and registers the listener, as for a child added by a caller.
    Add(ReadRegisteredObject<TTextPattern>(reader));
  }
}

// A nested composite passes the change on to its own parent, so an edit deep in the tree climbs to
// the top.
void TCompositeTextPattern::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

// TRegExpProcessor is registered along with the patterns because CreateRegExpProcessor finds it in
// the registry by name.
void tavoBase_Simple_RegisterPatterns() {
  static std::once_flag once;
  std::call_once(once, [] {
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TBasicTextPattern>(), ClassRefOf<TRegExpTextPattern>(),
         ClassRefOf<TCompositeTextPattern>(), ClassRefOf<TRegExpProcessor>()});
  });
}
