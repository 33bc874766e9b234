// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tree a test document is read into: elements with their attributes and
// children, names and values in program text (code page 1251). Every name
// lookup ignores the case of letters.
#include <string_view>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

// Both are kept by the tree builder.
struct TXmlAttribute {
  std::string_view Name;
  std::string_view Value;
};

class TTreeBuilder;

// An element of a tree; the tree builder owns it, its attributes and the list
// of its children.
class TXmlElement {
public:
  TXmlElement(const TTreeBuilder& tree, const AnsiString& name) : tree_(&tree), name_(&name) {}
  TXmlElement(const TXmlElement&) = delete;
  TXmlElement& operator=(const TXmlElement&) = delete;

  const AnsiString& Name() const { return *name_; }
  // Fails with "Element \"%s\" found instead of expected \"%s\".".
  void CheckName(std::string_view expected) const;

  // The first attribute of that name; fails with "Attribute \"%s\" of element
  // \"%s\" is missing." when there is none.
  std::string_view GetAttribute(std::string_view name) const;
  // Whether there is one; value is empty when not.
  bool FindAttribute(std::string_view name, AnsiString& value) const;
  int AttributeCount() const { return attributeCount_; }
  const TXmlAttribute& Attribute(int index) const;

  // The first child of that name; fails with "Element \"%s\" not found in
  // parent element \"%s\"." when there is none.
  const TXmlElement& GetChild(std::string_view name) const;
  const TXmlElement* FindChild(std::string_view name) const;
  int ChildCount() const { return childCount_; }
  const TXmlElement& Child(int index) const;

private:
  friend class TTreeBuilder;
  const TXmlAttribute* Find(std::string_view name) const;

  const TTreeBuilder* tree_;
  const AnsiString* name_;    // kept by the tree
  size_t firstAttribute_ = 0; // in the tree's list of attributes
  int attributeCount_ = 0;
  size_t firstChild_ = 0; // in the tree's list of children
  int childCount_ = 0;
};
