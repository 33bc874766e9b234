// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark scale turns the fraction of points a student earned into a mark: an
// ordered list of marks, each with the lowest fraction that earns it.
#include <cstdint>
#include <vector>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

struct TMarkScaleItem {
  AnsiString Mark;
  float Bound = 0; // the lower bound, a fraction of 1
  bool operator==(const TMarkScaleItem&) const = default;
};
using TMarkScaleItems = std::vector<TMarkScaleItem>;

// A valid scale is empty, or starts at a bound of exactly 0 and never decreases
// nor exceeds 1; equal bounds are allowed (the later mark wins).
class TtvMarkScale : public TVersionedObjectEx, public IStorable {
public:
  static int MaxItems() { return 20; }

  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  // Both fail with "tvMarkScale: Bad item index %d (count = %d)." outside the list.
  const AnsiString& Mark(int index) const;
  float Bound(int index) const;

  // Appends the items to the list.
  void GetItems(TMarkScaleItems& list) const;
  // Replaces every item; a list of more than MaxItems items or one that breaks
  // the rule fails with "Ошибочная шкала оценивания." and changes nothing.
  void SetItems(const TMarkScaleItems& list);
  void Clear();
  static bool IsValidScale(const TMarkScaleItems& list);

  // -1 for an empty scale; otherwise the last item whose bound, and the bounds
  // of all items before it, do not exceed the fraction (item 0 at least).
  int MarkIndexFor(double fraction) const;
  // The mark at MarkIndexFor, empty for an empty scale.
  AnsiString MarkFor(double fraction) const;

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  void CheckIndex(int index) const;

  TMarkScaleItems items_;
};

TV_CLASS_REF(TtvMarkScale, TVersionedObjectEx);
