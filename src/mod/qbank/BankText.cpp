#include "mod/qbank/BankText.h"

#include <array>
#include <cstdint>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Code point below 0x10000 -> byte of code page 1251, 0 when it has none.
const std::array<unsigned char, 0x10000>& AnsiOfCodePoint() {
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

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

} // namespace

std::string_view WithoutByteOrderMark(std::string_view utf8) {
  if (utf8.starts_with("\xEF\xBB\xBF"))
    utf8.remove_prefix(3);
  return utf8;
}

AnsiString BankTextToAnsi(std::string_view utf8, bool& replaced) {
  AnsiString out;
  out.reserve(utf8.size());
  size_t i = 0;
  // Plain ASCII runs need no table.
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80)
      ++end;
    const std::u16string wide = Utf8ToUtf16(utf8.substr(i, end - i));
    const auto& table = AnsiOfCodePoint();
    for (size_t k = 0; k < wide.size(); ++k) {
      const char16_t u = wide[k];
      if (u >= 0xD800 && u <= 0xDBFF && k + 1 < wide.size())
        ++k; // one character of two units
      else if (table[u] != 0) {
        out += static_cast<char>(table[u]);
        continue;
      }
      out += '?';
      replaced = true;
    }
    i = end;
  }
  return out;
}

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64Alphabet[n >> 18];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += kBase64Alphabet[(n >> 6) & 63];
    out += kBase64Alphabet[n & 63];
  }
  if (i < bytes.size()) {
    uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kBase64Alphabet[n >> 18];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64Alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int count = 0;
  bool padded = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
      continue;
    if (c == '=') {
      padded = true;
      continue;
    }
    const int value = Base64Value(c);
    if (value < 0 || padded)
      throw ETavoError(Ansi("Ошибка в данных base64."));
    bits = bits << 6 | static_cast<uint32_t>(value);
    if (++count == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>((bits >> 8) & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  if (count == 1)
    throw ETavoError(Ansi("Ошибка в данных base64."));
  if (count == 2)
    out += static_cast<char>(bits >> 4);
  if (count == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>((bits >> 2) & 0xFF);
  }
  return out;
}

AnsiString PictureFormatOf(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1A\n"))
    return "PNGObject";
  if (bytes.starts_with("\xFF\xD8\xFF"))
    return "JPEGImage";
  return {};
}

const char* PictureExtension(std::string_view formatName) {
  return formatName == "JPEGImage" ? "jpg" : "png";
}
