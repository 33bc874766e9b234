// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/zip/MemberName.h"

// Judges the name by plain byte searches, so even "a..b" is refused.
bool IsSafeMemberName(std::string_view name) {
  if (name.empty() || name.front() == '/')
    return false;
  if (name.find("..") != std::string_view::npos)
    return false;
  // The explicit length 2 keeps the NUL in the set of searched characters.
  return name.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
}
