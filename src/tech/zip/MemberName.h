// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Member names come from the archive, that is from outside. Code that turns a
// member name into a file name (the HTML export writes pictures under their
// member names) must first make sure the name stays inside its folder.
#include <string_view>

// False for an empty name, a name with "..", a leading "/", a backslash or a
// NUL byte (which would cut the path short).
bool IsSafeMemberName(std::string_view name);
