// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/ClassReg/ClassDescriptor.h"

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

// Looks up properties and categories by name with linear scans over lists kept in the order of
// adding. The Find methods turn an index of -1 into nullptr, the Get methods turn that nullptr
// into an ETavoError, and the Add methods run the same scan to refuse a name already taken.
// SameName is the one equality behind these scans, so names that differ only in ASCII case
// collide.
bool SameName(std::string_view a, std::string_view b) {
  // Folding ASCII case keeps the length, so unequal sizes settle the answer; the loop relies on
  // this when it indexes b by a's size.
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i]))
      return false;
  return true;
}

const TPropertyDescriptor& TCategoryDescriptor::Properties(int index) const {
  TV_ASSERT(index >= 0 && index < PropertyCount());
  return *properties_[index];
}

int TCategoryDescriptor::IndexOfProperty(std::string_view name) const {
  for (int i = 0; i < PropertyCount(); ++i)
    if (SameName(properties_[i]->Name(), name))
      return i;
  return -1;
}

const TPropertyDescriptor* TCategoryDescriptor::FindProperty(std::string_view name) const {
  int index = IndexOfProperty(name);
  // The list holds pointers, so the property stays at its address when a later AddProperty makes
  // the vector grow.
  return index < 0 ? nullptr : properties_[index].get();
}

const TPropertyDescriptor& TCategoryDescriptor::GetProperty(std::string_view name) const {
  const TPropertyDescriptor* property = FindProperty(name);
  if (!property)
    throw ETavoError(Format("Property \"%s\" not found in category \"%s\".", {name, name_}));
  return *property;
}

void TCategoryDescriptor::AddProperty(std::unique_ptr<TPropertyDescriptor> property) {
  TV_ASSERT(property);
  // Checked before the push, so a refused property leaves the list as it was.
  if (IndexOfProperty(property->Name()) >= 0)
    throw ETavoError(
        Format("Property \"%s\" already present in category \"%s\".", {property->Name(), name_}));
  properties_.push_back(std::move(property));
}

const TCategoryDescriptor& TClassDescriptor::Categories(int index) const {
  TV_ASSERT(index >= 0 && index < CategoryCount());
  return *categories_[index];
}

int TClassDescriptor::IndexOfCategory(std::string_view name) const {
  for (int i = 0; i < CategoryCount(); ++i)
    if (SameName(categories_[i]->Name(), name))
      return i;
  return -1;
}

const TCategoryDescriptor* TClassDescriptor::FindCategory(std::string_view name) const {
  int index = IndexOfCategory(name);
  return index < 0 ? nullptr : categories_[index].get();
}

const TCategoryDescriptor& TClassDescriptor::GetCategory(std::string_view name) const {
  const TCategoryDescriptor* category = FindCategory(name);
  if (!category)
    throw ETavoError(Format("Class \"%s\" is not associated with category \"%s\".", {name_, name}));
  return *category;
}

void TClassDescriptor::AddCategory(std::unique_ptr<TCategoryDescriptor> category) {
  TV_ASSERT(category);
  // The class-info parser adds a category once its section has ended, so a repeated section name
  // is reported here only after its lines were read.
  if (IndexOfCategory(category->Name()) >= 0)
    throw ETavoError(Format("Class \"%s\" is already associated with category \"%s\".",
                            {name_, category->Name()}));
  categories_.push_back(std::move(category));
}
