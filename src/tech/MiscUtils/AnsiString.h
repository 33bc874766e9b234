// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text inside the program is 8-bit, code page 1251: a character is a byte, and
// positions and lengths are byte counts. UTF-8 appears only at the edges (files in
// XML, Qt strings, the terminal, paths, and the literals of this source code).
#include <string>
#include <string_view>
#include <vector>

using AnsiString = std::string;
using AnsiStringList = std::vector<AnsiString>;
