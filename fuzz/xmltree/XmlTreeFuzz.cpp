// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a test document's XML: build the tree and walk all of it,
// looking up names the way the reader does. Data errors are expected; a crash,
// a hang, an overlarge allocation or a programming error is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mod/qz2/TreeBuilder.h"

namespace {

void Walk(const TXmlElement& root) {
  // Iteratively: the tree may be deeper than the stack allows to recurse.
  std::vector<const TXmlElement*> pending{&root};
  while (!pending.empty()) {
    const TXmlElement* element = pending.back();
    pending.pop_back();
    AnsiString value;
    for (int i = 0; i < element->AttributeCount(); ++i)
      element->FindAttribute(element->Attribute(i).Name, value);
    try {
      element->CheckName("section");
      element->GetAttribute("title");
      element->GetChild("questions");
    } catch (const ETavoError&) {
    }
    for (int i = 0; i < element->ChildCount(); ++i) {
      const TXmlElement& child = element->Child(i);
      if (element->FindChild(child.Name()) == nullptr)
        __builtin_trap(); // a child must be found by its own name
      pending.push_back(&child);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TTreeBuilder builder;
  try {
    builder.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ETavoError&) {
    return 0;
  }
  Walk(*builder.Root());
  return 0;
}
