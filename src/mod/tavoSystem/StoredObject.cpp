// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoSystem/StoredObject.h"

#include <typeinfo>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"

std::unique_ptr<TStoredObject> TStoredObject::CloneStoredObject() const {
  std::unique_ptr<TStoredObject> copy = CloneObject(*this);
  copy->objectId_ = objectId_;
  copy->name_ = name_;
  copy->externalId_ = externalId_;
  copy->SetVersion(Version());
  return copy;
}

void TStoredObject::AssignStored(const TStoredObject& source) {
  // The exact dynamic types must match; even a descendant is refused.
  TV_ASSERT(typeid(source) == typeid(*this));
  AssignObject(source, *this);
}

void TStoredObject::SaveData(TBagWriter& writer) {
  writer.WriteVersion(2);
}

void TStoredObject::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  ReadData(reader);
  Changed();
}

void TStoredObject::ReadData(TBagReader& reader) {
  const uint16_t version = reader.ReadVersion();
  CheckFormat(version < 3);
  if (version == 1) {
    // The first format listed the identifiers of related objects; they are
    // no longer kept. The count is not trusted: each value is checked as read.
    const int32_t count = reader.ReadInteger();
    // The old identifiers are read and dropped so that the subclass's data starts at the right
    // place: a count of 3 skips three values.
    for (int32_t i = 0; i < count; ++i)
      reader.ReadOID();
  }
}

void TDir::SaveData(TBagWriter& writer) {
  TStoredObject::SaveData(writer);
  writer.WriteVersion(1);
}

void TDir::ReadData(TBagReader& reader) {
  TStoredObject::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
}
