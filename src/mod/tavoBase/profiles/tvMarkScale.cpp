// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/tvMarkScale.h"

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Keeps an ordered list of marks with lower bounds and turns an earned fraction into one of them.
// Lists from a caller and lists from stored data both pass through SetItems, which checks the
// whole list with IsValidScale before it replaces the items. The lookup in MarkIndexFor relies on
// that check, because it stops at the first bound it cannot reach. InvalidScale gives broken data
// and bad arguments the same error.
[[noreturn]] void InvalidScale() {
  throw ETavoError(Ansi("Ошибочная шкала оценивания."));
}

} // namespace

void TtvMarkScale::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw ETavoError(Format("tvMarkScale: Bad item index %d (count = %d).", {index, Count()}));
}

const AnsiString& TtvMarkScale::Mark(int index) const {
  CheckIndex(index);
  return items_[index].Mark;
}

float TtvMarkScale::Bound(int index) const {
  CheckIndex(index);
  return items_[index].Bound;
}

void TtvMarkScale::GetItems(TMarkScaleItems& list) const {
  list.insert(list.end(), items_.begin(), items_.end());
}

bool TtvMarkScale::IsValidScale(const TMarkScaleItems& list) {
  if (list.size() > size_t(MaxItems()))
    return false;
  if (list.empty())
    return true;
  // The first bound must be 0 so that every fraction from 0 upwards earns some mark.
  if (list[0].Bound != 0)
    return false;
  // Written so that a bound that is not a number fails as well.
  for (size_t i = 1; i < list.size(); ++i)
    if (!(list[i].Bound >= list[i - 1].Bound && list[i].Bound <= 1))
      return false;
  return true;
}

void TtvMarkScale::SetItems(const TMarkScaleItems& list) {
  if (!IsValidScale(list))
    InvalidScale();
  items_ = list;
  Changed();
}

void TtvMarkScale::Clear() {
  items_.clear();
  Changed();
}

// With bounds 0, 0.5 and 0.75, a fraction of 0.6 passes 0.5, stops at 0.75 with index 2 and
// returns 1. With bounds 0, 0.5 and 0.5 it runs to the end and returns 2, the later of the equal
// bounds.
int TtvMarkScale::MarkIndexFor(double fraction) const {
  if (items_.empty())
    return -1;
  // Item 0 is taken without a comparison, so a fraction below 0 still gets the first mark.
  int index = 1;
  while (index < Count() && items_[index].Bound <= fraction)
    ++index;
  return index - 1;
}

AnsiString TtvMarkScale::MarkFor(double fraction) const {
  const int index = MarkIndexFor(fraction);
  return index < 0 ? AnsiString() : items_[index].Mark;
}

void TtvMarkScale::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "ItemCount");
  for (int i = 0; i < Count(); ++i) {
    writer.WriteString(items_[i].Mark, Format("Marks[%d]", {i}));
    writer.WriteSingle(items_[i].Bound, Format("Bounds[%d]", {i}));
  }
}

void TtvMarkScale::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  CheckFormat(reader.ReadVersion() < 2);
  const int32_t count = reader.ReadInteger();
  // Too many items would fail the validation anyway; refusing the count first
  // keeps a broken count from costing anything.
  if (count < 0 || count > MaxItems())
    InvalidScale();
  TMarkScaleItems list;
  for (int32_t i = 0; i < count; ++i) {
    TMarkScaleItem item;
    item.Mark = reader.ReadString();
    item.Bound = reader.ReadSingle();
    list.push_back(std::move(item));
  }
  // The items were gathered in a local list, so a failed read or a refused scale leaves the
  // current items in place.
  SetItems(list);
}
