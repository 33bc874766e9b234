// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rich item of the matching, ordering and classification questions: a paper
// and nothing else. The item's changes are its paper's changes.
#include <memory>
#include <string_view>

#include "mod/paper/Paper.h"
#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/SmallObjectPool.h"
#include "tech/MiscUtils/VersionedObject.h"

// Session copies make items by the hundred: they take their memory from the pool.
class TContentItem : public TVersionedObjectEx,
                     public IStorable,
                     public IChangeListener,
                     public TSmallObject {
public:
  TContentItem();
  ~TContentItem() override;

  TPaper& Content() const { return content_; }

  void Assign(const TContentItem& source);
  // A copy of the item: what CloneObject gives, made directly for a plain item.
  std::unique_ptr<TContentItem> Clone() const;
  void StripAuthorData();
  // Case-insensitive, in the paper's text runs; the number of replacements.
  int ReplaceText(std::string_view find, std::string_view replace);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  // Part of the item itself rather than an object of its own: a session copy
  // makes hundreds of items. Mutable, as the item hands out its paper for
  // changes even where it is const.
  mutable TPaper content_;
};

TV_CLASS_REF(TContentItem, TVersionedObjectEx);
