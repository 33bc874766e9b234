// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/patterns/TextPatternRegExp.h"

#include <gtest/gtest.h>

#include <string>

#include "StorageTestSupport.h"
#include "TestSupport.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Space modes by the names the test file uses.
enum class TSpaces { Exact, Normalize, Ignore };

// Sets each option explicitly instead of calling SetDefaults. Exact turns both space flags off,
// Normalize turns both on, and Ignore preprocesses spaces without normalizing. Quality 0.5 keeps
// an accepted answer apart from both a refusal, 0, and the default quality, 1.
std::unique_ptr<TRegExpTextPattern> MakePattern(const char* utf8RegExp, bool caseSensitive = false,
                                                TSpaces spaces = TSpaces::Normalize) {
  tavoBase_Simple_RegisterPatterns();
  auto pattern = std::make_unique<TRegExpTextPattern>();
  pattern->SetRegExp(Ansi(utf8RegExp));
  pattern->SetQuality(0.5f);
  pattern->SetIsCaseSensitive(caseSensitive);
  pattern->SetPreprocessSpaces(spaces != TSpaces::Exact);
  pattern->SetNormalizeSentence(spaces == TSpaces::Normalize);
  return pattern;
}

// Errors from Match begin with this text; FullExpression called directly reports without it.
const std::string kPrefix = "Ошибка обработки регулярного выражения: ";

} // namespace

TEST(RegExpTextPattern, FullExpression) {
  struct Case {
    const char* regExp;
    const char* full;
  };
  // The wrapping adds a group around the author's expression, so the author's groups move up by
  // one and references must follow: "(a)\1" becomes "((a)\2)". "\0", escaped backslashes and text
  // inside "(?#...)" are copied unchanged.
  const Case cases[] = {
      {"", "\\A()\\Z"},
      {"кот|кошка", "\\A(кот|кошка)\\Z"},
      {"(a)\\1", "\\A((a)\\2)\\Z"},
      {"(a)(b)(c)\\8\\3", "\\A((a)(b)(c)\\9\\4)\\Z"},
      {"\\0\\d\\\\1", "\\A(\\0\\d\\\\1)\\Z"}, // an escaped backslash, then "1"
      {"\\\\\\1", "\\A(\\\\\\2)\\Z"},         // an escaped backslash, then \1
      {"(?#see \\1 and \\9)x\\1", "\\A((?#see \\1 and \\9)x\\2)\\Z"},
      {"(?#open \\1", "\\A((?#open \\1)\\Z"}, // the wrapping closes the comment
      {"\\(?#\\1)", "\\A(\\(?#\\2))\\Z"},     // no comment: the "(" is escaped
      {"a\\", "\\A(a\\)\\Z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AnsiToUtf8(TRegExpTextPattern::FullExpression(Ansi(c.regExp))), c.full) << c.regExp;
  // "\9" would have to become "\10", so it is refused wherever it is a real reference. In the
  // second text an escaped backslash stands before it; in the third the first "\9" lies outside
  // the comment and is enough for the error.
  for (const char* refused : {"(a)\\9", "\\\\\\9", "x\\9(?#\\9)"})
    EXPECT_TAVO_ERROR(TRegExpTextPattern::FullExpression(refused),
                      "Ссылка \"\\9\" не поддерживается.");
}

TEST(RegExpTextPattern, Match) {
  struct Case {
    const char* regExp;
    bool caseSensitive;
    TSpaces spaces;
    const char* answer;
    bool accepted;
  };
  // The space mode changes the answer, not the expression. Normalize turns "  a   b " into "a b"
  // and "   " into an empty text. Ignore turns "a b" into "ab", so an expression that itself
  // contains a space can no longer fit it.
  const Case cases[] = {
      {"кот|кошка", false, TSpaces::Normalize, "Кошка", true},
      {"кот|кошка", false, TSpaces::Normalize, "КОТ", true},
      {"кот|кошка", false, TSpaces::Normalize, "кошкам", false}, // the whole answer
      {"кот|кошка", false, TSpaces::Normalize, "мой кот", false},
      {"кот|кошка", true, TSpaces::Normalize, "Кошка", false},
      {"Ёж", false, TSpaces::Normalize, "ёЖ", true},
      {"[а-я]+", false, TSpaces::Normalize, "ПРИВЕТ", true},
      {"\\w+", false, TSpaces::Normalize, "слово", true}, // letters of every script
      {"(a)\\1", false, TSpaces::Normalize, "aa", true},
      {"(a)\\1", false, TSpaces::Normalize, "a", false},
      {"(?#\\1)(b)\\1", false, TSpaces::Normalize, "bb", true},
      {"\\\\1", false, TSpaces::Normalize, "\\1", true},
      {"", false, TSpaces::Normalize, "", true},
      {"", false, TSpaces::Normalize, "   ", true},
      {"", false, TSpaces::Exact, " ", false},
      // Space modes.
      {"a b", false, TSpaces::Normalize, "  a   b ", true},
      {"a b", false, TSpaces::Exact, "  a   b ", false},
      {"a b", false, TSpaces::Exact, "a b", true},
      {"ab", false, TSpaces::Ignore, " a  b ", true},
      {"a b", false, TSpaces::Ignore, "a b", false},
      {"a\\tb", false, TSpaces::Ignore, "a\tb", true}, // only code 32 is a space
  };
  for (const Case& c : cases) {
    auto pattern = MakePattern(c.regExp, c.caseSensitive, c.spaces);
    EXPECT_EQ(pattern->Match(Ansi(c.answer)), c.accepted ? 0.5f : 0.0f)
        << c.regExp << " / " << c.answer;
  }
  // NUL in the answer or in the expression: never accepted.
  EXPECT_EQ(MakePattern(".*")->Match(std::string("a\0b", 3)), 0.0f);
  // MakePattern takes a C string, which would end at the NUL, so the expression is set afterwards
  // with its length of 5. The answer "a" would fit either the part before the NUL or the ".*"
  // after it, so a result of 0 shows that the whole expression is refused.
  auto withNul = MakePattern("");
  withNul->SetRegExp(std::string("a\0|.*", 5));
  EXPECT_EQ(withNul->Match("a"), 0.0f);
}

TEST(RegExpTextPattern, Errors) {
  struct Case {
    const char* regExp;
    const char* message; // after the common prefix
  };
  // Positions leave out the three characters "\A(" put in front and count characters, not UTF-8
  // bytes: "ab{3,2}cd" and "жы{3,2}cd" both fail at 7, just after the brace. An error found in the
  // added ending is held to the author's length, so "(a" reports 2. The first case has no position
  // because renumbering the references fails before compilation. In "x\" the final backslash
  // escapes the added bracket, which is why the message is about brackets.
  const Case cases[] = {
      {"(a)\\9", "Ссылка \"\\9\" не поддерживается."},
      // Positions count inside the author's expression, at most its length.
      {"ab{3,2}cd", "В повторителе {n,m} n не должно превосходить m (позиция 7)"},
      {"жы{3,2}cd", "В повторителе {n,m} n не должно превосходить m (позиция 7)"},
      {"a|*b", "Отсутствует аргумент повторителя (позиция 3)"},
      {"a**", "Отсутствует аргумент повторителя (позиция 3)"},
      {"a{99999}", "Число слишком велико (позиция 8)"},
      {"(a", "Ошибка расстановки скобок (позиция 2)"},
      {"a)", "Скобки расставлены неверно (позиция 2)"},
      {"(?#open", "Ошибка расстановки скобок (позиция 7)"},
      {"x\\", "Ошибка расстановки скобок (позиция 2)"},
      {"[z-a]", "Ошибочный диапазон (позиция 4)"},
      {"[\\d-z]", "Ошибочный диапазон (позиция 4)"},
      {"\\x{zz}", "Ошибка в записи шестнадцатеричного числа (позиция 4)"},
      {"(?z)", "Недопустимый модификатор (позиция 3)"},
      {"x(*y)", "Отсутствует аргумент повторителя (позиция 5)"},
      // An open class swallows the end of the full expression.
      {"[ab", "Ошибка расстановки квадратных скобок (позиция 3)"},
      {"[", "Ошибка расстановки квадратных скобок (позиция 1)"},
      // A quantifier first repeats nothing (PCRE2 would see "(*" or "(?").
      {"*a", "Отсутствует аргумент повторителя (позиция 1)"},
      {"?кот", "Отсутствует аргумент повторителя (позиция 1)"},
      {"+", "Отсутствует аргумент повторителя (позиция 1)"},
      // Conditions without a text of their own.
      {"(?<n>a)(?<n>b)", "Внутренняя ошибка (код 143) (позиция 13)"},
      {"(a)\\2", "Внутренняя ошибка (код 115) (позиция 5)"},
      {"x\\C", "Внутренняя ошибка (код 183) (позиция 3)"},
  };
  for (const Case& c : cases) {
    auto pattern = MakePattern(c.regExp);
    // The error appears on matching, since MakePattern has already set the broken expression
    // without complaint.
    EXPECT_TAVO_ERROR(pattern->Match("a"), kPrefix + c.message);
    // The failure is not kept as a matcher: it is reported again.
    EXPECT_TAVO_ERROR(pattern->Match("b"), kPrefix + c.message);
  }
}

TEST(RegExpTextPattern, CatastrophicMatchIsBounded) {
  auto pattern = MakePattern("(a+)+$");
  // The greedy first attempt takes all 30 letters and succeeds at once, so the same expression is
  // cheap on this answer.
  EXPECT_EQ(pattern->Match(std::string(30, 'a')), 0.5f);
  // With "!" at the end no attempt can succeed, and 30 letters can be split into groups in 2^29
  // ways. The search is cut off and reported as an error, not returned as a refusal of 0.
  EXPECT_TAVO_ERROR(pattern->Match(std::string(30, 'a') + "!"),
                    kPrefix + "Слишком сложное выражение");
  // The pattern stays usable.
  EXPECT_EQ(pattern->Match("aaa"), 0.5f);
  // Backtracking nested too deeply on a long answer.
  auto deep = MakePattern("(a|b)*", false, TSpaces::Exact);
  // The group repeats once per letter, so the depth grows with the answer: 200 letters still pass,
  // while the 50000 below exceed the limit.
  EXPECT_EQ(deep->Match(std::string(200, 'a')), 0.5f);
  EXPECT_TAVO_ERROR(deep->Match(std::string(50000, 'a') + "!"),
                    kPrefix + "Слишком сложное выражение");
}

// The compiled matcher is kept between calls, so a change of expression or case option has to
// discard it. Matching before and after each setter shows that no old matcher answers.
TEST(RegExpTextPattern, MatcherFollowsOptions) {
  auto pattern = MakePattern("abc");
  EXPECT_EQ(pattern->Match("ABC"), 0.5f);
  pattern->SetIsCaseSensitive(true);
  EXPECT_EQ(pattern->Match("ABC"), 0.0f);
  EXPECT_EQ(pattern->Match("abc"), 0.5f);
  // The setter takes the broken expression, and the matcher of "abc" must not go on answering in
  // its place.
  pattern->SetRegExp("x(");
  EXPECT_TAVO_ERROR(pattern->Match("x"), kPrefix + "Ошибка расстановки скобок (позиция 2)");
  pattern->SetRegExp("x");
  EXPECT_EQ(pattern->Match("x"), 0.5f);
  // Replacement ignores case even though the pattern is case sensitive by now: "X" finds "x". The
  // inserted "y|z" then works as an expression with two alternatives.
  EXPECT_EQ(pattern->ReplaceText("X", "y|z"), 1);
  EXPECT_EQ(pattern->RegExp(), "y|z");
  EXPECT_EQ(pattern->Match("z"), 0.5f);
  EXPECT_EQ(pattern->Match("x"), 0.0f);
  pattern->SetQuality(1);
  EXPECT_EQ(pattern->Match("y"), 1.0f);
}

TEST(RegExpTextPattern, OptionsAndChanges) {
  TRegExpTextPattern pattern;
  // A newly constructed pattern does not have the default options; SetDefaults has to be called
  // for them.
  EXPECT_FALSE(pattern.HasDefaultOptions());
  pattern.SetDefaults();
  EXPECT_TRUE(pattern.HasDefaultOptions());
  EXPECT_EQ(pattern.Quality(), 1.0f);
  EXPECT_TRUE(pattern.PreprocessSpaces() && pattern.NormalizeSentence());
  pattern.SetNormalizeSentence(false);
  EXPECT_FALSE(pattern.HasDefaultOptions());
  pattern.SetNormalizeSentence(true);
  pattern.SetIsCaseSensitive(true);
  EXPECT_FALSE(pattern.HasDefaultOptions());

  EXPECT_TAVO_ERROR(pattern.SetQuality(2),
                    "RegExpTextPattern.SetQuality: Invalid argument: \"2\".");
  // Taken after the refused SetQuality(2). Had the 2 been stored, setting 1 below would count as a
  // change and raise the version; setting values already held does not.
  const uint64_t version = pattern.Version();
  pattern.SetQuality(1);
  pattern.SetRegExp("");
  pattern.SetIsCaseSensitive(true);
  EXPECT_EQ(pattern.Version(), version);
  pattern.SetRegExp("a");
  EXPECT_GT(pattern.Version(), version);
  EXPECT_EQ(pattern.GetText(), "a");
}

TEST(RegExpTextPattern, BinaryForm) {
  // None of the quality, case and space options here has its default value, so a field lost in
  // copying would show.
  auto pattern = MakePattern("к[оа]т", true, TSpaces::Ignore);
  auto copy = CloneObject(*pattern);
  EXPECT_TRUE(ObjectsEqual(*pattern, *copy));
  EXPECT_EQ(copy->RegExp(), Ansi("к[оа]т"));
  EXPECT_EQ(copy->Quality(), 0.5f);
  EXPECT_TRUE(copy->IsCaseSensitive() && copy->PreprocessSpaces());
  EXPECT_FALSE(copy->NormalizeSentence());
  EXPECT_EQ(copy->Match(Ansi(" к а т")), 0.5f);

  // Version 1 had no options: they read as false, false, true.
  TFastMemoryStream stream;
  // Writes the layout of version 1: the expression and the quality, with no options after them.
  // The first version number is the base's, the second the pattern's own.
  auto writeBlock = [&](uint16_t version) {
    stream.Clear();
    TBagWriter writer(stream, "RegExpTextPattern");
    writer.WriteVersion(1);
    writer.WriteVersion(version);
    writer.WriteString("a+", "RegExp");
    writer.WriteSingle(1, "Quality");
    writer.Commit();
    stream.Seek(0, SeekOrigin::Beginning);
  };
  writeBlock(1);
  LoadObject(stream, stream.Size(), *copy);
  EXPECT_EQ(copy->RegExp(), "a+");
  // Before this load the copy held the opposite of all three values, so the reader must set them
  // itself and cannot leave out what the block lacks.
  EXPECT_FALSE(copy->IsCaseSensitive() || copy->PreprocessSpaces());
  EXPECT_TRUE(copy->NormalizeSentence());
  EXPECT_EQ(copy->Match("AAA"), 1.0f); // the matcher of "к[оа]т" is gone
  // The options came after version 1, and 3 is already too new, so 2 is the highest version that
  // can be read.
  writeBlock(3);
  EXPECT_TAVO_ERROR(LoadObject(stream, stream.Size(), *copy), kNewerFormat);
}
