// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PsFormat.h"

#include <algorithm>
#include <cmath>

#include "tech/MiscUtils/Decimal.h"
#include "tech/PascalScript/PsRuntime.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Collects the digits from the lowest four bits up and then writes them in reverse. The loop tests
// at its end so that zero still yields one "0"; 64 bits fill at most the 16 places of the buffer.
AnsiString HexOf(uint64_t v) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[v & 15];
    v >>= 4;
  } while (v != 0);
  AnsiString out;
  while (n > 0)
    out += digits[--n];
  return out;
}

// The digit at `position` from the right of `digits` (0 is the last one),
// followed by the thousands separator when it begins a group of three.
void EmitDigit(const AnsiString& digits, size_t position, bool grouped, AnsiString& out) {
  // A placeholder with no digit behind it writes nothing, so callers may pass positions beyond the
  // number.
  if (position >= digits.size())
    return;
  out += digits[digits.size() - 1 - position];
  // For "1234567" the positions 6 and 3 are followed by a separator, which gives "1 234 567";
  // position 0 gets none.
  if (grouped && position > 0 && position % 3 == 0)
    out += kPsThousandSeparator;
}

AnsiString FixedText(double value, int digits, bool grouped) {
  // The sign comes from the rounded result and not from the value itself.
  const TRoundedDecimal r = RoundDecimal(value, digits);
  AnsiString out = r.Negative ? "-" : "";
  for (size_t position = r.IntDigits.size(); position-- > 0;)
    EmitDigit(r.IntDigits, position, grouped, out);
  if (digits > 0) {
    out += kPsDecimalSeparator;
    out += r.FractionDigits;
  }
  return out;
}

// ---- Format -------------------------------------------------------------

class TFormatter {
public:
  TFormatter(std::string_view pattern, const std::vector<TPsFormatValue>& values, size_t maxLength,
             AnsiString& out)
      : pattern_(pattern), values_(values), maxLength_(maxLength), out_(out) {}

  TPsFormatResult Run() {
    out_.clear();
    while (at_ < pattern_.size()) {
      const size_t percent = pattern_.find('%', at_);
      // Without a further "%" the count is far too large, and substr cuts it at the end of the
      // pattern: the literal is then the whole rest.
      const std::string_view literal = pattern_.substr(at_, percent - at_);
      if (!Fits(literal.size()))
        return TPsFormatResult::TooLong;
      out_ += literal;
      if (percent == std::string_view::npos)
        break;
      at_ = percent + 1;
      const TPsFormatResult r = Directive();
      // On a failure the output keeps the text written before the failing directive.
      if (r != TPsFormatResult::Done)
        return r;
    }
    return TPsFormatResult::Done;
  }

private:
  // Compares by subtraction, as out_.size() + more could wrap around; the first test keeps the
  // subtraction from doing so.
  bool Fits(size_t more) const { return more <= maxLength_ && out_.size() <= maxLength_ - more; }

  // Digits at the current position, at most INT32_MAX; false when there are none.
  bool Number(int64_t& n) {
    const size_t start = at_;
    n = 0;
    // The cap is applied after each digit, so n * 10 stays far inside 64 bits, and a longer run of
    // digits is still consumed to its end.
    while (at_ < pattern_.size() && IsDigit(pattern_[at_]))
      n = std::min<int64_t>(n * 10 + (pattern_[at_++] - '0'), INT32_MAX);
    return at_ > start;
  }

  // The bounds check has to be here because an index in the pattern may set next_ to a position
  // far beyond the values.
  const TPsFormatValue* Take() { return next_ < values_.size() ? &values_[next_++] : nullptr; }

  static bool IsInteger(const TPsFormatValue& v) {
    return v.kind == TPsFormatKind::Int32 || v.kind == TPsFormatKind::Int64;
  }

  // A width or precision: digits, or "*" taking an integer value; -1 when absent.
  TPsFormatResult Size(int64_t& n) {
    n = -1;
    if (at_ < pattern_.size() && pattern_[at_] == '*') {
      ++at_;
      const TPsFormatValue* v = Take();
      if (v == nullptr)
        return TPsFormatResult::NoArgument;
      if (!IsInteger(*v))
        return TPsFormatResult::BadFormat;
      // An Int32 value counts as signed here, even if it came from an unsigned type: 4294967291 is
      // read as -5.
      n = v->kind == TPsFormatKind::Int32 ? static_cast<int32_t>(v->i) : v->i;
      return TPsFormatResult::Done;
    }
    int64_t digits;
    if (Number(digits))
      n = digits;
    return TPsFormatResult::Done;
  }

  // "%" [index ":"] ["-"] [width] ["." precision] type, after the "%".
  TPsFormatResult Directive() {
    const size_t start = at_;
    int64_t index;
    // The digits are an index only when ":" follows. In "%8d" they are the width, so the position
    // goes back to be read again by Size. After "%1:d" a plain "%d" goes on with the value at
    // index 2.
    if (Number(index) && at_ < pattern_.size() && pattern_[at_] == ':') {
      ++at_;
      next_ = static_cast<size_t>(index);
    } else {
      at_ = start;
    }
    bool left = false;
    if (at_ < pattern_.size() && pattern_[at_] == '-') {
      left = true;
      ++at_;
    }
    int64_t width, precision = -1;
    TPsFormatResult r = Size(width);
    if (r != TPsFormatResult::Done)
      return r;
    // Only "*" can bring a negative width: -8 means 8 columns, aligned to the left. The bound is
    // applied before the negation, since the lowest 64-bit integer has no positive counterpart.
    if (width < -1) {
      left = true;
      width = -std::max<int64_t>(width, -INT32_MAX);
    }
    if (at_ < pattern_.size() && pattern_[at_] == '.') {
      ++at_;
      r = Size(precision);
      if (r != TPsFormatResult::Done)
        return r;
      // A bare "." means precision 0, so "%.f" writes no fraction. When "*" supplied -1, the last
      // character read is "*" instead of ".", and the precision stays absent.
      if (precision == -1 && (at_ >= pattern_.size() || pattern_[at_ - 1] == '.'))
        precision = 0;
    }
    if (at_ >= pattern_.size())
      return TPsFormatResult::BadFormat;
    const char type = UpperAscii(pattern_[at_++]);
    AnsiString text;
    // "%%" takes no value, but a width still pads it.
    if (type == '%') {
      text = "%";
    } else {
      const TPsFormatValue* v = Take();
      if (v == nullptr)
        return TPsFormatResult::NoArgument;
      r = Convert(type, *v, precision, text);
      if (r != TPsFormatResult::Done)
        return r;
    }
    // The width is a minimum: longer text is written in full.
    const size_t shown = std::max<size_t>(text.size(), width > 0 ? size_t(width) : 0);
    // Checked before padding, so that a width of two thousand million is refused without building
    // the text.
    if (!Fits(shown))
      return TPsFormatResult::TooLong;
    if (!left)
      out_.append(shown - text.size(), ' ');
    out_ += text;
    if (left)
      out_.append(shown - text.size(), ' ');
    return TPsFormatResult::Done;
  }

  // Produces the bare text of one value; alignment and the final length check are left to
  // Directive. A precision below zero stands for "not given".
  TPsFormatResult Convert(char type, const TPsFormatValue& v, int64_t precision,
                          AnsiString& text) const {
    switch (type) {
    case 'D':
    case 'U':
    case 'X': {
      if (!IsInteger(v))
        return TPsFormatResult::BadFormat;
      const bool is32 = v.kind == TPsFormatKind::Int32;
      bool negative = false;
      uint64_t magnitude;
      if (type == 'D') {
        // The kind decides how many bits count. -1 as Int32 gives 4294967295 with U and FFFFFFFF
        // with X, as Int64 it gives twice as many hexadecimal digits.
        const int64_t x = is32 ? static_cast<int32_t>(v.i) : v.i;
        negative = x < 0;
        // Negated as unsigned, because negating the lowest 64-bit integer as signed would
        // overflow.
        magnitude = negative ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
      } else {
        magnitude = is32 ? static_cast<uint32_t>(v.i) : static_cast<uint64_t>(v.i);
      }
      const AnsiString digits = type == 'X' ? HexOf(magnitude) : std::to_string(magnitude);
      // A precision from "*" can be any 64-bit value, so it is checked before the zeros are
      // allocated; the extra one leaves room for a sign.
      if (precision > int64_t(digits.size()) && !Fits(size_t(precision) + 1))
        return TPsFormatResult::TooLong;
      text = negative ? "-" : "";
      // The precision counts digits without the sign: -42 with precision 5 becomes "-00042".
      if (precision > int64_t(digits.size()))
        text.append(size_t(precision) - digits.size(), '0');
      text += digits;
      return TPsFormatResult::Done;
    }
    case 'F':
    case 'N':
      // An integer value is not converted for these types, and infinities and NaN have no digits
      // to show.
      if (v.kind != TPsFormatKind::Float || !std::isfinite(v.f))
        return TPsFormatResult::BadFormat;
      // As in Delphi, at most 18 fraction digits.
      text = FixedText(v.f, precision < 0 ? 2 : int(std::min<int64_t>(precision, 18)), type == 'N');
      return TPsFormatResult::Done;
    case 'S':
      // substr stops at the end of the string, so a precision above the length keeps it whole.
      if (v.kind == TPsFormatKind::String)
        text = AnsiString(v.s.substr(0, precision < 0 ? v.s.size() : size_t(precision)));
      else if (v.kind == TPsFormatKind::Char)
        text = precision == 0 ? AnsiString() : AnsiString(1, v.c);
      else
        return TPsFormatResult::BadFormat;
      return TPsFormatResult::Done;
    default:
      return TPsFormatResult::BadFormat;
    }
  }

  std::string_view pattern_;
  const std::vector<TPsFormatValue>& values_;
  size_t maxLength_;
  AnsiString& out_;
  size_t at_ = 0;   // position in the pattern
  size_t next_ = 0; // the value the next directive takes
};

// ---- FormatFloat ----------------------------------------------------------

// One section of a FormatFloat pattern, read into its parts in order.
struct TFloatLayout {
  enum TKind : uint8_t { Literal, IntDigit, Point, FracDigit, Exponent };
  struct TPart {
    TKind kind;
    AnsiString text;   // Literal: the text; Exponent: "E" or "e"
    bool plus = false; // Exponent: the sign is written also when not negative
    int digits = 0;    // Exponent: the least number of digits
  };
  std::vector<TPart> parts;
  int intDigits = 0;  // integer placeholders
  int minInt = 0;     // integer digits always shown (from the first "0" on)
  int fracDigits = 0; // fraction placeholders
  int minFrac = 0;    // fraction digits always shown (up to the last "0")
  bool grouped = false;
  bool exponent = false;

  bool HasPlaceholders() const { return intDigits > 0 || fracDigits > 0; }
};

TFloatLayout ReadLayout(std::string_view section) {
  TFloatLayout l;
  bool point = false;
  int firstZero = -1; // the first integer placeholder "0", counted from the left
  // Adjacent literal characters are joined into one part. The text is copied, which matters for
  // the last branch below, where it is a view of a local character.
  auto literal = [&](std::string_view text) {
    if (!l.parts.empty() && l.parts.back().kind == TFloatLayout::Literal)
      l.parts.back().text += text;
    else
      l.parts.push_back({TFloatLayout::Literal, AnsiString(text)});
  };
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '\'' || c == '"') {
      // A quote that is not closed takes the rest of the section as literal text.
      const size_t end = section.find(c, i + 1);
      literal(section.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
      if (end == std::string_view::npos)
        break;
      i = end;
    } else if ((c == '0' || c == '#') && !l.exponent) {
      if (!point) {
        if (c == '0' && firstZero < 0)
          firstZero = l.intDigits;
        ++l.intDigits;
        l.parts.push_back({TFloatLayout::IntDigit, {}});
      } else {
        ++l.fracDigits;
        // Overwritten by each later "0", so the last one counts: "0.0#0#" has minFrac 3.
        if (c == '0')
          l.minFrac = l.fracDigits;
        l.parts.push_back({TFloatLayout::FracDigit, {}});
      }
    } else if (c == '.' && !l.exponent) {
      // A second point leaves no part behind, and the placeholders after it still belong to the
      // fraction.
      if (!point)
        l.parts.push_back({TFloatLayout::Point, {}});
      point = true;
    } else if (c == ',') {
      l.grouped = true;
    } else if ((c == 'E' || c == 'e') && !l.exponent && i + 1 < section.size() &&
               (section[i + 1] == '+' || section[i + 1] == '-')) {
      TFloatLayout::TPart part{TFloatLayout::Exponent, AnsiString(1, c), section[i + 1] == '+'};
      i += 2;
      while (i < section.size() && section[i] == '0' && part.digits < 4) {
        ++part.digits;
        ++i;
      }
      // Steps back onto the last character consumed, because the loop header advances once more.
      --i;
      l.exponent = true;
      l.parts.push_back(part);
    } else {
      literal(std::string_view(&c, 1));
    }
  }
  // Everything from the first "0" to the right is shown: "#0#0" has firstZero 1 and minInt 3.
  l.minInt = firstZero < 0 ? 0 : l.intDigits - firstZero;
  return l;
}

// The sections of a pattern, split at ";" outside quotes.
std::vector<std::string_view> Sections(std::string_view pattern) {
  // The result has at least one element, empty for an empty pattern, so the caller may read
  // sections[0] unchecked. The views point into the pattern.
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote != 0) {
      if (c == quote)
        quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

// The digits of |value| for the layout: integer and fraction digits to show
// and, with an exponent, its value.
struct TFloatDigits {
  AnsiString intDigits;
  AnsiString fraction;
  int exponent = 0;
};

TFloatDigits DigitsFor(const TFloatLayout& l, double magnitude) {
  TFloatDigits d;
  if (!l.exponent) {
    const TRoundedDecimal r = RoundDecimal(magnitude, l.fracDigits);
    // The lone "0" before the point is dropped so that "#.##" shows 0.5 as ",5"; minInt puts it
    // back for "0.##".
    d.intDigits = r.IntDigits == "0" ? AnsiString() : r.IntDigits;
    d.fraction = r.FractionDigits;
  } else if (magnitude == 0) {
    d.fraction.assign(size_t(l.fracDigits), '0');
  } else {
    // The mantissa has as many integer digits as there are placeholders (one at least).
    const size_t intCount = size_t(std::max(l.intDigits, 1));
    const TSignificantDigits s = SignificantDigits(magnitude);
    AnsiString all = s.Digits;
    // One digit more than is kept has to exist, as it decides the rounding.
    if (all.size() < intCount + size_t(l.fracDigits) + 1)
      all.resize(intCount + size_t(l.fracDigits) + 1, '0');
    const bool up = all[intCount + size_t(l.fracDigits)] >= '5';
    all.resize(intCount + size_t(l.fracDigits));
    // 12345 with "00.0E+0" keeps "123", two of them before the point, so the exponent 4 of the
    // leading digit becomes 3.
    d.exponent = s.Exponent - int(intCount - 1);
    if (up) {
      size_t i = all.size();
      // The carry runs left through the nines: kept digits "1299" become "1300".
      while (i > 0 && all[i - 1] == '9')
        all[--i] = '0';
      if (i > 0) {
        ++all[i - 1];
      } else {
        // 9.99 became 10.0: one digit more in front, one place up.
        all.insert(all.begin(), '1');
        all.pop_back();
        ++d.exponent;
      }
    }
    d.intDigits = all.substr(0, intCount);
    d.fraction = all.substr(intCount);
  }
  // Zeros at the end go only down to the last "0" placeholder: "50" becomes "5" for "0.0#" but
  // stays for "0.00".
  while (int(d.fraction.size()) > l.minFrac && d.fraction.back() == '0')
    d.fraction.pop_back();
  if (int(d.intDigits.size()) < l.minInt)
    d.intDigits.insert(0, size_t(l.minInt) - d.intDigits.size(), '0');
  return d;
}

AnsiString ExponentText(const TFloatLayout::TPart& part, int exponent) {
  AnsiString digits = std::to_string(std::abs(exponent));
  // The digits are a minimum: "E+00" writes 3 as "E+03" and 120 as "E+120".
  if (int(digits.size()) < part.digits)
    digits.insert(0, size_t(part.digits) - digits.size(), '0');
  return part.text + (exponent < 0 ? "-" : part.plus ? "+" : "") + digits;
}

} // namespace

TPsFormatResult PsFormat(std::string_view pattern, const std::vector<TPsFormatValue>& values,
                         size_t maxLength, AnsiString& out) {
  return TFormatter(pattern, values, maxLength, out).Run();
}

AnsiString PsFormatFloatPattern(std::string_view pattern, double value) {
  const std::vector<std::string_view> sections = Sections(pattern);
  size_t chosen = 0;
  bool minus = value < 0;
  // The second section spells out its own sign, so no "-" is added. If it is missing or empty, the
  // first section serves with the minus.
  if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
    chosen = 1;
    minus = false;
  } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
    chosen = 2;
  }
  const TFloatLayout layout = ReadLayout(sections[chosen]);
  // A section made of text alone replaces the number, as in "0;0;'none'" for zero.
  if (!layout.HasPlaceholders()) {
    if (!sections[chosen].empty() || chosen != 0) {
      AnsiString text;
      for (const TFloatLayout::TPart& part : layout.parts)
        if (part.kind == TFloatLayout::Literal)
          text += part.text;
      return text;
    }
    // No pattern at all: as FloatToStr writes the value.
    AnsiString general = PsFormatFloat(value);
    std::replace(general.begin(), general.end(), '.', kPsDecimalSeparator);
    return general;
  }
  const TFloatDigits d = DigitsFor(layout, std::fabs(value));
  // Tested on the rounded digits, so that -0.001 with "0.00" is written "0,00" without a minus.
  // Empty digit strings count as zero too.
  const bool zero = d.intDigits.find_first_not_of('0') == AnsiString::npos &&
                    d.fraction.find_first_not_of('0') == AnsiString::npos;
  const bool grouped = layout.grouped && !layout.exponent;
  AnsiString out = minus && !zero ? "-" : "";
  int intSeen = 0;
  size_t fracSeen = 0;
  for (const TFloatLayout::TPart& part : layout.parts) {
    switch (part.kind) {
    case TFloatLayout::Literal:
      out += part.text;
      break;
    case TFloatLayout::IntDigit: {
      // Digit positions count from the point; the first placeholder also
      // takes every digit beyond the placeholders.
      const size_t position = size_t(layout.intDigits - 1 - intSeen);
      // "00-00" shows 12345 as "123-45": the first placeholder stands at position 3 and first
      // writes the digit at position 4.
      if (intSeen++ == 0)
        for (size_t p = d.intDigits.size(); p-- > position + 1;)
          EmitDigit(d.intDigits, p, grouped, out);
      EmitDigit(d.intDigits, position, grouped, out);
      break;
    }
    case TFloatLayout::Point:
      // With no integer placeholder there is nothing to carry the integer digits, so they are
      // written just before the point: ".00" shows 12.5 as "12,50".
      if (layout.intDigits == 0)
        for (size_t p = d.intDigits.size(); p-- > 0;)
          EmitDigit(d.intDigits, p, grouped, out);
      // When all fraction digits were dropped the separator goes too: "0.##" shows 3 as "3".
      if (!d.fraction.empty())
        out += kPsDecimalSeparator;
      break;
    case TFloatLayout::FracDigit:
      if (fracSeen < d.fraction.size())
        out += d.fraction[fracSeen];
      ++fracSeen;
      break;
    case TFloatLayout::Exponent:
      out += ExponentText(part, d.exponent);
      break;
    }
  }
  return out;
}

AnsiString PsHexDigits(int64_t value, bool is64) {
  // The narrower cast drops the sign extension: -1 in 32 bits gives eight "F"s, not sixteen.
  return HexOf(is64 ? static_cast<uint64_t>(value) : static_cast<uint32_t>(value));
}
