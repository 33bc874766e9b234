/*
 * Keeps ordered, owning lists of modifiers and alterants and applies them to a question one after
 * another. Both lists register themselves as listener on what they hold, so an element's change
 * arrives in ObjectChanged and is passed on as a change of the list. Adding therefore pairs with
 * AddListener, and each path that drops an element calls RemoveListener before the element is
 * freed. Loading replaces the content through the same Clear and Add.
 */
#include "mod/tavoBase/tvModifierList.h"

#include <algorithm>

#include "mod/tavoBase/Question.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Format.h"

// The elements are freed only after this body, when items_ is destroyed, so the list has to stop
// listening here while it is still whole.
TtvModifierList::~TtvModifierList() {
  for (auto& item : items_)
    item->RemoveListener(this);
}

void TtvModifierList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw ETavoError(Format("Bad modifier index %d (count = %d).", {index, Count()}));
}

TtvModifier* TtvModifierList::Items(int index) const {
  CheckIndex(index);
  return items_[index].get();
}

int TtvModifierList::IndexOf(const TtvModifier* modifier) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].get() == modifier)
      return i;
  return -1;
}

// The plain pointer is taken before the move, which leaves `modifier` null. The returned pointer
// remains owned by the list and is valid until the element is deleted or the list cleared.
TtvModifier* TtvModifierList::Add(std::unique_ptr<TtvModifier> modifier) {
  TV_ASSERT(modifier != nullptr);
  TtvModifier* added = modifier.get();
  items_.push_back(std::move(modifier));
  added->AddListener(this);
  Changed();
  return added;
}

// The modifier leaves the vector before it is freed, and Changed comes last, so whoever is
// notified sees the shorter list.
void TtvModifierList::Delete(int index) {
  CheckIndex(index);
  std::unique_ptr<TtvModifier> removed = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  removed->RemoveListener(this);
  removed.reset();
  Changed();
}

// `to` is the position in the finished list, not a gap before the removal: moving 0 to 2 in A B C
// D leaves B C D, then inserts at 2 and gives B C A D. The object itself is kept, so its listener
// registration stays as it is.
void TtvModifierList::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to)
    return;
  std::unique_ptr<TtvModifier> moved = std::move(items_[from]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(moved));
  Changed();
}

void TtvModifierList::Clear() {
  if (items_.empty())
    return;
  for (auto& item : items_)
    item->RemoveListener(this);
  items_.clear();
  Changed();
}

void TtvModifierList::Assign(const TtvModifierList& source) {
  AssignObject(source, *this);
}

std::unique_ptr<TtvModifierList> TtvModifierList::Clone() const {
  return CloneObject(*this);
}

// The owning pointer is passed by reference, so if a modifier puts another question in its place,
// the next one works on that.
void TtvModifierList::ApplyAll(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) {
  // By index: a modifier must not change the list it belongs to, but if it
  // does the walk still stays inside the list.
  for (int i = 0; i < Count(); ++i)
    items_[i]->Apply(question, alterants);
}

void TtvModifierList::StripAuthorData() {
  TModifyGuard bracket(*this);
  for (auto& item : items_)
    item->StripAuthorData();
}

void TtvModifierList::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "ModifierCount");
  for (int i = 0; i < Count(); ++i)
    writer.WriteObject(*items_[i], Format("Modifiers[%d]", {i}));
}

// Accepts versions below 2; SaveData writes 1. The old content is dropped before the count is
// read, so a failure part way leaves the elements read so far. A zero or negative count gives an
// empty list.
void TtvModifierList::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  CheckFormat(reader.ReadVersion() < 2);
  Clear();
  const int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation: modifiers are read one by one
  // until it is reached or the data runs out.
  for (int32_t i = 0; i < count; ++i) {
    Add(ReadRegisteredObject<TtvModifier>(reader));
  }
  // Clear reports nothing for a list that was already empty, so with a count of 0 this may be the
  // only call that reports the load.
  Changed();
}

void TtvModifierList::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

TtvAlterantList::~TtvAlterantList() {
  for (auto& item : items_)
    item->RemoveListener(this);
}

TtvAlterant* TtvAlterantList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw ETavoError(Format("Bad alterant index %d (count = %d).", {index, Count()}));
  return items_[index].get();
}

TtvAlterant* TtvAlterantList::Add(std::unique_ptr<TtvAlterant> alterant) {
  TV_ASSERT(alterant != nullptr);
  TtvAlterant* added = alterant.get();
  items_.push_back(std::move(alterant));
  added->AddListener(this);
  Changed();
  return added;
}

void TtvAlterantList::Clear() {
  if (items_.empty())
    return;
  for (auto& item : items_)
    item->RemoveListener(this);
  items_.clear();
  Changed();
}

void TtvAlterantList::Assign(const TtvAlterantList& source) {
  AssignObject(source, *this);
}

std::unique_ptr<TtvAlterantList> TtvAlterantList::Clone() const {
  return CloneObject(*this);
}

// As with the modifiers, each alterant receives the question as the previous one left it, so the
// order of the list matters.
void TtvAlterantList::ApplyAll(std::unique_ptr<TQuestion>& question) {
  for (int i = 0; i < Count(); ++i)
    items_[i]->Apply(question);
}

void TtvAlterantList::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "AlterantCount");
  for (int i = 0; i < Count(); ++i)
    writer.WriteObject(*items_[i], Format("Alterants[%d]", {i}));
}

// Same scheme as the modifier list: check the version, empty the list, then add element by element
// so that each one gets its listener.
void TtvAlterantList::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  CheckFormat(reader.ReadVersion() < 2);
  Clear();
  const int32_t count = reader.ReadInteger();
  for (int32_t i = 0; i < count; ++i) {
    Add(ReadRegisteredObject<TtvAlterant>(reader));
  }
  Changed();
}

void TtvAlterantList::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}
