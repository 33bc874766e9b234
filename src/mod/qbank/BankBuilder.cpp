// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/BankBuilder.h"

#include <cmath>

#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/qbank/BankText.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/predicates/Labels.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Decimal.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// The parts of a category path; "//" inside a name is a "/".
AnsiStringList CategoryParts(std::string_view path) {
  // The list starts with one empty part, so back() is valid from the first character on.
  AnsiStringList parts(1);
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '/') {
      parts.back() += path[i];
    } else if (i + 1 < path.size() && path[i + 1] == '/') {
      // "A//B/C" gives "A/B" and "C". The second slash is skipped so that it does not also
      // separate.
      parts.back() += '/';
      ++i;
    } else {
      parts.emplace_back();
    }
  }
  AnsiStringList result;
  for (AnsiString& part : parts) {
    AnsiString trimmed = NormalizeSpaces(part);
    // Parts that are empty after trimming are dropped, so a leading or trailing slash makes no
    // nameless section.
    if (!trimmed.empty())
      result.push_back(std::move(trimmed));
  }
  // The platform's own levels above the teacher's categories.
  size_t first = 0;
  // The size test keeps a lone "$", which is both first and last character, as a name.
  while (first < result.size() && result[first].size() > 1 && result[first].front() == '$' &&
         result[first].back() == '$')
    ++first;
  // Only one "top" is removed; a category of that name further down stays. If no part is left,
  // SetCategory ends at the root section.
  if (first < result.size() && SameTextAnsi(result[first], "top"))
    ++first;
  return {result.begin() + static_cast<std::ptrdiff_t>(first), result.end()};
}

// Looks among the direct children only and compares names exactly. The parent owns the section,
// new or found, so the reference is valid only while the section exists.
TtvSection& ChildNamed(TtvSection& parent, const AnsiString& name) {
  for (int i = 0; i < parent.SectionCount(); ++i)
    if (parent.Sections(i)->Name() == name)
      return *parent.Sections(i);
  auto section = std::make_unique<TtvSection>();
  section->SetName(name);
  return *parent.AddSection(std::move(section));
}

// Bank answers compare letters and "*" only: characters the program's
// patterns would take as wildcards ("?") need an expression.
AnsiString ExpressionOfText(std::string_view text) {
  // The text "a*b?" becomes "a.*b\?". A space is held back until another character follows, so
  // none is written at the end.
  AnsiString expression;
  bool space = false;
  for (char c : NormalizeSpaces(text)) {
    if (c == ' ') {
      space = true;
      continue;
    }
    if (space)
      expression += ' ';
    space = false;
    if (c == '*')
      expression += ".*";
    else if (AnsiString("\\^$.|?+()[]{}").find(c) != AnsiString::npos)
      expression += AnsiString("\\") + c;
    else
      expression += c;
  }
  return expression;
}

} // namespace

// section_ is a plain pointer into the tree that document_ owns. document_ must stay declared
// before it, since the initialiser reads it. Until SetCategory is called, questions go to the root
// section.
TBankBuilder::TBankBuilder()
    : document_(std::make_unique<TtvTestDocument>()), section_(&document_->Test()->RootSection()),
      report_(TQuestionReport::TWork::Import) {}

TBankBuilder::~TBankBuilder() = default;

void TBankBuilder::SetCategory(std::string_view path) {
  // Every path is followed from the root, never from the category set before.
  section_ = &document_->Test()->RootSection();
  for (const AnsiString& part : CategoryParts(path))
    section_ = &ChildNamed(*section_, part);
}

void TBankBuilder::BeginQuestion(std::string_view name) {
  // number_ counts skipped questions too, so it matches the place in the file, while imported_
  // counts only those added.
  report_.Begin(++number_, name);
}

void TBankBuilder::Drop(std::string_view detail) {
  report_.Drop(detail);
}

void TBankBuilder::Skip(std::string_view reason) {
  report_.Skip(reason);
}

void TBankBuilder::EndQuestion(std::unique_ptr<TQuestion> question) {
  // The name must be set before End() closes the report.
  if (report_.Name().empty() && question)
    report_.SetName(question->GetText());
  if (!question)
    report_.Skip(Ansi("нет ответов"));
  // Read while the report is still open. A question handed over after Skip is not added and is
  // destroyed on return.
  const bool skipped = report_.Skipped();
  report_.End();
  if (skipped)
    return;
  section_->AddQuestion(std::move(question));
  ++imported_;
}

void TBankBuilder::AddLabel(TQuestion& question, std::string_view tag) {
  // Text() may put "?" for a character it cannot carry, and the loop below turns that into "_" as
  // well.
  AnsiString label = Text(tag);
  bool changed = false;
  for (char& c : label)
    if (static_cast<unsigned char>(c) <= 32 || AnsiString("()*-?|").find(c) != AnsiString::npos) {
      c = '_';
      changed = true;
    }
  // Nothing is added for an empty label or one made only of "_", such as the result of "(?)". This
  // comes before the report, so such a tag is left out without a changed-characters line.
  if (label.find_first_not_of('_') == AnsiString::npos)
    return;
  if (changed)
    Drop(Ansi("пробелы и знаки ( ) * - ? | в метках (заменены на \"_\")"));
  // Different tags can end up the same, as "a b" and "a-b" both become "a_b", and the label is
  // then added once.
  if (!question.HasLabel(label))
    question.AddLabel(label);
}

void TBankBuilder::SetWeight(TQuestion& question, double grade) {
  // An infinite or undefined grade becomes 1 and is shown as 0 in the report. A grade of 2.5
  // becomes 3 and 0 becomes 1, both reported.
  double rounded = std::isfinite(grade) ? std::round(grade) : 1;
  rounded = std::min<double>(std::max<double>(rounded, 1), TQuestion::MaxWeight());
  if (rounded != grade)
    Drop(Format(
        Ansi("балл %s (вес вопроса %d)"),
        {FormatDecimal(std::isfinite(grade) ? grade : 0, 7, ','), static_cast<int>(rounded)}));
  question.SetPoints(static_cast<int32_t>(rounded));
}

AnsiString TBankBuilder::Text(std::string_view utf8) {
  bool replaced = false;
  AnsiString text = BankTextToAnsi(utf8, replaced);
  // Text can also be converted between questions, when there is no open report to take the detail.
  if (replaced && report_.IsOpen())
    Drop(Ansi("символы, которых нет в кодировке программы (заменены на \"?\")"));
  return text;
}

std::unique_ptr<TtvTestDocument> TBankBuilder::Finish() {
  // Every BeginQuestion must have been closed by EndQuestion before this call.
  TV_ASSERT(!report_.IsOpen());
  if (imported_ == 0) {
    // What was left out says why.
    AnsiString message = Ansi("В файле нет ни одного вопроса, который можно импортировать.");
    for (const AnsiString& line : report_.Lines())
      message += "\r\n" + line;
    throw ETavoError(message);
  }
  TtvSection& root = document_->Test()->RootSection();
  if (root.QuestionCount() == 0 && root.SectionCount() == 1) {
    // The section is taken out of the root first, so its children can move up without mixing with
    // it. Only one level is folded: sections inside it become children of the root.
    std::unique_ptr<TtvSection> top = root.ExtractSection(root.Sections(0));
    root.SetName(top->Name());
    // Extracting shortens the list, so index 0 is the next question each time and the order is
    // kept.
    while (top->QuestionCount() > 0)
      root.AddQuestion(top->ExtractQuestion(top->Questions(0)));
    while (top->SectionCount() > 0)
      root.AddSection(top->ExtractSection(top->Sections(0)));
  }
  // Ownership passes to the caller and document_ is left empty, so no category or question may be
  // added after this.
  return std::move(document_);
}

void AddBankTextAnswer(TSimpleQuestion& question, std::string_view text, float quality,
                       bool caseSensitive) {
  // The other branch can leave "*" to the basic pattern; only "?" makes an expression necessary.
  if (text.find('?') != std::string_view::npos) {
    auto pattern = std::make_unique<TRegExpTextPattern>();
    pattern->SetDefaults();
    pattern->SetRegExp(ExpressionOfText(text));
    pattern->SetQuality(quality);
    pattern->SetIsCaseSensitive(caseSensitive);
    question.RightAnswer().Add(std::move(pattern));
    return;
  }
  auto pattern = std::make_unique<TBasicTextPattern>();
  pattern->SetDefaults();
  pattern->SetIsNumberAware(false);
  pattern->SetCriterionText(NormalizeSpaces(text));
  pattern->SetQuality(quality);
  pattern->SetIsCaseSensitive(caseSensitive);
  question.RightAnswer().Add(std::move(pattern));
}

void AddBankNumberAnswer(TSimpleQuestion& question, std::string_view number,
                         std::string_view tolerance, float quality) {
  // Both values are checked before anything is built, so a failure leaves the question unchanged
  // and StrToDecimal below gets a valid decimal.
  for (std::string_view value : {number, tolerance})
    if (!ParseDecimal(value))
      throw ETavoError(Format(Ansi("Неверное число: \"%s\"."), {AnsiString(value)}));
  auto pattern = std::make_unique<TBasicTextPattern>();
  pattern->SetDefaults();
  pattern->SetAreWildcardsSupported(false);
  pattern->SetCriterionText(number);
  const TFixedPointDecimal precision = StrToDecimal(tolerance);
  TFixedPointDecimal magnitude = precision;
  // The sign of the tolerance is dropped, so "-0.5" allows the same distance as "0.5".
  magnitude.Negative = false;
  pattern->SetPrecision(DecimalToStr(magnitude));
  pattern->SetQuality(quality);
  question.RightAnswer().Add(std::move(pattern));
}

void SetPaperLines(TPaper& paper, std::string_view text) {
  TPaperUpdateGuard bracket(paper);
  paper.Clear();
  AnsiString line;
  // An empty line adds no text object. "a", CR LF, LF, "b" gives text, two line feeds and text.
  const auto flush = [&] {
    if (!line.empty())
      paper.Add(std::make_unique<TTPO>(line));
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF is one line end, so its LF is skipped.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      flush();
      paper.Add(std::make_unique<TLPO>());
    } else if (static_cast<unsigned char>(c) >= 32 || c == '\t') {
      line += c == '\t' ? ' ' : c;
    }
  }
  // The last line may have no line end; its text is added here without a line feed.
  flush();
}
