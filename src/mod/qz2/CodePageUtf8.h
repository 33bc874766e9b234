// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program text (code page 1251) to and from UTF-8 a character at a time, for
// the XML writer and reader, which convert every attribute value and would
// otherwise build a UTF-16 copy of each. The tables are made from the checked
// conversions of CodePage.h, so both give the same characters; where a table
// has no entry, callers fall back to those conversions and their messages.
#include <cstdint>

struct TUtf8Sequence {
  char Bytes[3];
  uint8_t Length; // 0: the byte has no character
};

// Indexed by the byte.
const TUtf8Sequence* Utf8OfAnsiTable();
// Indexed by a code point below 0x10000: its byte, or -1 when code page 1251
// has none (and for U+0000).
const int16_t* AnsiOfCodePointTable();
