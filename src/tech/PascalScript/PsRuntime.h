// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between numbers and text that the built-in routines share.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/PascalScript/PsValues.h"

// FloatToStr: the shortest of fixed and scientific notation with 15
// significant digits ("0.1", "1E20", "1.5E-6"), a point as the separator.
AnsiString PsFormatFloat(double v);
// StrToInt: optional leading blanks and sign, decimal digits or hexadecimal
// after "$" or "0x"; the value must fit Integer (hexadecimal up to 8 digits).
bool PsParseInt(std::string_view text, int64_t& value);
// StrToFloat: blanks around, optional sign, digits with an optional point and
// exponent; a finite result.
bool PsParseFloat(std::string_view text, double& value);
// Rounds to single precision; false when the value is beyond its range.
bool PsToSingle(double v, double& single);
// The string of one character, a constant shared by every run.
TPsStr* PsCharString(unsigned char c);
