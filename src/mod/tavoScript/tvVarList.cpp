// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoScript/tvVarList.h"

#include <cstring>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/Decimal.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Holds typed variables, singly and in lists, that report their changes and can be stored. The
// value setters meet in SetValues, which leaves at most the field of the current type filled. A
// list listens to the variables it owns, so a change to one of them is passed on as a change of
// the list. Storing writes the type byte before the one value that belongs to it, and loading must
// read in that order; it goes through the same setters. CheckVarType accepts the types 0 to 2 and
// throws for larger ones.
void CheckVarType(uint8_t varType) {
  if (varType > TtvVar::kDouble)
    throw ETavoError(Format("Unknown variable type %d.", {static_cast<int32_t>(varType)}));
}

} // namespace

// --- TtvVar

void TtvVar::SetName(std::string_view name) {
  if (name == name_)
    return;
  name_ = AnsiString(name);
  Changed();
}

// Replaces type and values together and reports a single change; when nothing differs, no change
// is reported.
void TtvVar::SetValues(uint8_t varType, std::string_view text, int64_t integer, double real) {
  // Compared bit for bit, so that -0.0 and 0.0 (which store differently) differ.
  const bool same = varType == varType_ && text == stringValue_ && integer == int64Value_ &&
                    std::memcmp(&real, &doubleValue_, sizeof real) == 0;
  if (same)
    return;
  varType_ = varType;
  stringValue_ = AnsiString(text);
  int64Value_ = integer;
  doubleValue_ = real;
  Changed();
}

void TtvVar::SetStringValue(std::string_view value) {
  SetValues(kString, value, 0, 0);
}

void TtvVar::SetInt64Value(int64_t value) {
  SetValues(kInt64, {}, value, 0);
}

void TtvVar::SetDoubleValue(double value) {
  SetValues(kDouble, {}, 0, value);
}

AnsiString TtvVar::ValueText() const {
  // Once this check has passed, the default branch below can only mean kDouble.
  CheckVarType(varType_);
  switch (varType_) {
  case kString:
    return stringValue_;
  case kInt64:
    return std::to_string(int64Value_);
  default:
    return FormatDecimal(doubleValue_, 3, ',');
  }
}

std::unique_ptr<TtvVar> TtvVar::Clone() const {
  // Field by field: a variable is cloned for every script run that used it.
  auto copy = std::make_unique<TtvVar>();
  // The fields are written directly, not through the setters, so no change is reported. Listeners
  // are not carried over to the copy.
  copy->name_ = name_;
  copy->varType_ = varType_;
  copy->stringValue_ = stringValue_;
  copy->int64Value_ = int64Value_;
  copy->doubleValue_ = doubleValue_;
  return copy;
}

void TtvVar::SaveData(TBagWriter& writer) {
  // Checked before the first write, so that a bad type leaves no half-written variable behind.
  CheckVarType(varType_);
  writer.WriteVersion(1);
  writer.WriteString(name_, "Name");
  writer.WriteByte(varType_, "VarType");
  switch (varType_) {
  case kString:
    writer.WriteString(stringValue_, "StringValue");
    break;
  case kInt64:
    writer.WriteInt64(int64Value_, "Int64Value");
    break;
  default:
    writer.WriteDouble(doubleValue_, "DoubleValue");
    break;
  }
}

void TtvVar::LoadData(TBagReader& reader) {
  // The name and the value are set by separate calls; the guard makes them one change.
  TModifyGuard bracket(*this);
  CheckFormat(reader.ReadVersion() < 2);
  SetName(reader.ReadString());
  const uint8_t varType = reader.ReadByte();
  // The type decides which read comes next, so it must be checked before the value is read.
  CheckVarType(varType);
  switch (varType) {
  case kString:
    SetStringValue(reader.ReadString());
    break;
  case kInt64:
    SetInt64Value(reader.ReadInt64());
    break;
  default:
    SetDoubleValue(reader.ReadDouble());
    break;
  }
}

// --- TtvVarList

TtvVarList::~TtvVarList() {
  // The variables are destroyed only after this body, so they are first made to forget the list
  // that is going away.
  for (auto& var : items_)
    var->RemoveListener(this);
}

TtvVar& TtvVarList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw ETavoError(Format("Bad variable index %d (count = %d).", {index, Count()}));
  return *items_[static_cast<size_t>(index)];
}

TtvVar& TtvVarList::Add(std::unique_ptr<TtvVar> var) {
  TV_ASSERT(var != nullptr);
  // The list registers itself here and must deregister wherever a variable leaves it, as Clear and
  // the destructor do. The returned reference survives later additions, because the vector moves
  // only the pointers; it ends with Clear or the list.
  var->AddListener(this);
  items_.push_back(std::move(var));
  Changed();
  return *items_.back();
}

void TtvVarList::Clear() {
  // An already empty list reports no change.
  if (items_.empty())
    return;
  for (auto& var : items_)
    var->RemoveListener(this);
  items_.clear();
  Changed();
}

void TtvVarList::SaveData(TBagWriter& writer) {
  writer.WriteVersion(1);
  writer.WriteInteger(Count(), "VarCount");
  for (int i = 0; i < Count(); ++i)
    writer.WriteObject(*items_[static_cast<size_t>(i)], Format("Vars[%d]", {i}));
}

void TtvVarList::LoadData(TBagReader& reader) {
  TModifyGuard bracket(*this);
  Clear();
  CheckFormat(reader.ReadVersion() < 2);
  const int32_t count = reader.ReadInteger();
  // The count reserves nothing: variables are read one by one until it is
  // reached or the data runs out.
  for (int32_t i = 0; i < count; ++i) {
    // The variable is read before it joins the list, so its own changes do not reach the list. If
    // a read throws, the list keeps the variables added so far.
    auto var = std::make_unique<TtvVar>();
    reader.ReadObject(*var);
    Add(std::move(var));
  }
}

void TtvVarList::ObjectChanged(TSolidInterfacedObject*) {
  Changed();
}
