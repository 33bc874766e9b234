/*
 * Converts text between the program's code page and Qt's UTF-16, and tests or filters what can
 * cross. The checks run the real conversion and take its ETavoError as "no", so they cannot
 * disagree with FromQString.
 */
#include "mod/uniShell/UiText.h"

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

QString ToQString(std::string_view ansi) {
  const std::u16string text = AnsiToUnicode(ansi);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString Utf8ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

AnsiString FromQString(const QString& text) {
  return UnicodeToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<size_t>(text.size())));
}

namespace {

bool IsAnsiChar(QChar c) {
  // The code page has no surrogates; everything else is asked of the table.
  if (c.isSurrogate())
    return false;
  const char16_t unit = c.unicode();
  try {
    UnicodeToAnsi(std::u16string_view(&unit, 1));
    return true;
  } catch (const ETavoError&) {
    return false;
  }
}

} // namespace

bool IsAnsiText(const QString& text) {
  try {
    FromQString(text);
    return true;
  } catch (const ETavoError&) {
    return false;
  }
}

QString AnsiPart(const QString& text) {
  if (IsAnsiText(text))
    return text;
  QString part;
  part.reserve(text.size());
  // Works on UTF-16 units: a letter followed by an emoji is three units, and both surrogates of
  // the emoji are dropped while the letter stays.
  for (QChar c : text)
    if (IsAnsiChar(c))
      part.append(c);
  return part;
}

QValidator::State TAnsiValidator::validate(QString& input, int&) const {
  // Invalid, not Intermediate, makes a line edit refuse the edit at once.
  return IsAnsiText(input) ? Acceptable : Invalid;
}

void TAnsiValidator::fixup(QString& input) const {
  input = AnsiPart(input);
}
