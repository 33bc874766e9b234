// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The variables a script computed: each has the name the script declared it
// with and a value of one of three types. A question shows a variable through
// its value text wherever its placeholder "$(name)" stands.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvVar : public TVersionedObjectEx, public IStorable {
public:
  static constexpr uint8_t kString = 0;
  static constexpr uint8_t kInt64 = 1;
  static constexpr uint8_t kDouble = 2;

  const AnsiString& Name() const { return name_; }
  void SetName(std::string_view name);
  uint8_t VarType() const { return varType_; }
  // Setting a value of one type makes it the variable's type and clears the
  // values of the others.
  const AnsiString& StringValue() const { return stringValue_; }
  void SetStringValue(std::string_view value);
  int64_t Int64Value() const { return int64Value_; }
  void SetInt64Value(int64_t value);
  double DoubleValue() const { return doubleValue_; }
  void SetDoubleValue(double value);

  // A string as it is, an integer in decimal, a double as FormatDecimal
  // writes it with at most three decimals and a comma (2.5 gives "2,5", 2.0
  // gives "2", 0.0625 gives "0,063").
  AnsiString ValueText() const;
  std::unique_ptr<TtvVar> Clone() const;

  // A stored type other than the three fails with "Unknown variable type %d.".
  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) override;

private:
  void SetValues(uint8_t varType, std::string_view text, int64_t integer, double real);

  AnsiString name_;
  uint8_t varType_ = kString;
  AnsiString stringValue_;
  int64_t int64Value_ = 0;
  double doubleValue_ = 0;
};

TV_CLASS_REF(TtvVar, TVersionedObjectEx);

// An owned, ordered list of variables.
class TtvVarList : public TVersionedObjectEx, public IChangeListener, public IStorable {
public:
  TtvVarList() = default;
  ~TtvVarList() override;

  int Count() const { return static_cast<int>(items_.size()); }
  // Fails with "Bad variable index %d (count = %d).".
  TtvVar& Items(int index) const;
  // Takes ownership and listens to the variable.
  TtvVar& Add(std::unique_ptr<TtvVar> var);
  void Clear();

  void SaveData(TBagWriter& writer) override;
  // Clears the list first; the whole read is one change.
  void LoadData(TBagReader& reader) override;
  void ObjectChanged(TSolidInterfacedObject* subject) override;

private:
  std::vector<std::unique_ptr<TtvVar>> items_;
};

TV_CLASS_REF(TtvVarList, TVersionedObjectEx);
