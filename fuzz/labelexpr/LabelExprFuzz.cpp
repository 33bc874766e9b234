// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as a label expression, evaluated against arbitrary labels.
// Input: the expression, then the labels, separated by line feeds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "mod/tavoBase/predicates/LabelExpression.h"

namespace {

class TFuzzLabels : public TLabelProvider {
public:
  std::vector<AnsiString> labels;
  int Count() const override { return static_cast<int>(labels.size()); }
  AnsiString Label(int index) const override { return labels[index]; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t end = input.find('\n');
  std::string_view text = input.substr(0, end);
  TFuzzLabels labels;
  while (end != std::string_view::npos) {
    size_t start = end + 1;
    end = input.find('\n', start);
    labels.labels.emplace_back(
        input.substr(start, end == std::string_view::npos ? end : end - start));
  }

  TLabelExpression expression(text);
  bool valid = expression.IsValid();
  bool matches = false;
  try {
    matches = expression.Matches(labels);
    if (!valid)
      std::abort(); // IsValid and Matches disagree
  } catch (const EParseError&) {
    if (valid)
      std::abort();
  }
  // The negation of a valid expression matches exactly when it does not.
  if (valid && text.size() + 3 <= static_cast<size_t>(TLabelExpression::MaxLength())) {
    TLabelExpression negated("-(" + std::string(text) + ")");
    if (negated.Matches(labels) == matches)
      std::abort();
  }
  for (const AnsiString& label : labels.labels) {
    LabelMatchesPattern(text, label);
    if (IsValidLabel(label) && !LabelMatchesPattern(label, label))
      std::abort();
  }
  return 0;
}
