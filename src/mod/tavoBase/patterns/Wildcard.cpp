// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/patterns/Wildcard.h"

bool WildcardMatch(std::string_view text, std::string_view pattern) {
  if (pattern.find('\0') != std::string_view::npos || text.find('\0') != std::string_view::npos)
    return false;
  if (pattern.empty())
    return text.empty();
  if (pattern.find_first_not_of('*') == std::string_view::npos)
    return true;
  // Greedy matching that, on a mismatch, lets the last "*" swallow one more
  // character and retries everything after it ("?" included): at most
  // pattern length × text length steps, never exponential.
  size_t p = 0, t = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}
