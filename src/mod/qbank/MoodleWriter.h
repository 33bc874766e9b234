// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a test as a Moodle XML question bank.
#include <string>

class TQuestionReport;
class TtvTest;

// The bank (UTF-8): a category for every section, in the section tree's
// order, followed by its questions; pictures embedded in the text that shows
// them. What a question loses, and each question left out, goes to the
// report.
std::string WriteMoodleXml(const TtvTest& test, TQuestionReport& report);
