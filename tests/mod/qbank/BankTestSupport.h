// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Questions as short UTF-8 descriptions, so that a test states what the model
// must hold after an import in one line, and two tests can be compared
// question by question.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mod/qbank/qbank_Import.h"
#include "mod/tavoStartup/tavoStartup.h"

class TPaper;
class TQuestion;
class TtvTest;

// Text runs as they are, a line feed as "|", a picture as "[PNG n]" or
// "[JPEG n]" with its byte count.
std::string DescribePaper(const TPaper& paper);
// The kind, the formulation, what is right, the weight (when not 1), the
// labels and the evaluation model (when not the kind's default).
std::string DescribeQuestion(const TQuestion& question);
// Every question of the test in order, each prefixed by its section path
// ("Алгебра/Уравнения: ...").
std::vector<std::string> DescribeTest(const TtvTest& test);

// The questions of the bank as DescribeTest gives them, after checking that
// the bank is of the expected format; the import's report in UTF-8 goes to
// `report` when given.
std::vector<std::string> ImportDescribed(const std::string& bank, TBankFormat expected,
                                         std::vector<std::string>* report = nullptr);

// The fixture of the readers' tests: Import gives the questions of a bank of
// that format.
template <TBankFormat Format> class TBankImport : public ::testing::Test {
protected:
  void SetUp() override { tavoStartup_RegisterScripts(); }
  static std::vector<std::string> Import(const std::string& bank,
                                         std::vector<std::string>* report = nullptr) {
    return ImportDescribed(bank, Format, report);
  }
};
