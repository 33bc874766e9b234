/*
 * Passes an item's operations on to its content and reports each change of that content as a
 * change of the item, listening to it from construction to destruction.
 */
#include "mod/tavoBase/ContentItem.h"

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

TContentItem::TContentItem() {
  content_.AddListener(this);
}

TContentItem::~TContentItem() {
  content_.RemoveListener(this);
}

void TContentItem::Assign(const TContentItem& source) {
  AssignObject(source, *this);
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
  // Opened before the first read, so the whole load falls within one modification bracket, even
  // when it throws.
  TModifyGuard bracket(*this);
  CheckFormat(reader.ReadVersion() < 2);
  reader.ReadObject(content_);
}

void TContentItem::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}
