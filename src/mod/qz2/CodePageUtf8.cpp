// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/CodePageUtf8.h"

#include <array>
#include <memory>
#include <string_view>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Holds both directions of the conversion, filled in one pass over the bytes: 0xC0, for example,
// gives U+0410, stored as the two bytes D0 90, and ansi[0x410] becomes 0xC0. The tables are built
// on the first request and never change or move afterwards, so callers may keep the pointers.
struct TTables {
  std::array<TUtf8Sequence, 256> utf8{};
  std::array<int16_t, 0x10000> ansi{};
};

const TTables& Tables() {
  static const std::unique_ptr<TTables> tables = [] {
    auto t = std::make_unique<TTables>();
    t->ansi.fill(-1);
    for (int b = 1; b < 256; ++b) {
      const char byte = char(b);
      std::u16string unicode;
      try {
        unicode = AnsiToUnicode(std::string_view(&byte, 1));
      } catch (const ETavoError&) {
        // The entry keeps Length 0, which marks the byte as having no character.
        continue;
      }
      const std::string utf8 = Utf16ToUtf8(unicode);
      TUtf8Sequence& sequence = t->utf8[size_t(b)];
      sequence.Length = uint8_t(utf8.size());
      utf8.copy(sequence.Bytes, sizeof sequence.Bytes);
      t->ansi[unicode[0]] = int16_t(b);
    }
    // The loop skips byte 0; only this direction gets an entry, and ansi[0] stays -1.
    t->utf8[0] = {{'\0'}, 1};
    return t;
  }();
  return *tables;
}

} // namespace

const TUtf8Sequence* Utf8OfAnsiTable() {
  return Tables().utf8.data();
}

const int16_t* AnsiOfCodePointTable() {
  return Tables().ansi.data();
}
