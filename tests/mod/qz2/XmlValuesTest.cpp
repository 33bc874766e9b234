// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>

#include "TestSupport.h"
#include "mod/qz2/XmlValues.h"

// Holds the XML value conversions to exact text in both directions. The writing test covers
// booleans, counts that have a keyword, and decimals with four places; the reading test feeds good
// and bad text to the matching readers and compares error messages word for word. Between them, a
// test repeats a few decimals under a changed locale and puts the locale back afterwards.
TEST(XmlValues, WritesValues) {
  EXPECT_EQ(BooleanText(true), "true");
  EXPECT_EQ(BooleanText(false), "false");
  // Only 0 becomes the keyword; negative counts such as -3 are written as numbers.
  EXPECT_EQ(KeywordOrCountText(0, "all"), "all");
  EXPECT_EQ(KeywordOrCountText(-3, "all"), "-3");
  EXPECT_EQ(KeywordOrCountText(45, "unlimited"), "45");
  struct TCase {
    double Value;
    const char* Text;
  } decimals[] = {
      {0.5, "0.5000"},          {1, "1.0000"},     {0, "0.0000"},
      {float(1) / 3, "0.3333"}, {0.07f, "0.0700"}, {0.99996, "1.0000"},
      {-0.00001, "0.0000"},     {-2.5, "-2.5000"}, {1234.5, "1234.5000"},
  };
  // 0.99996 rounds up to "1.0000", and -0.00001 rounds to zero and must lose its sign, where a
  // plain "%.4f" would give "-0.0000".
  for (const TCase& c : decimals)
    EXPECT_EQ(FixedDecimalText(c.Value), c.Text) << c.Value;
}

TEST(XmlValues, DecimalsTakeBothSeparatorsAndWriteAFullStopWhateverTheLocale) {
  // Where the system has a locale with a decimal comma, it must not leak in.
  const char* locale = std::setlocale(LC_ALL, "ru_RU.UTF-8");
  // If neither locale is installed, the checks still run under the locale in force.
  if (!locale)
    locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(FixedDecimalText(0.25), "0.2500");
  EXPECT_EQ(ReadDecimal("0,25"), 0.25f);
  EXPECT_EQ(ReadDecimal("0.25"), 0.25f);
  // The locale belongs to the whole process, so later tests would inherit it.
  std::setlocale(LC_ALL, "C");
}

TEST(XmlValues, ReadsValuesAndNamesBadOnes) {
  EXPECT_TRUE(ReadBoolean("TRUE"));
  EXPECT_FALSE(ReadBoolean("False"));
  EXPECT_TAVO_ERROR(ReadBoolean("1"), "\"1\" is not a valid boolean value.");
  EXPECT_TAVO_ERROR(ReadBoolean(""), "\"\" is not a valid boolean value.");

  struct TInteger {
    const char* Text;
    int64_t Value;
  } integers[] = {{"0", 0},
                  {"-17", -17},
                  {"+8", 8},
                  {"007", 7},
                  {"9223372036854775807", INT64_MAX},
                  {"-9223372036854775808", INT64_MIN}};
  for (const TInteger& c : integers)
    EXPECT_EQ(ReadInteger64(c.Text), c.Value) << c.Text;
  // The last two lie one step outside the int64_t range.
  for (const char* bad : {"", "-", "+-1", " 1", "1 ", "1.0", "0x10", "$10", "9223372036854775808",
                          "-9223372036854775809"})
    EXPECT_TAVO_ERROR(ReadInteger64(bad),
                      std::string("'") + bad + "' is not a valid integer value.");
  EXPECT_EQ(ReadInteger("-2147483648"), INT32_MIN);
  EXPECT_TAVO_ERROR(ReadInteger("2147483648"), "'2147483648' is not a valid integer value.");

  EXPECT_EQ(ReadKeywordOrCount("ALL", "all", "baseItemsUsed"), 0);
  EXPECT_EQ(ReadKeywordOrCount("-1", "all", "baseItemsUsed"), -1);
  EXPECT_EQ(ReadKeywordOrCount("12", "unlimited", "durationMinutes"), 12);
  // 0 is what the keyword reads as, so a number that yields 0, even "-0", is refused with the
  // attribute's name. Text that is no number, such as "any", gets the integer message instead.
  EXPECT_TAVO_ERROR(ReadKeywordOrCount("0", "all", "itemsUsed"),
                    "\"0\" is not a valid value for the attribute \"itemsUsed\".");
  EXPECT_TAVO_ERROR(ReadKeywordOrCount("-0", "all", "itemsUsed"),
                    "\"-0\" is not a valid value for the attribute \"itemsUsed\".");
  EXPECT_TAVO_ERROR(ReadKeywordOrCount("any", "all", "itemsUsed"),
                    "'any' is not a valid integer value.");

  struct TDecimal {
    const char* Text;
    float Value;
  } decimals[] = {{"0.5000", 0.5f}, {"0,5", 0.5f}, {"1", 1.0f},     {"-2.25", -2.25f},
                  {".5", 0.5f},     {"5.", 5.0f},  {"1e-2", 0.01f}, {"+0,3333", 0.3333f}};
  // Exact equality: the reader must return the same float as the compiler does for the literal.
  for (const TDecimal& c : decimals)
    EXPECT_EQ(ReadDecimal(c.Text), c.Value) << c.Text;
  // strtod would take "inf", "nan" and "0x1p3". "1e39" fits a double but not a float; "1e999" fits
  // neither.
  for (const char* bad :
       {"", ".", "1.2.3", "1,2,3", "inf", "nan", "0x1p3", "1e", " 1", "1e39", "1e999"})
    EXPECT_TAVO_ERROR(ReadDecimal(bad),
                      std::string("'") + bad + "' is not a valid floating point value.");
}
