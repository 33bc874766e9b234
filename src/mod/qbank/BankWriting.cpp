#include "mod/qbank/BankWriting.h"

#include "mod/qbank/QuestionReport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Decimal.h"
#include "tech/MiscUtils/Guards.h"

namespace {

std::string CategoryName(std::string_view name) {
  std::string utf8 = AnsiToUtf8(name);
  std::string escaped;
  for (char c : utf8)
    escaped += c == '/' ? std::string("//") : std::string(1, c);
  return escaped;
}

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
  const AnsiString name = !root.Name().empty()   ? root.Name()
                          : !test.Name().empty() ? test.Name()
                                                 : Ansi("Тест");
  VisitSections(root, "$course$/top/" + CategoryName(name), visit);
}

std::optional<AnsiString> TextOfExpression(std::string_view expression) {
  AnsiString text;
  for (size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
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

std::vector<TBankTextAnswer> BankTextAnswers(const TSimpleQuestion& question,
                                             TQuestionReport& report, bool& caseSensitive) {
  std::vector<TBankTextAnswer> answers;
  std::optional<bool> caseRule;
  const TCompositeTextPattern& patterns = question.RightAnswer();
  for (int i = 0; i < patterns.Count(); ++i) {
    TBankTextAnswer answer;
    bool patternCase = false;
    if (const auto* basic = dynamic_cast<const TBasicTextPattern*>(patterns.Patterns(i))) {
      answer.Text = AnsiToUtf8(basic->CriterionText());
      answer.Percent = basic->Quality() * 100.0;
      patternCase = basic->IsCaseSensitive();
      answer.IsNumber = basic->IsNumberAware() && ParseDecimal(basic->CriterionText());
      if (answer.IsNumber) {
        answer.Text = AnsiToUtf8(NormalizeDecimalText(basic->CriterionText()));
        answer.Tolerance = AnsiToUtf8(NormalizeDecimalText(basic->Precision()));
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
    if (answer.Percent <= 0)
      continue;
    if (!answer.IsNumber) {
      if (caseRule && *caseRule != patternCase)
        report.Drop(Ansi("учёт регистра букв только в части ответов"));
      if (!caseRule)
        caseRule = patternCase;
    }
    answers.push_back(std::move(answer));
  }
  caseSensitive = caseRule.value_or(false);
  return answers;
}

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
  for (const TtvSection* section = question.Section(); section != nullptr;
       section = section->Parent())
    modifiers = modifiers || section->Modifiers().Count() > 0;
  if (modifiers)
    report.Drop(Ansi("модификаторы"));
}

std::string PercentText(double percent) {
  return AnsiToUtf8(FormatDecimal(percent, 5, '.'));
}
