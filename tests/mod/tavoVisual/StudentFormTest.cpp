// SPDX-License-Identifier: GPL-3.0-or-later
// The student window over a local session: answering and moving, the profile's
// rules, the remaining time on a clock the test moves, and finishing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "TestSupport.h"
#include "VisualTestSupport.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoVisual/QuestionBrowserForm.h"
#include "mod/tavoVisual/QuestionDiagram.h"
#include "mod/tavoVisual/TestQuestionForm.h"
#include "mod/tavoVisual/tvLocalTestSessionConnector.h"
#include "mod/tavoVisual/tvTestStudentForm.h"
#include "mod/uniShell/QuestionBox.h"

namespace {

// What a test varies in the profile that Open builds. The defaults let the student change answers
// and browse the questions, and show no results during the session; a test names only the rules it
// is about.
struct TProfileRules {
  bool editable = true;
  bool browsable = true;
  bool instantQuestion = false;
  bool instantOverall = false;
  int minutes = 0;
};

// Holds one student window over a local session. The connector and the window share clock_, so a
// test moves the time there and then calls UpdateTime. Action states are refreshed by explicit
// UpdateActions calls, which Open, Pick and AnswerWith make themselves.
class StudentFormTest : public ::testing::Test {
protected:
  void SetUp() override { EnsureSessionWindows(); }
  void TearDown() override {
    SetQuestionBoxHandler({});
    // The window may have freed itself by now; the QPointer is then null and the delete does
    // nothing.
    delete form_.data();
  }

  // A session of `count` choice questions (option 0 right, weights 1, 2, ...).
  TtvTestStudentForm& Open(int count, const TProfileRules& rules = {}) {
    auto test = std::make_unique<TtvTest>();
    test->SetName("Test");
    for (int i = 0; i < count; ++i) {
      auto question = MakeChoice({"верно", "неверно"}, false);
      question->TestState().SetIndices({0});
      question->SetPoints(i + 1);
      test->RootSection().AddQuestion(std::move(question));
    }
    auto profile = std::make_unique<TtvTestProfile>();
    TtvWorkConfiguration& c = profile->Configuration();
    c.SetEditableAnswers(rules.editable);
    c.SetClientBrowsableQuestions(rules.browsable);
    c.SetInstantQuestionResults(rules.instantQuestion);
    c.SetInstantOverallPercent(rules.instantOverall);
    c.SetWeightsAvailable(true);
    c.SetTimeLimitMinutes(rules.minutes);
    profile->ResultPolicy().SetResultsAvailable(true);
    profile->ResultPolicy().SetTotalPartRightAvailable(true);
    auto connector = std::make_unique<TtvLocalTestSessionConnector>(
        std::move(test), std::move(profile), TtvSessionIdentity{}, TtvSessionOptions{}, clock_);
    // Set while the connector is still at hand: it moves into the window a few lines below.
    connector->SetOnResult([this](std::unique_ptr<TtvStudentSessionResult> result,
                                  const TQuestionList&,
                                  const TtvSessionOptions&) { result_ = std::move(result); });
    form_ = new TtvTestStudentForm(clock_);
    form_->SetConnector(std::move(connector));
    form_->Start();
    ShowSized(*form_, 900, 600);
    form_->UpdateActions();
    return *form_;
  }

  // Asks the window for its viewer on every call instead of keeping one across moves. The
  // dereference relies on Open making choice questions only.
  TTestQuestionForm& Choice() { return *dynamic_cast<TTestQuestionForm*>(form_->Viewer()); }
  // Changes the answer on screen without giving it, which leaves the window in the "answer
  // changed" state; AnswerWith goes on to give it.
  void Pick(int option) {
    Choice().ActOnOption(option);
    form_->UpdateActions();
  }
  // Null when the window has no action of that name.
  QAction* Action(const char* name) {
    return form_->findChild<QAction*>(QString::fromLatin1(name));
  }
  QString Text(const char* label) {
    return form_->findChild<QLabel*>(QString::fromLatin1(label))->text();
  }
  void AnswerWith(int option) {
    Pick(option);
    form_->AnswerQuestion();
    form_->UpdateActions();
  }

  TTestClock clock_;
  // A QPointer, because a window can delete itself when its session ends.
  QPointer<TtvTestStudentForm> form_;
  std::unique_ptr<TtvStudentSessionResult> result_;
};

} // namespace

TEST_F(StudentFormTest, AnsweringMovesToTheNextUnansweredQuestionRoundTheEnd) {
  TtvTestStudentForm& form = Open(3);
  EXPECT_EQ(Text("lblOrdinal"), QString::fromUtf8("Вопрос 1 из 3"));
  EXPECT_FALSE(Action("actAnswer")->isEnabled()) << "nothing changed yet";
  // Starts from the last question. Answering question 2 finds nothing after it and wraps to 0,
  // answering 0 leads to 1, and after 1 none is left, so the window stays there.
  form.GoForward();
  form.GoForward();
  AnswerWith(0);
  EXPECT_EQ(form.CurrentIndex(), 0) << "wraps to the first unanswered";
  AnswerWith(1);
  EXPECT_EQ(form.CurrentIndex(), 1);
  AnswerWith(0);
  EXPECT_EQ(form.CurrentIndex(), 1) << "the last unanswered stays on screen";
  EXPECT_TRUE(form.FinishHighlighted());
  EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnFinish"))->text(),
            QString::fromUtf8("Завершить работу (F4)"));
  // The window keeps each given answer in its own copy of the question: question 0 was answered
  // with option 1.
  EXPECT_EQ(static_cast<TTestQuestion*>(form.StudentCopy(0))->TestState().Indices(),
            std::vector<int32_t>{1});
}

TEST_F(StudentFormTest, AChangedAnswerBlocksMovingAndClosingUntilAnswered) {
  TtvTestStudentForm& form = Open(3);
  form.GoForward();
  Pick(0);
  EXPECT_TRUE(form.AnswerChanged());
  for (const char* name : {"actBack", "actForward", "actBrowse"})
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  EXPECT_FALSE(form.Diagram()->Clickable());
  // Called directly, past the disabled action: the move itself must refuse too, and the window
  // stays on question 1.
  form.GoBack();
  EXPECT_EQ(form.CurrentIndex(), 1);
  int asked = 0;
  SetQuestionBoxHandler([&](const TQuestionBox&) {
    ++asked;
    return QMessageBox::No;
  });
  // With a changed answer pending, closing is refused without a question box, and the answer
  // button blinks instead.
  EXPECT_FALSE(form.CloseQuery());
  EXPECT_EQ(asked, 0) << "no question while the answer is not given";
  EXPECT_TRUE(form.Blinking());
  // Six steps end the blinking, and the button must come out of it visible.
  for (int i = 0; i < 6; ++i)
    form.BlinkStep();
  EXPECT_FALSE(form.Blinking());
  EXPECT_TRUE(form.findChild<QPushButton*>(QStringLiteral("btnAnswer"))->isVisible());
  // Enter answers.
  QTest::keyClick(Choice().OptionButton(0), Qt::Key_Return);
  EXPECT_FALSE(form.AnswerChanged());
  EXPECT_TRUE(form.Stage().QuestionInfo(1).Answered());
}

TEST_F(StudentFormTest, TheProfileDecidesWhatTheStudentMayDo) {
  // The colour is that of question 0 after a wrong answer: NotShown unless the profile gives
  // instant question results. The text is empty unless it gives the overall percentage, which is 0
  // with the only given answer wrong.
  struct Case {
    TProfileRules rules;
    bool revisitReadOnly;
    bool browseVisible;
    QColor answeredColor;
    QString result;
  } cases[] = {
      {{true, true, false, false}, false, true, TtvDiagramColorScheme::NotShown(), QString()},
      {{false, false, true, true},
       true,
       false,
       TtvDiagramColorScheme::Wrong(),
       QString::fromUtf8("Текущий результат: 0%")},
      {{true, true, true, false}, false, true, TtvDiagramColorScheme::Wrong(), QString()},
  };
  for (const Case& c : cases) {
    TtvTestStudentForm& form = Open(2, c.rules);
    EXPECT_EQ(form.findChild<QToolButton*>(QStringLiteral("btnBrowse"))->isVisibleTo(&form),
              c.browseVisible);
    AnswerWith(1); // wrong
    EXPECT_EQ(form.Diagram()->Segments()[0].color, c.answeredColor);
    EXPECT_EQ(Text("lblResult"), c.result);
    // Answering question 0 moved on to question 1; going back shows whether the given answer can
    // still be changed.
    form.GoBack();
    EXPECT_EQ(form.Viewer()->ReadOnly(), c.revisitReadOnly);
    // Open puts a new window into form_ in each round, and TearDown frees only the one held last.
    delete form_.data();
  }
}

TEST_F(StudentFormTest, TheDiagramWeighsItsSegmentsAndShowsPartRightColours) {
  TProfileRules rules;
  rules.instantQuestion = true;
  TtvTestStudentForm& form = Open(2, rules);
  // The weights 1 and 2 add up to 3, and 300 divides by that, so the spans can be compared
  // exactly.
  form.Diagram()->resize(300, 20);
  const auto first = form.Diagram()->SegmentSpan(0);
  const auto second = form.Diagram()->SegmentSpan(1);
  EXPECT_EQ((second.second - second.first), 2 * (first.second - first.first));
  AnswerWith(0);
  EXPECT_EQ(form.Diagram()->Segments()[0].color, TtvDiagramColorScheme::Right());
  EXPECT_EQ(form.Diagram()->Segments()[1].color, TtvDiagramColorScheme::NotAnswered());
  EXPECT_EQ(TtvDiagramColorScheme::ForPartRight(0.5f), TtvDiagramColorScheme::Partly());
}

TEST_F(StudentFormTest, TheRemainingTimeCountsDownOnTheClock) {
  TProfileRules rules;
  rules.minutes = 10;
  TtvTestStudentForm& form = Open(2, rules);
  // Steps add up. Of 600 seconds, 35 are left after the second: it still reads as a whole minute,
  // with the bar at 5.8, so 6 percent. At 30 seconds left the text has switched to seconds and the
  // bar is at 5; at half a second both show zero.
  struct Step {
    double secondsLater;
    const char* shown;
    int bar;
  } steps[] = {{0, "00:10", 100}, {565, "00:01", 6}, {5, "00:00:30", 5}, {29.5, "00:00:00", 0}};
  for (const Step& step : steps) {
    clock_.AdvanceSeconds(step.secondsLater);
    form.UpdateTime();
    EXPECT_EQ(Text("lblTime"), QString::fromLatin1(step.shown));
    EXPECT_EQ(form.findChild<QProgressBar*>(QStringLiteral("pbTime"))->value(), step.bar);
  }
  EXPECT_FALSE(form.TimeIsUp()) << "half a second is still left";
  // 600.5 seconds have now passed, beyond the limit of 600.
  clock_.AdvanceSeconds(1);
  form.UpdateTime();
  EXPECT_TRUE(form.TimeIsUp());
  EXPECT_TRUE(form.Viewer()->ReadOnly());
  EXPECT_TRUE(form.FinishHighlighted());
}

TEST_F(StudentFormTest, ASessionWhoseTimeRunsOutEndsByItselfWithWhatWasAnswered) {
  TProfileRules rules;
  rules.minutes = 1;
  Open(2, rules);
  AnswerWith(0); // question 1 right: 1 of the total weight 3
  Pick(0);       // changed, not answered
  clock_.AdvanceSeconds(61);
  form_->UpdateTime();
  // The result is looked at only after pending events have run.
  QApplication::processEvents();
  ASSERT_NE(result_, nullptr);
  // The pending choice on question 2 is right as well but does not count; with it the share would
  // be 3 of 3.
  EXPECT_FLOAT_EQ(result_->PartRight(), 1.0f / 3);
  QApplication::processEvents();
  // Either outcome will do: the window is already freed or at least no longer shown.
  EXPECT_TRUE(form_.isNull() || !form_->isVisible());
}

TEST_F(StudentFormTest, FinishingAsksAndWarnsOfNothingWhenNoAnswerIsPending) {
  TtvTestStudentForm& form = Open(2);
  AnswerWith(0);
  std::vector<QString> texts;
  QMessageBox::StandardButton answer = QMessageBox::No;
  // `answer` is captured by reference, so the same handler says No to the first attempt and Yes to
  // the second.
  SetQuestionBoxHandler([&](const TQuestionBox& box) {
    texts.push_back(box.caption + QLatin1Char('|') + box.text);
    return answer;
  });
  EXPECT_FALSE(form.CloseQuery());
  EXPECT_EQ(result_, nullptr);
  answer = QMessageBox::Yes;
  EXPECT_TRUE(form.CloseQuery());
  ASSERT_EQ(texts.size(), 2u);
  // Nothing follows the line break, because no changed answer is pending.
  EXPECT_EQ(texts[0], QString::fromUtf8("Подтверждение|Завершить работу?\n"));
  ASSERT_NE(result_, nullptr);
  EXPECT_FLOAT_EQ(result_->PartRight(), 1.0f / 3);
  // CloseQuery ends the session but leaves the window in place, so its finished, read-only state
  // can be checked.
  EXPECT_TRUE(form.Finished());
  EXPECT_TRUE(form.Viewer()->ReadOnly());
}

TEST_F(StudentFormTest, TheBrowserListsTheQuestionsAndShowsTheOneChosen) {
  TtvTestStudentForm& form = Open(3);
  form.Browse();
  ASSERT_TRUE(form.Browser()->isVisible());
  EXPECT_TRUE(Action("actBrowse")->isChecked());
  QAbstractItemModel* model = form.Browser()->List()->model();
  ASSERT_EQ(model->rowCount(), 3);
  // The list counts from 1 while model rows and Choose count from 0.
  EXPECT_EQ(model->index(1, 0).data().toString(), QString::fromUtf8("2. Выберите ответ"));
  form.Browser()->Choose(2);
  EXPECT_FALSE(form.Browser()->isVisible());
  EXPECT_EQ(form.CurrentIndex(), 2);
  form.Browse();
  // Escape closes the list without a choice, so the question on screen stays.
  QTest::keyClick(form.Browser(), Qt::Key_Escape);
  EXPECT_FALSE(form.Browser()->isVisible());
  EXPECT_EQ(form.CurrentIndex(), 2);
}
