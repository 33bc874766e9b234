// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text through the decimal parser and comparison. Besides never
// crashing, the results must keep their algebra: normalising is idempotent,
// the comparison is symmetric and every number is within any tolerance >= 0 of
// itself, and formatted numbers parse back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tech/MiscUtils/Decimal.h"
#include "tech/MiscUtils/Errors.h"

namespace {
void Check(bool condition) {
  if (!condition)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Up to three texts separated by line feeds: a, b and the tolerance.
  std::string_view parts[3];
  std::string_view rest = input;
  for (auto& part : parts) {
    const size_t at = rest.find('\n');
    part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  }
  for (const auto& part : parts) {
    const auto d = ParseDecimal(part);
    try {
      const AnsiString normal = NormalizeDecimalText(part);
      Check(d.has_value());
      Check(NormalizeDecimalText(normal) == normal);
      Check(IsNonNegativeDecimal(part) == !d->Negative);
    } catch (const ETavoError&) {
      Check(!d.has_value());
    }
  }
  const auto a = ParseDecimal(parts[0]);
  const auto b = ParseDecimal(parts[1]);
  const auto t = ParseDecimal(parts[2]);
  if (a && b && t) {
    const bool within = DecimalsWithin(*a, *b, *t);
    Check(within == DecimalsWithin(*b, *a, *t));
    Check(DecimalsWithin(*a, *a, *t) == !t->Negative);
    if (within && !t->IsZero()) {
      // A larger tolerance accepts what a smaller one did.
      TFixedPointDecimal larger = *t;
      larger.IntDigits.insert(larger.IntDigits.begin(), '1');
      Check(DecimalsWithin(*a, *b, larger));
    }
  }
  if (size >= 9) {
    double value;
    std::memcpy(&value, data, sizeof value);
    const int digits = static_cast<int>(data[8] % 25) - 2;
    const AnsiString text = FormatDecimal(value, digits, '.');
    if (text.find('E') == AnsiString::npos && text != "NAN" &&
        text.find("INF") == AnsiString::npos) {
      const auto back = ParseDecimal(text);
      Check(back.has_value());
      Check(back->FractionDigits.size() <= size_t(digits < 0 ? 0 : digits));
    }
  }
  return 0;
}
