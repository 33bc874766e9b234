// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message formatting with the placeholders the program's texts use: %s (text),
// %d (whole number) and %% (a percent sign). Arguments are taken in order.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>

#include "tech/MiscUtils/AnsiString.h"

class FormatArg {
public:
  FormatArg(int v) : value_(int64_t(v)) {}
  FormatArg(unsigned v) : value_(int64_t(v)) {}
  FormatArg(long v) : value_(int64_t(v)) {}
  FormatArg(unsigned long v) : value_(int64_t(v)) {}
  FormatArg(long long v) : value_(int64_t(v)) {}
  FormatArg(unsigned long long v) : value_(int64_t(v)) {}
  FormatArg(const char* v) : value_(AnsiString(v)) {}
  FormatArg(std::string_view v) : value_(AnsiString(v)) {}
  FormatArg(const AnsiString& v) : value_(v) {}
  AnsiString Text() const;
  int64_t Number() const;

private:
  std::variant<int64_t, AnsiString> value_;
};

// Format("Bad state %d.", {state}). A placeholder without an argument, or of
// the wrong kind, is a programming error.
AnsiString Format(std::string_view pattern, std::initializer_list<FormatArg> args = {});
