// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/TextUtils.h"

#include <array>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// Splits, joins, searches, compares and escapes byte strings. Results are built in new strings or
// in the caller's list, and the inputs are only read. The one thing kept between calls is the
// weight table, which CompareTextLocale has built at its first use and only reads afterwards.
// Splitting adds to the list without clearing it, and the rest after the last separator is added
// too: "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
void SplitByChar(std::string_view text, char separator, AnsiStringList& list) {
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      list.emplace_back(text.substr(start));
      return;
    }
    list.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

AnsiString JoinStrings(const AnsiStringList& list, std::string_view separator) {
  AnsiString out;
  for (size_t i = 0; i < list.size(); ++i) {
    // The separator goes before every item but the first, so one item comes out as it is and an
    // empty list gives an empty text.
    if (i)
      out += separator;
    out += list[i];
  }
  return out;
}

AnsiString NormalizeSpaces(std::string_view text) {
  AnsiString out;
  size_t i = 0;
  while (i < text.size()) {
    // Only the space character separates; tabs and line breaks stay inside the pieces.
    while (i < text.size() && text[i] == ' ')
      ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ')
      ++i;
    // The piece is empty only when trailing blanks ran to the end of the text.
    if (i > start) {
      if (!out.empty())
        out += ' ';
      out += text.substr(start, i - start);
    }
  }
  return out;
}

TReplaceResult ReplaceAll(std::string_view text, std::string_view find, std::string_view replace,
                          bool caseSensitive) {
  TReplaceResult r;
  if (find.empty()) {
    r.Text = text;
    return r;
  }
  // The search runs on upper-cased copies while the output is cut from the text itself at the same
  // offsets. This holds only as long as upper-casing keeps the length and the place of every
  // character.
  const AnsiString upperText = caseSensitive ? AnsiString() : AnsiUpperCase(text);
  const AnsiString upperFind = caseSensitive ? AnsiString() : AnsiUpperCase(find);
  const std::string_view haystack = caseSensitive ? text : std::string_view(upperText);
  const std::string_view needle = caseSensitive ? find : std::string_view(upperFind);
  size_t start = 0;
  for (;;) {
    const size_t at = haystack.find(needle, start);
    if (at == std::string_view::npos)
      break;
    r.Text += text.substr(start, at - start);
    r.Text += replace;
    ++r.Count;
    // Going on behind the match keeps matches apart: replacing "aa" by "b" in "aaa" gives "ba"
    // with a count of 1.
    start = at + find.size();
  }
  r.Text += text.substr(start);
  return r;
}

AnsiString ShortenText(std::string_view text, int n) {
  // A negative n counts as 0 here, since the cast would turn it into a huge size and let every
  // text through.
  if (text.size() <= static_cast<size_t>(std::max(n, 0)))
    return AnsiString(text);
  if (n < 4)
    return {};
  AnsiString out(text.substr(0, static_cast<size_t>(n - 3)));
  // Shortening "ab..cdef" to 7 keeps "ab..", finds two dots at its end and adds one, giving
  // "ab...". The result can therefore be shorter than n.
  size_t dots = 0;
  while (dots < out.size() && dots < 3 && out[out.size() - 1 - dots] == '.')
    ++dots;
  out.append(3 - dots, '.');
  return out;
}

AnsiString RemoveChar(std::string_view text, char c) {
  AnsiString out;
  out.reserve(text.size());
  for (char x : text)
    if (x != c)
      out += x;
  return out;
}

AnsiString TextAfterLast(std::string_view text, char c) {
  const size_t at = text.rfind(c);
  return at == std::string_view::npos ? AnsiString() : AnsiString(text.substr(at + 1));
}

AnsiString RightChars(std::string_view text, int n) {
  if (n <= 0)
    return {};
  // Capping the count at the text's size keeps the subtraction below from wrapping around.
  const auto count = std::min(text.size(), static_cast<size_t>(n));
  return AnsiString(text.substr(text.size() - count));
}

int IndexOfText(const AnsiStringList& list, std::string_view text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (SameTextAnsi(list[i], text))
      return static_cast<int>(i);
  return -1;
}

bool SameTextAnsi(std::string_view a, std::string_view b) {
  // Texts of different length are rejected before the costlier comparison.
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

AnsiString AsciiLowerCase(std::string_view text) {
  AnsiString result(text);
  for (char& c : result)
    c = AsciiLowerChar(c);
  return result;
}

namespace {

// Weights of the Russian dictionary order under code page 1251: control
// characters, then punctuation and symbols (in code order), digits, Latin
// letters, Cyrillic letters (Ё beside Е, and the letters of the other Cyrillic
// alphabets of the code page beside their nearest Russian letter). Lower and
// upper case share a weight.
const std::array<uint16_t, 256>& CollationWeights() {
  // Built once, at the first call; the language makes this initialization safe between threads.
  // Weight 0 means "not placed yet" while the table is built, so the weights handed out start at
  // 1.
  static const std::array<uint16_t, 256> table = [] {
    std::array<uint16_t, 256> w{};
    uint16_t next = 1;
    for (int c = 0; c < 32; ++c)
      w[c] = next++;
    const auto isLetter = [](int c) {
      const char u = AnsiUpperChar(static_cast<char>(c));
      // Outside the Latin letters, a byte counts as a letter when its upper and lower case forms
      // differ. Such bytes are skipped by the symbol loop and get their weight further down.
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
             u != AnsiLowerChar(static_cast<char>(c));
    };
    for (int c = 32; c < 256; ++c)
      if (!(c >= '0' && c <= '9') && !isLetter(c))
        w[c] = next++;
    for (int c = '0'; c <= '9'; ++c)
      w[c] = next++;
    for (int c = 'A'; c <= 'Z'; ++c) {
      // The lower-case letter lies 32 codes above the upper-case one, so 65 and 97 get the same
      // weight.
      w[c] = next;
      w[c + 32] = next++;
    }
    // Upper-case Cyrillic of code page 1251 in dictionary order.
    static const unsigned char kCyrillic[] = {
        0xC0, 0xC1, 0xC2, 0xC3, 0xA5, 0x81, 0xC4, 0x80, 0xC5, 0xA8, 0xAA, 0xC6,
        0xC7, 0xBD, 0xC8, 0xB2, 0xAF, 0xC9, 0xA3, 0xCA, 0x8D, 0xCB, 0x8A, 0xCC,
        0xCD, 0x8C, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0x8E, 0xD3, 0xA1, 0xD4, 0xD5,
        0xD6, 0xD7, 0x8F, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
    for (unsigned char u : kCyrillic) {
      w[u] = next;
      w[static_cast<unsigned char>(AnsiLowerChar(static_cast<char>(u)))] = next++;
    }
    // Any letter not placed above (none in the code page today) keeps a unique
    // weight after the Cyrillic ones.
    for (int c = 0; c < 256; ++c)
      if (w[c] == 0)
        w[c] = next++;
    return w;
  }();
  return table;
}

} // namespace

int CompareTextLocale(std::string_view a, std::string_view b) {
  const auto& w = CollationWeights();
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast to unsigned char is needed because char may be signed, and bytes from 128 up would
    // then give negative indexes.
    const uint16_t x = w[static_cast<unsigned char>(a[i])];
    const uint16_t y = w[static_cast<unsigned char>(b[i])];
    if (x != y)
      return x < y ? -1 : 1;
  }
  // With equal weights throughout the common part, the shorter text comes first: "ab" before
  // "ABC". A result of 0 does not mean identical bytes, as "Ab" and "aB" also give 0.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool StringListsEqual(const AnsiStringList& a, const AnsiStringList& b) {
  return a == b;
}

void AssignStrings(const AnsiStringList& source, AnsiStringList& target) {
  // assign must not be given iterators into the vector it is filling, so assigning a list to
  // itself stops here.
  if (&source == &target)
    return;
  target.assign(source.begin(), source.end());
}

bool ContainsNul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

bool AnyContainsNul(const AnsiStringList& list) {
  return std::any_of(list.begin(), list.end(), [](const AnsiString& s) { return ContainsNul(s); });
}

bool HasControlChars(std::string_view text) {
  // Without the cast, bytes from 128 up, Cyrillic letters among them, would be negative where char
  // is signed and count as control characters.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32; });
}

bool HasNonBlank(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 32; });
}

AnsiString EscapeMarkup(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  // One pass over the input, so the "&" of an inserted entity is never escaped again. Text that
  // already holds "&lt;" becomes "&amp;lt;", and quotes pass unchanged.
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

AnsiString BytesToHex(const void* bytes, size_t n) {
  static const char kHex[] = "0123456789ABCDEF";
  const auto* p = static_cast<const unsigned char*>(bytes);
  AnsiString out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // The high half of the byte comes first: 47 gives "2F". Reading through unsigned char keeps
    // both indexes within 0 to 15.
    out += kHex[p[i] >> 4];
    out += kHex[p[i] & 15];
  }
  return out;
}

bool StrToBoolTF(std::string_view text) {
  if (text == "T")
    return true;
  if (text == "F")
    return false;
  throw ETavoError(Format("Can't convert string \"%s\" to boolean.", {text}));
}
