// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/framework/EvaluationModel.h"

#include <typeinfo>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"

// Copies and stores evaluation models, whose class is all they have to say: each level of the
// hierarchy writes just a version number. LoadData runs the virtual ReadData inside one
// modification bracket, and each override reads its base's number before its own, as SaveData
// wrote them. A TevmLax therefore stores two numbers, 1 and 1.
void TEvaluationModel::Assign(const TEvaluationModel& source) {
  TV_ASSERT(typeid(source) == typeid(*this));
  AssignObject(source, *this);
}

std::unique_ptr<TEvaluationModel> TEvaluationModel::Clone() const {
  return CloneObject(*this);
}

void TEvaluationModel::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
}

void TEvaluationModel::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  ReadData(reader);
  // Reported here because the ReadData methods set no field that would report a change.
  Changed();
}

void TEvaluationModel::ReadData(TBagReader& reader) {
  CheckFormat(reader.ReadVersion() < 2);
}

void TevmDichotomic::SaveData(TBagWriter& writer) {
  TEvaluationModel::SaveData(writer);
  writer.WriteVersion(1);
}

void TevmDichotomic::ReadData(TBagReader& reader) {
  TEvaluationModel::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
}

void TevmLax::SaveData(TBagWriter& writer) {
  TEvaluationModel::SaveData(writer);
  writer.WriteVersion(1);
}

void TevmLax::ReadData(TBagReader& reader) {
  TEvaluationModel::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
}
