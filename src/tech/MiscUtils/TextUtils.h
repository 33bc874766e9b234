// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text functions on program text (bytes, code page 1251). "Case-insensitive"
// means comparing after upper-casing under that code page.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

// Adds the pieces between occurrences of separator, empty pieces included; an
// empty text adds one empty piece.
void SplitByChar(std::string_view text, char separator, AnsiStringList& list);
AnsiString JoinStrings(const AnsiStringList& list, std::string_view separator);
// Split at blanks, drop empty pieces, join with single blanks.
AnsiString NormalizeSpaces(std::string_view text);

struct TReplaceResult {
  AnsiString Text;
  int Count = 0;
};
// Replaces each occurrence of find, scanning left to right and going on after
// the replaced text, so occurrences never overlap. An empty find replaces nothing.
TReplaceResult ReplaceAll(std::string_view text, std::string_view find, std::string_view replace,
                          bool caseSensitive);

// At most n characters: the first n - 3 and "..." (dots already at the end of
// the cut text count towards the three); empty when n < 4 and the text is longer.
AnsiString ShortenText(std::string_view text, int n);
AnsiString RemoveChar(std::string_view text, char c);
// The text after the last occurrence of c; empty when it does not occur.
AnsiString TextAfterLast(std::string_view text, char c);
// The last n characters (all when shorter, empty when n <= 0).
AnsiString RightChars(std::string_view text, int n);
// Index of the first item equal to text case-insensitively, or -1.
int IndexOfText(const AnsiStringList& list, std::string_view text);
bool SameTextAnsi(std::string_view a, std::string_view b);
// Only the ASCII letters to lower case, every other byte as it is: for names
// that compare without regard to Latin letter case (classes, resources).
inline char AsciiLowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
AnsiString AsciiLowerCase(std::string_view text);
// -1, 0 or 1 in the order of Russian dictionaries, ignoring case; punctuation
// and symbols count as characters (they sort before digits, digits before
// letters, Latin letters before Cyrillic ones).
int CompareTextLocale(std::string_view a, std::string_view b);
// Same count and equal items in order (case-sensitive).
bool StringListsEqual(const AnsiStringList& a, const AnsiStringList& b);
void AssignStrings(const AnsiStringList& source, AnsiStringList& target);
bool ContainsNul(std::string_view text);
bool AnyContainsNul(const AnsiStringList& list);
// A character below code 32 occurs.
bool HasControlChars(std::string_view text);
// A character above code 32 occurs.
bool HasNonBlank(std::string_view text);
// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;".
AnsiString EscapeMarkup(std::string_view text);
// Two upper-case hexadecimal digits per byte.
AnsiString BytesToHex(const void* bytes, size_t n);

// "T" -> true, "F" -> false (exactly); anything else fails with "Can't convert
// string \"%s\" to boolean.".
bool StrToBoolTF(std::string_view text);

// Holders for putting plain values into lists of objects.
struct TIntegerPair {
  int32_t First = 0;
  int32_t Second = 0;
};
struct TStringObj {
  AnsiString Value;
};
struct TInt64Obj {
  int64_t Value = 0;
};

inline int CompareInt(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
inline int CompareInt64(int64_t a, int64_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Sorts in place by compare (returning <0, 0, >0); not stable.
template <class T, class Compare> void SortObjectList(std::vector<T>& list, Compare compare) {
  std::sort(list.begin(), list.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
}

// Sorts, then removes each element that compares equal to its predecessor.
template <class T, class Compare> void SortUnique(std::vector<T>& list, Compare compare) {
  SortObjectList(list, compare);
  auto end = std::unique(list.begin(), list.end(),
                         [&](const T& a, const T& b) { return compare(a, b) == 0; });
  list.erase(end, list.end());
}
