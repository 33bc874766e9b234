// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owned, ordered lists of modifiers and of alterants. Each list listens to its
// elements, so a change of an element is a change of the list.
#include <memory>
#include <vector>

#include "mod/tavoBase/modifiers/tvModifier.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TQuestion;

// What a list calls its elements in its messages and its stored form.
struct TtvListNames {
  const char* Element;    // in "Bad <element> index %d (count = %d)."
  const char* CountField; // the INT field with the number of elements
  const char* ItemField;  // the name of element %d's nested object
};

// The part both lists share. Stored as version 1, the count, then one nested
// object per element; a stored element may be of any registered class of T.
template <class T, const TtvListNames& Names>
class TtvOwnedList : public TVersionedObjectEx, public IChangeListener, public IStorable {
public:
  ~TtvOwnedList() override;

  int Count() const { return static_cast<int>(items_.size()); }
  // Fails with "Bad <element> index %d (count = %d).".
  T* Items(int index) const;
  // Takes ownership and listens to the element.
  T* Add(std::unique_ptr<T> item);
  void Clear();

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

protected:
  TtvOwnedList() = default;
  void CheckIndex(int index) const;

  std::vector<std::unique_ptr<T>> items_;
};

inline constexpr TtvListNames kModifierListNames{"modifier", "ModifierCount", "Modifiers[%d]"};
inline constexpr TtvListNames kAlterantListNames{"alterant", "AlterantCount", "Alterants[%d]"};

class TtvModifierList final : public TtvOwnedList<TtvModifier, kModifierListNames> {
public:
  int IndexOf(const TtvModifier* modifier) const; // -1 when absent
  void Delete(int index);
  // Moves the modifier at `from` so that it ends at `to` (both checked).
  void Move(int from, int to);
  void Assign(const TtvModifierList& source);
  std::unique_ptr<TtvModifierList> Clone() const;

  // Apply of every modifier in list order.
  void ApplyAll(std::unique_ptr<TQuestion>& question, TtvAlterantList& alterants);
  void StripAuthorData();
};

TV_CLASS_REF(TtvModifierList, TVersionedObjectEx);

class TtvAlterantList final : public TtvOwnedList<TtvAlterant, kAlterantListNames> {
public:
  void Assign(const TtvAlterantList& source);
  std::unique_ptr<TtvAlterantList> Clone() const;

  // Apply of every alterant in list order.
  void ApplyAll(std::unique_ptr<TQuestion>& question);
};

TV_CLASS_REF(TtvAlterantList, TVersionedObjectEx);
