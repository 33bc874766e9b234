// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/BankText.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Code point below 0x10000 -> byte of code page 1251, 0 when it has none.
const std::array<unsigned char, 0x10000>& AnsiOfCodePoint() {
  // Built on the first call by converting each byte to Unicode and storing the reverse. Byte 0 is
  // left out of the loop because 0 in the table means that there is no such character.
  static const std::array<unsigned char, 0x10000> table = [] {
    std::array<unsigned char, 0x10000> result{};
    for (int byte = 1; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      try {
        const std::u16string unicode = AnsiToUnicode(std::string_view(&c, 1));
        if (unicode.size() == 1)
          result[unicode[0]] = static_cast<unsigned char>(byte);
      } catch (const ETavoError&) {
        // A byte without a character.
      }
    }
    return result;
  }();
  return table;
}

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each base64 digit, -1 for any other byte.
const std::array<int8_t, 256>& Base64Values() {
  static const std::array<int8_t, 256> values = [] {
    std::array<int8_t, 256> result;
    result.fill(-1);
    for (int i = 0; i < 64; ++i)
      result[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return result;
  }();
  return values;
}

} // namespace

std::string_view WithoutByteOrderMark(std::string_view utf8) {
  // If it were left in, the mark would decode to U+FEFF, which code page 1251 lacks, and show up
  // as "?" at the start of the text.
  if (utf8.starts_with("\xEF\xBB\xBF"))
    utf8.remove_prefix(3);
  return utf8;
}

// `replaced` is only ever set to true, so the caller must initialise it and can collect the result
// of several calls in it. A character missing from the code page becomes "?", while malformed
// UTF-8 throws.
AnsiString BankTextToAnsi(std::string_view utf8, bool& replaced) {
  // Never longer than the UTF-8: written in place, trimmed at the end.
  AnsiString out(utf8.size(), '\0');
  char* to = out.data();
  const auto& table = AnsiOfCodePoint();
  const auto put = [&](uint32_t cp) {
    const unsigned char byte = cp < 0x10000 ? table[cp] : 0;
    *to++ = byte != 0 ? static_cast<char>(byte) : '?';
    replaced = replaced || byte == 0;
  };
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      // Control characters but tab and line ends are left out: no paper
      // shows them.
      size_t end = i;
      // One comparison accepts 0x20 to 0x7F: lower bytes wrap round to 0xE0 and above, and bytes
      // from 0x80 give at least 0x60. Such a run is the same in both encodings and is copied in
      // one go.
      while (end < utf8.size() && static_cast<unsigned char>(utf8[end] - 0x20) < 0x60)
        ++end;
      if (end > i) {
        std::memcpy(to, utf8.data() + i, end - i);
        to += end - i;
        i = end;
        continue;
      }
      if (b0 == '\t' || b0 == '\n' || b0 == '\r')
        *to++ = static_cast<char>(b0);
      ++i;
      continue;
    }
    // Two bytes, the Cyrillic letters among them.
    if (b0 >= 0xC2 && b0 < 0xE0 && i + 1 < utf8.size() &&
        (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // The bytes D0 90 give 0x10 << 6 | 0x10 = 0x410, the Cyrillic "А". Lead bytes C0 and C1
      // could only encode ASCII in too many bytes, so they are not accepted above and fail further
      // down.
      put((b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu));
      i += 2;
      continue;
    }
    // Three and four bytes, and anything that is not UTF-8.
    const int extra = (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t cp = extra == 2 ? b0 & 0x0Fu : b0 & 0x07u;
    bool valid = extra > 0;
    for (int k = 1; valid && k <= extra; ++k) {
      // Past the end a 0 is used, which is no continuation byte, so a sequence cut short is
      // invalid.
      const auto b = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0;
      valid = (b & 0xC0) == 0x80;
      cp = cp << 6 | (b & 0x3Fu);
    }
    // The lower limits refuse characters written with more bytes than they need: E0 80 80 would
    // give 0. Surrogates and values above 0x10FFFF are refused too.
    if (!valid || cp < (extra == 2 ? 0x800u : 0x10000u) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      Utf8ToUtf16(utf8.substr(i)); // fails with the conversion's message
      throw ETavoError(Ansi("Текст файла не в кодировке UTF-8."));
    }
    put(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

namespace {

// What one byte of program text becomes: at most 7 bytes, copied 8 at a time.
struct TByteText {
  char Bytes[7];
  uint8_t Length;
};
using TByteTable = std::array<TByteText, 256>;

TByteTable MakeByteTable(bool escapeHtml) {
  TByteTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    // HTML holds no control characters but tab and line ends.
    const bool control = byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
    // The longest entry is "&quot;" with 6 bytes. AppendMapped reserves space by that number, so a
    // longer replacement would need a larger factor there.
    std::string text = escapeHtml && control    ? ""
                       : escapeHtml && c == '&' ? "&amp;"
                       : escapeHtml && c == '<' ? "&lt;"
                       : escapeHtml && c == '>' ? "&gt;"
                       : escapeHtml && c == '"' ? "&quot;"
                                                : AnsiToUtf8(std::string_view(&c, 1));
    text.copy(table[byte].Bytes, sizeof table[byte].Bytes);
    table[byte].Length = static_cast<uint8_t>(text.size());
  }
  return table;
}

// `ansi` must not point into `out`, because the resize can move the buffer of `out`.
void AppendMapped(std::string& out, std::string_view ansi, const TByteTable& table) {
  const size_t start = out.size();
  // Every copy writes all 8 bytes of an entry, even when Length is 1, so the last one needs room
  // beyond the text. Two quotes reserve 12 + 8 bytes, and the second copy ends at byte 14. Surplus
  // bytes are overwritten by the next entry or cut off by the final resize.
  out.resize(start + ansi.size() * 6 + sizeof(TByteText));
  char* to = out.data() + start;
  for (char c : ansi) {
    const TByteText& text = table[static_cast<unsigned char>(c)];
    std::memcpy(to, &text, sizeof text);
    to += text.Length;
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

} // namespace

void AppendAnsiAsUtf8(std::string& out, std::string_view ansi) {
  static const TByteTable table = MakeByteTable(false);
  AppendMapped(out, ansi, table);
}

void AppendAnsiAsEscapedHtml(std::string& out, std::string_view ansi) {
  static const TByteTable table = MakeByteTable(true);
  AppendMapped(out, ansi, table);
}

std::string EncodeBase64(std::string_view bytes) {
  // Filling with "=" first puts the padding in place, and the code below overwrites only the
  // digits. Four bytes make 8 characters.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* to = out.data();
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    *to++ = kBase64Alphabet[n >> 18];
    *to++ = kBase64Alphabet[(n >> 12) & 63];
    *to++ = kBase64Alphabet[(n >> 6) & 63];
    *to++ = kBase64Alphabet[n & 63];
  }
  // One byte left over gives two digits and two given two bytes three. "M" (0x4D) gives the values
  // 19 and 16, so "TQ==".
  if (i < bytes.size()) {
    uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    *to++ = kBase64Alphabet[n >> 18];
    *to++ = kBase64Alphabet[(n >> 12) & 63];
    if (i + 1 < bytes.size())
      *to = kBase64Alphabet[(n >> 6) & 63];
  }
  return out;
}

std::string DecodeBase64(std::string_view text) {
  const std::array<int8_t, 256>& values = Base64Values();
  // Enough for three bytes from each group of four characters and for an incomplete last group.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  char* to = out.data();
  uint32_t bits = 0;
  int count = 0;
  bool padded = false;
  for (char c : text) {
    const int value = values[static_cast<unsigned char>(c)];
    // A digit after the first "=" matches none of the branches that accept input and ends in the
    // error.
    if (value >= 0 && !padded) {
      bits = bits << 6 | static_cast<uint32_t>(value);
      if (++count == 4) {
        *to++ = static_cast<char>(bits >> 16);
        *to++ = static_cast<char>((bits >> 8) & 0xFF);
        *to++ = static_cast<char>(bits & 0xFF);
        bits = 0;
        count = 0;
      }
    } else if (c == '=') {
      padded = true;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      throw ETavoError(Ansi("Ошибка в данных base64."));
    }
  }
  // A single digit left over holds 6 bits, too few for a byte. Two or three are accepted with or
  // without "=".
  if (count == 1)
    throw ETavoError(Ansi("Ошибка в данных base64."));
  // Two digits hold 12 bits, of which the low 4 are filler: "TQ" gives 1232, and 1232 >> 4 is 77,
  // "M". Three digits hold 18 bits with 2 of filler.
  if (count == 2)
    *to++ = static_cast<char>(bits >> 4);
  if (count == 3) {
    *to++ = static_cast<char>(bits >> 10);
    *to++ = static_cast<char>((bits >> 2) & 0xFF);
  }
  out.resize(static_cast<size_t>(to - out.data()));
  return out;
}

// The format is told from the first bytes of the data; for anything but PNG and JPEG the result is
// empty.
AnsiString PictureFormatOf(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
    return "PNGObject";
  if (bytes.starts_with("\xFF\xD8\xFF"))
    return "JPEGImage";
  return {};
}

const char* PictureExtension(std::string_view formatName) {
  // Every name other than "JPEGImage" gives "png", the empty one included.
  return formatName == "JPEGImage" ? "jpg" : "png";
}
