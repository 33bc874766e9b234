// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the values of a test document's attributes are written and read.
#include <cstdint>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

// "true" or "false".
std::string_view BooleanText(bool value);
// The keyword for 0, else the number in decimal.
AnsiString KeywordOrCountText(int64_t value, std::string_view keyword);
// Decimal digits, a full stop and exactly four rounded fraction digits, with a
// "-" only when the rounded value is not zero. A full stop whatever the
// locale: the file must read back anywhere, and the page stylesheet takes
// these attributes as numbers.
AnsiString FixedDecimalText(double value);

// "true" or "false" in any letter case; else "\"%s\" is not a valid boolean
// value.".
bool ReadBoolean(std::string_view text);
// An optional sign and decimal digits within the type's range; else "'%s' is
// not a valid integer value.".
int32_t ReadInteger(std::string_view text);
int64_t ReadInteger64(std::string_view text);
// The keyword in any letter case gives 0; else a decimal integer other than 0
// (0 fails with "\"%s\" is not a valid value for the attribute \"%s\".").
int32_t ReadKeywordOrCount(std::string_view text, std::string_view keyword,
                           std::string_view attribute);
// "\"%s\" is not a valid value for the attribute \"%s\"."
[[noreturn]] void InvalidAttributeValue(std::string_view value, std::string_view attribute);
// An optional sign, digits, optionally "." or "," and digits, optionally an
// exponent; both separators are accepted whatever the locale, so that files
// saved under any number settings read back. A finite value within the range
// of a single-precision number; else "'%s' is not a valid floating point value.".
float ReadDecimal(std::string_view text);
