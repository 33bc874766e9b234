// SPDX-License-Identifier: GPL-3.0-or-later
// The result lists of the test editor: a searcher keeps its questions current
// by verifying again only what changed, and the controller shows the current
// page's markers as rows in test order, keeping the selected row where the
// author left it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "mod/paper/Paper.h"
#include "mod/tavoBase/framework/QuestionMarker.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/predicates/tavoBase_Predicates.h"
#include "mod/tavoBaseEditors/TestSearchController.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/VersionedObject.h"

namespace {

// A choice question: the formulation, the options, the right ones.
std::unique_ptr<TTestQuestion> Choice(const std::string& text,
                                      const std::vector<std::string>& options,
                                      std::vector<int32_t> right) {
  auto question = std::make_unique<TTestQuestion>();
  question->Formulation().SetPlainText(Utf8ToAnsi(text));
  for (const std::string& option : options)
    question->AddAnswer().Content().SetPlainText(Utf8ToAnsi(option));
  question->TestState().SetIndices(std::move(right));
  return question;
}

std::string Text(const TQuestionMarker& marker) {
  return AnsiToUtf8(marker.Text());
}

// Root: a good question, one without a right option, one with an empty
// option and no right one (two problems); a section with one more good one.
class SearchFixture : public testing::Test {
protected:
  static void SetUpTestSuite() {
    tavoBase_Predicates_Register();
    tavoBase_Modifiers_Register();
  }

  SearchFixture() {
    TtvSection& root = test.RootSection();
    good = root.AddQuestion(Choice("Столица Франции", {"Париж", "Лион"}, {0}));
    noRight = root.AddQuestion(Choice("Столица Италии", {"Рим", "Милан"}, {}));
    twoFaults = root.AddQuestion(Choice("Столица Испании", {"Мадрид", ""}, {}));
    auto section = std::make_unique<TtvSection>();
    section->SetName(Utf8ToAnsi("Европа"));
    chapter = root.AddSection(std::move(section));
    inChapter = chapter->AddQuestion(Choice("Столица Германии", {"Берлин", "Бонн"}, {0}));
  }

  TtvTest test;
  TQuestion* good = nullptr;
  TQuestion* noRight = nullptr;
  TQuestion* twoFaults = nullptr;
  TtvSection* chapter = nullptr;
  TQuestion* inChapter = nullptr;
};

using TestSearcherTest = SearchFixture;

TEST_F(TestSearcherTest, KeepsTheProblemsCurrentVerifyingOnlyWhatChanged) {
  TTestSearcher searcher(test, TProblemQuestionPredicate());
  ASSERT_EQ(searcher.Count(), 4);
  EXPECT_EQ(searcher.Total(), 3);
  ASSERT_NE(searcher.FindQuestion(twoFaults->Tag()), nullptr);
  const TSearchedQuestion& faults = *searcher.FindQuestion(twoFaults->Tag());
  ASSERT_EQ(faults.Markers.size(), 2u);
  EXPECT_EQ(Text(*faults.Markers[0]), "Не задан текст варианта ответа.");
  EXPECT_EQ(Text(*faults.Markers[1]), "Не указан правильный вариант ответа.");
  EXPECT_EQ(faults.Ordinal, 2);
  EXPECT_EQ(searcher.FindQuestion(inChapter->Tag())->Ordinal, 3);
  EXPECT_FALSE(searcher.Update()) << "nothing changed";

  // A weight change of a question without problems shows nothing new; the
  // other questions keep the very markers they had (they were not verified).
  const TQuestionMarker* kept = faults.Markers[0].get();
  good->SetPoints(5);
  EXPECT_FALSE(searcher.Update());
  EXPECT_EQ(searcher.FindQuestion(good->Tag())->Version, good->Version());
  EXPECT_EQ(faults.Markers[0].get(), kept);

  // Fixing a question takes its markers away; the total follows.
  static_cast<TTestQuestion*>(noRight)->TestState().SetIndices({1});
  EXPECT_TRUE(searcher.Update());
  EXPECT_TRUE(searcher.FindQuestion(noRight->Tag())->Markers.empty());
  EXPECT_EQ(searcher.Total(), 2);
  EXPECT_EQ(faults.Markers[0].get(), kept);

  // A question edited inside a section deep in the tree is found as well.
  static_cast<TTestQuestion*>(inChapter)->TestState().SetIndices({0, 1});
  EXPECT_TRUE(searcher.Update());
  ASSERT_EQ(searcher.FindQuestion(inChapter->Tag())->Markers.size(), 1u);
  EXPECT_EQ(Text(*searcher.FindQuestion(inChapter->Tag())->Markers[0]),
            "Все варианты ответов отмечены как правильные.");
  EXPECT_EQ(searcher.Total(), 3);

  // Moving changes ordinals only: the markers stay the same objects.
  test.RootSection().MoveQuestion(2, 0);
  EXPECT_TRUE(searcher.Update());
  EXPECT_EQ(faults.Ordinal, 0);
  EXPECT_EQ(searcher.FindQuestion(good->Tag())->Ordinal, 1);
  EXPECT_EQ(faults.Markers[0].get(), kept);

  // A question taken out and added to another section is a question of the
  // test again, under the identifier the test gives it, at its new place.
  const int64_t before = twoFaults->Tag();
  std::unique_ptr<TQuestion> taken = test.RootSection().ExtractQuestion(twoFaults);
  chapter->AddQuestion(std::move(taken));
  EXPECT_TRUE(searcher.Update());
  if (twoFaults->Tag() != before) {
    EXPECT_EQ(searcher.FindQuestion(before), nullptr);
  }
  ASSERT_NE(searcher.FindQuestion(twoFaults->Tag()), nullptr);
  EXPECT_EQ(searcher.FindQuestion(twoFaults->Tag())->Ordinal, 3);
  ASSERT_EQ(searcher.FindQuestion(twoFaults->Tag())->Markers.size(), 2u);
  EXPECT_EQ(searcher.Total(), 3);

  // A skipped question leaves the list at the next update, and comes back.
  const int64_t tag = twoFaults->Tag();
  searcher.SetSkippedQuestionId(tag);
  EXPECT_TRUE(searcher.Update());
  EXPECT_EQ(searcher.FindQuestion(tag), nullptr);
  EXPECT_EQ(searcher.Total(), 1);
  searcher.SetSkippedQuestionId(-1);
  EXPECT_TRUE(searcher.Update());
  EXPECT_EQ(searcher.Total(), 3);

  // A deleted question's entry goes.
  chapter->RemoveQuestion(twoFaults);
  EXPECT_TRUE(searcher.Update());
  EXPECT_EQ(searcher.Count(), 3);
  EXPECT_EQ(searcher.FindQuestion(tag), nullptr);
  EXPECT_EQ(searcher.Total(), 1);
}

// A question satisfying a predicate that gives no markers gets one marker
// with its text; one whose identifier changes is found under the new one.
TEST_F(TestSearcherTest, MarkerlessMatchesAndChangedIdentifiers) {
  TWeightQuestionPredicate weights;
  weights.SetMinWeight(3);
  weights.SetMaxWeight(10);
  TTestSearcher searcher(test, weights);
  EXPECT_EQ(searcher.Total(), 0);
  noRight->SetPoints(4);
  EXPECT_TRUE(searcher.Update());
  ASSERT_EQ(searcher.Total(), 1);
  const TQuestionMarker& marker = *searcher.FindQuestion(noRight->Tag())->Markers[0];
  EXPECT_EQ(marker.Text(), noRight->GetText());
  EXPECT_EQ(marker.HighlightStart(), 0);

  const int64_t old = noRight->Tag();
  noRight->SetTag(1000);
  EXPECT_TRUE(searcher.Update());
  EXPECT_EQ(searcher.FindQuestion(old), nullptr);
  ASSERT_NE(searcher.FindQuestion(1000), nullptr);
  EXPECT_EQ(searcher.FindQuestion(1000)->Markers.size(), 1u);
}

class TestSearchControllerTest : public SearchFixture {
protected:
  TestSearchControllerTest() {
    new QVBoxLayout(&panel);
    panel.resize(400, 200);
  }

  std::vector<std::string> Rows(const TTestSearchController& controller) const {
    std::vector<std::string> rows;
    for (int i = 0; i < controller.ResultCount(); ++i) {
      const TSearchResult& result = controller.Result(i);
      rows.push_back(std::to_string(result.Question->QuestionId) + " " +
                     std::to_string(result.MarkerIndex) + " " + Text(result.Marker()));
    }
    return rows;
  }
  std::string Row(const TQuestion* question, int marker, const char* text) const {
    return std::to_string(question->Tag()) + " " + std::to_string(marker) + " " + text;
  }

  QWidget panel;
};

TEST_F(TestSearchControllerTest, BothPagesFollowOneEditAndTheSelectionStays) {
  TTestSearchController controller(test, nullptr, &panel);
  int changes = 0;
  QObject::connect(&controller, &TTestSearchController::Changed, [&] { ++changes; });
  EXPECT_EQ(controller.AddPage(TProblemQuestionPredicate(), QIcon()), 0);
  TTextQuestionPredicate text;
  text.SetText(Utf8ToAnsi("Столица"));
  EXPECT_EQ(controller.AddPage(text, QIcon()), 1);
  EXPECT_EQ(controller.ResultCount(), 0) << "no page shown yet";

  controller.SetCurrentPage(0);
  EXPECT_EQ(Rows(controller), (std::vector<std::string>{
                                  Row(noRight, 0, "Не указан правильный вариант ответа."),
                                  Row(twoFaults, 0, "Не задан текст варианта ответа."),
                                  Row(twoFaults, 1, "Не указан правильный вариант ответа."),
                              }));
  EXPECT_EQ(controller.SelectedResultIndex(), 0) << "the first row when none was chosen";
  EXPECT_EQ(controller.List().model()->rowCount(), 3);

  // The second row of a question with two stays selected while another
  // question changes, though the rows before it go.
  controller.SelectResult(2);
  changes = 0;
  {
    TModifyGuard bracket(test);
    static_cast<TTestQuestion*>(noRight)->TestState().SetIndices({0});
    static_cast<TTestQuestion*>(noRight)->Formulation().SetPlainText(Utf8ToAnsi("Италия"));
  }
  EXPECT_EQ(changes, 1) << "one refresh per bracket";
  EXPECT_EQ(Rows(controller), (std::vector<std::string>{
                                  Row(twoFaults, 0, "Не задан текст варианта ответа."),
                                  Row(twoFaults, 1, "Не указан правильный вариант ответа."),
                              }));
  EXPECT_EQ(controller.SelectedResultIndex(), 1);
  EXPECT_EQ(controller.Page(0).SelectedQuestionId, twoFaults->Tag());
  EXPECT_EQ(controller.Page(0).SelectedMarkerIndex, 1);
  // The same edit reached the search page: the question no longer matches.
  EXPECT_EQ(controller.Page(1).Searcher().FindQuestion(noRight->Tag())->Markers.size(), 0u);
  EXPECT_EQ(controller.Page(1).Searcher().Total(), 3);

  // The search page shows the hits in bold: the highlight is the word.
  controller.SetCurrentPage(1);
  ASSERT_EQ(controller.ResultCount(), 3);
  const TQuestionMarker& hit = controller.Result(0).Marker();
  EXPECT_EQ(Text(hit), "Столица Франции");
  EXPECT_EQ(hit.HighlightStart(), 1);
  EXPECT_EQ(hit.HighlightLength(), 7);
  EXPECT_EQ(controller.Result(2).Question->QuestionId, inChapter->Tag()) << "test order";

  // Back on the problems page its row is selected again; when its question
  // goes the selection falls back to the row index, clamped to the last.
  controller.SetCurrentPage(0);
  EXPECT_EQ(controller.SelectedResultIndex(), 1);
  static_cast<TTestQuestion*>(twoFaults)->TestState().SetIndices({0});
  EXPECT_EQ(Rows(controller), (std::vector<std::string>{
                                  Row(twoFaults, 0, "Не задан текст варианта ответа."),
                              }));
  EXPECT_EQ(controller.SelectedResultIndex(), 0);
  EXPECT_EQ(controller.Page(0).SelectedQuestionId, twoFaults->Tag());

  // Activating gives the marker and its question.
  int64_t activated = -1;
  QObject::connect(&controller, &TTestSearchController::Activate,
                   [&](const TQuestionMarker& marker, int64_t id) {
                     activated = id;
                     EXPECT_EQ(Text(marker), "Не задан текст варианта ответа.");
                   });
  controller.ActivateSelected();
  EXPECT_EQ(activated, twoFaults->Tag());

  // Deleting the shown page shows none.
  controller.DeletePage(0);
  EXPECT_EQ(controller.CurrentPage(), -1);
  EXPECT_EQ(controller.ResultCount(), 0);
  EXPECT_EQ(controller.PageCount(), 1);
}

// A page whose markers did not change keeps its rows as they were: the list
// is not rebuilt, so a selection made by the author stays.
TEST_F(TestSearchControllerTest, AnUnrelatedChangeDoesNotRebuildTheList) {
  TTestSearchController controller(test, nullptr, &panel);
  controller.AddPage(TProblemQuestionPredicate(), QIcon());
  controller.SetCurrentPage(0);
  controller.SelectResult(2);
  int resets = 0;
  QObject::connect(controller.List().model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  good->SetPoints(7);
  inChapter->SetDisabled(true);
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(controller.SelectedResultIndex(), 2);
}

} // namespace
