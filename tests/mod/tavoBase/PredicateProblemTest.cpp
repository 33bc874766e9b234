// SPDX-License-Identifier: GPL-3.0-or-later
// The problems list: every problem check of the five kinds, with its message
// and the part of the question its marker points at, in the order the
// problems list shows them.
#include <gtest/gtest.h>

#include <functional>

#include "PredicateTestSupport.h"
#include "mod/tavoBase/patterns/TextPattern.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

using namespace predtest;
using Strings = std::vector<std::string>;

// Holds a factory instead of a question, so each case builds its own when it runs, and a table can
// mix the kinds.
struct ProblemCase {
  const char* name;
  std::function<std::unique_ptr<TQuestion>()> make;
  Strings expected;
};

// Flags of the option saying that no answer is right. The Choice helper takes one flag value per
// option, with 0 for an ordinary one.
const uint16_t kNegative = TTestAnswer::kNegative | TTestAnswer::kFixed;

// Compares the complete list of markers, so an extra problem or a different order fails just like
// a missing one. The verifier's result must agree with the list: true exactly when something was
// reported.
void ExpectProblems(const std::vector<ProblemCase>& cases) {
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TQuestion> question = c.make();
    TProblemQuestionPredicate predicate;
    TQuestionMarkerList markers;
    const bool found = VerifyPredicate(predicate, *question, markers);
    EXPECT_EQ(Describe(markers), c.expected);
    EXPECT_EQ(found, !c.expected.empty());
  }
}

TEST(PredicateProblems, Formulation) {
  ExpectProblems({
      {"empty",
       [] {
         return Choice("", {"a", "b"}, {0});
       },
       {"formulation: Не задан текст вопроса."}},
      {"blanks and line feeds only",
       [] {
         // Spaces and carriage returns alone count as no text. The two items are there so that no
         // other problem joins the list.
         return Sequence("  \r \r", {"a", "b"}, {});
       },
       {"formulation: Не задан текст вопроса."}},
      {"text",
       [] {
         return Sequence("Q", {"a", "b"}, {});
       },
       {}},
  });
  // The formulation's marker has no highlight.
  auto question = Choice("", {"a", "b"}, {0});
  TQuestionMarkerList markers;
  VerifyPredicate(TProblemQuestionPredicate(), *question, markers);
  // Stops here if the count is wrong, since the next line reads the first marker.
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(Spans(*markers[0]), "0+0 0+0");
}

// The count of options, their texts and the correct marks are checked separately, so one question
// can collect several problems. With fewer than two options the correct marks are not reported on:
// neither the question with no options nor the single correct option gets a second message.
TEST(PredicateProblems, Choice) {
  ExpectProblems({
      {"valid",
       [] {
         return Choice("Q", {"a", "b", "c"}, {1});
       },
       {}},
      // The formulation's verifier runs first, then the kind's checks in order.
      {"no text, one empty option",
       [] { return Choice("", {""}); },
       {"formulation: Не задан текст вопроса.", "question: Количество вариантов ответов менее 2.",
        "option 0: Не задан текст варианта ответа."}},
      {"no options",
       [] { return Choice("Q", {}); },
       {"question: Количество вариантов ответов менее 2."}},
      {"one correct option",
       [] { return Choice("Q", {"a"}, {0}); },
       {"question: Количество вариантов ответов менее 2."}},
      {"options of blanks",
       [] {
         // A space counts as empty, and every empty option gets its own marker, unlike the
         // problems that concern the question as a whole.
         return Choice("Q", {"a", " ", ""}, {0});
       },
       {"option 1: Не задан текст варианта ответа.", "option 2: Не задан текст варианта ответа."}},
      {"none correct",
       [] {
         return Choice("Q", {"a", "b"});
       },
       {"question: Не указан правильный вариант ответа."}},
      {"all correct",
       [] {
         return Choice("Q", {"a", "b"}, {0, 1});
       },
       {"question: Все варианты ответов отмечены как правильные."}},
      {"all correct, one of them the negative option",
       [] {
         // Marking everything as correct takes precedence: the negative option is correct together
         // with others here too, but only the broader problem is listed.
         return Choice("Q", {"a", "b", "c"}, {0, 1, 2}, {0, 0, kNegative});
       },
       {"question: Все варианты ответов отмечены как правильные."}},
      {"negative option correct with another",
       [] {
         // Option 1 stays incorrect, which rules out the message about all options and leaves the
         // clash to be reported at the negative option itself.
         return Choice("Q", {"a", "b", "c"}, {0, 2}, {0, 0, kNegative});
       },
       {"option 2: Вариант \"Верных ответов нет\" отмечен как правильный совместно с "
        "другими вариантами."}},
      {"two negative options correct: the first only",
       [] {
         return Choice("Q", {"a", "b", "c", "d"}, {0, 2, 3}, {0, 0, kNegative, kNegative});
       },
       {"option 2: Вариант \"Верных ответов нет\" отмечен как правильный совместно с "
        "другими вариантами."}},
      {"negative option alone correct",
       [] {
         // The negative option is a valid answer as long as no other option is correct with it.
         return Choice("Q", {"a", "b", "c"}, {2}, {0, 0, kNegative});
       },
       {}},
  });
}

// Quality may stay level or fall from one pattern to the next, and one pattern must reach 1. In
// the list, the problems of single patterns come before the missing full-quality pattern, which
// belongs to the question.
TEST(PredicateProblems, TextInput) {
  const char* order = "Эталоны ответов расположены не в порядке убывания степени корректности.";
  const char* noFull = "question: Отсутствует эталон ответа со степенью корректности 100%.";
  ExpectProblems({
      {"valid",
       [] {
         return Simple("Q", {{"a", 1}, {"b", 0.5f}, {"c", 0.5f}});
       },
       {}},
      {"no patterns: nothing else is checked",
       [] { return Simple("Q", {}); },
       {"question: Не указаны эталоны ответов."}},
      {"1, 0.5, 0.8",
       [] {
         // 0.8 is below the first pattern's 1 but above the 0.5 just before it, so the order is
         // judged between neighbours.
         return Simple("Q", {{"a", 1}, {"b", 0.5f}, {"c", 0.8f}});
       },
       {std::string("pattern 2: ") + order}},
      {"reported once",
       [] {
         // Quality rises at patterns 1, 2 and 3, yet only the first rise is marked. Pattern 3 has
         // quality 1, and its being last is enough to avoid the message about a missing full
         // answer.
         return Simple("Q", {{"a", 0.5f}, {"b", 0.8f}, {"c", 0.9f}, {"d", 1}});
       },
       {std::string("pattern 1: ") + order}},
      {"below 1 but descending",
       [] {
         return Simple("Q", {{"a", 0.8f}, {"b", 0.5f}});
       },
       {noFull}},
      {"regular expressions take part in the order",
       [] {
         return Simple("Q", {{"a", 1}, {"b", 0.5f}, {"[0-9]+", 0.9f, true}});
       },
       {std::string("pattern 2: ") + order}},
      {"text of blanks",
       [] {
         return Simple("Q", {{"a", 1}, {"  ", 0.5f}});
       },
       {"pattern 1: Не задан текст эталона ответа."}},
      {"empty text and out of order on one pattern",
       [] {
         // 0.7 after 0.5 breaks the order and nothing reaches 1, so three problems appear; on the
         // same pattern the missing text comes before the order.
         return Simple("Q", {{"a", 0.5f}, {"", 0.7f}});
       },
       {"pattern 1: Не задан текст эталона ответа.", std::string("pattern 1: ") + order, noFull}},
  });
}

// The qualities are 0.5, a composite and 0.8. Pattern 2 is compared with pattern 0 across the
// composite, which is why the marker is on 2 and not on 1. The composite's child has only 0.2, yet
// no message about a missing full-quality pattern appears.
TEST(PredicateProblems, TextInputPatternOfAnotherKind) {
  // A composite pattern counts as quality 1 and is left out of the order check.
  auto question = Simple("Q", {{"a", 0.5f}});
  auto composite = std::make_unique<TCompositeTextPattern>();
  auto child = std::make_unique<TBasicTextPattern>();
  child->SetCriterionText("c");
  child->SetQuality(0.2f);
  composite->Add(std::move(child));
  question->RightAnswer().Add(std::move(composite));
  auto last = std::make_unique<TBasicTextPattern>();
  last->SetCriterionText("b");
  last->SetQuality(0.8f);
  question->RightAnswer().Add(std::move(last));
  TQuestionMarkerList markers;
  EXPECT_TRUE(VerifyPredicate(TProblemQuestionPredicate(), *question, markers));
  EXPECT_EQ(Describe(markers),
            Strings{"pattern 2: Эталоны ответов расположены не в порядке убывания степени "
                    "корректности."});
}

// What counts is the number of items shown after drawing. There must be a left item, and the left
// items used plus the extra right ones must come to at least two on the right: one left item with
// one extra is enough, one left item without extras is not.
TEST(PredicateProblems, Matching) {
  const char* few = "question: Недостаточное количество элементов.";
  auto drawn = [](int32_t leftUsed, int32_t rightExtra, std::vector<std::string> left,
                  std::vector<std::string> right) {
    // Captures by value, because the function runs after the arguments of drawn are gone.
    return [=]() -> std::unique_ptr<TQuestion> {
      auto question = Bind("Q", left, right);
      // 0 uses all left items, and a number above the list's size is cut down to it: 5 of one item
      // still counts as one.
      question->SetLeftItemsUsed(leftUsed);
      // Here 0 takes all the spare right items and -1 takes none. A larger number is limited by
      // what exists, so one extra out of none adds nothing.
      question->SetRightExtraItemsUsed(rightExtra);
      return question;
    };
  };
  ExpectProblems({
      {"valid", drawn(0, 0, {"a", "b"}, {"1", "2"}), {}},
      {"items without text, right list walked",
       drawn(0, 0, {"a", "", "c"}, {"", "2"}),
       {"right 0: Не задан текст элемента.", "left 1: Не задан текст элемента."}},
      {"no left items", drawn(0, 0, {}, {"1", "2"}), {few}},
      {"one pair", drawn(0, 0, {"a"}, {"1"}), {few}},
      {"one left item, no extra right items", drawn(0, -1, {"a"}, {"1", "2", "3"}), {few}},
      {"one left item, all right items", drawn(0, 0, {"a"}, {"1", "2", "3"}), {}},
      {"one left item, one extra", drawn(0, 1, {"a"}, {"1", "2"}), {}},
      {"one extra of none", drawn(0, 1, {"a"}, {"1"}), {few}},
      {"one of three used, no extra", drawn(1, -1, {"a", "b", "c"}, {"1", "2", "3"}), {few}},
      {"two of three used, no extra", drawn(2, -1, {"a", "b", "c"}, {"1", "2", "3"}), {}},
      {"more used than there are", drawn(5, -1, {"a"}, {"1"}), {few}},
  });
}

// The sequence items used and all distractors together must come to at least two, with at least
// one from the sequence. Two distractors alone are therefore too few, while one item and one
// distractor will do.
TEST(PredicateProblems, Ordering) {
  const char* few = "question: Недостаточное количество элементов.";
  auto drawn = [](int32_t used, std::vector<std::string> sequence, std::vector<std::string> trash) {
    return [=]() -> std::unique_ptr<TQuestion> {
      auto question = Sequence("Q", sequence, trash);
      // 0 uses the whole sequence. Asking for 3 of two items still gives two, so that case passes.
      question->SetSequenceItemsUsed(used);
      return question;
    };
  };
  ExpectProblems({
      {"valid", drawn(0, {"a", "b"}, {}), {}},
      {"items without text",
       drawn(0, {"a", ""}, {"", "x"}),
       {"sequence 1: Не задан текст элемента.", "trash 0: Не задан текст элемента."}},
      {"no items, distractors only", drawn(0, {}, {"x", "y"}), {few}},
      {"one item", drawn(0, {"a"}, {}), {few}},
      {"one item and a distractor", drawn(0, {"a"}, {"x"}), {}},
      {"one of two used", drawn(1, {"a", "b"}, {}), {few}},
      {"one of two used and a distractor", drawn(1, {"a", "b"}, {"x"}), {}},
      {"more used than there are", drawn(3, {"a", "b"}, {}), {}},
  });
}

// Categories and items are counted independently, so an empty question gets both messages,
// categories first.
TEST(PredicateProblems, Classification) {
  const char* fewCategories = "question: Количество категорий менее 2.";
  const char* noItems = "question: Не заданы элементы.";
  ExpectProblems({
      {"valid",
       [] {
         // Items are counted over the whole question, so a category may stay empty as long as
         // another one has an item.
         return Arrange("Q", {{"A", {"a"}}, {"B", {}}});
       },
       {}},
      {"titles and items without text",
       [] {
         // The markers go category by category, each title before its items; "item 0.1" is the
         // second item of the first category.
         return Arrange("Q", {{"", {"a", ""}}, {"B", {" "}}});
       },
       {"title 0: Не задано название категории.", "item 0.1: Не задан текст элемента.",
        "item 1.0: Не задан текст элемента."}},
      {"one category",
       [] {
         return Arrange("Q", {{"A", {"a"}}});
       },
       {fewCategories}},
      {"no items",
       [] {
         return Arrange("Q", {{"A", {}}, {"B", {}}});
       },
       {noItems}},
      {"nothing", [] { return Arrange("Q", {}); }, {fewCategories, noItems}},
  });
}

} // namespace
