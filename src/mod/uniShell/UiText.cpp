// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/UiText.h"

#include <QFile>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

// Converts text between the program's code page and Qt's UTF-16, and file names between raw bytes
// and QString. FromPath copies UTF-8 runs through Qt and escapes each remaining byte as a lone low
// surrogate, which ToPath recognises and turns back, so the two must agree on the escape range.
// The checks and the validator at the end rest on FromQString, whose ETavoError marks text the
// code page cannot hold.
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

constexpr char16_t kEscapedByte = 0xDC00; // + the byte (0x80...0xFF)

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// The length of the UTF-8 character at the start of `bytes` that Qt reads as
// one (no overlong forms, no surrogates, nothing above U+10FFFF); 0 when the
// first byte starts none.
size_t Utf8CharLength(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80)
    return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
  // 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only start overlong forms, so
  // none of them is a first byte.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    // The narrowed second byte keeps out what the length alone would admit: E0 80 80 is overlong,
    // ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000.
    if (first == 0xE0)
      low = 0xA0;
    if (first == 0xED)
      high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0)
      low = 0x90;
    if (first == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so a character cut off at the end of the name gives 0 and no byte
  // past the end is read.
  if (bytes.size() < length || byte(1) < low || byte(1) > high)
    return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF)
      return 0;
  return length;
}

} // namespace

// Ordinary text is gathered into runs for QFile::encodeName, and each escape ends a run and adds
// its single byte directly.
std::filesystem::path ToPath(const QString& fileName) {
  const auto* units = reinterpret_cast<const char16_t*>(fileName.utf16());
  const auto size = static_cast<size_t>(fileName.size());
  std::string bytes;
  size_t run = 0; // the start of the text not converted yet
  const auto flush = [&](size_t end) {
    if (end > run) {
      const QByteArray part = QFile::encodeName(
          QString(reinterpret_cast<const QChar*>(units + run), static_cast<qsizetype>(end - run)));
      bytes.append(part.constData(), static_cast<size_t>(part.size()));
    }
  };
  for (size_t i = 0; i < size; ++i) {
    const char16_t unit = units[i];
    // A low surrogate after a high one is half of a real character and must stay in the run:
    // U+1F480 is D83D DC80, and its second half lies in the escape range.
    if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF &&
        (i == 0 || !IsHighSurrogate(units[i - 1]))) {
      flush(i);
      bytes.push_back(static_cast<char>(unit - kEscapedByte));
      run = i + 1;
    }
  }
  flush(size);
  return std::filesystem::path(std::move(bytes));
}

// A run of whole characters is decoded in one call; a byte that starts none is escaped by itself.
// In the bytes CF 72, CF lacks its continuation byte and becomes U+DCCF, while 72 stays "r".
QString FromPath(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  QString name;
  name.reserve(static_cast<qsizetype>(bytes.size()));
  size_t run = 0;
  const auto flush = [&](size_t end) {
    if (end > run)
      name += QFile::decodeName(QByteArray(bytes.data() + run, static_cast<qsizetype>(end - run)));
  };
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = Utf8CharLength(std::string_view(bytes).substr(i));
    if (length > 0) {
      i += length;
      continue;
    }
    flush(i);
    name += QChar(static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(bytes[i])));
    // The scan resumes at the very next byte, since a valid character may start there.
    run = ++i;
  }
  flush(bytes.size());
  return name;
}

std::filesystem::path LocalFileOfUrl(const QUrl& url) {
  if (!url.isLocalFile())
    return {};
  // The URL keeps bytes that are no UTF-8 percent-encoded; its decoded forms
  // would replace them.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return std::filesystem::path(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

namespace {

// Tries the conversion on one character and takes ETavoError as "no"; other exceptions pass
// through.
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

// Text that converts whole is returned as it is; only otherwise is each character tried alone, at
// the cost of an exception for each one refused.
QString AnsiPart(const QString& text) {
  if (IsAnsiText(text))
    return text;
  QString part;
  part.reserve(text.size());
  for (QChar c : text)
    if (IsAnsiChar(c))
      part.append(c);
  return part;
}

// Invalid rather than Intermediate, so a line edit refuses the change at once instead of letting
// it stand until editing ends.
QValidator::State TAnsiValidator::validate(QString& input, int&) const {
  return IsAnsiText(input) ? Acceptable : Invalid;
}

void TAnsiValidator::fixup(QString& input) const {
  input = AnsiPart(input);
}
