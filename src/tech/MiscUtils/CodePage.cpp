// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/CodePage.h"

#include <algorithm>
#include <array>
#include <memory>

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

#include "tech/MiscUtils/CodePageTables.inc"

// Reverse table, built once: UTF-16 code unit -> byte, 0 meaning "none" (the NUL
// byte maps to itself separately).
const std::array<unsigned char, 65536>& UnicodeToCp1251() {
  // The static's initialiser runs on the first call only, and later calls reuse the result. The 64
  // KiB array is built on the heap so that it never sits on the stack.
  static const auto table = [] {
    auto t = std::make_unique<std::array<unsigned char, 65536>>();
    t->fill(0);
    // Starts at 1 because a stored 0 means "no counterpart"; callers must treat byte 0 themselves.
    for (int b = 1; b < 256; ++b)
      (*t)[kCp1251ToUnicode[b]] = static_cast<unsigned char>(b);
    return t;
  }();
  return *table;
}

[[noreturn]] void FailFromUnicode(uint32_t code) {
  throw ETavoError(Format("Can't convert character with code %d from Unicode.", {code}));
}

[[noreturn]] void FailTextFromUnicode() {
  throw ETavoError("Can't convert text from Unicode.");
}

// Decodes one UTF-8 sequence at text[i]; returns false on a malformed one.
bool DecodeUtf8(std::string_view text, size_t& i, uint32_t& cp) {
  // The caller guarantees i < text.size(). On success i moves past the sequence; on failure it
  // stays put, though cp may already be overwritten.
  const auto b0 = static_cast<unsigned char>(text[i]);
  int extra;
  if (b0 < 0x80) {
    cp = b0;
    extra = 0;
  } else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // i + extra is the index of the last byte needed, so a sequence cut off by the end of the text
  // is refused before anything past it is read.
  if (i + extra >= text.size())
    return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80)
      return false;
    // Each continuation byte adds six bits: D0 96 starts as 0x10 and becomes (0x10 << 6) | 0x16 =
    // 0x416.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point that needs 0, 1, 2 or 3 extra bytes. A smaller value is an overlong form:
  // C0 80 decodes to 0, below 0x80, and is rejected.
  static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return false;
  i += extra + 1;
  return true;
}

} // namespace

// The range of cp is not checked here. Only the returned number of bytes is written, with no
// terminating NUL. For example, 0x416 takes the second branch and gives D0 96.
size_t EncodeUtf8(uint32_t cp, char bytes[4]) {
  if (cp < 0x80) {
    bytes[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
  bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  char bytes[4];
  out.append(bytes, EncodeUtf8(cp, bytes));
}

std::u16string AnsiToUnicode(std::string_view text) {
  // Every byte of code page 1251 has a character here, so the round trip of the
  // checked conversion always holds; the check stays for the byte that would not.
  std::u16string out;
  out.reserve(text.size());
  const auto& back = UnicodeToCp1251();
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const char16_t u = kCp1251ToUnicode[b];
    if (b != 0 && back[u] != b)
      throw ETavoError(Format("Can't convert character with code %d (\"%s\") to Unicode.",
                              {int(b), AnsiString(1, c)}));
    out += u;
  }
  return out;
}

AnsiString UnicodeToAnsi(std::u16string_view text) {
  // A surrogate pair is one character that would come out as a single byte, so
  // the converted text would be shorter: that case has its own message, and it
  // is decided before any single unconvertible character is named.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      FailTextFromUnicode();
  AnsiString out;
  out.reserve(text.size());
  const auto& back = UnicodeToCp1251();
  for (char16_t u : text) {
    // NUL must be handled before the lookup, where 0 means "no counterpart"; without this branch
    // an embedded NUL would be reported as unconvertible.
    if (u == 0) {
      out += '\0';
      continue;
    }
    const unsigned char b = back[u];
    if (b == 0)
      FailFromUnicode(u);
    out += static_cast<char>(b);
  }
  return out;
}

// Unlike AnsiToUnicode, this makes no round-trip check. The reserved size is only an estimate,
// since a character may take three bytes and the string then grows.
std::string AnsiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text)
    AppendUtf8(out, kCp1251ToUnicode[static_cast<unsigned char>(c)]);
  return out;
}

AnsiString Utf8ToAnsi(std::string_view utf8) {
  // Plain ASCII, the common case, needs no table.
  if (std::all_of(utf8.begin(), utf8.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return AnsiString(utf8);
  // Going through UTF-16 turns a four-byte sequence into a surrogate pair, so it fails with the
  // whole-text message, as malformed input does, and not with one naming a code.
  return UnicodeToAnsi(Utf8ToUtf16(utf8));
}

// Empty text is valid. The loop ends because each successful decode advances i by at least one
// byte.
bool IsValidUtf8(std::string_view utf8) {
  size_t i = 0;
  uint32_t cp;
  while (i < utf8.size())
    if (!DecodeUtf8(utf8, i, cp))
      return false;
  return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp;
    if (!DecodeUtf8(utf8, i, cp))
      FailTextFromUnicode();
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction into two halves: 0x1F600 becomes 0xF600,
      // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The reverse of the split in Utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The extra ++i consumes the low half, which would otherwise be met again as a lone
      // surrogate and fail.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      FailTextFromUnicode();
    }
    AppendUtf8(out, cp);
  }
  return out;
}

AnsiString Ansi(std::string_view utf8Literal) {
  try {
    return Utf8ToAnsi(utf8Literal);
  } catch (const ETavoError& e) {
    // Changes the kind of failure: a bad literal is a mistake in the source, so it must not reach
    // handlers of ETavoError as a user or data error.
    TV_PROGRAMMING_ERROR("Ansi: literal not in code page 1251: " + e.Message());
  }
}

char AnsiUpperChar(char c) {
  // The cast to unsigned char keeps the index in 0 to 255; where char is signed, a byte from 0x80
  // up would otherwise index before the table.
  return static_cast<char>(kCp1251Upper[static_cast<unsigned char>(c)]);
}
char AnsiLowerChar(char c) {
  return static_cast<char>(kCp1251Lower[static_cast<unsigned char>(c)]);
}

AnsiString AnsiUpperCase(std::string_view text) {
  AnsiString out(text);
  for (char& c : out)
    c = AnsiUpperChar(c);
  return out;
}

AnsiString AnsiLowerCase(std::string_view text) {
  AnsiString out(text);
  for (char& c : out)
    c = AnsiLowerChar(c);
  return out;
}

// Compares as unsigned bytes, so bytes from 0x80 up sort after ASCII whatever the signedness of
// char. The order is that of the upper-cased byte values. When one text is a prefix of the other,
// the shorter comes first: "ab" against "ABC" gives -1.
int AnsiCompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AnsiUpperChar(a[i]));
    const auto y = static_cast<unsigned char>(AnsiUpperChar(b[i]));
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
