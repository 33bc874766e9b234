// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/MiscUtils/Format.h"

#include <vector>

#include "tech/MiscUtils/Errors.h"

// Builds text from a pattern with %s and %d, taking the arguments strictly in order. Format scans
// the pattern once and asks each argument for Text or Number, depending on the letter after the
// percent sign.
AnsiString FormatArg::Text() const {
  if (auto s = std::get_if<AnsiString>(&value_))
    return *s;
  return std::to_string(std::get<int64_t>(value_));
}

int64_t FormatArg::Number() const {
  if (auto n = std::get_if<int64_t>(&value_))
    return *n;
  TV_PROGRAMMING_ERROR("Format: %d given a text argument.");
}

AnsiString Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::vector<const FormatArg*> list;
  for (const auto& a : args)
    list.push_back(&a);
  AnsiString out;
  out.reserve(pattern.size() + 16);
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // A percent sign that ends the pattern is copied as it is.
    if (c != '%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    char kind = pattern[++i];
    if (kind == '%') {
      out += '%';
      continue;
    }
    // Other letters are copied with their percent sign and use up no argument.
    if (kind != 's' && kind != 'd') {
      out += '%';
      out += kind;
      continue;
    }
    if (next >= list.size())
      TV_PROGRAMMING_ERROR("Format: too few arguments.");
    const FormatArg& a = *list[next++];
    // %s also takes a number, but %d refuses text.
    out += kind == 'd' ? std::to_string(a.Number()) : a.Text();
  }
  return out;
}
