// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/Decimal.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

// The accepted form is an optional sign, digits, and optionally a point or comma with more digits.
// Normalising drops the plus, needless zeros on both sides and the sign of zero, and writes a
// point: "007.100" becomes "7.1".
TEST(Decimal, ParseAcceptsTheSyntaxAndNormalises) {
  struct Case {
    const char* text;
    const char* normal;
  };
  const Case cases[] = {{"0", "0"},       {"-0", "0"},         {"+1,5", "1.5"}, {"007.100", "7.1"},
                        {"-0.00", "0"},   {"+05,50", "5.5"},   {"-12", "-12"},  {"-0.050", "-0.05"},
                        {"1000", "1000"}, {"0.0001", "0.0001"}};
  for (const auto& c : cases) {
    const auto d = ParseDecimal(c.text);
    // The result is dereferenced below, so a refused text has to stop the test here.
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(DecimalToStr(*d), c.normal) << c.text;
    EXPECT_EQ(NormalizeDecimalText(c.text), c.normal);
  }
  const auto zero = ParseDecimal("-0.00");
  // Zero has a single form, no sign and no digits at all, however it was written.
  EXPECT_FALSE(zero->Negative);
  EXPECT_TRUE(zero->IntDigits.empty() && zero->FractionDigits.empty());
}

TEST(Decimal, ParseRejectsEverythingElse) {
  // A separator needs digits on both sides, and blanks, exponents and digit groups are refused.
  // The last text checks that a byte above 127 is not taken for a digit.
  for (const char* text : {"", "+", "-", ".5", "5.", "1.2.3", " 1", "1 ", "1e3", "1 000", "+-1",
                           "1,2,3", "0x10", "1.5a", "\xB9"}) {
    EXPECT_FALSE(ParseDecimal(text)) << text;
    EXPECT_FALSE(IsNonNegativeDecimal(text)) << text;
  }
  EXPECT_TAVO_ERROR(StrToDecimal("1.2.3"), "Invalid number: \"1.2.3\".");
  EXPECT_TAVO_ERROR(NormalizeDecimalText("5."), "Invalid number: \"5.\".");
  // The value decides, not the sign: "-0" is zero and passes.
  EXPECT_TRUE(IsNonNegativeDecimal("-0"));
  EXPECT_TRUE(IsNonNegativeDecimal("+3,25"));
  EXPECT_FALSE(IsNonNegativeDecimal("-0.001"));
}

// The limit itself counts as within: 3.14 and 3.15 differ by exactly 0.01, which binary fractions
// could not promise. A negative tolerance fails even for equal numbers. The long numbers have more
// digits than a double can hold, so they fail if the comparison goes through one.
TEST(Decimal, WithinComparesExactly) {
  struct Case {
    const char* a;
    const char* b;
    const char* tolerance;
    bool within;
  };
  const Case cases[] = {
      {"3.14", "3,15", "0.01", true},
      {"3.14", "3.16", "0.01", false},
      {"3,140", "3.14", "0", true},
      {"3.141", "3.14", "0", false},
      {"-0", "0", "0", true},
      {"-1", "1", "0", false},
      {"-1", "1", "2", true},
      {"-1", "1", "1.999", false},
      {"-0.5", "-0.7", "0.2", true},
      {"5", "5", "-1", false},
      {"0.1", "0.30000", "0.2", true},
      {"99999999999999999999.9", "100000000000000000000", "0.1", true},
      {"99999999999999999999.9", "100000000000000000000", "0.09", false},
      {"12", "9.5", "2.5", true},
      {"9.5", "12", "2.49", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecimalsWithin(c.a, c.b, c.tolerance), c.within)
        << c.a << " " << c.b << " " << c.tolerance;
  // A text that is no number throws instead of counting as "not within".
  EXPECT_TAVO_ERROR(DecimalsWithin("1", "x", "0"), "Invalid number: \"x\".");
}

TEST(Decimal, DigitStringArithmetic) {
  // Splits the sign from the digits and turns "0" into a default value, because zero is held as an
  // empty digit string without a sign.
  const auto big = [](const char* text) {
    TBigInteger r;
    r.Negative = text[0] == '-';
    r.Digits = r.Negative ? text + 1 : text;
    if (r.Digits == "0")
      r = {};
    return r;
  };
  // Shows empty digits as "0" whatever the sign says, so a negative zero would go unnoticed in the
  // table; the check at the end looks at the sign directly.
  const auto str = [](const TBigInteger& x) {
    return x.Digits.empty() ? std::string("0") : (x.Negative ? "-" : "") + x.Digits;
  };
  struct Case {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
    int compare;
  };
  // The rows cover a carry that lengthens the number (999 + 1), a borrow that shortens it (1000 -
  // 1), operands in both orders and mixed signs. Comparison is by value, so -5 is greater than -7,
  // and gives exactly -1, 0 or 1.
  const Case cases[] = {
      {"999", "1", "1000", "998", 1},
      {"1", "999", "1000", "-998", -1},
      {"1000", "-1", "999", "1001", 1},
      {"-5", "-7", "-12", "2", 1},
      {"5", "-5", "0", "10", 1},
      {"123456789012345678901234567890", "123456789012345678901234567890",
       "246913578024691357802469135780", "0", 0},
      {"0", "0", "0", "0", 0},
      {"-10", "9", "-1", "-19", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(str(BigIntegerAdd(big(c.a), big(c.b))), c.sum) << c.a << "+" << c.b;
    EXPECT_EQ(str(BigIntegerSubtract(big(c.a), big(c.b))), c.difference) << c.a << "-" << c.b;
    EXPECT_EQ(BigIntegerCompare(big(c.a), big(c.b)), c.compare) << c.a << "?" << c.b;
  }
  // A zero result is never negative.
  EXPECT_FALSE(BigIntegerSubtract(big("-3"), big("-3")).Negative);
}

TEST(Decimal, FormatRoundsAndTrims) {
  struct Case {
    double value;
    // The most digits allowed after the separator, not a fixed number: zeros at the end are cut,
    // so 2.0 with 5 gives "2". A negative count works like 0.
    int digits;
    char separator;
    const char* text;
  };
  // Rounding may carry into the whole part, as 9.996 with 2 digits becomes 10.00 and then "10". A
  // value rounded to zero loses its minus. No more than 15 significant digits are kept, so the
  // last two digits of 12345678901234567 turn into zeros, and 1.5e20 is written with an exponent.
  const Case cases[] = {
      {1.5, 2, ',', "1,5"},
      {2.0, 5, '.', "2"},
      {0.125, 2, '.', "0.13"},
      {-0.125, 2, '.', "-0.13"},
      {0.1, 20, '.', "0.1"},
      {1.0 / 3, 4, '.', "0.3333"},
      {2.0 / 3, 0, '.', "1"},
      {9.996, 2, '.', "10"},
      {-0.001, 2, '.', "0"},
      {0, 3, '.', "0"},
      {123456.789, -5, '.', "123457"},
      {1e-7, 20, '.', "0.0000001"},
      {12345678901234567.0, 2, '.', "12345678901234600"},
      {1.5e20, 2, '.', "1.5E20"},
      {0.125, 5, ',', "0,125"},
      // Exact binary halves round away from zero like any other half.
      {0.0625, 3, ',', "0,063"},
      {-0.0625, 3, ',', "-0,063"},
      {2.5, 0, '.', "3"},
      {-2.5, 0, '.', "-3"},
      {0.5, 0, '.', "1"},
      {0.375, 2, '.', "0.38"},
      {1.0 / 1024, 9, '.', "0.000976563"},
      // ... also when the half is the 16th significant digit, cut to 15.
      {100000000000000.5, 1, '.', "100000000000001"},
      {1234567890123.125, 3, '.', "1234567890123.13"},
      {-1234567890123.125, 3, '.', "-1234567890123.13"},
      {999999999999999.5, 1, '.', "1000000000000000"},
      // Just below a half that its 17 digits round up to: it goes down.
      {5.808558537447885, 20, '.', "5.80855853744788"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDecimal(c.value, c.digits, c.separator), c.text) << c.value << " " << c.digits;
}
