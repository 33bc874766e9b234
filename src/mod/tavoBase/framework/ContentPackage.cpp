// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/ContentPackage.h"

#include <algorithm>
#include <charconv>
#include <mutex>

#include "mod/paper/Paper_Main.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassDescriptor.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

TContentPackage::TContentPackage() = default;

TContentPackage::~TContentPackage() {
  Detach();
}

void TContentPackage::Detach() {
  for (auto& item : items_)
    item->RemoveListener(this);
}

void TContentPackage::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw ETavoError(Format("ContentPackage: Bad item index %d (count = %d).", {index, Count()}));
}

TContentItem* TContentPackage::Items(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].get();
}

int TContentPackage::IndexOf(const TContentItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].get() == item)
      return i;
  return -1;
}

TContentItem* TContentPackage::Add(std::unique_ptr<TContentItem> item) {
  return Insert(Count(), std::move(item));
}

TContentItem* TContentPackage::Insert(int index, std::unique_ptr<TContentItem> item) {
  TV_ASSERT(item != nullptr);
  if (index != Count())
    CheckIndex(index);
  TContentItem* result = item.get();
  items_.insert(items_.begin() + index, std::move(item));
  result->AddListener(this);
  Changed();
  return result;
}

void TContentPackage::Delete(int index) {
  Extract(index);
}

void TContentPackage::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  if (index1 == index2)
    return;
  std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
  Changed();
}

std::unique_ptr<TContentItem> TContentPackage::Extract(int index) {
  CheckIndex(index);
  std::unique_ptr<TContentItem> item = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  item->RemoveListener(this);
  Changed();
  return item;
}

void TContentPackage::Clear() {
  ExtractAll();
}

TContentPackage::TItemList TContentPackage::ExtractAll() {
  if (items_.empty())
    return {};
  Detach();
  TItemList items = std::move(items_);
  items_.clear();
  Changed();
  return items;
}

void TContentPackage::SetItems(TItemList items) {
  for (const auto& item : items)
    TV_ASSERT(item != nullptr);
  Detach();
  // The former items are destroyed only after the new ones are in place, so
  // that an item handed back in the list is never destroyed.
  TItemList former = std::move(items_);
  items_ = std::move(items);
  for (auto& item : items_)
    item->AddListener(this);
  Changed();
}

TContentPackage::TItemList TContentPackage::SelectItems(TItemList& items,
                                                        const std::vector<int32_t>& indices) {
  std::vector<TContentItem*> placed(items.size(), nullptr);
  TItemList result;
  result.reserve(indices.size());
  for (const int32_t index : indices) {
    TV_ASSERT(index >= 0 && static_cast<size_t>(index) < items.size());
    const auto i = static_cast<size_t>(index);
    if (placed[i] != nullptr) {
      result.push_back(placed[i]->Clone());
    } else {
      TV_ASSERT(items[i] != nullptr);
      placed[i] = items[i].get();
      result.push_back(std::move(items[i]));
    }
  }
  return result;
}

void TContentPackage::Assign(const TContentPackage& source) {
  if (&source == this)
    return;
  TItemList items;
  items.reserve(source.items_.size());
  for (const auto& item : source.items_)
    items.push_back(item->Clone());
  SetItems(std::move(items));
}

void TContentPackage::StripAuthorData() {
  TModifyGuard bracket(*this);
  for (auto& item : items_)
    item->StripAuthorData();
}

int TContentPackage::ReplaceText(std::string_view find, std::string_view replace) {
  TModifyGuard bracket(*this);
  int count = 0;
  for (auto& item : items_)
    count += item->ReplaceText(find, replace);
  return count;
}

void TContentPackage::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "Count");
  // The names are made here rather than through Format: every session copy
  // saves its question's packages once, with hundreds of items in each.
  AnsiString name = "Items[";
  for (size_t i = 0; i < items_.size(); ++i) {
    char digits[24];
    name.resize(6);
    name.append(digits, std::to_chars(digits, digits + sizeof digits, i).ptr).append("]");
    writer.WriteObject(*items_[i], name);
  }
}

void TContentPackage::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  CheckFormat(reader.ReadVersion() < 2);
  Clear();
  const int32_t count = reader.ReadInteger();
  // The count is not trusted for any allocation beyond what the data can
  // hold (a block takes at least 16 bytes): items are read one by one until
  // it is reached or the data runs out.
  if (count > 0)
    items_.reserve(static_cast<size_t>(std::min(count, reader.Remaining() / 16)));
  for (int32_t i = 0; i < count; ++i) {
    TBagReader nested(reader);
    // Items are plain content items all but always; making them without the
    // registry spares a lookup per item.
    std::unique_ptr<TContentItem> item =
        nested.ClassName() == "ContentItem" || SameName(nested.ClassName(), "ContentItem")
            ? std::make_unique<TContentItem>()
            : CreateRegisteredObject<TContentItem>(nested.ClassName());
    item->LoadData(nested);
    nested.Commit();
    Add(std::move(item));
  }
}

void TContentPackage::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}

void tavoBase_Content_Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    Paper_Main_Register();
    // Found by name only, these classes carry no class-info of their own.
    static const TResourceModule module = [] {
      TResourceModule m;
      for (const char* name : {"ContentItem", "ContentPackage"})
        m.Add("classinfo", name, "");
      return m;
    }();
    ClassRegistry().RegisterClasses({ClassRefOf<TContentItem>(), ClassRefOf<TContentPackage>()},
                                    module);
  });
}
