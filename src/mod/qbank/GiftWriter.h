// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a test as a GIFT text file.
#include <string>

class TQuestionReport;
class TtvTest;

// The text (UTF-8, without a byte order mark): a "$CATEGORY:" line for every
// section followed by its questions, one paragraph each, labels as
// "[tag:...]" in a comment line above. Questions with pictures or mark-up
// characters are written in HTML with the pictures embedded as data
// addresses. GIFT has no ordering question: its items are written as a
// matching of each item with its place ("1", "2", ...), which is reported.
std::string WriteGift(const TtvTest& test, TQuestionReport& report);
