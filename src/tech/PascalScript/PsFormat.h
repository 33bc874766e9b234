// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number and text formatting of the built-in routines Format, FormatFloat and
// IntToHex, as Delphi defines them. Numbers are written with the program's
// separators (a comma between the integer and the fraction digits, a blank
// between groups of thousands) and rounded as every number text of the
// program is (FormatDecimal: half away from zero on the decimal digits).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

inline constexpr char kPsDecimalSeparator = ',';
inline constexpr char kPsThousandSeparator = ' ';

// What a value given to Format is, by the type of the expression.
enum class TPsFormatKind : uint8_t {
  Int32,   // the integer kinds up to 32 bits (Cardinal included), as Delphi passes them
  Int64,   // Int64
  Float,   // every floating-point kind
  String,  // string
  Char,    // Char
  Boolean, // accepted by the compiler, taken by no conversion
};

struct TPsFormatValue {
  TPsFormatKind kind = TPsFormatKind::Int32;
  int64_t i = 0;      // integers, Boolean
  double f = 0;       // floats
  std::string_view s; // strings
  char c = 0;         // Char
};

enum class TPsFormatResult : uint8_t {
  Done,
  BadFormat,  // a malformed directive, or one that does not fit its value
  NoArgument, // a directive without a value
  TooLong,    // the text would exceed maxLength bytes
};

// Format(pattern, values): "%" [index ":"] ["-"] [width] ["." precision] type,
// width and precision given as digits or "*" (taken from the values), the
// types d, u, x (integers; precision is the least number of digits), f and n
// (floats with `precision` fraction digits, 2 unless given; n groups the
// thousands), s (strings and characters; precision is the most characters
// kept) and % (a percent sign). Letters of either case.
TPsFormatResult PsFormat(std::string_view pattern, const std::vector<TPsFormatValue>& values,
                         size_t maxLength, AnsiString& out);

// FormatFloat(pattern, value): up to three sections separated by ";" (for
// positive values, negative values and zero), each made of the digit
// placeholders "0" (a digit always shown) and "#" (a digit shown when it
// counts), one "." for the decimal separator, "," anywhere for groups of
// thousands, "E+", "E-", "e+" or "e-" followed by "0"s for an exponent, and
// literal text (in quotes, or any other character). An empty pattern writes
// the value as FloatToStr does, with the program's separator. A negative
// value formatted by the first section gets a leading "-" unless it rounds
// to zero. `value` is finite.
AnsiString PsFormatFloatPattern(std::string_view pattern, double value);

// The upper-case hexadecimal digits of the value's two's complement in 64 or
// 32 bits, without leading zeros ("0" for zero): IntToHex before padding.
AnsiString PsHexDigits(int64_t value, bool is64);
