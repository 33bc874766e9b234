// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text at the edge of a question bank: bank files are UTF-8, the program's
// text is code page 1251. Characters that code page has not are replaced, and
// the caller is told so that it can report it; base64 for embedded pictures.
#include <string>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

// The text without a leading UTF-8 byte order mark.
std::string_view WithoutByteOrderMark(std::string_view utf8);

// UTF-8 to program text; a character code page 1251 has not becomes "?" and
// sets `replaced`; control characters other than tab and line ends are left
// out. Invalid UTF-8 fails with the conversion's message.
AnsiString BankTextToAnsi(std::string_view utf8, bool& replaced);

// Program text appended as UTF-8, and as UTF-8 escaped for HTML (& < > and "
// as references, control characters but tab and line ends left out).
void AppendAnsiAsUtf8(std::string& out, std::string_view ansi);
void AppendAnsiAsEscapedHtml(std::string& out, std::string_view ansi);

// Standard base64 with padding; decoding skips white space and fails with
// "Ошибка в данных base64." on anything else that is not base64.
std::string EncodeBase64(std::string_view bytes);
std::string DecodeBase64(std::string_view text);

// The picture format name of the program for image bytes ("PNGObject",
// "JPEGImage"), or empty for another format.
AnsiString PictureFormatOf(std::string_view bytes);
// The file extension of a program picture format ("png", "jpg").
const char* PictureExtension(std::string_view formatName);
