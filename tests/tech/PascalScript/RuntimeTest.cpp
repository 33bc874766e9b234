// SPDX-License-Identifier: GPL-3.0-or-later
// Number formatting and parsing of FloatToStr, StrToInt and StrToFloat.
#include <gtest/gtest.h>

#include <cmath>

#include "tech/PascalScript/PsRuntime.h"

namespace {

// Checks the conversions between numbers and text by calling the runtime functions directly,
// without compiling a script. PsFormatFloat turns a double into text, while PsParseInt and
// PsParseFloat return whether the text was accepted and put the number into an output argument.
// That number is compared only for accepted texts, so nothing is demanded of it after a failure.
TEST(PsRuntime, FormatFloatLikeFloatToStr) {
  // At most 15 significant digits are kept. 999999999999999 is the last whole number written out,
  // and from 1E15 on the exponent form is used. On the small side 0.00001 is still plain, while
  // 1.5E-6 is not.
  const std::pair<double, const char*> rows[] = {
      {0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {100, "100"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {1.5e-6, "1.5E-6"},
      {-1.5e-10, "-1.5E-10"},
      {1e300, "1E300"},
      {9.9999999999999999e14, "1E15"},
      {12345.678, "12345.678"},
      // 15 digits rounded half away from zero, also from an exact binary half.
      {100000000000000.5, "100000000000001"},
      {-1234567890123.125, "-1234567890123.13"},
      {std::nan(""), "Nan"},
      {-HUGE_VAL, "-Inf"},
  };
  for (const auto& [v, text] : rows)
    EXPECT_EQ(PsFormatFloat(v), text) << v;
}

TEST(PsRuntime, ParseIntLikeStrToInt) {
  struct TRow {
    const char* text;
    bool ok;
    int64_t value;
  };
  // Blanks are accepted in front but not behind. Hexadecimal may use all 32 bits, so $FFFFFFFF
  // wraps to -1, while the decimal 2147483648 is refused.
  const TRow rows[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"  -12", true, -12},
      {"+5", true, 5},
      {"$FF", true, 255},
      {"0x1f", true, 31},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL},
      {"2147483648", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"12 ", false, 0},
      {"- 12", false, 0},
      {"1e3", false, 0},
      {"$", false, 0},
      {"x1", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const auto& row : rows) {
    // Starts at a value no row expects, so the row for "0" proves that the result was written.
    int64_t v = 7;
    EXPECT_EQ(PsParseInt(row.text, v), row.ok) << row.text;
    if (row.ok) {
      EXPECT_EQ(v, row.value) << row.text;
    }
  }
}

TEST(PsRuntime, ParseFloatLikeStrToFloat) {
  struct TRow {
    const char* text;
    bool ok;
    double value;
  };
  // Unlike integers, these may have blanks on both sides. 1E-400 is too small for a double and
  // becomes 0, but 1e400 is refused, not turned into infinity.
  const TRow rows[] = {
      {"1.5", true, 1.5}, {" -2e3 ", true, -2000}, {".25", true, 0.25}, {"5.", true, 5},
      {"+7", true, 7},    {"1E-400", true, 0},     {"1,5", false, 0},   {"", false, 0},
      {".", false, 0},    {"1e", false, 0},        {"1e+", false, 0},   {"1e400", false, 0},
      {"nan", false, 0},  {"inf", false, 0},       {"0x10", false, 0},  {"1.5x", false, 0},
  };
  for (const auto& row : rows) {
    double v = -1;
    EXPECT_EQ(PsParseFloat(row.text, v), row.ok) << row.text;
    if (row.ok) {
      EXPECT_EQ(v, row.value) << row.text;
    }
  }
}

} // namespace
