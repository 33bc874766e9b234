// SPDX-License-Identifier: GPL-3.0-or-later
// Text search: the snippets and highlights of TSearchHelper, and the text
// condition on every part of the five kinds, marker by marker.
#include <gtest/gtest.h>

#include <functional>

#include "PredicateTestSupport.h"
#include "mod/paper/Paper.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/predicates/SearchHelper.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

using namespace predtest;
using Strings = std::vector<std::string>;

std::string Repeat(const std::string& piece, int count) {
  std::string result;
  for (int i = 0; i < count; ++i)
    result += piece;
  return result;
}

TEST(PredicateSearch, SnippetsAroundHits) {
  struct Case {
    const char* name;
    std::string paper;  // UTF-8; CR makes a line feed
    std::string search; // UTF-8
    Strings texts;      // the markers' texts
    Strings spans;
  };
  const std::string words = Repeat("abcd ", 50);
  const std::string longHit = Repeat("x", 120);
  const Case cases[] = {
      {"two hits, letter case ignored",
       "The theme",
       "the",
       {"The theme", "The theme"},
       {"1+3 0+3", "5+3 4+3"}},
      {"Cyrillic letters of either case",
       "Тема ТЕМЫ",
       "тем",
       {"Тема ТЕМЫ", "Тема ТЕМЫ"},
       {"1+3 0+3", "6+3 5+3"}},
      {"hits do not overlap", "aaaa", "AA", {"aaaa", "aaaa"}, {"1+2 0+2", "3+2 2+2"}},
      // The snippet starts 47 characters before the hit, inside a word, and
      // goes back to that word's start; it ends inside a word and goes on to
      // that word's end.
      {"middle of a long paragraph",
       words + "needle" + Repeat(" abcd", 50),
       "needle",
       {"..." + Repeat("abcd ", 10) + "needle" + Repeat(" abcd", 10) + "..."},
       {"54+6 250+6"}},
      // 46 characters on each side: the snippet starts on a blank, so it
      // goes back to the start of the word before; it ends on a blank and
      // stays as it is.
      {"a snippet ending on a blank is not extended",
       words + "eightchr" + Repeat(" abcd", 50),
       "eightchr",
       {"..." + Repeat("abcd ", 10) + "eightchr" + Repeat(" abcd", 9) + " ..."},
       {"54+8 250+8"}},
      {"near the start",
       "needle " + words,
       "needle",
       {"needle " + Repeat("abcd ", 18) + "abcd..."},
       {"1+6 0+6"}},
      {"a hit of 100 characters or more is shown alone",
       "ab " + longHit + " cd",
       longHit,
       {"..." + longHit + "..."},
       {"4+120 3+120"}},
      {"line feeds count as blanks", "ab\rcd", "cd", {"ab cd"}, {"4+2 3+2"}},
      {"no hit", "The theme", "then", {}, {}},
      {"empty search text", "The theme", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaper paper;
    paper.SetPlainText(Utf8ToAnsi(c.paper));
    TQuestionMarkerList markers;
    TSearchHelper::FindText(paper, Utf8ToAnsi(c.search), markers);
    Strings texts, spans;
    for (const auto& marker : markers) {
      const TQuestionMarker& found = *marker;
      EXPECT_EQ(typeid(found), typeid(TSpotQuestionMarker));
      texts.push_back(AnsiToUtf8(marker->Text()));
      spans.push_back(Spans(*marker));
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(spans, c.spans);
  }
}

TEST(PredicateSearch, CopyMarkerKeepsTextAndSpans) {
  TSpotQuestionMarker source;
  source.SetText("...a hit...");
  source.SetHighlightStart(5);
  source.SetHighlightLength(3);
  source.SetContentPosition(40);
  source.SetContentLength(3);
  TQuestionMarkerList markers;
  TSearchHelper::CopyMarker(std::make_unique<TBindQuestionItemMarker>("", 1, 2), source, markers);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(Describe(*markers[0]), "left 2: ...a hit...");
  EXPECT_EQ(Spans(*markers[0]), "5+3 40+3");
}

struct KindCase {
  const char* name;
  std::function<std::unique_ptr<TQuestion>()> make;
  Strings expected; // markers, formulation first, then the kind's parts in order
};

TEST(PredicateSearch, TextConditionOnEveryKind) {
  const KindCase cases[] = {
      {"choice",
       [] {
         return Choice("Где кот?", {"Кот", "пёс", "котик и кот"});
       },
       {"formulation: Где кот?", "option 0: Кот", "option 2: котик и кот",
        "option 2: котик и кот"}},
      {"text input",
       [] {
         return Simple("Вопрос", {{"кот"}, {"пёс"}, {"Котокот"}});
       },
       {"pattern 0: кот", "pattern 2: Котокот", "pattern 2: Котокот"}},
      // For each index of the right list: the left item, then the right one.
      {"matching",
       [] {
         return Bind("Вопрос", {"a", "кот"}, {"КОТ", "b", "кот лишний"});
       },
       {"right 0: КОТ", "left 1: кот", "right 2: кот лишний"}},
      {"ordering",
       [] {
         return Sequence("кот", {"x", "кот"}, {"кот"});
       },
       {"formulation: кот", "sequence 1: кот", "trash 0: кот"}},
      {"classification",
       [] {
         return Arrange("Вопрос", {{"кот", {"кот", "x"}}, {"y", {"z", "кот"}}});
       },
       {"title 0: кот", "item 0.0: кот", "item 1.1: кот"}},
      {"no hit",
       [] {
         return Arrange("Вопрос", {{"a", {"b"}}});
       },
       {}},
  };
  TTextQuestionPredicate predicate;
  predicate.SetText(Utf8ToAnsi("кот"));
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TQuestion> question = c.make();
    TQuestionMarkerList markers;
    EXPECT_EQ(VerifyPredicate(predicate, *question, markers), !c.expected.empty());
    EXPECT_EQ(Describe(markers), c.expected);
  }
}

TEST(PredicateSearch, TextInputMarkersHighlightInsideThePatternText) {
  auto question = Simple("Q", {{"Котокот и кот"}});
  TTextQuestionPredicate predicate;
  predicate.SetText(Utf8ToAnsi("КОТ"));
  TQuestionMarkerList markers;
  ASSERT_TRUE(VerifyPredicate(predicate, *question, markers));
  Strings spans;
  for (const auto& marker : markers)
    spans.push_back(Spans(*marker));
  EXPECT_EQ(spans, (Strings{"1+3 0+3", "5+3 4+3", "11+3 10+3"}));

  // An empty search text finds nothing in patterns either.
  predicate.SetText("");
  markers.clear();
  EXPECT_FALSE(VerifyPredicate(predicate, *question, markers));
  EXPECT_TRUE(markers.empty());
}

TEST(PredicateSearch, HitsInOptionsKeepTheirSnippetSpans) {
  auto question = Choice("Q", {"первый вариант", "второй вариант"});
  TTextQuestionPredicate predicate;
  predicate.SetText(Utf8ToAnsi("вариант"));
  TQuestionMarkerList markers;
  ASSERT_TRUE(VerifyPredicate(predicate, *question, markers));
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(Spans(*markers[0]), "8+7 7+7");
  EXPECT_EQ(Spans(*markers[1]), "8+7 7+7");
}

} // namespace
