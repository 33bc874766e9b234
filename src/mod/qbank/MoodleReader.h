// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a Moodle XML question bank (<quiz> with <question type="...">) into
// the questions of a test.
#include <string_view>

class TBankBuilder;

// Reads every question into the builder, which reports what is not carried;
// categories become sections. Malformed XML fails (see BankXml.h).
void ReadMoodleXml(std::string_view document, TBankBuilder& builder);
