// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/profiles/ProfileDescription.h"

#include <cmath>

#include "mod/tavoBase/profiles/tvMarkScale.h"
#include "mod/tavoBase/profiles/tvStudentResultPolicy.h"
#include "mod/tavoBase/profiles/tvWorkConfiguration.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Describes a test profile in Russian text lines for display. DescribeProfile appends up to three
// lines, for the configuration, the results shown to the student and the mark scale, and each is
// built by a helper of its own. Every helper starts its line with this indent and ends it with a
// full stop. The literals are passed through Ansi before they are joined, so that they match the
// strings taken from the profile objects.
const char* const kIndent = "    ";

// Joins the items of a list: ": " before the first, "; " before the others.
class TItemList {
public:
  // Keeps a reference and appends straight to the caller's string, which must therefore outlive
  // this object.
  explicit TItemList(AnsiString& line) : line_(line) {}
  void Add(const AnsiString& item) {
    // The colon comes with the first item and not with the heading, so a line without items has no
    // dangling colon.
    line_ += first_ ? ": " : "; ";
    line_ += item;
    first_ = false;
  }

private:
  AnsiString& line_;
  bool first_ = true;
};

// "head" alone, or "head (a, b)" with the details that are set.
AnsiString WithDetails(const char* headUtf8,
                       std::initializer_list<std::pair<bool, const char*>> details) {
  AnsiString text = Ansi(headUtf8);
  AnsiString inside;
  // The comma depends on what has been collected so far, not on the position in the list. If only
  // the first and third details are set, the result is "head (a, c)".
  for (const auto& [set, utf8] : details)
    if (set)
      inside += (inside.empty() ? "" : ", ") + Ansi(utf8);
  if (!inside.empty())
    text += " (" + inside + ")";
  return text;
}

AnsiString ConfigurationLine(const TtvWorkConfiguration& c, const AnsiStringList& modifierTitles) {
  // Carries its own leading space, so the formats below place it directly after a word and read
  // correctly when it is empty.
  AnsiString labelPart;
  if (c.UseLabelExpression())
    labelPart = " " + Format(Ansi("с метками \"%s\""), {c.LabelExpression().Text()});
  AnsiString line = kIndent;
  // Zero or a negative number means that the questions are not limited per section.
  if (c.QuestionsPerSection() <= 0)
    line += Format(Ansi("Все вопросы%s"), {labelPart});
  else
    line += Format(Ansi("По %d вопр.%s из каждого раздела"), {c.QuestionsPerSection(), labelPart});
  if (c.ShuffleQuestions())
    line += Ansi("; перемешивание вопросов");
  if (c.TimeLimitMinutes() > 0)
    line += Format(Ansi("; %d мин."), {c.TimeLimitMinutes()});
  if (c.EditableAnswers())
    line += Ansi("; разрешить исправление ответов");
  if (c.InstantQuestionResults())
    line += Ansi("; сообщать о правильности ответов");
  if (c.InstantOverallPercent())
    line += Ansi("; показывать текущий результат в процентах");
  if (c.ClientBrowsableQuestions())
    line += Ansi("; обзор вопросов");
  if (c.WeightsAvailable())
    line += Ansi("; диаграмма с учетом весов вопросов");
  // Works on a copy, as the title continues a sentence and its first letter is lowered. The
  // emptiness test guards the access to item[0].
  for (const AnsiString& title : modifierTitles) {
    AnsiString item = title;
    if (!item.empty())
      item[0] = AnsiLowerChar(item[0]);
    line += "; " + item;
  }
  // The time limit ends in an abbreviation with its own full stop, and a title may end in one too.
  // If "; 30 мин." comes last, no second stop is added. The indent ensures that the line is not
  // empty when back() is called.
  if (line.back() != '.')
    line += '.';
  return line;
}

AnsiString ResultsLine(const TtvStudentResultPolicy& p) {
  AnsiString line = kIndent + Ansi("Показать результаты по окончании тестирования");
  TItemList items(line);
  if (p.TotalPartRightAvailable())
    items.Add(Ansi("итог в процентах"));
  if (p.TotalMarkAvailable())
    items.Add(Ansi("оценка"));
  if (p.TotalWeightRightAvailable())
    items.Add(Ansi("сумма набранных баллов"));
  // The detail flags count only when question results are available at all; otherwise they are
  // ignored. The section details below work the same way.
  if (p.QuestionResultsAvailable())
    items.Add(WithDetails("подробности по вопросам",
                          {{p.QuestionPartRightAvailable(), "правильность ответа тестируемого"},
                           {p.QuestionRightAnswerAvailable(), "верный ответ"},
                           {p.QuestionWeightAvailable(), "вес вопроса"}}));
  if (p.SectionResultsAvailable())
    items.Add(WithDetails("подробности по разделам",
                          {{p.SectionPartRightAvailable(), "итог в процентах"},
                           {p.SectionWeightRightAvailable(), "сумма набранных баллов"},
                           {p.SectionQuestionCountAvailable(), "количество вопросов"},
                           {p.SectionQuestionsAvailable(), "список вопросов"}}));
  return line + ".";
}

AnsiString ScaleLine(const TtvMarkScale& scale) {
  AnsiString line = kIndent + Ansi("Шкала оценок: ");
  for (int i = 0; i < scale.Count(); ++i) {
    if (i > 0)
      line += ", ";
    // In double precision, so that a bound such as 0.125 is exactly half way and
    // goes to the even neighbour (nearbyint rounds ties to even).
    const long percent = std::lround(std::nearbyint(double(scale.Bound(i)) * 100.0));
    // Bound and mark are paired by index and listed in the order of the scale. A bound of 0.375
    // becomes 37.5 and is shown as 38, while 0.125 becomes 12.5 and is shown as 12.
    line += Format(Ansi("от %d%% - \"%s\""), {percent, scale.Mark(i)});
  }
  return line + ".";
}

} // namespace

void DescribeProfile(const TtvWorkConfiguration& configuration,
                     const TtvStudentResultPolicy& policy, const TtvMarkScale& scale,
                     const AnsiStringList& modifierTitles, AnsiStringList& lines) {
  // Lines are appended, so entries already in the list stay. The configuration line is written in
  // every case, the other two only when they have something to say.
  lines.push_back(ConfigurationLine(configuration, modifierTitles));
  if (policy.ResultsAvailable())
    lines.push_back(ResultsLine(policy));
  // An empty scale would otherwise give a heading followed by nothing but a full stop.
  if (!scale.IsEmpty())
    lines.push_back(ScaleLine(scale));
}
