// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wildcard comparison shared by label expressions and text patterns.
#include <string_view>

// Whether `text` matches `pattern` as a whole: "*" stands for any run of
// characters (also none), "?" for exactly one character, every other character
// for itself. Texts are compared byte for byte (case folding is the caller's).
// A NUL on either side never matches; an empty pattern matches only an empty
// text; a pattern of stars alone matches everything.
bool WildcardMatch(std::string_view text, std::string_view pattern);
