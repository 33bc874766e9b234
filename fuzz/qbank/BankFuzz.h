// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both bank fuzz targets do with their input once a reader took it.
#include <functional>
#include <string_view>

class TBankBuilder;

// Reads the bytes with the reader into a test. Data errors are expected; a
// crash, a hang, an overlarge allocation or a programming error is a fault.
// A test that is read is written to GIFT and to Moodle XML, and each bank
// that holds a question must read back with the same number of questions.
void FuzzBankReader(std::string_view bytes,
                    const std::function<void(std::string_view, TBankBuilder&)>& read);
