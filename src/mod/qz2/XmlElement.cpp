// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/XmlElement.h"

#include "mod/qz2/TreeBuilder.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

// Looks up names in a tree of elements and reports what is missing. Attributes and children sit in
// two lists of the tree that its elements share; an element holds just a start index and a count
// for each. Find and FindChild scan that range and return null on no match, which GetAttribute and
// GetChild turn into an ETavoError.
void TXmlElement::CheckName(std::string_view expected) const {
  if (!SameTextAnsi(Name(), expected))
    throw ETavoError(
        Format("Element \"%s\" found instead of expected \"%s\".", {Name(), expected}));
}

const TXmlAttribute* TXmlElement::Find(std::string_view name) const {
  for (int i = 0; i < attributeCount_; ++i) {
    // With firstAttribute_ 5 and attributeCount_ 3 this reads entries 5, 6 and 7; of two matching
    // names the earlier one wins.
    const TXmlAttribute& attribute = tree_->attributes_[firstAttribute_ + size_t(i)];
    if (SameTextAnsi(attribute.Name, name))
      return &attribute;
  }
  return nullptr;
}

std::string_view TXmlElement::GetAttribute(std::string_view name) const {
  const TXmlAttribute* attribute = Find(name);
  if (!attribute)
    throw ETavoError(Format("Attribute \"%s\" of element \"%s\" is missing.", {name, Name()}));
  return attribute->Value;
}

bool TXmlElement::FindAttribute(std::string_view name, AnsiString& value) const {
  const TXmlAttribute* found = Find(name);
  // A missing attribute clears what value held before, so only the result tells it from an empty
  // one.
  value = found ? AnsiString(found->Value) : AnsiString();
  return found != nullptr;
}

const TXmlAttribute& TXmlElement::Attribute(int index) const {
  TV_ASSERT(index >= 0 && index < AttributeCount());
  return tree_->attributes_[firstAttribute_ + size_t(index)];
}

const TXmlElement* TXmlElement::FindChild(std::string_view name) const {
  for (int i = 0; i < childCount_; ++i) {
    const TXmlElement* child = tree_->children_[firstChild_ + size_t(i)];
    if (SameTextAnsi(child->Name(), name))
      return child;
  }
  return nullptr;
}

const TXmlElement& TXmlElement::GetChild(std::string_view name) const {
  const TXmlElement* child = FindChild(name);
  if (!child)
    throw ETavoError(Format("Element \"%s\" not found in parent element \"%s\".", {name, Name()}));
  return *child;
}

const TXmlElement& TXmlElement::Child(int index) const {
  // An index past this element's range could reach another element's child in the shared list.
  TV_ASSERT(index >= 0 && index < ChildCount());
  return *tree_->children_[firstChild_ + size_t(index)];
}
