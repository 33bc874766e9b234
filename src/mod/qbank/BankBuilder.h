// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both bank readers share: the test being built with its section tree
// from the bank's categories, and the report of what was not carried, one
// line per question with its number in the file and its name.
#include <memory>
#include <string_view>
#include <vector>

#include "mod/qbank/QuestionReport.h"
#include "tech/MiscUtils/AnsiString.h"

class TQuestion;
class TPaper;
class TSimpleQuestion;
class TtvSection;
class TtvTestDocument;

class TBankBuilder {
public:
  TBankBuilder();
  ~TBankBuilder();
  TBankBuilder(const TBankBuilder&) = delete;
  TBankBuilder& operator=(const TBankBuilder&) = delete;

  // The category of the questions that follow, as the bank writes it
  // ("$course$/top/Алгебра/Уравнения"): leading "$...$" and "top" parts are
  // the platform's own and are dropped, the rest names nested sections
  // (made on first use). A "/" doubled in a name stands for itself.
  void SetCategory(std::string_view path);

  // Opens the report of the next question of the file; `name` is its title,
  // or empty to name it by the start of its text.
  void BeginQuestion(std::string_view name);
  // A detail of the current question that is not carried ("отзывы к ответам"),
  // reported once however often it is met.
  void Drop(std::string_view detail);
  // The current question is not imported, for this reason.
  void Skip(std::string_view reason);
  // Adds the current question to the current category and closes its report;
  // without a question (after Skip) only the report is closed. The question's
  // text names it in the report when it had no name.
  void EndQuestion(std::unique_ptr<TQuestion> question);

  // A label from a bank's tag: characters a label may not hold become "_"
  // (reported as a dropped detail); an empty tag is dropped.
  void AddLabel(TQuestion& question, std::string_view tag);
  // The weight from a bank's grade: rounded into 1..1000, reported when that
  // changes it.
  void SetWeight(TQuestion& question, double grade);

  // Program text from the bank's UTF-8; replacing characters code page 1251
  // has not is reported for the current question.
  AnsiString Text(std::string_view utf8);

  int QuestionCount() const { return imported_; }
  const AnsiStringList& Report() const { return report_.Lines(); }

  // The test; fails with "В файле нет ни одного вопроса, который можно
  // импортировать." when no question was added. When every question sits in
  // one category under the top, that category becomes the test's root section
  // (so a test written out and read back keeps its shape).
  std::unique_ptr<TtvTestDocument> Finish();

private:
  std::unique_ptr<TtvTestDocument> document_;
  TtvSection* section_;
  int number_ = 0;
  int imported_ = 0;
  TQuestionReport report_;
};

// Answers of text questions as patterns of the kind that matches them the way
// a bank does: "*" stands for any text, every other character for itself,
// letter case as told, runs of spaces as one. `quality` is 0..1.
void AddBankTextAnswer(TSimpleQuestion& question, std::string_view text, float quality,
                       bool caseSensitive);
// A numeric answer: the number (a decimal, "." or ",") within the tolerance
// (a decimal >= 0). Fails with "Неверное число: \"%s\"." when either is not a
// decimal number.
void AddBankNumberAnswer(TSimpleQuestion& question, std::string_view number,
                         std::string_view tolerance, float quality);
// A plain text as a paper: each line feed of the text (CR LF, CR or LF)
// becomes a line feed of the paper.
void SetPaperLines(TPaper& paper, std::string_view text);
