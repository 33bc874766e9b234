// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the class-info of a registered class says: categories (INI sections)
// holding properties (key = value). Names compare case-insensitively for ASCII
// letters; a descriptor never changes once the registry has loaded it.
#include <memory>
#include <string_view>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

// ASCII-only case-insensitive equality of registry, category and property names.
bool SameName(std::string_view a, std::string_view b);

class TPropertyDescriptor {
public:
  TPropertyDescriptor(AnsiString name, AnsiString value)
      : name_(std::move(name)), value_(std::move(value)) {}
  const AnsiString& Name() const { return name_; }
  // The text after "=" or, for a binary property, the whole resource (a BMP file).
  const AnsiString& Value() const { return value_; }

private:
  AnsiString name_;
  AnsiString value_;
};

class TCategoryDescriptor {
public:
  explicit TCategoryDescriptor(AnsiString name) : name_(std::move(name)) {}
  const AnsiString& Name() const { return name_; }
  int PropertyCount() const { return static_cast<int>(properties_.size()); }
  const TPropertyDescriptor& Properties(int index) const;
  int IndexOfProperty(std::string_view name) const;
  const TPropertyDescriptor* FindProperty(std::string_view name) const;
  // Fails with "Property \"%s\" not found in category \"%s\".".
  const TPropertyDescriptor& GetProperty(std::string_view name) const;
  // Takes ownership; a repeated name fails with "Property \"%s\" already present
  // in category \"%s\"." and the offered property is destroyed.
  void AddProperty(std::unique_ptr<TPropertyDescriptor> property);

private:
  AnsiString name_;
  std::vector<std::unique_ptr<TPropertyDescriptor>> properties_;
};

class TClassDescriptor {
public:
  explicit TClassDescriptor(AnsiString name) : name_(std::move(name)) {}
  // The registry name of the class.
  const AnsiString& Name() const { return name_; }
  int CategoryCount() const { return static_cast<int>(categories_.size()); }
  const TCategoryDescriptor& Categories(int index) const;
  int IndexOfCategory(std::string_view name) const;
  const TCategoryDescriptor* FindCategory(std::string_view name) const;
  // Fails with "Class \"%s\" is not associated with category \"%s\".".
  const TCategoryDescriptor& GetCategory(std::string_view name) const;
  // Takes ownership; a repeated name fails with "Class \"%s\" is already
  // associated with category \"%s\"." and the offered category is destroyed.
  void AddCategory(std::unique_ptr<TCategoryDescriptor> category);

private:
  AnsiString name_;
  std::vector<std::unique_ptr<TCategoryDescriptor>> categories_;
};
