// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Papers written compactly in tests: objects separated by "/", "\n" a line feed,
// "#" a picture, anything else a text run (UTF-8 in the test, code page 1251 in
// the paper). "ab/\n/#/cd" is the run ab, a line feed, a picture and the run cd.
#include <memory>
#include <string>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"

std::unique_ptr<TPaper> MakePaper(const std::string& description);
void FillPaper(TPaper& paper, const std::string& description);
std::string Describe(const TPaper& paper);
