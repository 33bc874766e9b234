// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both bank writers share: the sections as the bank's categories, the
// answers of text questions in the forms banks have, and the details of a
// question no bank carries.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TPaper;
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

// A question as banks hold it, made once for both writers. The papers belong
// to the question, which must outlive the entry.
struct TBankEntry {
  enum class TType { Choice, TrueFalse, ShortAnswer, Numerical, Matching, Ordering };
  struct TOption {
    const TPaper* Content;
    double Percent; // of the points for picking it
  };
  struct TPair {
    const TPaper* Left; // null for an answer no item belongs to
    std::string Right;  // UTF-8, one line
  };

  TType Type = TType::Choice;
  std::string Name; // UTF-8: the start of the question's text, or "Вопрос N"
  const TPaper* Text = nullptr;
  int Weight = 1;
  std::vector<std::string> Tags; // UTF-8

  std::vector<TOption> Options; // choice: one right option is a single choice
  bool Single = true;
  bool TrueValue = false;               // true or false: which is right
  std::vector<TBankTextAnswer> Answers; // short answer, numerical
  bool CaseSensitive = false;           // short answer
  std::vector<TPair> Pairs;             // matching (classification: the
                                        // answers repeat)
  std::vector<const TPaper*> Items;     // ordering, in the right order
};

// The entry of the question (its number counts from 1 in the file). Opens
// the question in the report, which the writer closes once it has written
// it; what the question loses is reported, and none is returned when nothing
// of it can be written (the question reported as left out).
std::optional<TBankEntry> MakeBankEntry(const TQuestion& question, int number,
                                        TQuestionReport& report);
