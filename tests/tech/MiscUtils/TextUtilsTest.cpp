// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/TextUtils.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

// Checks the text helpers by value, mostly through tables of input and expected result, with edge
// cases such as empty text, missing matches and negative lengths next to the plain ones. Cyrillic
// samples pass through Ansi() first, so case folding and ordering are tried beyond ASCII. The
// tests keep no common state. The last ones build on each other in meaning: the comparison
// functions are checked for exact results, then serve as the order for the sorting helpers.
TEST(TextUtils, SplitJoinAndNormalize) {
  struct Case {
    const char* text;
    AnsiStringList pieces;
  };
  // A text with n separators gives n + 1 pieces, empty ones included: ";a;;b;" has four and gives
  // five. Empty text gives one empty piece, not an empty list.
  const Case cases[] = {{"", {""}}, {"a", {"a"}}, {";a;;b;", {"", "a", "", "b", ""}}};
  for (const auto& c : cases) {
    // The entry already present shows that splitting appends to the list and does not clear it.
    AnsiStringList list = {"kept"};
    SplitByChar(c.text, ';', list);
    AnsiStringList expected = {"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(list, expected) << c.text;
    EXPECT_EQ(JoinStrings(c.pieces, ";"), c.text);
  }
  EXPECT_EQ(JoinStrings({}, ", "), "");
  // Runs of spaces shrink to one and those at the ends go, but a tab is kept as it is.
  EXPECT_EQ(NormalizeSpaces("  a   b\tc  "), "a b\tc");
  EXPECT_EQ(NormalizeSpaces("   "), "");
}

TEST(TextUtils, ReplaceAll) {
  struct Case {
    std::string text, find, replace;
    bool caseSensitive;
    std::string result;
    int count;
  };
  // Matches are taken from left to right without overlap, so "aaa" holds "aa" once and the last
  // "a" stays. The search goes on after the inserted text: replacing "ab" by "abab" ends after 2
  // rather than matching its own output. An empty search text matches nothing, and the replacement
  // is inserted as given even when case is ignored.
  const Case cases[] = {
      {"aaa", "aa", "b", true, "ba", 1},
      {"aaaa", "aa", "b", true, "bb", 2},
      {"abcABC", "b", "xx", true, "axxcABC", 1},
      {"abcABC", "b", "xx", false, "axxcAxxC", 2},
      {Ansi("Ёж ёж"), Ansi("ЁЖ"), "-", false, "- -", 2},
      {"abc", "", "x", true, "abc", 0},
      {"abab", "ab", "abab", true, "abababab", 2},
  };
  for (const auto& c : cases) {
    const auto r = ReplaceAll(c.text, c.find, c.replace, c.caseSensitive);
    EXPECT_EQ(r.Text, c.result) << c.text;
    EXPECT_EQ(r.Count, c.count) << c.text;
  }
}

TEST(TextUtils, ShortenText) {
  struct Case {
    const char* text;
    int n;
    const char* result;
  };
  // Text that fits is returned whole. Otherwise the first n - 3 characters are kept, and dots they
  // already end with count towards the ellipsis: "a..defgh" at 6 keeps "a.." and gains one dot,
  // while "a....fghi" at 8 keeps "a...." and gains none. When no character could be kept, as at 3,
  // the result is empty.
  const Case cases[] = {
      {"abcdefgh", 6, "abc..."}, {"abcdefgh", 3, ""},     {"abcdefgh", 8, "abcdefgh"},
      {"ab", 2, "ab"},           {"ab", 1, ""},           {"ab.defgh", 5, "ab..."},
      {"a..defgh", 6, "a..."},   {"a...efgh", 7, "a..."}, {"a....fgh", 8, "a....fgh"},
      {"a....fghi", 8, "a...."}, {"abcdefgh", 4, "a..."}, {"abc", -1, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(ShortenText(c.text, c.n), c.result) << c.text << " " << c.n;
}

TEST(TextUtils, SmallTextFunctions) {
  EXPECT_EQ(RemoveChar("a-b--c", '-'), "abc");
  EXPECT_EQ(TextAfterLast("a/b/c.txt", '/'), "c.txt");
  // A missing separator gives an empty result, not the whole text.
  EXPECT_EQ(TextAfterLast("abc", '/'), "");
  EXPECT_EQ(TextAfterLast("abc/", '/'), "");
  EXPECT_EQ(RightChars("abcdef", 2), "ef");
  EXPECT_EQ(RightChars("ab", 5), "ab");
  EXPECT_EQ(RightChars("ab", 0), "");
  EXPECT_EQ(RightChars("ab", -3), "");
  const AnsiStringList list = {"x", Ansi("Ёлка"), Ansi("ёлка")};
  // Entries 1 and 2 both match when case is ignored; the first one wins.
  EXPECT_EQ(IndexOfText(list, Ansi("ЁЛКА")), 1);
  EXPECT_EQ(IndexOfText(list, "y"), -1);
  EXPECT_TRUE(SameTextAnsi(Ansi("Щука"), Ansi("щУКА")));
  EXPECT_FALSE(SameTextAnsi("ab", "abc"));
  EXPECT_TRUE(StringListsEqual({"a", "b"}, {"a", "b"}));
  EXPECT_FALSE(StringListsEqual({"a", "b"}, {"a", "B"}));
  EXPECT_FALSE(StringListsEqual({"a"}, {"a", "a"}));
  AnsiStringList target = {"old"};
  AssignStrings({"n1", "n2"}, target);
  EXPECT_EQ(target, (AnsiStringList{"n1", "n2"}));
  // The explicit length matters: built from the literal alone, the string would end before the
  // NUL.
  EXPECT_TRUE(ContainsNul(std::string("a\0b", 3)));
  EXPECT_FALSE(ContainsNul("ab"));
  EXPECT_TRUE(AnyContainsNul({"a", std::string(1, '\0')}));
  EXPECT_FALSE(AnyContainsNul({"a", "b"}));
  EXPECT_TRUE(HasControlChars("a\tb"));
  EXPECT_FALSE(HasControlChars(Ansi("ab я")));
  EXPECT_TRUE(HasNonBlank(" \t x"));
  EXPECT_FALSE(HasNonBlank(" \t\r\n "));
  // The ampersand of an entity already in the text is escaped again, while those of the new "&lt;"
  // and "&gt;" must not be.
  EXPECT_EQ(EscapeMarkup("a<b>&c&amp;"), "a&lt;b&gt;&amp;c&amp;amp;");
  const unsigned char bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  EXPECT_EQ(BytesToHex(bytes, 4), "000FA5FF");
  EXPECT_EQ(BytesToHex(bytes, 0), "");
}

TEST(TextUtils, StrToBoolTF) {
  EXPECT_TRUE(StrToBoolTF("T"));
  EXPECT_FALSE(StrToBoolTF("F"));
  for (const char* text : {"t", "f", "True", "", "T "})
    EXPECT_TAVO_ERROR(StrToBoolTF(text),
                      std::string("Can't convert string \"") + text + "\" to boolean.");
}

TEST(TextUtils, CompareTextLocaleUsesDictionaryOrderIgnoringCase) {
  // Each row sorts before the next.
  const AnsiStringList ordered = {"",        "!",       "-a",      "1",       "9",
                                  "a",       "B",       "z",       Ansi("а"), Ansi("Б"),
                                  Ansi("е"), Ansi("Ё"), Ansi("ж"), Ansi("я"), Ansi("яя")};
  // Neighbours are compared in both directions, and the results must be exactly -1 and 1, not just
  // negative and positive.
  for (size_t i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_EQ(CompareTextLocale(ordered[i], ordered[i + 1]), -1) << i;
    EXPECT_EQ(CompareTextLocale(ordered[i + 1], ordered[i]), 1) << i;
  }
  EXPECT_EQ(CompareTextLocale(Ansi("ЁЖИК"), Ansi("ёжик")), 0);
  EXPECT_EQ(CompareTextLocale("Abc", "aBC"), 0);
}

TEST(TextUtils, OrderingFunctions) {
  EXPECT_EQ(CompareInt(-5, 3), -1);
  EXPECT_EQ(CompareInt(3, 3), 0);
  // Subtracting these two would overflow, so the comparison has to be made without it.
  EXPECT_EQ(CompareInt(INT32_MAX, INT32_MIN), 1);
  EXPECT_EQ(CompareInt64(INT64_MIN, INT64_MAX), -1);
  EXPECT_EQ(CompareInt64(INT64_MAX, INT64_MIN), 1);

  // The first members repeat, and the check below looks at them alone, so the order among equal
  // pairs is left open.
  std::vector<TIntegerPair> pairs = {{3, 0}, {1, 1}, {2, 2}, {1, 3}, {3, 4}};
  SortObjectList(pairs, [](const TIntegerPair& a, const TIntegerPair& b) {
    return CompareInt(a.First, b.First);
  });
  for (size_t i = 0; i + 1 < pairs.size(); ++i)
    EXPECT_LE(pairs[i].First, pairs[i + 1].First);

  // Seven labels fall into four groups when case is ignored. Which spelling of a group survives is
  // not fixed, hence the comparisons without case below. "ель" comes before "ёж" because ё is a
  // letter of its own after е; were the two treated as equal, ж would sort before л and turn them
  // round.
  AnsiStringList labels = {Ansi("ёж"), "b", Ansi("ЁЖ"), "A", "a", Ansi("ель"), "B"};
  SortUnique(labels,
             [](const AnsiString& a, const AnsiString& b) { return CompareTextLocale(a, b); });
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_TRUE(SameTextAnsi(labels[0], "a"));
  EXPECT_TRUE(SameTextAnsi(labels[1], "b"));
  EXPECT_EQ(labels[2], Ansi("ель"));
  EXPECT_TRUE(SameTextAnsi(labels[3], Ansi("ёж")));

  std::vector<TInt64Obj> numbers = {{5}, {-1}, {5}, {INT64_MIN}, {-1}};
  SortUnique(numbers,
             [](const TInt64Obj& a, const TInt64Obj& b) { return CompareInt64(a.Value, b.Value); });
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_EQ(numbers[0].Value, INT64_MIN);
  EXPECT_EQ(numbers[1].Value, -1);
  EXPECT_EQ(numbers[2].Value, 5);
}
