// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the conversions of program text both ways: as code
// page 1251 text, as UTF-8 and as UTF-16. A conversion either fails with its
// message or round-trips exactly.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

namespace {
void Check(bool condition) {
  if (!condition)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Every code page 1251 text converts and comes back unchanged.
  Check(UnicodeToAnsi(AnsiToUnicode(bytes)) == bytes);
  Check(Utf8ToAnsi(AnsiToUtf8(bytes)) == bytes);
  Check(AnsiUpperCase(bytes).size() == bytes.size());

  // The bytes as UTF-8.
  const bool valid = IsValidUtf8(bytes);
  try {
    const std::u16string wide = Utf8ToUtf16(bytes);
    Check(valid);
    Check(Utf16ToUtf8(wide) == bytes);
  } catch (const ETavoError&) {
    Check(!valid);
  }
  try {
    const AnsiString text = Utf8ToAnsi(bytes);
    Check(valid);
    Check(AnsiToUtf8(text) == bytes);
  } catch (const ETavoError&) {
  }

  // The bytes as UTF-16 units.
  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2)
    units += char16_t(data[i] | data[i + 1] << 8);
  try {
    const AnsiString text = UnicodeToAnsi(units);
    Check(AnsiToUnicode(text) == units);
  } catch (const ETavoError&) {
  }
  try {
    const std::string utf8 = Utf16ToUtf8(units);
    Check(Utf8ToUtf16(utf8) == units);
  } catch (const ETavoError&) {
  }
  return 0;
}
