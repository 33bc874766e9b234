// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text at the edge between the program (code page 1251) and Qt (UTF-16). The
// two conversions are the only way text crosses; both are checked, so a
// character that code page 1251 cannot hold never reaches the model as "?".
#include <QString>
#include <QUrl>
#include <QValidator>

#include <filesystem>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

// Program text as a QString. Every byte of code page 1251 has a character (the
// unused 0x98 stands for U+0098 and back), so this never fails.
QString ToQString(std::string_view ansi);
// A Russian literal of the source code (UTF-8) as a QString.
QString Utf8ToQString(std::string_view utf8);
// A QString as program text; fails with the conversion's message when the
// text holds a character that code page 1251 lacks.
AnsiString FromQString(const QString& text);
// Whether every character of the text has a counterpart in code page 1251.
bool IsAnsiText(const QString& text);
// The text without the characters that code page 1251 lacks (for pasted text
// that a field takes in part).
QString AnsiPart(const QString& text);

// A file name as the file system holds it (bytes) and as the windows show it,
// both ways without loss. A name in UTF-8, as names are here, reads as Qt
// reads it (QFile::decodeName); a byte that is no part of a UTF-8 character
// becomes the lone surrogate U+DC80 + (byte - 0x80), which ToPath turns back
// into that byte, so a name of another encoding still reaches its file. Every
// file name that crosses between Qt and the file system goes through these
// two; QFileInfo and QFile on such a name would lose its odd bytes.
std::filesystem::path ToPath(const QString& fileName);
QString FromPath(const std::filesystem::path& path);
// The local file of a URL (a dropped file) with its name's bytes as the URL
// gives them; empty when the URL names no local file.
std::filesystem::path LocalFileOfUrl(const QUrl& url);

// Refuses input that code page 1251 cannot hold, so a field never offers the
// model text it would fail on. Set it on every line edit that feeds the model.
class TAnsiValidator final : public QValidator {
  Q_OBJECT
public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};
