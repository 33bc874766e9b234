// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PsRuntime.h"

#include "tech/MiscUtils/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

AnsiString PsFormatFloat(double v) {
  // Negative zero also compares equal to 0, so it is written without a sign.
  if (v == 0)
    return "0";
  // The machine never holds these; they are written as Free Pascal writes them
  // so that the conversion is defined for every double.
  if (std::isnan(v))
    return "Nan";
  if (std::isinf(v))
    return v > 0 ? "+Inf" : "-Inf";
  // The program's 15 significant digits, rounded as every number text is.
  const TSignificantDigits significant = SignificantDigits(v);
  const bool negative = significant.Negative;
  std::string digits = significant.Digits;
  const int exponent = significant.Exponent;
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  AnsiString out = negative ? "-" : "";
  // exponent is the power of ten of the first digit. 1E20 has exponent 20 and 1.5E-6 has -6, so
  // both are written in scientific form, while 0.00001 with exponent -5 is still written out.
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1)
      out += "." + digits.substr(1);
    out += "E";
    if (exponent < 0)
      out += "-";
    out += std::to_string(std::abs(exponent));
    return out;
  }
  if (exponent >= 0) {
    // For 1234.5 the digits are "12345" and the exponent is 3, so four digits precede the point.
    // For 1200 they are "12", and two zeros are appended.
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits + std::string(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
    return out;
  }
  // 0.05 has digit "5" and exponent -2, which gives one zero after the point.
  out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  return out;
}

bool PsParseInt(std::string_view t, int64_t& value) {
  size_t i = 0;
  while (i < t.size() && IsBlank(t[i]))
    ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-'))
    negative = t[i++] == '-';
  bool hex = false;
  if (i < t.size() && t[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or prefix with no digit after it is not a number.
  if (i >= t.size())
    return false;
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    int d;
    if (IsDigit(c))
      d = c - '0';
    else if (hex && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))
      d = (c | 0x20) - 'a' + 10;
    else
      return false;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    // Testing after every digit keeps v below 2^32 before the next multiplication, so the 64-bit
    // value cannot wrap however long the text is.
    if (v > 0xFFFFFFFFull)
      return false;
  }
  int64_t s;
  if (hex) {
    // Hexadecimal text gives the 32-bit pattern, so "$FFFFFFFF" is -1.
    s = static_cast<int32_t>(static_cast<uint32_t>(v));
  } else {
    s = static_cast<int64_t>(v);
    // The negative side reaches one further, so "-2147483648" is accepted and "2147483648" is not.
    if (s > (negative ? 2147483648LL : 2147483647LL))
      return false;
  }
  // Negating in unsigned arithmetic keeps the lowest Integer well defined.
  value = static_cast<int32_t>(
      static_cast<uint32_t>(negative ? 0 - static_cast<uint64_t>(s) : static_cast<uint64_t>(s)));
  return true;
}

bool PsParseFloat(std::string_view t, double& value) {
  while (!t.empty() && IsBlank(t.front()))
    t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back()))
    t.remove_suffix(1);
  std::string text;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    // A plus sign is dropped because from_chars does not accept one.
    if (t[i] == '-')
      text += '-';
    ++i;
  }
  size_t mantissa = 0;
  while (i < t.size() && IsDigit(t[i])) {
    text += t[i++];
    ++mantissa;
  }
  if (i < t.size() && t[i] == '.') {
    text += t[i++];
    while (i < t.size() && IsDigit(t[i])) {
      text += t[i++];
      ++mantissa;
    }
  }
  // Digits on either side of the point suffice: "5." and ".5" pass, "." does not.
  if (mantissa == 0)
    return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    text += t[i++];
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
      text += t[i++];
    if (i >= t.size() || !IsDigit(t[i]))
      return false;
    while (i < t.size() && IsDigit(t[i]))
      text += t[i++];
  }
  if (i != t.size())
    return false;
  // from_chars wants digits on both sides of nothing in particular, but not "5."
  if (text.back() == '.')
    text.pop_back();
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars reports overflow and underflow alike, so the sign of the exponent decides: "1e-400"
  // becomes 0 and "1e400" fails.
  if (res.ec == std::errc::result_out_of_range) {
    if (text.find("e-") == std::string::npos && text.find("E-") == std::string::npos)
      return false;
    v = 0;
  } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return false;
  }
  if (!std::isfinite(v))
    return false;
  value = v;
  return true;
}

bool PsToSingle(double v, double& single) {
  // Converting a double beyond the float range is undefined; values that
  // round to the largest float are still in range.
  if (!(std::fabs(v) <= 3.4028235677973366e38))
    return false;
  single = static_cast<float>(v);
  // A value right at the limit can still round up to infinity.
  return std::isfinite(single);
}

TPsStr* PsCharString(unsigned char c) {
  // The table is deliberately never deleted, so the returned pointers stay valid until the program
  // ends. An unsigned char cannot index outside its 256 entries.
  static const std::vector<TPsConstString>* table = [] {
    auto* t = new std::vector<TPsConstString>();
    t->reserve(256);
    for (int i = 0; i < 256; ++i) {
      char ch = static_cast<char>(i);
      t->emplace_back(std::string_view(&ch, 1));
    }
    return t;
  }();
  return (*table)[c].Get();
}
