// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Keeps an ordered list of profiles that it alone owns. Profiles are cloned on the way in and on
// the way out, so edits reach the list only through its own methods, which call Changed after
// altering it. Item is the shared index check for both reading and editing. Storage writes the
// base object's data first, then a version, the count and the profiles in order.
TtvTestProfileCollection::TtvTestProfileCollection() = default;
TtvTestProfileCollection::~TtvTestProfileCollection() = default;

const TtvTestProfile& TtvTestProfileCollection::Item(int index) const {
  TV_ASSERT(index >= 0 && index < Count());
  return *profiles_[index];
}

std::unique_ptr<TtvTestProfile> TtvTestProfileCollection::Profiles(int index) const {
  return Item(index).Clone();
}

const AnsiString& TtvTestProfileCollection::Titles(int index) const {
  return Item(index).Title();
}

AnsiString TtvTestProfileCollection::DisplayTitles(int index) const {
  return Item(index).DisplayTitle();
}

void TtvTestProfileCollection::Add(const TtvTestProfile& profile) {
  profiles_.push_back(profile.Clone());
  Changed();
}

void TtvTestProfileCollection::Replace(int index, const TtvTestProfile& profile) {
  // Called only for its index check; the result is not needed.
  Item(index);
  profiles_[index]->Assign(profile);
  Changed();
}

void TtvTestProfileCollection::Delete(int index) {
  Item(index);
  profiles_.erase(profiles_.begin() + index);
  Changed();
}

void TtvTestProfileCollection::Move(int from, int to) {
  Item(from);
  Item(to);
  if (from == to)
    return;
  // The target index needs no correction after the removal. Moving 0 to 2 in A B C D leaves B C D
  // and then gives B C A D; moving 3 to 1 gives A D B C. In both cases the profile ends at the
  // requested index.
  std::unique_ptr<TtvTestProfile> moved = std::move(profiles_[from]);
  profiles_.erase(profiles_.begin() + from);
  profiles_.insert(profiles_.begin() + to, std::move(moved));
  Changed();
}

void TtvTestProfileCollection::Clear() {
  // Clearing an empty collection is not reported as a change.
  if (profiles_.empty())
    return;
  profiles_.clear();
  Changed();
}

void TtvTestProfileCollection::SaveData(TBagWriter& writer) {
  TStoredObject::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "ProfileCount");
  for (int i = 0; i < Count(); ++i)
    writer.WriteObject(*profiles_[i], Format("Profiles[%d]", {i}));
}

void TtvTestProfileCollection::ReadData(TBagReader& reader) {
  TStoredObject::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Reading replaces the earlier profiles instead of adding to them.
  Clear();
  const int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation: profiles are read one by one
  // until it is reached or the data runs out.
  for (int32_t i = 0; i < count; ++i) {
    // A profile joins the list only after it has been read completely, so a failed read adds no
    // half-filled entry. A count of zero or less leaves the collection empty.
    auto profile = std::make_unique<TtvTestProfile>();
    reader.ReadObject(*profile);
    profiles_.push_back(std::move(profile));
  }
}
