// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 1251 and the edges of the program: UTF-16 (Qt, XML) and UTF-8
// (terminal, paths, source literals). Conversions are checked: a character that
// has no counterpart fails with its message instead of turning into "?".
#include <cstdint>
#include <string>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

// Code page 1251 -> UTF-16. Fails with "Can't convert character with code %d
// (\"%s\") to Unicode." or "Can't convert text to Unicode.".
std::u16string AnsiToUnicode(std::string_view text);
// UTF-16 -> code page 1251. Fails with "Can't convert character with code %d
// from Unicode." or "Can't convert text from Unicode.".
AnsiString UnicodeToAnsi(std::u16string_view text);

// The same through UTF-8. Invalid UTF-8 fails with "Can't convert text from Unicode.".
std::string AnsiToUtf8(std::string_view text);
AnsiString Utf8ToAnsi(std::string_view utf8);
std::u16string Utf8ToUtf16(std::string_view utf8); // fails on invalid UTF-8
std::string Utf16ToUtf8(std::u16string_view text); // fails on lone surrogates
bool IsValidUtf8(std::string_view utf8);
// The UTF-8 form of one code point (below 0x110000, no surrogate half): its 1
// to 4 bytes go to bytes, and their number is returned.
size_t EncodeUtf8(uint32_t codePoint, char bytes[4]);
void AppendUtf8(std::string& out, uint32_t codePoint);

// A Russian literal of the source code (UTF-8) as program text. A literal that
// cannot be converted is a programming error.
AnsiString Ansi(std::string_view utf8Literal);

// Case mapping under code page 1251 (Cyrillic letters included).
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
AnsiString AnsiUpperCase(std::string_view text);
AnsiString AnsiLowerCase(std::string_view text);
// Compares after upper-casing under code page 1251: <0, 0 or >0.
int AnsiCompareText(std::string_view a, std::string_view b);
