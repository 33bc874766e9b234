// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/predicates/QuestionPredicates.h"

#include "mod/tavoBase/framework/Question.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Format.h"

namespace {

// The predicates without fields of their own still write a version, so that a
// later version can add fields.
void SaveVersionOnly(TBagWriter& writer) {
  // Must stay below the limit tested in LoadVersionOnly, or the data written here would fail to
  // load.
  writer.WriteVersion(1);
}

void LoadVersionOnly(TBagReader& reader) {
  // Accepts every version below 2, so a new version needs both this limit raised and a branch that
  // reads its fields.
  CheckFormat(reader.ReadVersion() < 2);
}

} // namespace

void TProblemQuestionPredicate::SaveData(TBagWriter& writer) {
  // The base class part comes first, then this class's own version. LoadData has to read them in
  // the same order, because the two parts follow each other in one stream.
  TQuestionPredicate::SaveData(writer);
  SaveVersionOnly(writer);
}

void TProblemQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  LoadVersionOnly(reader);
}

void TTextQuestionPredicate::SaveData(TBagWriter& writer) {
  TQuestionPredicate::SaveData(writer);
  writer.WriteVersion(1);
  // The name "Text" is given only on writing. LoadData asks for the next string without a name, so
  // the order of the writes is what ties the two together.
  writer.WriteString(text_, "Text");
}

void TTextQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  // The version is read before any field, so that data of version 2 or later is rejected before
  // its fields are taken for those of version 1.
  CheckFormat(reader.ReadVersion() < 2);
  text_ = reader.ReadString();
}

// The expression exists from construction on, because Expression(), SaveData and LoadData
// dereference the pointer without a null test.
TLabelQuestionPredicate::TLabelQuestionPredicate()
    : expression_(std::make_unique<TLabelExpression>()) {}

TLabelQuestionPredicate::~TLabelQuestionPredicate() = default;

void TLabelQuestionPredicate::SaveData(TBagWriter& writer) {
  TQuestionPredicate::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteObject(*expression_, "Expression");
}

void TLabelQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Loads into the existing expression instead of replacing it, so a reference obtained earlier
  // from Expression() still refers to this predicate's expression.
  reader.ReadObject(*expression_);
}

void TDisabledQuestionPredicate::SaveData(TBagWriter& writer) {
  TQuestionPredicate::SaveData(writer);
  SaveVersionOnly(writer);
}

void TDisabledQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  LoadVersionOnly(reader);
}

void TEnabledQuestionPredicate::SaveData(TBagWriter& writer) {
  TQuestionPredicate::SaveData(writer);
  SaveVersionOnly(writer);
}

void TEnabledQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  LoadVersionOnly(reader);
}

void TModifierQuestionPredicate::SaveData(TBagWriter& writer) {
  TQuestionPredicate::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteString(modifierClassName_, "ModifierClassName");
}

void TModifierQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  modifierClassName_ = reader.ReadString();
}

void TWeightQuestionPredicate::SetMinWeight(int32_t weight) {
  // Only the sign is checked, not the order of the two bounds. A minimum of 5 with a maximum of 3
  // is accepted, and then no weight lies between them.
  TV_ASSERT(weight >= 0);
  minWeight_ = weight;
}

void TWeightQuestionPredicate::SetMaxWeight(int32_t weight) {
  TV_ASSERT(weight >= 0);
  maxWeight_ = weight;
}

void TWeightQuestionPredicate::SetDefaults() {
  // The range starts at 1, so a question of weight 0 falls outside the defaults. Before this call
  // both bounds are 0, which admits weight 0 alone.
  SetMinWeight(1);
  SetMaxWeight(TQuestion::MaxWeight());
}

void TWeightQuestionPredicate::SaveData(TBagWriter& writer) {
  TQuestionPredicate::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInteger(minWeight_, "MinWeight");
  writer.WriteInteger(maxWeight_, "MaxWeight");
}

void TWeightQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  // Stored data is not the caller's contract: a negative bound is a data error.
  const int32_t minWeight = reader.ReadInteger();
  const int32_t maxWeight = reader.ReadInteger();
  // The bounds are tested in the order they are stored, and the first negative one is reported.
  // Stored values 1 and -3 fail with -3.
  for (int32_t weight : {minWeight, maxWeight})
    if (weight < 0)
      throw ETavoError(Format("WeightQuestionPredicate.LoadData: Invalid weight: %d.", {weight}));
  // Assigned only after both values have passed, so a load that fails on a negative weight leaves
  // the previous bounds in place.
  minWeight_ = minWeight;
  maxWeight_ = maxWeight;
}

void TTypeQuestionPredicate::SaveData(TBagWriter& writer) {
  TQuestionPredicate::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteString(questionClassName_, "QuestionClassName");
}

void TTypeQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  questionClassName_ = reader.ReadString();
}

void TTagQuestionPredicate::SetTag(int64_t tag) {
  // Zero is allowed, and it is also the tag of a predicate that has not been given one.
  TV_ASSERT(tag >= 0);
  tag_ = tag;
}

void TTagQuestionPredicate::SaveData(TBagWriter& writer) {
  TQuestionPredicate::SaveData(writer);
  writer.WriteVersion(1);
  writer.WriteInt64(tag_, "Tag");
}

void TTagQuestionPredicate::LoadData(TBagReader& reader) {
  TQuestionPredicate::LoadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  const int64_t tag = reader.ReadInt64();
  // The same range as in SetTag, but reported as an error in the data. The value is tested while
  // still in a local, so tag_ keeps its old value on failure.
  if (tag < 0)
    throw ETavoError(Format("TagQuestionPredicate.LoadData: Invalid tag: %d.", {tag}));
  tag_ = tag;
}
