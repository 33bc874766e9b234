// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/modifiers/tvModifierList.h"

#include <algorithm>

#include "mod/tavoBase/framework/Question.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Format.h"

// Keeps an ordered list of owned modifiers or alterants and forwards their changes as its own. The
// list listens to an element from Add until the element is removed or the list is destroyed, and
// it detaches before the element is deleted. ApplyAll of the modifier list passes the copy through
// the modifiers and collects alterants; ApplyAll of the alterant list replays them. Both follow
// list order, which is thus part of the result.
template <class T, const TtvListNames& Names> TtvOwnedList<T, Names>::~TtvOwnedList() {
  for (auto& item : items_)
    item->RemoveListener(this);
}

template <class T, const TtvListNames& Names>
void TtvOwnedList<T, Names>::CheckIndex(int index) const {
  // Count() itself is out of range: in a list of 3, indices 0 to 2 pass.
  if (index < 0 || index >= Count())
    throw ETavoError(
        Format(AnsiString("Bad ") + Names.Element + " index %d (count = %d).", {index, Count()}));
}

template <class T, const TtvListNames& Names> T* TtvOwnedList<T, Names>::Items(int index) const {
  CheckIndex(index);
  return items_[index].get();
}

template <class T, const TtvListNames& Names>
T* TtvOwnedList<T, Names>::Add(std::unique_ptr<T> item) {
  TV_ASSERT(item != nullptr);
  // The raw pointer is taken before ownership moves into the list; it is returned for the caller's
  // use and stays valid while the list holds the element.
  T* added = item.get();
  items_.push_back(std::move(item));
  added->AddListener(this);
  Changed();
  return added;
}

template <class T, const TtvListNames& Names> void TtvOwnedList<T, Names>::Clear() {
  if (items_.empty())
    return;
  for (auto& item : items_)
    item->RemoveListener(this);
  items_.clear();
  Changed();
}

template <class T, const TtvListNames& Names>
void TtvOwnedList<T, Names>::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), Names.CountField);
  for (int i = 0; i < Count(); ++i)
    writer.WriteObject(*items_[i], Format(Names.ItemField, {i}));
}

template <class T, const TtvListNames& Names>
void TtvOwnedList<T, Names>::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  CheckFormat(reader.ReadVersion() < 2);
  // Loading replaces the old content. The guard above brackets this and the signals from the
  // single Add calls.
  Clear();
  const int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation: elements are read one by one
  // until it is reached or the data runs out.
  for (int32_t i = 0; i < count; ++i)
    Add(ReadRegisteredObject<T>(reader));
  Changed();
}

template <class T, const TtvListNames& Names>
void TtvOwnedList<T, Names>::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

// The member templates are defined in this source file, so their code is generated here for these
// two element types. Another element type needs its own line.
template class TtvOwnedList<TtvModifier, kModifierListNames>;
template class TtvOwnedList<TtvAlterant, kAlterantListNames>;

// Looks for the same object, not an equal one; -1 means it is not in the list.
int TtvModifierList::IndexOf(const TtvModifier* modifier) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].get() == modifier)
      return i;
  return -1;
}

void TtvModifierList::Delete(int index) {
  CheckIndex(index);
  // The element leaves the list first, then is detached and destroyed, so listeners told by
  // Changed see the list without it.
  std::unique_ptr<TtvModifier> removed = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  removed->RemoveListener(this);
  removed.reset();
  Changed();
}

void TtvModifierList::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to)
    return;
  std::unique_ptr<TtvModifier> moved = std::move(items_[from]);
  items_.erase(items_.begin() + from);
  // Since the element was taken out first, `to` is its final index. In A, B, C, D, a move from 0
  // to 2 gives B, C, A, D. The object stays the same, so its listener needs no change.
  items_.insert(items_.begin() + to, std::move(moved));
  Changed();
}

void TtvModifierList::Assign(const TtvModifierList& source) {
  AssignObject(source, *this);
}

std::unique_ptr<TtvModifierList> TtvModifierList::Clone() const {
  return CloneObject(*this);
}

void TtvModifierList::ApplyAll(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants) {
  // By index: a modifier must not change the list it belongs to, but if it
  // does the walk still stays inside the list.
  for (int i = 0; i < Count(); ++i)
    items_[i]->Apply(question, alterants);
}

void TtvModifierList::StripAuthorData() {
  // Brackets the changes of the individual modifiers into one for the list.
  TModifyGuard bracket(*this);
  for (auto& item : items_)
    item->StripAuthorData();
}

void TtvAlterantList::Assign(const TtvAlterantList& source) {
  AssignObject(source, *this);
}

std::unique_ptr<TtvAlterantList> TtvAlterantList::Clone() const {
  return CloneObject(*this);
}

// Each alterant works on what the previous ones left, and may put another object into `question`,
// which the next then receives.
void TtvAlterantList::ApplyAll(std::unique_ptr<TQuestion>& question) {
  for (int i = 0; i < Count(); ++i)
    items_[i]->Apply(question);
}
