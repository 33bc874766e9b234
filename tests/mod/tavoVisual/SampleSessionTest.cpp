// SPDX-License-Identifier: GPL-3.0-or-later
// A whole session of the sample test in the student window, every question
// answered with the keyboard alone: the result the window's session reports
// is what the model scores for the answers the window holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <set>

#include "TypeText.h"
#include "VisualTestSupport.h"
#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestionState.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoBase/session/tvPlan.h"
#include "mod/tavoBase/session/tvRuntimeSupport.h"
#include "mod/tavoBase/session/tvStudentSessionResult.h"
#include "mod/tavoVisual/DragQuestionForm.h"
#include "mod/tavoVisual/SimpleQuestionForm.h"
#include "mod/tavoVisual/TestQuestionForm.h"
#include "mod/tavoVisual/tvLocalTestSessionConnector.h"
#include "mod/tavoVisual/tvTestStudentForm.h"
#include "mod/uniShell/QuestionBox.h"
#include "tech/Bag/BagObjects.h"

namespace {

// The first right option of a choice question as the session shows it
// (its options may be shuffled), from the authored test.
int RightOption(const TtvTest& authored, const TtvPlanItem& item) {
  std::unique_ptr<TQuestion> copy = TtvRuntimeSupport::RebuildSessionCopy(authored, item);
  const auto* right = dynamic_cast<const TTestQuestionState*>(&copy->State());
  return right != nullptr && right->Count() > 0 ? right->Answers(0) : 0;
}

// One answer typed into the viewer with keys only, ending with Enter: a
// choice question gets its first right option, the other kinds whatever the
// keys give.
void AnswerByKeyboard(TtvTestStudentForm& form, int rightOption) {
  TQuestionForm* viewer = form.Viewer();
  ASSERT_NE(viewer, nullptr);
  if (auto* choice = dynamic_cast<TTestQuestionForm*>(viewer)) {
    ASSERT_LT(rightOption, 9);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_1 + rightOption));
    ASSERT_GT(choice->OptionCount(), 1);
  } else if (auto* text = dynamic_cast<TSimpleQuestionForm*>(viewer)) {
    // "4" solves the sample's equation, whichever place the shuffle gives it,
    // so that the session always earns something.
    ASSERT_TRUE(text->AnswerEdit()->hasFocus());
    TypeText(text->AnswerEdit(), "4");
  } else if (auto* drag = dynamic_cast<TDragQuestionForm*>(viewer)) {
    QWidget* area = drag->ItemArea();
    ASSERT_TRUE(area->hasFocus()) << "the item area takes the focus first";
    for (int item = 0; item < drag->ItemCount(); ++item) {
      QTest::keyClick(area, Qt::Key_Space); // take, the first target offered
      for (int step = 0; step < item; ++step)
        QTest::keyClick(area, Qt::Key_Down);
      QTest::keyClick(area, Qt::Key_Space); // put
      QTest::keyClick(area, Qt::Key_Down);  // the next item
    }
  } else {
    FAIL() << "a viewer of an unknown kind";
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

TEST(SampleSession, EveryKindAnsweredByKeyboardScoresAsTheModelDoes) {
  EnsureSessionWindows();
  std::unique_ptr<TtvTestDocument> sample = LoadSample();
  std::unique_ptr<TtvTestProfile> profile = sample->Collection()->Profiles(0);
  profile->Configuration().SetTimeLimitMinutes(0);
  profile->Configuration().SetEditableAnswers(true);
  profile->ResultPolicy().SetResultsAvailable(true);
  profile->ResultPolicy().SetTotalPartRightAvailable(true);
  std::unique_ptr<TtvTest> test = sample->ExtractTest();
  std::unique_ptr<TtvTest> authored = CloneObject(*test);

  TTestClock clock;
  auto connector = std::make_unique<TtvLocalTestSessionConnector>(
      std::move(test), std::move(profile), TtvSessionIdentity{}, TtvSessionOptions{}, clock);
  TtvLocalTestSessionConnector& session = *connector;
  std::unique_ptr<TtvStudentSessionResult> result;
  connector->SetOnResult([&](std::unique_ptr<TtvStudentSessionResult> composed,
                             const TQuestionList&,
                             const TtvSessionOptions&) { result = std::move(composed); });
  QPointer<TtvTestStudentForm> form = new TtvTestStudentForm(clock);
  form->SetConnector(std::move(connector));
  form->Start();
  ShowSized(*form, 1000, 700);
  form->activateWindow();
  QApplication::setActiveWindow(form);

  std::set<std::string> kinds;
  for (int round = 0; round < form->QuestionCount(); ++round) {
    kinds.insert(form->WorkingCopy()->QuestionClass().RegistryName());
    AnswerByKeyboard(*form, RightOption(*authored, session.Plan().Items(form->CurrentIndex())));
  }
  EXPECT_EQ(kinds.size(), 5u) << "the sample has every kind";
  for (int i = 0; i < form->QuestionCount(); ++i)
    ASSERT_TRUE(form->Stage().QuestionInfo(i).Answered()) << i;

  // What the model scores for the answers the window holds.
  double earned = 0;
  for (int i = 0; i < session.Plan().Count(); ++i) {
    const TtvPlanItem& item = session.Plan().Items(i);
    std::unique_ptr<TQuestion> copy = TtvRuntimeSupport::RebuildSessionCopy(*authored, item);
    earned += item.Weight() * double(copy->Evaluate(form->StudentCopy(i)->State()));
  }
  const double totalWeight = double(session.Plan().TotalWeight());
  // Finishing closes the window, which frees the session.
  SetQuestionBoxHandler([](const TQuestionBox&) { return QMessageBox::Yes; });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
  QApplication::processEvents();
  SetQuestionBoxHandler({});
  ASSERT_NE(result, nullptr);
  EXPECT_FLOAT_EQ(result->PartRight(), float(earned / totalWeight));
  EXPECT_GT(earned, 0) << "the choice questions are answered right";
  EXPECT_TRUE(form.isNull()) << "a finished window frees itself";
}
