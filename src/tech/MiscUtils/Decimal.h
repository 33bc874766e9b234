// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exact decimal numbers for answers compared as numbers: digit strings and
// digit-string arithmetic, never binary floating point.
#include <optional>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

struct TFixedPointDecimal {
  bool Negative = false;     // never set for zero
  AnsiString IntDigits;      // no leading zeros; empty for a zero integer part
  AnsiString FractionDigits; // no trailing zeros; empty without a fraction
  bool IsZero() const { return IntDigits.empty() && FractionDigits.empty(); }
  bool operator==(const TFixedPointDecimal&) const = default;
};

struct TBigInteger {
  bool Negative = false; // never set for zero
  AnsiString Digits;     // no leading zeros; empty for zero
  bool operator==(const TBigInteger&) const = default;
};

// Syntax: an optional "+" or "-"; one or more digits; optionally one separator,
// "." or ",", followed by one or more digits; nothing else.
std::optional<TFixedPointDecimal> ParseDecimal(std::string_view text);
// As ParseDecimal; an invalid text fails with "Invalid number: \"%s\".".
TFixedPointDecimal StrToDecimal(std::string_view text);
// "-" when negative, the integer digits or "0", then "." and the fraction digits.
AnsiString DecimalToStr(const TFixedPointDecimal& number);
AnsiString NormalizeDecimalText(std::string_view text);
bool IsNonNegativeDecimal(std::string_view text);

// |a - b| <= tolerance, exactly; with a zero tolerance a and b must be equal; a
// negative tolerance gives false. Linear in the number of digits.
bool DecimalsWithin(const TFixedPointDecimal& a, const TFixedPointDecimal& b,
                    const TFixedPointDecimal& tolerance);
// The same for texts (each through StrToDecimal).
bool DecimalsWithin(std::string_view a, std::string_view b, std::string_view tolerance);

// How every number text of the program rounds a double: a double carries 15
// significant decimal digits, the digits beyond them are noise of the binary
// representation. So the exact binary value is first rounded to 15
// significant digits, then to the digits shown, each time half away from
// zero on the decimal digits (0.0625 to three decimals is 0.063, 2.5 to
// none is 3), never by the binary value's own ties (half to even).

// The 15 significant digits of a finite value.
struct TSignificantDigits {
  bool Negative = false; // never set for zero
  AnsiString Digits;     // 15 digits, the first not 0 unless the value is zero
  int Exponent = 0;      // the value is d.dddddddddddddd times 10 to this; 0 for zero
};
TSignificantDigits SignificantDigits(double value);

// A finite value rounded to `digits` (0 or more) fraction digits.
struct TRoundedDecimal {
  bool Negative = false;     // never set when every digit is 0
  AnsiString IntDigits;      // no leading zeros; "0" for a zero integer part
  AnsiString FractionDigits; // exactly `digits` of them
};
TRoundedDecimal RoundDecimal(double value, int digits);

// value formatted with "0." and `digits` (0 ... 20) optional fraction digits,
// with the given separator: rounded as above, trailing zeros and a trailing
// separator removed. Values beyond 18 integer digits come out in exponent
// form ("1,5E20"); not-a-number and the infinities as "NAN", "INF", "-INF".
AnsiString FormatDecimal(double value, int digits, char separator);

// Arithmetic on digit strings, exposed for the decimal comparison and its tests.
TBigInteger BigIntegerAdd(const TBigInteger& a, const TBigInteger& b);
TBigInteger BigIntegerSubtract(const TBigInteger& a, const TBigInteger& b);
// -1, 0 or 1.
int BigIntegerCompare(const TBigInteger& a, const TBigInteger& b);
