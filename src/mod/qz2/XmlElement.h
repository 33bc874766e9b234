#pragma once
// The tree a test document is read into: elements with their attributes and
// children, names and values in program text (code page 1251). Every name
// lookup ignores the case of letters.
#include <string_view>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

struct TXmlAttribute {
  AnsiString Name;
  AnsiString Value;
};

class TXmlElement {
public:
  explicit TXmlElement(AnsiString name) : name_(std::move(name)) {}
  TXmlElement(const TXmlElement&) = delete;
  TXmlElement& operator=(const TXmlElement&) = delete;

  const AnsiString& Name() const { return name_; }
  // Fails with "Element \"%s\" found instead of expected \"%s\".".
  void CheckName(std::string_view expected) const;

  // The first attribute of that name; fails with "Attribute \"%s\" of element
  // \"%s\" is missing." when there is none.
  const AnsiString& GetAttribute(std::string_view name) const;
  // Whether there is one; value is empty when not.
  bool FindAttribute(std::string_view name, AnsiString& value) const;
  int AttributeCount() const { return static_cast<int>(attributes_.size()); }
  const TXmlAttribute& Attribute(int index) const;

  // The first child of that name; fails with "Element \"%s\" not found in
  // parent element \"%s\"." when there is none.
  const TXmlElement& GetChild(std::string_view name) const;
  const TXmlElement* FindChild(std::string_view name) const;
  int ChildCount() const { return static_cast<int>(children_.size()); }
  const TXmlElement& Child(int index) const;

  void AddAttribute(AnsiString name, AnsiString value);
  // The child stays its owner's (the tree builder's).
  void AddChild(const TXmlElement* child) { children_.push_back(child); }

private:
  const AnsiString* Find(std::string_view name) const;

  AnsiString name_;
  std::vector<TXmlAttribute> attributes_;
  std::vector<const TXmlElement*> children_; // not owned
};
