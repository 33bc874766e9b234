// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a class-info text: the reader either builds a descriptor
// that keeps its invariants or fails with its message.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tech/ClassReg/ClassInfoLoader.h"

namespace {
const TResourceModule& Module() {
  static const TResourceModule module = [] {
    TResourceModule m;
    m.Add("binaryprop", "Fuzz_c_Icon", "BM");
    m.Add("binaryprop", "Fuzz_catQuestion_Icon", std::string_view("BM\0\0", 4));
    return m;
  }();
  return module;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto descriptor = ParseClassInfo("Fuzz", text, Module());
    size_t bytes = 0;
    for (int c = 0; c < descriptor->CategoryCount(); ++c) {
      const TCategoryDescriptor& category = descriptor->Categories(c);
      if (descriptor->IndexOfCategory(category.Name()) != c)
        abort();
      for (int p = 0; p < category.PropertyCount(); ++p) {
        const TPropertyDescriptor& property = category.Properties(p);
        if (category.IndexOfProperty(property.Name()) != p)
          abort();
        bytes += property.Name().size() + property.Value().size();
      }
    }
    // Only the binary values can be longer than the text that names them.
    if (bytes > size * 2 + 4)
      abort();
  } catch (const ETavoError&) {
  }
  return 0;
}
