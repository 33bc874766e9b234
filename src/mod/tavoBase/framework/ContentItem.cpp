// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/ContentItem.h"

#include <typeinfo>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

// Holds one paper and passes its change notices on as the item's own: the constructor subscribes
// to the paper and ObjectChanged answers each notice with Changed. Copies go straight from paper
// to paper between plain items and through the binary form otherwise.
TContentItem::TContentItem() {
  content_.AddListener(this);
}

TContentItem::~TContentItem() {
  content_.RemoveListener(this);
}

namespace {

// A plain content item holds nothing but its paper; other classes of items
// may hold more and are copied through the binary form.
bool IsPlainItem(const TContentItem& item) {
  // Compares the exact dynamic class; a dynamic_cast would also accept derived items, whose extra
  // fields the direct copy would lose.
  return typeid(item) == typeid(TContentItem);
}

} // namespace

void TContentItem::Assign(const TContentItem& source) {
  // Both sides must be plain, since the short path touches the papers alone.
  if (IsPlainItem(source) && IsPlainItem(*this)) {
    TModifyGuard bracket(*this);
    content_.Assign(source.content_);
  } else {
    AssignObject(source, *this);
  }
}

std::unique_ptr<TContentItem> TContentItem::Clone() const {
  if (!IsPlainItem(*this))
    return CloneObject(*this);
  auto copy = std::make_unique<TContentItem>();
  copy->content_.Assign(content_);
  return copy;
}

void TContentItem::StripAuthorData() {
  content_.StripAuthorData();
}

int TContentItem::ReplaceText(std::string_view find, std::string_view replace) {
  return content_.ReplaceText(find, replace);
}

void TContentItem::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteObject(content_, "Content");
}

void TContentItem::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  CheckFormat(reader.ReadVersion() < 2);
  reader.ReadObject(content_);
}

void TContentItem::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}
