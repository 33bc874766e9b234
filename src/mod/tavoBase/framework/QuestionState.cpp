// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/QuestionState.h"

#include <typeinfo>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"

// Copies, resets and stores a question's state for its subclasses. Copying and resetting work on
// whole objects of one exact class, and loading runs ReadData in a bracket before it signals.
void TQuestionState::Assign(const TQuestionState& source) {
  TV_ASSERT(typeid(source) == typeid(*this));
  AssignObject(source, *this);
}

std::unique_ptr<TQuestionState> TQuestionState::Clone() const {
  return CloneObject(*this);
}

void TQuestionState::Reset() {
  const TClassRef* classRef = ClassRegistry().FindClassOf(*this);
  if (classRef == nullptr)
    ObjectRegistryName(*this); // reports the unregistered class
  // A newly created object of the same class supplies the initial values, so a subclass needs no
  // reset code of its own.
  std::unique_ptr<TSolidInterfacedObject> fresh = classRef->Create();
  AssignObject(*fresh, *this);
}

void TQuestionState::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
}

void TQuestionState::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  ReadData(reader);
  Changed();
}

void TQuestionState::ReadData(TBagReader& reader) {
  // SaveData writes version 1; a version of 2 or more is rejected.
  CheckFormat(reader.ReadVersion() < 2);
}
