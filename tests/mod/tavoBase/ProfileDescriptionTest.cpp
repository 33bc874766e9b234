// SPDX-License-Identifier: GPL-3.0-or-later
// The Russian description of a profile, from its parts.
#include "mod/tavoBase/profiles/ProfileDescription.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "mod/tavoBase/profiles/tvMarkScale.h"
#include "mod/tavoBase/profiles/tvStudentResultPolicy.h"
#include "mod/tavoBase/profiles/tvWorkConfiguration.h"

namespace {

// The parts are held separately because DescribeProfile takes them that way. Modifiers are given
// as bare titles, so no modifier objects are needed here.
struct TParts {
  TtvWorkConfiguration configuration;
  TtvStudentResultPolicy policy;
  TtvMarkScale scale;
  AnsiStringList modifiers;
};

std::vector<std::string> Describe(const TParts& parts) {
  // The list starts with a line of its own, which must still be first after the call; the loop
  // below begins at 1 to leave it out of the result.
  AnsiStringList lines = {Ansi("прежняя строка")};
  DescribeProfile(parts.configuration, parts.policy, parts.scale, parts.modifiers, lines);
  EXPECT_EQ(AnsiToUtf8(lines.at(0)), "прежняя строка"); // lines are appended
  std::vector<std::string> utf8;
  for (size_t i = 1; i < lines.size(); ++i)
    utf8.push_back(AnsiToUtf8(lines[i]));
  return utf8;
}

// The change in `set` is applied to new parts, and `lines` holds the complete expected
// description, without the line that Describe puts in beforehand.
struct Case {
  const char* what;
  std::function<void(TParts&)> set;
  std::vector<std::string> lines;
};

// New parts for each case keep the settings of one case from leaking into the next, so the order
// of a table does not matter.
void ExpectLines(const Case& c) {
  SCOPED_TRACE(c.what);
  TParts parts;
  c.set(parts);
  EXPECT_EQ(Describe(parts), c.lines);
}

// Ends without punctuation because the cases need both forms: a full stop when no details follow,
// a colon when they do.
const std::string kResults = "    Показать результаты по окончании тестирования";

} // namespace

TEST(ProfileDescription, ConfigurationLine) {
  tavoBase_Profile_Register();
  // The line begins with the choice of questions, joins the options with semicolons and ends with
  // one full stop. "5 мин." already ends with a full stop, so none is added when the time limit
  // comes last.
  const Case cases[] = {
      {"new", [](TParts&) {}, {"    Все вопросы."}},
      {"labels, count",
       [](TParts& p) {
         // A count of 3 gives "По 3 вопр." and adds "из каждого раздела" after the labels; with
         // the count left at 0 the text is "Все вопросы" and names no sections.
         p.configuration.SetQuestionsPerSection(3);
         p.configuration.LabelExpression().SetText("easy");
         p.configuration.SetUseLabelExpression(true);
       },
       {"    По 3 вопр. с метками \"easy\" из каждого раздела."}},
      {"labels, all",
       [](TParts& p) {
         // The expression is quoted as written, operators included. It appears only when its use
         // is switched on; the case after this one sets a text without that switch and gets no
         // labels.
         p.configuration.LabelExpression().SetText(Ansi("тема | -трудно"));
         p.configuration.SetUseLabelExpression(true);
       },
       {"    Все вопросы с метками \"тема | -трудно\"."}},
      {"expression not in use",
       [](TParts& p) { p.configuration.LabelExpression().SetText("easy"); },
       {"    Все вопросы."}},
      {"every option in order",
       [](TParts& p) {
         // After the count, the options are set in the reverse of the order in which they are
         // printed, so the expected text can only come from a fixed order in the description.
         auto& c = p.configuration;
         c.SetQuestionsPerSection(12);
         c.SetWeightsAvailable(true);
         c.SetClientBrowsableQuestions(true);
         c.SetInstantOverallPercent(true);
         c.SetInstantQuestionResults(true);
         c.SetEditableAnswers(true);
         c.SetTimeLimitMinutes(30);
         c.SetShuffleQuestions(true);
       },
       {"    По 12 вопр. из каждого раздела; перемешивание вопросов; 30 мин.; разрешить "
        "исправление ответов; сообщать о правильности ответов; показывать текущий результат в "
        "процентах; обзор вопросов; диаграмма с учетом весов вопросов."}},
      {"time limit last: no second full stop",
       [](TParts& p) { p.configuration.SetTimeLimitMinutes(5); },
       {"    Все вопросы; 5 мин."}},
      {"modifier titles with a lower-case first letter",
       [](TParts& p) {
         // Only the first letter of a title is lowered: "Ёлка ABC" keeps its capitals at the end.
         // Ё needs its own case because it lies apart from the other Russian capitals in Unicode.
         // An empty title still takes its place, which gives "; ;", and a title that ends with a
         // full stop gets no second one.
         p.configuration.SetShuffleQuestions(true);
         p.modifiers = {Ansi("Перемешивание вариантов ответов"), Ansi("Ёлка ABC"), "",
                        Ansi("Изменение веса вопроса.")};
       },
       {"    Все вопросы; перемешивание вопросов; перемешивание вариантов ответов; ёлка ABC; ; "
        "изменение веса вопроса."}},
  };
  for (const Case& c : cases)
    ExpectLines(c);
}

TEST(ProfileDescription, ResultsLine) {
  tavoBase_Profile_Register();
  using P = TtvStudentResultPolicy;
  // The flags are copied into a vector because the array behind an initializer_list is gone by the
  // time the returned function runs in the loop below.
  auto flags = [](std::initializer_list<P::TFlag> list) {
    return [on = std::vector<P::TFlag>(list)](TParts& p) {
      for (P::TFlag f : on)
        p.policy.SetFlag(f, true);
    };
  };
  // rpResultsAvailable governs the whole line: without it the other flags print nothing. In the
  // same way, question and section details appear only with the flag of their group. Groups are
  // separated by semicolons, details within one by commas in brackets, and a group without details
  // gets no brackets. The order is fixed, whatever the order in which the flags were set:
  // percentage, mark, sum of points, questions, sections.
  const Case cases[] = {
      {"details without results",
       flags({P::rpTotalPartRightAvailable, P::rpTotalMarkAvailable}),
       {"    Все вопросы."}},
      {"results alone", flags({P::rpResultsAvailable}), {"    Все вопросы.", kResults + "."}},
      {"standard",
       flags({P::rpResultsAvailable, P::rpTotalPartRightAvailable, P::rpTotalMarkAvailable}),
       {"    Все вопросы.", kResults + ": итог в процентах; оценка."}},
      {"totals in their own order",
       flags({P::rpResultsAvailable, P::rpTotalWeightRightAvailable, P::rpTotalMarkAvailable,
              P::rpTotalPartRightAvailable}),
       {"    Все вопросы.", kResults + ": итог в процентах; оценка; сумма набранных баллов."}},
      {"question details without sub-flags",
       flags({P::rpResultsAvailable, P::rpQuestionResultsAvailable}),
       {"    Все вопросы.", kResults + ": подробности по вопросам."}},
      {"question sub-flags without details",
       flags({P::rpResultsAvailable, P::rpQuestionWeightAvailable, P::rpSectionQuestionsAvailable}),
       {"    Все вопросы.", kResults + "."}},
      {"every question detail",
       flags({P::rpResultsAvailable, P::rpQuestionResultsAvailable, P::rpQuestionWeightAvailable,
              P::rpQuestionRightAnswerAvailable, P::rpQuestionPartRightAvailable}),
       {"    Все вопросы.",
        kResults + ": подробности по вопросам (правильность ответа тестируемого, верный ответ, "
                   "вес вопроса)."}},
      {"one section detail",
       flags({P::rpResultsAvailable, P::rpSectionResultsAvailable,
              P::rpSectionQuestionCountAvailable}),
       {"    Все вопросы.", kResults + ": подробности по разделам (количество вопросов)."}},
      {"everything",
       flags({P::rpResultsAvailable, P::rpTotalPartRightAvailable, P::rpTotalWeightRightAvailable,
              P::rpTotalMarkAvailable, P::rpQuestionResultsAvailable,
              P::rpQuestionPartRightAvailable, P::rpSectionResultsAvailable,
              P::rpSectionPartRightAvailable, P::rpSectionWeightRightAvailable,
              P::rpSectionQuestionCountAvailable, P::rpSectionQuestionsAvailable}),
       {"    Все вопросы.",
        kResults + ": итог в процентах; оценка; сумма набранных баллов; подробности по вопросам "
                   "(правильность ответа тестируемого); подробности по разделам (итог в "
                   "процентах, сумма набранных баллов, количество вопросов, список вопросов)."}},
  };
  for (const Case& c : cases)
    ExpectLines(c);
}

TEST(ProfileDescription, ScaleLine) {
  tavoBase_Profile_Register();
  // The items are captured by value, since the returned function is stored in the table and called
  // after this one has returned.
  auto scale = [](TMarkScaleItems items) {
    return [items](TParts& p) { p.scale.SetItems(items); };
  };
  // Thresholds are fractions shown as whole percentages, so 0.75 becomes "от 75%". The result
  // policy is left at its defaults, so the scale follows the questions line directly. The mark
  // "100%" must come out unchanged, which would fail if marks were used as part of a format
  // string.
  const Case cases[] = {
      {"school scale",
       scale({{"2", 0}, {"3", 0.5f}, {"4", 0.75f}, {"5", 0.9f}}),
       {"    Все вопросы.", "    Шкала оценок: от 0% - \"2\", от 50% - \"3\", от 75% - \"4\", от "
                            "90% - \"5\"."}},
      // 0.125 and 0.375 are exact in single precision: half-way percentages go
      // to the even neighbour; 0.3333 rounds down and 0.6667 up.
      {"rounding",
       scale({{Ansi("неуд"), 0},
              {"a", 0.125f},
              {"b", 0.3333f},
              {"c", 0.375f},
              {"d", 0.6667f},
              {"e", 1}}),
       {"    Все вопросы.", "    Шкала оценок: от 0% - \"неуд\", от 12% - \"a\", от 33% - \"b\", "
                            "от 38% - \"c\", от 67% - \"d\", от 100% - \"e\"."}},
      {"percent sign in a mark",
       scale({{"100%", 0}}),
       {"    Все вопросы.", "    Шкала оценок: от 0% - \"100%\"."}},
  };
  for (const Case& c : cases)
    ExpectLines(c);
}
