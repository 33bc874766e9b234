// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The named profiles a test keeps beside it, in the author's order. The
// collection is a stored object of its own; the storage facility finds the one
// that belongs to a test under StandardName.
#include <memory>
#include <vector>

#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoSystem/StoredObject.h"
#include "tech/ClassReg/ClassRef.h"

class TtvTestProfileCollection : public TStoredObject {
public:
  TtvTestProfileCollection();
  ~TtvTestProfileCollection() override;

  static AnsiString StandardName() { return "profiles"; }

  int Count() const { return static_cast<int>(profiles_.size()); }
  // Indexes outside the list are programming errors.
  // A copy of the stored profile: changing it changes nothing here.
  std::unique_ptr<TtvTestProfile> Profiles(int index) const;
  const AnsiString& Titles(int index) const;
  AnsiString DisplayTitles(int index) const;

  // Appends a copy; the caller keeps its profile.
  void Add(const TtvTestProfile& profile);
  // The stored profile takes the data of the given one.
  void Replace(int index, const TtvTestProfile& profile);
  void Delete(int index);
  // Moves the profile at `from` so that it ends at `to`.
  void Move(int from, int to);
  void Clear();

  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;

private:
  const TtvTestProfile& Item(int index) const;

  std::vector<std::unique_ptr<TtvTestProfile>> profiles_;
};

TV_CLASS_REF(TtvTestProfileCollection, TStoredObject);
