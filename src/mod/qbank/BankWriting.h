#pragma once
// What both bank writers share: the sections as the bank's categories, the
// answers of text questions in the forms banks have, and the details of a
// question no bank carries.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TQuestion;
class TQuestionReport;
class TSimpleQuestion;
class TtvSection;
class TtvTest;

// Every section in pre-order with its category path ("$course$/top/Тест/Раздел",
// UTF-8; a "/" inside a name doubled): the root is the category named after
// the root section's name, or the test's, or "Тест".
void ForEachCategory(const TtvTest& test,
                     const std::function<void(const TtvSection&, const std::string&)>& visit);

// An answer of a text question as a bank keeps it.
struct TBankTextAnswer {
  std::string Text;     // UTF-8; "*" stands for any text
  double Percent = 100; // the part of the points
  bool IsNumber = false;
  std::string Tolerance; // of a number, "0" when exact
};

// The patterns of the question as bank answers. Patterns a bank cannot hold
// (regular expressions other than plain text with "*", letter case in only
// some of them) are reported; `caseSensitive` tells whether the answers
// compare letter case.
std::vector<TBankTextAnswer> BankTextAnswers(const TSimpleQuestion& question,
                                             TQuestionReport& report, bool& caseSensitive);
// Whether every answer is a number (then the bank's numeric question fits).
bool AllNumbers(const std::vector<TBankTextAnswer>& answers);

// Reports what no bank carries: modifiers of the question and of its
// sections.
void ReportUncarried(const TQuestion& question, TQuestionReport& report);

// The text of a regular expression that only matches a plain text, "*"
// standing for ".*"; none for any other expression.
std::optional<AnsiString> TextOfExpression(std::string_view expression);

// A part of the points as banks write it ("100", "33.33333", "-100").
std::string PercentText(double percent);
