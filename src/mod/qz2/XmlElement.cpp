#include "mod/qz2/XmlElement.h"

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

void TXmlElement::CheckName(std::string_view expected) const {
  if (!SameTextAnsi(name_, expected))
    throw ETavoError(Format("Element \"%s\" found instead of expected \"%s\".", {name_, expected}));
}

const AnsiString* TXmlElement::Find(std::string_view name) const {
  for (const TXmlAttribute& attribute : attributes_)
    if (SameTextAnsi(attribute.Name, name))
      return &attribute.Value;
  return nullptr;
}

const AnsiString& TXmlElement::GetAttribute(std::string_view name) const {
  const AnsiString* value = Find(name);
  if (!value)
    throw ETavoError(Format("Attribute \"%s\" of element \"%s\" is missing.", {name, name_}));
  return *value;
}

bool TXmlElement::FindAttribute(std::string_view name, AnsiString& value) const {
  const AnsiString* found = Find(name);
  value = found ? *found : AnsiString();
  return found != nullptr;
}

const TXmlAttribute& TXmlElement::Attribute(int index) const {
  TV_ASSERT(index >= 0 && index < AttributeCount());
  return attributes_[size_t(index)];
}

const TXmlElement* TXmlElement::FindChild(std::string_view name) const {
  for (const TXmlElement* child : children_)
    if (SameTextAnsi(child->Name(), name))
      return child;
  return nullptr;
}

const TXmlElement& TXmlElement::GetChild(std::string_view name) const {
  const TXmlElement* child = FindChild(name);
  if (!child)
    throw ETavoError(Format("Element \"%s\" not found in parent element \"%s\".", {name, name_}));
  return *child;
}

const TXmlElement& TXmlElement::Child(int index) const {
  TV_ASSERT(index >= 0 && index < ChildCount());
  return *children_[size_t(index)];
}

void TXmlElement::AddAttribute(AnsiString name, AnsiString value) {
  attributes_.push_back({std::move(name), std::move(value)});
}
