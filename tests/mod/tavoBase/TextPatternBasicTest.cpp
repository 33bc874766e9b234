// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/Wildcard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Option sets of the cases below.
enum : unsigned {
  kCase = 1,      // IsCaseSensitive
  kNumbers = 2,   // IsNumberAware
  kWildcards = 4, // AreWildcardsSupported
  kSpaces = 8,    // AreSpacesConsidered
  // The bits 2, 4 and 8 make 14; kCase is left out, so the default comparison ignores case. Cases
  // drop a single option by masking, as in kDefaults & ~kSpaces.
  kDefaults = kNumbers | kWildcards | kSpaces,
};

// Builds a pattern through its setters. Quality 0.75 differs from both 0 and 1, so a Match that
// returned a plain yes instead of the quality would be noticed, and it is exact in binary, so
// results can be compared with ==.
std::unique_ptr<TBasicTextPattern> MakePattern(const char* utf8Text, unsigned options,
                                               const char* precision = "0") {
  auto pattern = std::make_unique<TBasicTextPattern>();
  // The literals in this file are UTF-8, while the pattern works on ANSI text, so both pattern and
  // answer pass through Ansi. Otherwise "?" would meet the two bytes of a Cyrillic letter instead
  // of one character.
  pattern->SetCriterionText(Ansi(utf8Text));
  pattern->SetQuality(0.75f);
  pattern->SetIsCaseSensitive(options & kCase);
  pattern->SetIsNumberAware(options & kNumbers);
  pattern->SetAreWildcardsSupported(options & kWildcards);
  pattern->SetAreSpacesConsidered(options & kSpaces);
  pattern->SetPrecision(precision);
  return pattern;
}

} // namespace

TEST(WildcardMatch, Algorithm) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // The pattern must cover the whole text: "?" takes exactly one character, "*" any run, even an
  // empty one. In "a*c" against "abcbc" the first "c" leaves "bc" over, so the star has to stretch
  // to "bcb" and let the last "c" match.
  const Case cases[] = {
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"***", "abc", true},
      {"?", "", false},
      {"a", "", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a*b*c", "abc", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"a*", "a", true},
      {"*a", "ba", true},
      {"*b", "abab", true},
      {"a*c", "abcbc", true},
      {"a*c", "abcb", false},
      {"*a?", "aab", true},
      {"ab", "abc", false},
      {"abc", "ab", false},
      {"*x*", "abc", false},
      {"a**b", "ab", true},
      {"*?", "", false},
      {"*?", "a", true},
      {"a*?", "a", false},
      {"a*?", "ab", true},
      {"*ab", "aab", true},
      // After a mismatch the "?" behind a star is tried again further on.
      {"*?ab", "xaab", true},
      {"*?b?", "aabbc", true},
      {"?*?", "a", false},
      {"*?ab", "xab", true},
  };
  // WildcardMatch takes the text first and the pattern second, the reverse of the order in the
  // table.
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.match) << c.pattern << " / " << c.text;
  // NUL on either side never matches, not even against "*".
  EXPECT_FALSE(WildcardMatch(std::string("a\0b", 3), "*"));
  // The length is given explicitly because a plain literal would end at the NUL and leave just
  // "a", which fails against "ab" for another reason.
  EXPECT_FALSE(WildcardMatch("ab", std::string("a\0", 2)));
  // Long texts against many stars end (each resumption moves forward).
  EXPECT_FALSE(WildcardMatch(std::string(20000, 'a'), "*a*a*a*a*a*a*a*a*b"));
}

TEST(BasicTextPattern, Match) {
  struct Case {
    const char* pattern;
    unsigned options;
    const char* precision;
    const char* answer;
    bool accepted;
  };
  // The tolerance includes its edge: "-1" with 0.5 accepts -0,5, exactly 0.5 away, and refuses
  // -0,4, which is 0.6 away. Comma and point both serve as the decimal separator. With spaces
  // considered, "*" is one piece and an empty answer has none, so they do not match; without that
  // option the star meets the empty text and accepts it.
  const Case cases[] = {
      // Spaces considered: pieces between spaces compared one by one.
      {"2 + 2", kDefaults, "0", "2   +  2", true},
      {"2 + 2", kDefaults, "0", " 2 + 2 ", true},
      {"2 + 2", kDefaults, "0", "2+2", false},
      {"2 + 2", kDefaults & ~kSpaces, "0", "2+2", true},
      {"2 + 2", kDefaults & ~kSpaces, "0", "2 + 2", true},
      {"2+2", kDefaults & ~kSpaces, "0", " 2 +2", true},
      // Numbers within the tolerance, compared exactly in decimal.
      {"3.14", kNumbers | kSpaces, "0.01", "3,15", true},
      {"3.14", kNumbers | kSpaces, "0.01", "3.13", true},
      {"3.14", kNumbers | kSpaces, "0.01", "3.16", false},
      {"3.14", kNumbers | kSpaces, "0", "3,140", true},
      {"3.14", kNumbers | kSpaces, "0", "+3.14", true},
      {"3.14", kNumbers | kSpaces, "0", "3.141", false},
      {"-1", kNumbers | kSpaces, "0.5", "-0,5", true},
      {"-1", kNumbers | kSpaces, "0.5", "-0,4", false},
      {"100000000000000000001", kNumbers, "0", "100000000000000000000", false},
      {"1.0", kNumbers, "0.1", "1.1", true}, // in binary 1.1 - 1.0 exceeds 0.1
      // Without number awareness the texts are compared.
      {"3.14", kSpaces, "0.01", "3,14", false},
      {"10", kDefaults, "0", "010", true},
      {"10", kDefaults, "0", "10,0", true},
      {"10", kWildcards | kSpaces, "0", "010", false},
      // "1*" is no number: the text rule with wildcards decides.
      {"1*", kDefaults, "0", "10", true},
      {"1*", kDefaults, "0", "1", true},
      {"1*", kDefaults, "0", "21", false},
      // A number against a word: the text rule.
      {"пять", kDefaults, "0", "5", false},
      {"5a", kDefaults, "0", "5A", true},
      // Case folding under code page 1251, Cyrillic included.
      {"м?р", kDefaults, "0", "МИР", true},
      {"м?р", kDefaults, "0", "мор", true},
      {"м?р", kDefaults, "0", "мр", false},
      {"Ёлка", kDefaults, "0", "ёЛКА", true},
      {"Ёлка", kDefaults | kCase, "0", "ёЛКА", false},
      {"Ёлка", kDefaults | kCase, "0", "Ёлка", true},
      // Without wildcards "*" and "?" are ordinary characters.
      {"a*", kSpaces, "0", "abc", false},
      {"a*", kSpaces, "0", "A*", true},
      // Empty texts: no pieces on either side.
      {"", kDefaults, "0", "", true},
      {"", kDefaults, "0", "   ", true},
      {"*", kDefaults, "0", "", false},
      {"*", kDefaults, "0", "   ", false},
      {"*", kDefaults & ~kSpaces, "0", "", true},
      {"a b", kDefaults, "0", "a b c", false},
      // Only code 32 separates words.
      {"a b", kDefaults, "0", "a\tb", false},
  };
  for (const Case& c : cases) {
    // Each case gets a pattern of its own, so no option or precision carries over from the case
    // before.
    auto pattern = MakePattern(c.pattern, c.options, c.precision);
    // An accepted answer earns the pattern's quality, a refused one 0.
    EXPECT_EQ(pattern->Match(Ansi(c.answer)), c.accepted ? 0.75f : 0.0f)
        << c.pattern << " / " << c.answer << " options " << c.options;
  }
}

TEST(BasicTextPattern, SettersCheckAndSignalRealChangesOnly) {
  TBasicTextPattern pattern;
  EXPECT_TAVO_ERROR(pattern.SetQuality(1.5f),
                    "BasicTextPattern.SetQuality: Invalid argument: \"1.5\".");
  EXPECT_TAVO_ERROR(pattern.SetQuality(-0.25f),
                    "BasicTextPattern.SetQuality: Invalid argument: \"-0.25\".");
  // NaN compares false with every bound, so a check that only looks for values below 0 or above 1
  // would let it through; it has to be refused all the same.
  EXPECT_TAVO_ERROR(pattern.SetQuality(std::nanf("")),
                    "BasicTextPattern.SetQuality: Invalid argument: \"nan\".");
  // A precision is a plain decimal that is not below zero: no exponent, no grouping space, and at
  // least one digit before the point.
  for (const char* bad : {"-1", "-0.5", "abc", "1e3", "", ".5", "1 000"})
    EXPECT_TAVO_ERROR(pattern.SetPrecision(bad),
                      "BasicTextPattern.SetPrecision: Invalid argument: \"" + std::string(bad) +
                          "\".");
  // The refused values must not have stuck: the pattern still holds the "0" and 0 it was created
  // with.
  EXPECT_EQ(pattern.Precision(), "0");
  EXPECT_EQ(pattern.Quality(), 0.0f);

  // Setting a value that is already there leaves the version alone. These four calls repeat the
  // initial values, and 0 also shows that the lower bound of the quality is allowed.
  const uint64_t start = pattern.Version();
  pattern.SetQuality(0);
  pattern.SetPrecision("0");
  pattern.SetCriterionText("");
  pattern.SetIsCaseSensitive(false);
  EXPECT_EQ(pattern.Version(), start);
  pattern.SetPrecision("-0"); // zero written another way is a new text
  EXPECT_GT(pattern.Version(), start);
  const uint64_t afterPrecision = pattern.Version();
  // 1 is the upper bound and is still accepted.
  pattern.SetQuality(1);
  EXPECT_GT(pattern.Version(), afterPrecision);
}

TEST(BasicTextPattern, DefaultsAndText) {
  TBasicTextPattern pattern;
  // A new pattern does not have the default options yet; SetDefaults has to be called first.
  EXPECT_FALSE(pattern.HasDefaultOptions());
  pattern.SetDefaults();
  EXPECT_TRUE(pattern.HasDefaultOptions());
  EXPECT_EQ(pattern.Quality(), 1.0f);
  EXPECT_FALSE(pattern.IsCaseSensitive());
  EXPECT_EQ(pattern.Precision(), "0");
  pattern.SetPrecision("0.0");
  EXPECT_FALSE(pattern.HasDefaultOptions()); // "exactly 0" is about the text
  // Precision goes back to "0" first, so that the case option alone accounts for the next failure.
  pattern.SetPrecision("0");
  pattern.SetIsCaseSensitive(true);
  EXPECT_FALSE(pattern.HasDefaultOptions());

  pattern.SetCriterionText(Ansi("Кот и кОТ"));
  EXPECT_EQ(pattern.GetText(), Ansi("Кот и кОТ"));
  // The replacement ignores case, so both spellings are found, and it changes the criterion text
  // itself.
  EXPECT_EQ(pattern.ReplaceText(Ansi("КОТ"), Ansi("пёс")), 2);
  EXPECT_EQ(pattern.CriterionText(), Ansi("пёс и пёс"));
  const uint64_t version = pattern.Version();
  // With nothing found there is no change, and the version must stay.
  EXPECT_EQ(pattern.ReplaceText("x", "y"), 0);
  EXPECT_EQ(pattern.Version(), version);
}

TEST(BasicTextPattern, BinaryForm) {
  tavoBase_Simple_RegisterPatterns();
  // Two options are on and two off, and the precision is not "0", so a copy left at its initial
  // values would differ.
  auto pattern = MakePattern("3,14", kNumbers | kCase, "0.005");
  auto copy = CloneObject(*pattern);
  EXPECT_TRUE(ObjectsEqual(*pattern, *copy));
  EXPECT_EQ(copy->CriterionText(), pattern->CriterionText());
  EXPECT_EQ(copy->Quality(), 0.75f);
  EXPECT_EQ(copy->Precision(), "0.005");
  EXPECT_TRUE(copy->IsCaseSensitive() && copy->IsNumberAware());
  EXPECT_FALSE(copy->AreWildcardsSupported() || copy->AreSpacesConsidered());
  // 3.144 is 0.004 away from 3,14, within 0.005 but not equal, so a lost precision would give 0
  // here.
  EXPECT_EQ(copy->Match("3.144"), 0.75f); // the tolerance came along

  // Version 1 had no precision: it reads as "0", replacing what was there.
  TFastMemoryStream stream;
  // Writes a block by hand with any version and quality, bypassing the setters and their checks.
  // The stream is cleared first, so it holds one block at a time; all four options are written as
  // true, unlike those `copy` holds at first.
  auto writeBlock = [&](uint16_t version, float quality, bool withPrecision) {
    stream.Clear();
    TBagWriter writer(stream, "BasicTextPattern");
    writer.WriteVersion(1);
    writer.WriteVersion(version);
    writer.WriteString("abc", "CriterionText");
    writer.WriteSingle(quality, "Quality");
    for (const char* name :
         {"IsCaseSensitive", "IsNumberAware", "AreWildcardsSupported", "AreSpacesConsidered"})
      writer.WriteBoolean(true, name);
    if (withPrecision)
      writer.WriteString("2", "Precision");
    writer.Commit();
    // Writing leaves the position behind the block, so it goes back to the start for LoadObject to
    // read from there.
    stream.Seek(0, SeekOrigin::Beginning);
  };
  // `copy` still holds precision "0.005" here, so reading "0" afterwards shows that the load has
  // reset it.
  writeBlock(1, 0.5f, false);
  LoadObject(stream, stream.Size(), *copy);
  EXPECT_EQ(copy->CriterionText(), "abc");
  EXPECT_EQ(copy->Precision(), "0");
  EXPECT_EQ(copy->Quality(), 0.5f);
  EXPECT_TRUE(copy->AreSpacesConsidered());

  // 3 is one above the newest version read here, and the block is otherwise well formed, so only
  // its version can be the reason for the refusal.
  writeBlock(3, 0.5f, true);
  EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), *copy), kNewerFormat);
  // Damaged values are refused, not kept.
  writeBlock(2, 7.0f, true);
  // The message is the one SetQuality gives, so a stored quality has to meet the same 0 to 1 range
  // as one set by a caller.
  EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), *copy),
                    "BasicTextPattern.SetQuality: Invalid argument: \"7\".");
}
