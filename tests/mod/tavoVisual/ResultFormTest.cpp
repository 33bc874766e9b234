// SPDX-License-Identifier: GPL-3.0-or-later
// The result window: what each result policy shows and hides, the walk
// through the questions in read-only viewers, the section totals and the link
// of the program the test was made with.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "TestSupport.h"
#include "VisualTestSupport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoVisual/QuestionDiagram.h"
#include "mod/tavoVisual/TestQuestionForm.h"
#include "mod/tavoVisual/tvLocalTestSessionConnector.h"
#include "mod/tavoVisual/tvSessionResultForm.h"

namespace {

using TPolicy = TtvStudentResultPolicy;

// Two questions in the root section ("Основы": weights 1 and 2) and one in a
// subsection ("Углубление": weight 3), each with option 0 right. The student
// answers the first right, the third wrong and leaves the second.
struct TFinishedSession {
  // Set by the connector's result callback during Finish; OpenResult dereferences it without a
  // check.
  std::unique_ptr<TtvStudentSessionResult> result;
  TQuestionList copies;
};

// Plays a whole session without a window: builds the test and the profile, answers through the
// connector and catches the result in a callback. Only the listed flags are switched on; the other
// policy flags keep the profile's defaults. The connector ends with this function, so what the
// tests need leaves it in the returned struct.
TFinishedSession Finish(const std::vector<TPolicy::TFlag>& flags) {
  auto test = std::make_unique<TtvTest>();
  test->SetName("Results");
  test->RootSection().SetName(Utf8ToAnsi("Основы"));
  auto addQuestion = [](TtvSection& section, int weight) {
    auto question = MakeChoice({"верно", "неверно"}, true);
    question->TestState().SetIndices({0});
    question->SetPoints(weight);
    section.AddQuestion(std::move(question));
  };
  addQuestion(test->RootSection(), 1);
  addQuestion(test->RootSection(), 2);
  auto sub = std::make_unique<TtvSection>();
  sub->SetName(Utf8ToAnsi("Углубление"));
  addQuestion(*test->RootSection().AddSection(std::move(sub)), 3);
  auto profile = std::make_unique<TtvTestProfile>();
  profile->Configuration().SetWeightsAvailable(true);
  for (TPolicy::TFlag flag : flags)
    profile->ResultPolicy().SetFlag(flag, true);
  TTestClock clock;
  TtvLocalTestSessionConnector connector(std::move(test), std::move(profile), {}, {}, clock);
  TFinishedSession session;
  connector.GetQuestions(session.copies);
  TTestQuestionState right, wrong;
  right.SetIndices({0});
  wrong.SetIndices({1});
  // Questions are addressed from 0 in test order, the root section first. Question 0 earns its 1
  // point, question 2 loses its 3 and question 1 with its 2 gets no call at all, which makes 1 of
  // 6 points.
  connector.Answer(0, right);
  connector.Answer(2, wrong);
  // Has to be set before Finish, which is the call that delivers the result.
  connector.SetOnResult([&](std::unique_ptr<TtvStudentSessionResult> result, const TQuestionList&,
                            const TtvSessionOptions&) { session.result = std::move(result); });
  bool close = false;
  connector.Finish(true, session.copies, close);
  return session;
}

// The mark flag is on here too, yet the policy test still expects no "Оценка:" row with this list:
// the flag alone does not bring the row up.
const std::vector<TPolicy::TFlag> kEverything = {TPolicy::rpResultsAvailable,
                                                 TPolicy::rpTotalPartRightAvailable,
                                                 TPolicy::rpTotalWeightRightAvailable,
                                                 TPolicy::rpTotalMarkAvailable,
                                                 TPolicy::rpQuestionResultsAvailable,
                                                 TPolicy::rpQuestionPartRightAvailable,
                                                 TPolicy::rpQuestionWeightAvailable,
                                                 TPolicy::rpQuestionRightAnswerAvailable,
                                                 TPolicy::rpSectionResultsAvailable,
                                                 TPolicy::rpSectionPartRightAvailable,
                                                 TPolicy::rpSectionWeightRightAvailable,
                                                 TPolicy::rpSectionQuestionCountAvailable,
                                                 TPolicy::rpSectionQuestionsAvailable};

// Opens the window at a fixed size over a finished session. `credit` decides whether the window
// has the lblCredit link.
std::unique_ptr<TtvSessionResultForm> OpenResult(const TFinishedSession& session,
                                                 bool credit = false) {
  EnsureSessionWindows();
  auto form =
      std::make_unique<TtvSessionResultForm>(*session.result, session.copies, false, credit);
  ShowSized(*form, 900, 600);
  return form;
}

} // namespace

TEST(ResultForm, ThePolicyDecidesWhichElementsAreShown) {
  // One row per policy: the flags switched on, the captions that must and must not have a summary
  // row, then the expected pages, button and chart. The chart goes with rpTotalPartRightAvailable:
  // the second row has only the weight total and expects none.
  struct Case {
    std::vector<TPolicy::TFlag> flags;
    std::vector<const char*> shown, hidden;
    bool questions, sections, rightButton, chart;
  } cases[] = {
      {{TPolicy::rpResultsAvailable, TPolicy::rpTotalPartRightAvailable},
       {"Тест:", "Дата:", "Итог:", "Предложено вопросов:"},
       {"Тестируемый:", "Группа:", "Оценка:", "Набрано баллов:"},
       false,
       false,
       false,
       true},
      {{TPolicy::rpResultsAvailable, TPolicy::rpTotalWeightRightAvailable,
        TPolicy::rpQuestionResultsAvailable},
       {"Набрано баллов:"},
       {"Итог:"},
       true,
       false,
       false,
       false},
      {kEverything, {"Итог:", "Набрано баллов:"}, {"Оценка:"}, true, true, true, true},
      {{TPolicy::rpResultsAvailable, TPolicy::rpQuestionResultsAvailable,
        TPolicy::rpQuestionRightAnswerAvailable, TPolicy::rpSectionResultsAvailable},
       {},
       {},
       true,
       true,
       true,
       false},
  };
  for (const Case& c : cases) {
    // Each row plays its own session, because the flags go into the profile before the connector
    // is made.
    TFinishedSession session = Finish(c.flags);
    auto form = OpenResult(session);
    // SummaryValue gives null for a caption without a row, so presence is tested by the pointer
    // alone.
    for (const char* caption : c.shown)
      EXPECT_NE(form->SummaryValue(caption), nullptr) << caption;
    for (const char* caption : c.hidden)
      EXPECT_EQ(form->SummaryValue(caption), nullptr) << caption;
    EXPECT_EQ(form->HasQuestionsPage(), c.questions);
    // indexOf gives -1 for a page that is not among the tabs, so this holds HasQuestionsPage to
    // what the tab widget really contains.
    EXPECT_EQ(form->Pages()->indexOf(form->QuestionsPage()) >= 0, c.questions);
    EXPECT_EQ(form->HasSectionsPage(), c.sections);
    // The summary page is there under every policy; with everything on the count is 1 + 1 + 1 = 3.
    EXPECT_EQ(form->Pages()->count(), 1 + int(c.questions) + int(c.sections));
    if (c.questions) {
      auto* right = form->findChild<QPushButton*>(QStringLiteral("btnRightAnswer"));
      // isHidden rather than isVisible: a button on a tab that is not in front is not visible,
      // though nobody has hidden it.
      EXPECT_EQ(!right->isHidden(), c.rightButton);
    }
    EXPECT_EQ(!form->findChild<QWidget*>(QStringLiteral("imgChart"))->isHidden(), c.chart);
  }
}

TEST(ResultForm, TotalsReadAsTheStudentEarnedThem) {
  TFinishedSession session = Finish(kEverything);
  auto form = OpenResult(session);
  // 1 of 6 points is 16.67 percent, rounded to 17.
  EXPECT_EQ(form->SummaryValue("Итог:")->text(), QStringLiteral("17%"));
  EXPECT_EQ(form->SummaryValue("Набрано баллов:")->text(), QString::fromUtf8("1 из 6"));
  EXPECT_EQ(form->SummaryValue("Предложено вопросов:")->text(), QStringLiteral("3"));
  EXPECT_EQ(form->SummaryValue("Тест:")->text(), QStringLiteral("Results"));
  // Points carry at most two decimals and drop the ones they do not need: 1.256 reads as 1.26, 2.5
  // stays 2.5 and 2 has no decimal point.
  struct Points {
    double right;
    int total;
    const char* text;
  } points[] = {{2.5, 6, "2.5 из 6"}, {2, 6, "2 из 6"}, {1.256, 6, "1.26 из 6"}, {0, 1, "0 из 1"}};
  for (const Points& p : points)
    EXPECT_EQ(TtvSessionResultForm::PointsText(p.right, p.total), QString::fromUtf8(p.text));
  // Halves round to even, as the exit code of a stand-alone program does
  // (ExitCodeRoundsThePercentageToEven): the code tells what was shown.
  for (const auto& [share, shown] : {std::pair{0.125f, "12%"}, {0.375f, "38%"}, {0.5f, "50%"}}) {
    // The share is overwritten in the finished result and a new window reads it. 0.125 and 0.375
    // are exact in a float, so 12.5 and 37.5 are true ties: the first goes down to 12, the second
    // up to 38.
    session.result->SetPartRight(share);
    auto tie = OpenResult(session);
    EXPECT_EQ(tie->SummaryValue("Итог:")->text(), QString::fromLatin1(shown));
    // The exit code is the percentage plus 10. For 0.125 that is 1 of 8 points, code 22, and 22 -
    // 10 matches the "12%" on screen once chopped(1) has taken off the percent sign.
    EXPECT_EQ(TtvLocalTestSessionConnector::ExitCodeFor(share * 8, 8) - 10,
              tie->SummaryValue("Итог:")->text().chopped(1).toInt());
  }
  // A date that is not a number reads as question marks instead of failing.
  EXPECT_EQ(TtvSessionResultForm::DateText(std::nan("")), QStringLiteral("???"));
  EXPECT_FALSE(TtvSessionResultForm::DateText(46000).contains(QStringLiteral("???")));
}

TEST(ResultForm, TheQuestionsShowTheStudentsOrTheCorrectAnswerReadOnly) {
  TFinishedSession session = Finish(kEverything);
  auto form = OpenResult(session);
  // Reads the options marked in the question on screen at the moment of the call, so it is called
  // again after each step. The static_cast holds because Finish makes choice questions only.
  auto picked = [&] {
    return static_cast<TTestQuestion*>(form->ShownQuestion())->TestState().Indices();
  };
  EXPECT_EQ(form->CurrentQuestion(), 0);
  EXPECT_TRUE(form->Viewer()->ReadOnly());
  EXPECT_EQ(picked(), std::vector<int32_t>{0});
  form->GoForward(); // unanswered: the blank question
  EXPECT_TRUE(picked().empty());
  form->findChild<QPushButton*>(QStringLiteral("btnRightAnswer"))->click();
  EXPECT_EQ(picked(), std::vector<int32_t>{0}) << "the correct answer";
  auto& viewer = *dynamic_cast<TTestQuestionForm*>(form->Viewer());
  EXPECT_TRUE(viewer.OptionButton(0)->isChecked());
  // The correct option is checked but disabled: the viewer shows the answer and takes no input.
  EXPECT_FALSE(viewer.OptionButton(0)->isEnabled());
  form->findChild<QPushButton*>(QStringLiteral("btnUserAnswer"))->click();
  EXPECT_TRUE(picked().empty());
  // The diagram: right, unanswered, wrong.
  const auto& segments = form->Diagram()->Segments();
  // An ASSERT, because the lines below index the segments.
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].color, TtvDiagramColorScheme::Right());
  EXPECT_EQ(segments[1].color, TtvDiagramColorScheme::NotAnswered());
  EXPECT_EQ(segments[2].color, TtvDiagramColorScheme::Wrong());
}

TEST(ResultForm, SectionsSortByColumnAndOpenTheirQuestions) {
  TFinishedSession session = Finish(kEverything);
  auto form = OpenResult(session);
  QTreeWidget* list = form->SectionList();
  ASSERT_NE(list, nullptr);
  // The root section has a row of its own beside its subsection.
  ASSERT_EQ(list->topLevelItemCount(), 2);
  ASSERT_EQ(list->columnCount(), 5);
  // Looks up the top row anew, since sorting moves the items.
  auto first = [&] { return list->topLevelItem(0)->text(0); };
  EXPECT_EQ(first(), QString::fromUtf8("Основы"));
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("33")); // 1 of 3
  // The root section has two questions, the subsection one.
  form->SortSections(4); // "Всего вопросов": the largest first
  EXPECT_EQ(first(), QString::fromUtf8("Основы"));
  form->SortSections(3); // "Всего баллов": 3 each, section order kept
  EXPECT_EQ(first(), QString::fromUtf8("Основы"));
  // 33 percent against 0, since the subsection's only question was answered wrong.
  form->SortSections(1); // "Итог, %": the best on top
  EXPECT_EQ(first(), QString::fromUtf8("Основы"));
  // Sorting by the same column a second time reverses the order. This is the one sort here that
  // brings the subsection to the top.
  form->SortSections(1); // again: the best at the bottom
  EXPECT_EQ(first(), QString::fromUtf8("Углубление"));

  // The argument is the section's place in the test, not its row in the list: after the last sort
  // "Углубление" is in row 0, yet 1 opens it.
  form->ShowSection(1);
  EXPECT_EQ(form->Pages()->currentWidget(), form->QuestionsPage());
  EXPECT_EQ(form->SectionFilter(), 1);
  EXPECT_EQ(form->CurrentQuestion(), 2) << "the section's question";
  // The section holds a single question, so there is nothing to go back to within the filter.
  EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("btnBack"))->isEnabled());
  // Question 0 lies outside the filtered section and is drawn as an outline only.
  EXPECT_TRUE(form->Diagram()->Segments()[0].outlineOnly);
  // A click on a question outside the filter shows all sections again.
  emit form->Diagram()->SegmentClicked(0);
  // -1 stands for no filter.
  EXPECT_EQ(form->SectionFilter(), -1);
  EXPECT_EQ(form->CurrentQuestion(), 0);
}

TEST(ResultForm, TheCreditLinkOpensTheSiteInTheBrowser) {
  TUrlCatcher catcher;
  // All three schemes lead to the catcher, so no real browser starts whichever of them the link
  // uses.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
  TFinishedSession session = Finish({TPolicy::rpResultsAvailable});
  auto form = OpenResult(session, true);
  ASSERT_NE(form->findChild<QWidget*>(QStringLiteral("lblCredit")), nullptr);
  form->OpenCredit();
  // The handlers come off before the caught links are checked: a failed ASSERT leaves the test at
  // once and destroys the catcher they point to.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_TRUE(catcher.urls[0].toString().endsWith(QStringLiteral("redirect-from-player")));
  EXPECT_EQ(OpenResult(session, false)->findChild<QWidget*>(QStringLiteral("lblCredit")), nullptr);
}
