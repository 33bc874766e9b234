// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void StripLeadingZeros(AnsiString& digits) {
  const size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == AnsiString::npos ? digits.size() : first);
}

// Compares magnitudes: -1, 0 or 1. Digit strings have no leading zeros, so the
// longer one is larger.
int CompareMagnitude(const AnsiString& a, const AnsiString& b) {
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

AnsiString AddMagnitudes(const AnsiString& a, const AnsiString& b) {
  AnsiString out;
  out.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  for (size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
    int sum = carry;
    if (i < a.size())
      sum += a[a.size() - 1 - i] - '0';
    if (i < b.size())
      sum += b[b.size() - 1 - i] - '0';
    out += static_cast<char>('0' + sum % 10);
    carry = sum / 10;
  }
  std::reverse(out.begin(), out.end());
  StripLeadingZeros(out);
  return out;
}

// a - b for |a| >= |b|.
AnsiString SubtractMagnitudes(const AnsiString& a, const AnsiString& b) {
  AnsiString out;
  out.reserve(a.size());
  int borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int d = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size())
      d -= b[b.size() - 1 - i] - '0';
    borrow = d < 0 ? 1 : 0;
    out += static_cast<char>('0' + (d + 10) % 10);
  }
  std::reverse(out.begin(), out.end());
  StripLeadingZeros(out);
  return out;
}

TBigInteger Make(bool negative, AnsiString digits) {
  TBigInteger r;
  r.Digits = std::move(digits);
  r.Negative = negative && !r.Digits.empty();
  return r;
}

// The number scaled by 10^scale as an integer; scale is at least the number's
// count of fraction digits.
TBigInteger Scaled(const TFixedPointDecimal& x, size_t scale) {
  AnsiString digits = x.IntDigits + x.FractionDigits;
  digits.append(scale - x.FractionDigits.size(), '0');
  StripLeadingZeros(digits);
  return Make(x.Negative, std::move(digits));
}

} // namespace

std::optional<TFixedPointDecimal> ParseDecimal(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  const size_t intStart = i;
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  if (i == intStart)
    return std::nullopt;
  TFixedPointDecimal r;
  r.IntDigits.assign(text.substr(intStart, i - intStart));
  if (i < text.size()) {
    if (text[i] != '.' && text[i] != ',')
      return std::nullopt;
    const size_t fracStart = ++i;
    while (i < text.size() && IsDigit(text[i]))
      ++i;
    if (i == fracStart || i != text.size())
      return std::nullopt;
    r.FractionDigits.assign(text.substr(fracStart));
  }
  StripLeadingZeros(r.IntDigits);
  const size_t last = r.FractionDigits.find_last_not_of('0');
  r.FractionDigits.resize(last == AnsiString::npos ? 0 : last + 1);
  r.Negative = negative && !r.IsZero();
  return r;
}

TFixedPointDecimal StrToDecimal(std::string_view text) {
  auto r = ParseDecimal(text);
  if (!r)
    throw ETavoError(Format("Invalid number: \"%s\".", {text}));
  return std::move(*r);
}

AnsiString DecimalToStr(const TFixedPointDecimal& number) {
  AnsiString out;
  if (number.Negative)
    out += '-';
  out += number.IntDigits.empty() ? AnsiString("0") : number.IntDigits;
  if (!number.FractionDigits.empty())
    out += '.' + number.FractionDigits;
  return out;
}

AnsiString NormalizeDecimalText(std::string_view text) {
  return DecimalToStr(StrToDecimal(text));
}

bool IsNonNegativeDecimal(std::string_view text) {
  const auto r = ParseDecimal(text);
  return r && !r->Negative;
}

TBigInteger BigIntegerAdd(const TBigInteger& a, const TBigInteger& b) {
  if (a.Negative == b.Negative)
    return Make(a.Negative, AddMagnitudes(a.Digits, b.Digits));
  // Different signs: the larger magnitude keeps its sign.
  if (CompareMagnitude(a.Digits, b.Digits) >= 0)
    return Make(a.Negative, SubtractMagnitudes(a.Digits, b.Digits));
  return Make(b.Negative, SubtractMagnitudes(b.Digits, a.Digits));
}

TBigInteger BigIntegerSubtract(const TBigInteger& a, const TBigInteger& b) {
  return BigIntegerAdd(a, Make(!b.Negative, b.Digits));
}

int BigIntegerCompare(const TBigInteger& a, const TBigInteger& b) {
  if (a.Negative != b.Negative)
    return a.Negative ? -1 : 1;
  const int m = CompareMagnitude(a.Digits, b.Digits);
  return a.Negative ? -m : m;
}

bool DecimalsWithin(const TFixedPointDecimal& a, const TFixedPointDecimal& b,
                    const TFixedPointDecimal& tolerance) {
  if (tolerance.IsZero())
    return a == b;
  if (tolerance.Negative)
    return false;
  const size_t scale =
      std::max({a.FractionDigits.size(), b.FractionDigits.size(), tolerance.FractionDigits.size()});
  TBigInteger difference = BigIntegerSubtract(Scaled(a, scale), Scaled(b, scale));
  difference.Negative = false;
  return BigIntegerCompare(difference, Scaled(tolerance, scale)) <= 0;
}

bool DecimalsWithin(std::string_view a, std::string_view b, std::string_view tolerance) {
  return DecimalsWithin(StrToDecimal(a), StrToDecimal(b), StrToDecimal(tolerance));
}

namespace {

// Adds one unit in the last place of a digit string; false when it overflows
// (all nines, which become all zeros).
bool IncrementDigits(AnsiString& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return true;
    }
    digits[i] = '0';
  }
  return false;
}

} // namespace

TSignificantDigits SignificantDigits(double value) {
  TSignificantDigits out;
  if (value == 0) {
    out.Digits.assign(15, '0');
    return out;
  }
  out.Negative = value < 0;
  const double magnitude = std::fabs(value);
  // 17 significant digits, correctly rounded: they settle the rounding to 15
  // unless the 16th and 17th read "50", where only the exact value can tell
  // whether it lies on the half or above it (or just below).
  char buffer[40];
  const auto printed = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude,
                                     std::chars_format::scientific, 16);
  *printed.ptr = '\0';
  const std::string_view text(buffer, size_t(printed.ptr - buffer));
  AnsiString digits;
  for (char c : text.substr(0, text.find('e')))
    if (IsDigit(c))
      digits += c;
  out.Exponent = std::atoi(text.data() + text.find('e') + 1);
  bool up = digits.compare(15, 2, "50") > 0;
  if (digits.compare(15, 2, "50") == 0) {
    // A double's exact decimal expansion has at most 767 significant digits.
    char exact[800];
    std::snprintf(exact, sizeof exact, "%.766e", magnitude);
    // The 16th digit: the first after the point is the 2nd.
    up = exact[16] >= '5';
  }
  digits.resize(15);
  if (up && !IncrementDigits(digits)) {
    digits = "1" + AnsiString(14, '0');
    ++out.Exponent;
  }
  out.Digits = digits;
  return out;
}

TRoundedDecimal RoundDecimal(double value, int digits) {
  digits = std::max(digits, 0);
  const TSignificantDigits significant = SignificantDigits(value);
  const AnsiString& mantissa = significant.Digits;
  const int exponent = significant.Exponent;
  // Place the digits: integer part and fraction at exact decimal positions.
  AnsiString intPart, fraction;
  if (value == 0) {
    intPart = "0";
  } else if (exponent >= 0) {
    const size_t intDigits = size_t(exponent) + 1;
    intPart = mantissa.substr(0, intDigits);
    if (intPart.size() < intDigits)
      intPart.resize(intDigits, '0');
    if (mantissa.size() > intDigits)
      fraction = mantissa.substr(intDigits);
  } else {
    intPart = "0";
    // Digits far below the ones shown need not be placed.
    const size_t zeros = size_t(-exponent - 1);
    fraction = zeros > size_t(digits) ? AnsiString(size_t(digits) + 1, '0')
                                      : AnsiString(zeros, '0') + mantissa;
  }
  // Round half away from zero at `digits` fraction digits, on the decimal digits.
  if (fraction.size() > size_t(digits)) {
    const bool up = fraction[size_t(digits)] >= '5';
    fraction.resize(size_t(digits));
    if (up) {
      AnsiString all = intPart + fraction;
      if (!IncrementDigits(all))
        all.insert(all.begin(), '1');
      intPart = all.substr(0, all.size() - fraction.size());
      fraction = all.substr(all.size() - fraction.size());
    }
  }
  fraction.resize(size_t(digits), '0');
  StripLeadingZeros(intPart);
  if (intPart.empty())
    intPart = "0";
  TRoundedDecimal out;
  out.Negative = significant.Negative &&
                 (intPart != "0" || fraction.find_first_not_of('0') != AnsiString::npos);
  out.IntDigits = std::move(intPart);
  out.FractionDigits = std::move(fraction);
  return out;
}

AnsiString FormatDecimal(double value, int digits, char separator) {
  digits = std::clamp(digits, 0, 20);
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value < 0 ? "-INF" : "INF";
  const TSignificantDigits significant = SignificantDigits(value);
  if (value != 0 && significant.Exponent >= 18) {
    // Too many integer digits for the pattern: exponent form, as "1.5E20".
    AnsiString m = significant.Digits;
    m.resize(m.find_last_not_of('0') + 1);
    AnsiString out = significant.Negative ? "-" : "";
    out += m[0];
    if (m.size() > 1)
      out += separator + m.substr(1);
    return out + "E" + std::to_string(significant.Exponent);
  }
  TRoundedDecimal rounded = RoundDecimal(value, digits);
  AnsiString& fraction = rounded.FractionDigits;
  const size_t last = fraction.find_last_not_of('0');
  fraction.resize(last == AnsiString::npos ? 0 : last + 1);
  // A value that rounds to zero is shown without a sign.
  AnsiString out = rounded.Negative ? "-" : "";
  out += rounded.IntDigits;
  if (!fraction.empty())
    out += separator + fraction;
  return out;
}
