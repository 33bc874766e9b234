// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An ordered, owned list of content items: the left and right lists of a
// matching question, the sequence and the distractors of an ordering question,
// the items of a classification category. Every item's change is a change of
// the package.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mod/tavoBase/framework/ContentItem.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/VersionedObject.h"

class TContentPackage : public TVersionedObjectEx, public IStorable, public IChangeListener {
public:
  using TItemList = std::vector<std::unique_ptr<TContentItem>>;

  TContentPackage();
  ~TContentPackage() override;

  int Count() const { return static_cast<int>(items_.size()); }
  // Fails with "ContentPackage: Bad item index %d (count = %d)." outside the list.
  TContentItem* Items(int index) const;
  int IndexOf(const TContentItem* item) const; // -1 when absent

  // The package takes ownership of the item; it is returned for convenience.
  TContentItem* Add(std::unique_ptr<TContentItem> item);
  // Any index from 0 to Count is a place to insert at.
  TContentItem* Insert(int index, std::unique_ptr<TContentItem> item);
  void Delete(int index);
  void Exchange(int index1, int index2);
  // Removes the item without destroying it; the caller becomes its owner.
  std::unique_ptr<TContentItem> Extract(int index);
  void Clear();

  // Every item out of the package at once, in order; the package is left empty.
  TItemList ExtractAll();
  // Replaces the whole content by the given items (one change).
  void SetItems(TItemList items);
  // The items listed by `indices` (each below the size of `items`), in that
  // order: each is taken out of `items` where it is listed first and copied
  // where it is listed again. This is how a session copy rearranges its
  // authored items without copying each of them.
  static TItemList SelectItems(TItemList& items, const std::vector<int32_t>& indices);

  // A copy of the other package's items (each item's Clone), as one change.
  void Assign(const TContentPackage& source);
  void StripAuthorData();
  // The sum of the replacements in every item.
  int ReplaceText(std::string_view find, std::string_view replace);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  void CheckIndex(int index) const;
  void Detach();

  TItemList items_;
};

TV_CLASS_REF(TContentPackage, TVersionedObjectEx);

// Start-up of the content classes ("ContentItem", "ContentPackage") and of the
// paper they hold. Calling it again does nothing.
void tavoBase_Content_Register();
