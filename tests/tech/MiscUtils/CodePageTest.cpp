// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/CodePage.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

// Takes in the zero byte and the bytes above 127. The comparison goes by length and content, so a
// conversion that stopped at the zero would fail.
TEST(CodePage, EveryByteRoundTripsThroughUnicodeAndUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(all)), all);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodePage, RussianLettersMapToTheirCodes) {
  const AnsiString text = Ansi("Ёж Щука №");
  // Fixed bytes are needed as well as round trips, which would not notice a wrong mapping undone
  // on the way back.
  EXPECT_EQ(text, "\xA8\xE6 \xD9\xF3\xEA\xE0 \xB9");
  EXPECT_EQ(AnsiToUtf8(text), "Ёж Щука №");
}

TEST(CodePage, CharactersOutsideTheCodePageFail) {
  // The message gives the code in decimal: 0x4E2D is 20013.
  EXPECT_TAVO_ERROR(UnicodeToAnsi(u"a\u4E2D"),
                    "Can't convert character with code 20013 from Unicode.");
  EXPECT_TAVO_ERROR(Utf8ToAnsi("\xE4\xB8\xAD"),
                    "Can't convert character with code 20013 from Unicode.");
  // A lead byte without its continuation; the next line has an overlong form of the zero
  // character, which is invalid UTF-8 as well.
  EXPECT_TAVO_ERROR(Utf8ToAnsi("\xC3"), "Can't convert text from Unicode.");
  EXPECT_TAVO_ERROR(Utf8ToAnsi("\xC0\x80"), "Can't convert text from Unicode.");
  EXPECT_PROGRAMMING_ERROR(Ansi("中"));
}

TEST(CodePage, CaseFoldsCyrillic) {
  // The last two letters lie outside the main Russian range of the code page and must be folded
  // too.
  EXPECT_EQ(AnsiUpperCase(Ansi("ёжик abc і ў")), Ansi("ЁЖИК ABC І Ў"));
  EXPECT_EQ(AnsiLowerCase(Ansi("ЁЖИК ABC")), Ansi("ёжик abc"));
  EXPECT_EQ(AnsiCompareText(Ansi("Ёлка"), Ansi("ёЛКА")), 0);
  EXPECT_LT(AnsiCompareText("abc", "abd"), 0);
  EXPECT_GT(AnsiCompareText("abcd", "ABC"), 0);
}

TEST(CodePage, Utf16SurrogatesAreChecked) {
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xF0\x9F\x98\x80")), "a\xF0\x9F\x98\x80");
  std::u16string lone(1, char16_t(0xD800));
  EXPECT_TAVO_ERROR(Utf16ToUtf8(lone), "Can't convert text from Unicode.");
}

TEST(CodePage, CharactersBeyondTheBasicPlaneChangeTheLength) {
  // A character outside the basic plane takes two UTF-16 units, so the text
  // cannot keep its length; a lone surrogate is a single unconvertible unit.
  const std::u16string pair = u"x\u00E4\U0001F600";
  // The text also holds U+00E4, which has no code either, but the failure about the whole text
  // wins.
  EXPECT_TAVO_ERROR(UnicodeToAnsi(pair), "Can't convert text from Unicode.");
  EXPECT_TAVO_ERROR(Utf8ToAnsi("a\xF0\x9F\x98\x80"), "Can't convert text from Unicode.");
  EXPECT_TAVO_ERROR(UnicodeToAnsi(std::u16string(u"a") + char16_t(0xDC00)),
                    "Can't convert character with code 56320 from Unicode.");
  EXPECT_TAVO_ERROR(UnicodeToAnsi(u"\u00E4"),
                    "Can't convert character with code 228 from Unicode.");
  EXPECT_EQ(UnicodeToAnsi(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}
