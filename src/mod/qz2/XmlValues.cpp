// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/XmlValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Converts attribute values of a test document to text and back, using no locale. The writing
// functions produce one fixed spelling for each value, while the reading functions accept a few
// more, such as a comma for the full stop. A reader must consume the whole text, and on failure it
// throws an ETavoError that quotes the text as it was passed in. ReadKeywordOrCount relies on
// ReadInteger, which in turn narrows the result of ReadInteger64.
[[noreturn]] void NotAnInteger(std::string_view text) {
  throw ETavoError(Format("'%s' is not a valid integer value.", {text}));
}

[[noreturn]] void NotAFloat(std::string_view text) {
  throw ETavoError(Format("'%s' is not a valid floating point value.", {text}));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

std::string_view BooleanText(bool value) {
  return value ? "true" : "false";
}

AnsiString KeywordOrCountText(int64_t value, std::string_view keyword) {
  return value == 0 ? AnsiString(keyword) : std::to_string(value);
}

AnsiString FixedDecimalText(double value) {
  // The largest double has 309 integer digits; with a sign, the point and four fraction digits
  // that makes 315 characters, so a finite value fits.
  char buffer[400];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  TV_ASSERT(ec == std::errc());
  AnsiString text(buffer, end);
  // -0.00004 rounds to "-0.0000" and loses its sign here, while -0.00006 gives "-0.0001" and keeps
  // it.
  if (text == "-0.0000")
    text.erase(0, 1);
  return text;
}

bool ReadBoolean(std::string_view text) {
  if (SameTextAnsi(text, "true"))
    return true;
  if (SameTextAnsi(text, "false"))
    return false;
  throw ETavoError(Format("\"%s\" is not a valid boolean value.", {text}));
}

int64_t ReadInteger64(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty())
    NotAnInteger(text);
  // Accumulated as a negative number, whose range holds the smallest value.
  int64_t value = 0;
  for (char c : digits) {
    if (!IsDigit(c))
      NotAnInteger(text);
    int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined. At -922337203685477580 a next
    // digit of 8 passes and gives exactly the smallest value; a 9 moves the bound to
    // -922337203685477579 and is refused.
    if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
      NotAnInteger(text);
    value = value * 10 - digit;
  }
  if (!negative) {
    // "9223372036854775808" arrives here as the smallest value, which has no positive counterpart
    // to negate to.
    if (value == std::numeric_limits<int64_t>::min())
      NotAnInteger(text);
    value = -value;
  }
  return value;
}

int32_t ReadInteger(std::string_view text) {
  int64_t value = ReadInteger64(text);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    NotAnInteger(text);
  return int32_t(value);
}

void InvalidAttributeValue(std::string_view value, std::string_view attribute) {
  throw ETavoError(
      Format("\"%s\" is not a valid value for the attribute \"%s\".", {value, attribute}));
}

int32_t ReadKeywordOrCount(std::string_view text, std::string_view keyword,
                           std::string_view attribute) {
  if (SameTextAnsi(text, keyword))
    return 0;
  int32_t value = ReadInteger(text);
  // Zero is spelled only by the keyword, so "0", "00" and "-0" are all refused.
  if (value == 0)
    InvalidAttributeValue(text, attribute);
  return value;
}

float ReadDecimal(std::string_view text) {
  // The syntax is checked here; from_chars alone would also take "inf", "nan"
  // and hexadecimal forms.
  std::string number(text);
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < number.size() && IsDigit(number[i]))
      ++i;
    return i > start;
  };
  if (i < number.size() && (number[i] == '+' || number[i] == '-'))
    ++i;
  bool integerDigits = digits();
  bool fractionDigits = false;
  if (i < number.size() && (number[i] == '.' || number[i] == ',')) {
    // from_chars knows only the full stop. The change is made in the copy, so errors still quote
    // the comma.
    number[i++] = '.';
    fractionDigits = digits();
  }
  // "5." and ".5" pass, a lone "." does not.
  if (!integerDigits && !fractionDigits)
    NotAFloat(text);
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
      ++i;
    if (!digits())
      NotAFloat(text);
  }
  if (i != number.size())
    NotAFloat(text);
  // from_chars takes a leading minus but no plus.
  const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
  double value = 0;
  auto [end, ec] = std::from_chars(begin, number.data() + number.size(), value);
  // "1e39" fits a double but not a float, so it is refused before the cast.
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value) ||
      std::fabs(value) > double(std::numeric_limits<float>::max()))
    NotAFloat(text);
  return float(value);
}
