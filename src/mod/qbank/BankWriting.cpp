// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/BankWriting.h"

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qbank/BankText.h"
#include "mod/qbank/QuestionReport.h"
#include "mod/tavoBase/framework/ContentItem.h"
#include "mod/tavoBase/framework/ContentPackage.h"
#include "mod/tavoBase/framework/EvaluationModel.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Decimal.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/Guards.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Turns the program's questions and sections into a form that no longer depends on the file syntax
// a writer uses. MakeBankEntry opens the question in the report, copies the common data, then
// picks a branch by the question's dynamic type, and a helper fills just the fields that type
// needs. Formatted content travels as borrowed paper pointers, short texts as UTF-8 copies. A lost
// detail goes to the report with Drop and the entry lives on; Skip comes with an empty result.
// Category paths are built apart from this, by recursion, with a slash in a name doubled ("А/Б"
// gives "А//Б") so that it can't pass for a separator.
std::string CategoryName(std::string_view name) {
  std::string utf8 = AnsiToUtf8(name);
  std::string escaped;
  // Control characters are left out: no bank line or XML text holds them.
  for (char c : utf8)
    if (c == '/')
      escaped += "//";
    else if (static_cast<unsigned char>(c) >= 0x20)
      escaped += c;
  return escaped;
}

// Pre-order: a parent is visited before its children, so a writer meets a category before those
// under it. The path is passed down as a finished prefix and is already escaped; escaping it again
// would double its separators.
void VisitSections(const TtvSection& section, const std::string& path,
                   const std::function<void(const TtvSection&, const std::string&)>& visit) {
  CheckNestingDepth();
  visit(section, path);
  for (int i = 0; i < section.SectionCount(); ++i) {
    const TtvSection& child = *section.Sections(i);
    VisitSections(child, path + "/" + CategoryName(child.DisplayName()), visit);
  }
}

} // namespace

void ForEachCategory(const TtvTest& test,
                     const std::function<void(const TtvSection&, const std::string&)>& visit) {
  const TtvSection& root = test.RootSection();
  // An empty name would leave the path ending in a bare slash, hence the chain of fallbacks. It
  // serves the root alone; sections below it go by their display names.
  const AnsiString name = !root.Name().empty()   ? root.Name()
                          : !test.Name().empty() ? test.Name()
                                                 : Ansi("Тест");
  VisitSections(root, "$course$/top/" + CategoryName(name), visit);
}

// One pass that gives up at the first construct with no plain counterpart. "Пушк.*" gives "Пушк*",
// "3\.14" gives "3.14", while "а|б" and "\d" give none: "d" is not among the characters an escape
// makes literal, so the backslash itself counts as special.
std::optional<AnsiString> TextOfExpression(std::string_view expression) {
  AnsiString text;
  for (size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    // The escape and ".*" have to be tested before the general check for special characters, which
    // would refuse both for their first character.
    if (c == '\\' && i + 1 < expression.size() &&
        AnsiString("\\^$.|?+()[]{}*").find(expression[i + 1]) != AnsiString::npos) {
      text += expression[++i];
    } else if (c == '.' && i + 1 < expression.size() && expression[i + 1] == '*') {
      text += '*';
      ++i;
    } else if (AnsiString("\\^$.|?+()[]{}*").find(c) != AnsiString::npos) {
      return std::nullopt;
    } else {
      text += c;
    }
  }
  return text;
}

// Goes through the patterns in order and passes over those it can't express, so the result may be
// shorter than the pattern list or empty; MakeBankEntry leaves the question out in the latter
// case. A quality of 0.5 becomes 50 percent.
std::vector<TBankTextAnswer> BankTextAnswers(const TSimpleQuestion& question,
                                             TQuestionReport& report, bool& caseSensitive) {
  std::vector<TBankTextAnswer> answers;
  // Empty until the first text answer sets it; later text answers are compared with that first
  // one.
  std::optional<bool> caseRule;
  const TCompositeTextPattern& patterns = question.RightAnswer();
  for (int i = 0; i < patterns.Count(); ++i) {
    TBankTextAnswer answer;
    bool patternCase = false;
    if (const auto* basic = dynamic_cast<const TBasicTextPattern*>(patterns.Patterns(i))) {
      answer.Text = AnsiToUtf8(basic->CriterionText());
      answer.Percent = basic->Quality() * 100.0;
      patternCase = basic->IsCaseSensitive();
      // Both are needed: the pattern must compare as a number and its text must parse as one. A
      // number-aware pattern holding a word is written as text.
      answer.IsNumber = basic->IsNumberAware() && ParseDecimal(basic->CriterionText());
      if (answer.IsNumber) {
        answer.Text = AnsiToUtf8(NormalizeDecimalText(basic->CriterionText()));
        answer.Tolerance = AnsiToUtf8(NormalizeDecimalText(basic->Precision()));
      } else if (basic->AreWildcardsSupported()) {
        // With wildcards on, "*" means the same in the bank and only "?" is lost. With them off, a
        // "*" was an ordinary character, but a bank would take it for any text, so that is
        // reported instead.
        if (basic->CriterionText().find('?') != AnsiString::npos)
          report.Drop(Ansi("знак \"?\" в ответе как любой символ"));
      } else if (basic->CriterionText().find('*') != AnsiString::npos) {
        report.Drop(Ansi("звёздочка в ответе как обычный знак"));
      }
    } else if (const auto* regExp = dynamic_cast<const TRegExpTextPattern*>(patterns.Patterns(i))) {
      const std::optional<AnsiString> text = TextOfExpression(regExp->RegExp());
      if (!text) {
        report.Drop(Ansi("ответы в виде регулярных выражений"));
        continue;
      }
      answer.Text = AnsiToUtf8(*text);
      answer.Percent = regExp->Quality() * 100.0;
      patternCase = regExp->IsCaseSensitive();
    } else {
      report.Drop(Ansi("ответы в виде составных шаблонов"));
      continue;
    }
    // Answers worth nothing are dropped before the case rule is looked at, so they can't decide
    // how the remaining answers compare.
    if (answer.Percent <= 0)
      continue;
    // Numbers have no letter case; letting them set the rule would report a conflict where there
    // is none.
    if (!answer.IsNumber) {
      if (caseRule && *caseRule != patternCase)
        report.Drop(Ansi("учёт регистра букв только в части ответов"));
      if (!caseRule)
        caseRule = patternCase;
    }
    answers.push_back(std::move(answer));
  }
  // With no text answer kept, the rule was never set and the answers count as case-insensitive.
  caseSensitive = caseRule.value_or(false);
  return answers;
}

// An empty list is not numeric, though the loop alone would say so.
bool AllNumbers(const std::vector<TBankTextAnswer>& answers) {
  if (answers.empty())
    return false;
  for (const TBankTextAnswer& answer : answers)
    if (!answer.IsNumber)
      return false;
  return true;
}

void ReportUncarried(const TQuestion& question, TQuestionReport& report) {
  bool modifiers = question.Modifiers().Count() > 0;
  // Modifiers may sit on any enclosing section, so the walk goes up through the parents to the
  // root; the loss is reported once however many there are.
  for (const TtvSection* section = question.Section(); section != nullptr;
       section = section->Parent())
    modifiers = modifiers || section->Modifiers().Count() > 0;
  if (modifiers)
    report.Drop(Ansi("модификаторы"));
}

// Five decimals and a dot: a third of the points, 100.0 / 3, comes out as "33.33333".
std::string PercentText(double percent) {
  return AnsiToUtf8(FormatDecimal(percent, 5, '.'));
}

namespace {

// The option texts of a true-or-false question as the readers make them.
bool IsTrueFalse(const TTestQuestion& question) {
  static const AnsiString kTrue = Ansi("Верно"), kFalse = Ansi("Неверно");
  // The order of the two options matters: Choice takes option 0 as "true". The same texts the
  // other way round, or with both marked right, stay an ordinary choice question.
  return question.AnswerCount() == 2 && question.TestState().Count() == 1 &&
         question.GetAnswer(0).Content().GetText() == kTrue &&
         question.GetAnswer(1).Content().GetText() == kFalse;
}

// A question without a model gives false here, since a dynamic_cast of null is null.
bool IsLenient(const TQuestion& question) {
  return dynamic_cast<const TevmLax*>(question.EvaluationModel()) != nullptr;
}

// Compares the exact class of the models, not their settings; a class derived from the default one
// counts as different. No model at all counts as the default.
bool HasDefaultModel(const TQuestion& question) {
  const TEvaluationModel* current = question.EvaluationModel();
  if (current == nullptr)
    return true;
  const std::unique_ptr<TEvaluationModel> standard = question.DefaultEvaluationModel();
  const TEvaluationModel& model = *standard;
  return typeid(*current) == typeid(model);
}

// One line of plain text for the answer side of a matching question.
std::string RightText(const TPaper& paper, TQuestionReport& report) {
  // Text runs are joined as they stand, since one word may be split between runs. Any other object
  // but a picture becomes a space, which keeps the words around it apart.
  AnsiString text;
  bool pictures = false;
  for (int i = 0; i < paper.Count(); ++i) {
    const TPaperObject& object = *paper.Objects(i);
    if (const auto* run = dynamic_cast<const TTPO*>(&object))
      text += run->Text();
    else if (dynamic_cast<const TGPO*>(&object) != nullptr)
      pictures = true;
    else
      text += ' ';
  }
  if (pictures)
    report.Drop(Ansi("рисунки в ответах сопоставления и в названиях групп"));
  // Most answers are one tidy line already.
  const bool tidy = text.find("  ") == AnsiString::npos &&
                    (text.empty() || (text.front() != ' ' && text.back() != ' '));
  std::string utf8;
  AppendAnsiAsUtf8(utf8, tidy ? text : NormalizeSpaces(text));
  return utf8;
}

void Choice(const TTestQuestion& question, TBankEntry& entry) {
  if (IsTrueFalse(question)) {
    entry.Type = TBankEntry::TType::TrueFalse;
    entry.TrueValue = question.TestState().Contains(0);
    return;
  }
  // At least one here, because MakeBankEntry turns away questions with no right option. With three
  // right options each gets 33.33 percent and a wrong one -100; with one, it gets 100 and the
  // others 0.
  const int right = question.TestState().Count();
  entry.Single = right <= 1;
  for (int i = 0; i < question.AnswerCount(); ++i) {
    const bool isRight = question.TestState().Contains(i);
    // Several right options share the points; a wrong pick takes them all,
    // as the lenient evaluation scores it.
    const double percent = entry.Single ? (isRight ? 100 : 0) : (isRight ? 100.0 / right : -100);
    entry.Options.push_back({&question.GetAnswer(i).Content(), percent});
  }
}

// The right side drives the loop: with two items on the left and three on the right, the third
// pair has a null left and serves as a distractor.
void Matching(const TBindQuestion& question, TBankEntry& entry, TQuestionReport& report) {
  entry.Type = TBankEntry::TType::Matching;
  for (int i = 0; i < question.Right().Count(); ++i)
    entry.Pairs.push_back(
        {i < question.Left().Count() ? &question.Left().Items(i)->Content() : nullptr,
         RightText(question.Right().Items(i)->Content(), report)});
}

// A category becomes the answer of each of its items: three items under "Птицы" give three pairs
// with that same title. An empty category still gives one pair with a null left, so its title
// stays among the answers.
void Classification(const TArrangeQuestion& question, TBankEntry& entry, TQuestionReport& report) {
  entry.Type = TBankEntry::TType::Matching;
  for (int i = 0; i < question.CategoryCount(); ++i) {
    const TArrangeCategory& category = *question.Categories(i);
    const std::string title = RightText(category.Title().Content(), report);
    for (int k = 0; k < category.Data().Count(); ++k)
      entry.Pairs.push_back({&category.Data().Items(k)->Content(), title});
    if (category.Data().Count() == 0)
      entry.Pairs.push_back({nullptr, title});
  }
}

// The sequence is stored in its right order, so the items are taken as they come. Extra items have
// no place in the entry and are only reported.
void Ordering(const TSequenceQuestion& question, TBankEntry& entry, TQuestionReport& report) {
  entry.Type = TBankEntry::TType::Ordering;
  for (int i = 0; i < question.Sequence().Count(); ++i)
    entry.Items.push_back(&question.Sequence().Items(i)->Content());
  if (question.Trash().Count() > 0)
    report.Drop(Ansi("лишние элементы последовательности"));
}

} // namespace

std::optional<TBankEntry> MakeBankEntry(const TQuestion& question, int number,
                                        TQuestionReport& report) {
  // The name comes from the start of the text: no need to tidy all of it.
  const AnsiString whole = question.GetText();
  // Cutting to 160 first bounds the work on long texts. The text has one byte per character, so
  // neither cut can split one; the name ends up at about 40 characters.
  const AnsiString text = ShortenText(NormalizeSpaces(std::string_view(whole).substr(0, 160)), 40);
  report.Begin(number, text);
  TBankEntry entry;
  entry.Name = text.empty() ? AnsiToUtf8(Format(Ansi("Вопрос %d"), {number})) : AnsiToUtf8(text);
  entry.Weight = question.Points();
  for (const AnsiString& label : question.Labels())
    entry.Tags.push_back(AnsiToUtf8(label));
  ReportUncarried(question, report);
  const auto* paperQuestion = dynamic_cast<const TPaperQuestion*>(&question);
  if (paperQuestion == nullptr) {
    report.Skip(Ansi("вид вопроса не поддерживается"));
    return std::nullopt;
  }
  entry.Text = &paperQuestion->Formulation();
  const bool choice = dynamic_cast<const TTestQuestion*>(&question) != nullptr;
  // Choice questions are left out of this check because their scoring gets its own, more exact
  // report below.
  if (!choice && !HasDefaultModel(question))
    report.Drop(Ansi("способ оценки"));
  if (const auto* test = dynamic_cast<const TTestQuestion*>(&question)) {
    if (test->TestState().Count() == 0) {
      report.Skip(Ansi("нет верного варианта ответа"));
      return std::nullopt;
    }
    Choice(*test, entry);
    // Matters for several right options only: a single right option earns all the points or none
    // under either model.
    if (!entry.Single && !IsLenient(question))
      report.Drop(Ansi("оценка \"всё или ничего\" (баллы даются за часть верных вариантов)"));
  } else if (const auto* simple = dynamic_cast<const TSimpleQuestion*>(&question)) {
    entry.Answers = BankTextAnswers(*simple, report, entry.CaseSensitive);
    if (entry.Answers.empty()) {
      report.Skip(Ansi("нет ответов, которые можно записать"));
      return std::nullopt;
    }
    entry.Type =
        AllNumbers(entry.Answers) ? TBankEntry::TType::Numerical : TBankEntry::TType::ShortAnswer;
    // One textual answer makes the whole question a short answer, which has no field for a
    // tolerance. So 3.14 with a tolerance of 0.01 next to "пи" loses the 0.01, and an exact number
    // loses nothing.
    if (entry.Type == TBankEntry::TType::ShortAnswer)
      for (const TBankTextAnswer& answer : entry.Answers)
        if (answer.IsNumber && answer.Tolerance != "0")
          report.Drop(Ansi("допуск чисел среди текстовых ответов"));
  } else if (const auto* bind = dynamic_cast<const TBindQuestion*>(&question)) {
    Matching(*bind, entry, report);
  } else if (const auto* arrange = dynamic_cast<const TArrangeQuestion*>(&question)) {
    Classification(*arrange, entry, report);
  } else if (const auto* sequence = dynamic_cast<const TSequenceQuestion*>(&question)) {
    Ordering(*sequence, entry, report);
  } else {
    report.Skip(Ansi("вид вопроса не поддерживается"));
    return std::nullopt;
  }
  // Choice and text questions were checked for emptiness in their own branches; these two kinds
  // can only be judged once their lists are filled.
  if ((entry.Type == TBankEntry::TType::Matching && entry.Pairs.empty()) ||
      (entry.Type == TBankEntry::TType::Ordering && entry.Items.empty())) {
    report.Skip(Ansi("нет элементов"));
    return std::nullopt;
  }
  return entry;
}
