// SPDX-License-Identifier: GPL-3.0-or-later
// The search request dialog and its condition forms: each condition class of
// the menu gets its form through the registry, the forms accept only input
// that is a condition, and "Найти" writes the conditions into the request;
// the test editor's search then lists exactly the questions the predicates
// select.
#include "TestEditorFormTestFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include "AccessibleWalk.h"
#include "mod/paper/Paper.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/predicates/QuestionPredicateVerifier.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/predicates/tavoBase_Predicates.h"
#include "mod/tavoBaseEditors/PredicateEditorForms.h"
#include "mod/tavoBaseEditors/SearchRequestEditorForm.h"
#include "mod/tavoBaseEditors/TestSearchController.h"
#include "mod/tavoBaseEditors/TestSearchPanel.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// Checks the search dialog in two ways. Three tests build it directly over a request made in the
// test, add conditions by their menu title, fill the embedded forms through their named fields and
// then look at the OK button or at the request. The last test opens it through the editor's find
// command, presses OK, and compares the questions listed on the search page with those the stored
// request accepts one by one. Conditions are reached by position, so adding, replacing and
// clearing them decides which form Editor(0) returns.
class SearchRequestEditorTest : public TestEditorFormTest {
protected:
  void SetUp() override {
    TestEditorFormTest::SetUp();
    // gtest runs SetUp before each test, so both registrations are called again for every test
    // that shares a process.
    tavoBase_Predicates_Register();
    tavoBase_Modifiers_Register();
  }

  // The menu item of the condition class with the title.
  static int ClassIndex(TSearchRequestEditorForm& dialog, const char* title) {
    // Looking the title up by its shown text keeps the tests independent of the order of the menu.
    // An unknown title is recorded as a failure without stopping the test, and the caller gets -1.
    const QList<QAction*> items = dialog.ClassMenu().actions();
    for (int i = 0; i < items.size(); ++i)
      if (items[i]->text() == Utf8ToQString(title))
        return i;
    ADD_FAILURE() << "no condition " << title;
    return -1;
  }
  static QPushButton* Ok(QDialog& dialog) {
    // The button is found by object name at any depth, and the result is null when the dialog has
    // none.
    return dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
  }
  template <class W> static W* Child(QWidget& parent, const char* name) {
    W* widget = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
};

// The request starts as a lone true-predicate, which the dialog shows as no conditions at all; the
// end of the test makes the reverse trip from no conditions to a lone true-predicate.
TEST_F(SearchRequestEditorTest, TheMenuOffersTheConditionsAndEachHasItsForm) {
  TAndOrQuestionPredicate request;
  request.Add(std::make_unique<TTrueQuestionPredicate>());
  TSearchRequestEditorForm dialog(request, nullptr);
  EXPECT_EQ(dialog.BlockCount(), 0) << "a search for every question shows no conditions";
  QStringList titles;
  for (QAction* item : dialog.ClassMenu().actions())
    titles.append(item->text());
  // The expected titles are one string split at the bars and compared as a list, so their order
  // counts too: the positions 0, 2, 3 and 7 used below rely on it.
  EXPECT_EQ(titles, Utf8ToQString("Содержит текст|Содержит метки|Запрещено использование|"
                                  "Разрешено использование|Содержит модификатор|"
                                  "Вес от [...] до [...]|Тип = [...]|Код = [...]")
                        .split(QLatin1Char('|')));
  // With false each condition is added beside the earlier ones, so the form at position i belongs
  // to title i.
  for (int i = 0; i < titles.size(); ++i)
    dialog.AddCondition(i, false);
  ASSERT_EQ(dialog.BlockCount(), 8);
  // The meta object gives the class the form was really created as, although Editor returns a base
  // reference. A condition that needs no input gets the plain form, which shows the title in a
  // label.
  EXPECT_STREQ(dialog.Editor(0).metaObject()->className(), "TTextQuestionPredicateEditorForm");
  EXPECT_STREQ(dialog.Editor(2).metaObject()->className(), "TPlainQuestionPredicateEditorForm");
  EXPECT_STREQ(dialog.Editor(7).metaObject()->className(), "TTagQuestionPredicateEditorForm");
  EXPECT_EQ(Child<QLabel>(dialog.Editor(3), "lblTitle")->text(),
            Utf8ToQString("Разрешено использование"));
  EXPECT_TRUE(Child<QGroupBox>(dialog, "lblAndOr")->isEnabled());
  dialog.show();
  EXPECT_EQ(UnnamedControls(dialog), std::vector<std::string>{});
  // An empty text, a type and a code not chosen keep "Найти" disabled.
  EXPECT_FALSE(Ok(dialog)->isEnabled());

  // Cleared, then "Найти" at once stores one true-predicate.
  dialog.ClearConditions();
  // No conditions at all is a valid search, unlike a condition whose input is missing.
  EXPECT_TRUE(Ok(dialog)->isEnabled());
  dialog.accept();
  // The request held one true-predicate from the start, so a count of 1 shows that accepting
  // replaces the old content; appending would give 2.
  ASSERT_EQ(request.Count(), 1);
  EXPECT_TRUE(dynamic_cast<TTrueQuestionPredicate*>(&request.Items(0)) != nullptr);
}

TEST_F(SearchRequestEditorTest, FormsAcceptOnlyConditions) {
  TAndOrQuestionPredicate request;
  TSearchRequestEditorForm dialog(request, nullptr);
  auto* ok = Ok(dialog);
  // Each row names a condition, its input field and texts to try in it. Blanks alone are no text,
  // the label expression must be complete (an unclosed bracket is refused), and the code must be a
  // number above zero: 0 and -5 fail, 12 passes.
  const struct {
    const char* condition;
    const char* edit;
    std::vector<std::pair<const char*, bool>> inputs; // text, valid
  } cases[] = {
      {"Содержит текст", "edtText", {{"", false}, {"   ", false}, {" два  слова ", true}}},
      {"Содержит метки", "edtExpression", {{"(а", false}, {"а and б", true}}},
      {"Код = [...]", "edtTag", {{"0", false}, {"-5", false}, {"x", false}, {"12", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // The second argument chooses between adding and replacing. In the first pass there are no
    // blocks, so the condition is added; in later passes there is one, so it is replaced and the
    // count stays 1.
    dialog.AddCondition(ClassIndex(dialog, c.condition), dialog.BlockCount() == 1);
    ASSERT_EQ(dialog.BlockCount(), 1) << "replacing the only condition";
    auto* edit = Child<QLineEdit>(dialog.Editor(0), c.edit);
    for (const auto& [text, valid] : c.inputs) {
      // The OK state is read right after setText with no event processing between, so the dialog
      // has to recompute it while the text changes.
      edit->setText(Utf8ToQString(text));
      EXPECT_EQ(ok->isEnabled(), valid) << text;
    }
  }
  // Weight: from 1 to 1000 by default; 0, a minimum above the maximum and
  // 1001 are refused.
  dialog.AddCondition(ClassIndex(dialog, "Вес от [...] до [...]"), true);
  // The fields are fetched after the replacement because they belong to the new form.
  auto* from = Child<QLineEdit>(dialog.Editor(0), "edtFrom");
  auto* to = Child<QLineEdit>(dialog.Editor(0), "edtTo");
  EXPECT_EQ(from->text(), QStringLiteral("1"));
  EXPECT_EQ(to->text(), QStringLiteral("1000"));
  EXPECT_TRUE(ok->isEnabled());
  // Both fields are written before the check, so a passing mixture of old and new values is not
  // judged. The last row must stay the valid one: its 3 and 7 remain in the form and are what the
  // request is expected to hold after accepting.
  for (const auto& [low, high, valid] : std::vector<std::tuple<const char*, const char*, bool>>{
           {"0", "5", false}, {"6", "5", false}, {"1", "1001", false}, {"3", "7", true}}) {
    from->setText(QString::fromLatin1(low));
    to->setText(QString::fromLatin1(high));
    EXPECT_EQ(ok->isEnabled(), valid) << low << " " << high;
  }
  // A text condition added beside it: blanks are made one when stored.
  dialog.AddCondition(ClassIndex(dialog, "Содержит текст"), false);
  // The weight form keeps position 0 and the new text form is at 1; the stored predicates are
  // expected in the same order.
  Child<QLineEdit>(dialog.Editor(1), "edtText")->setText(Utf8ToQString("  два   слова "));
  Child<QRadioButton>(dialog, "rbOr")->setChecked(true);
  dialog.accept();
  ASSERT_EQ(request.Count(), 2);
  EXPECT_FALSE(request.IsAnd());
  // A cast to a reference throws when the stored predicate is of another class, which fails the
  // test.
  const auto& weight = dynamic_cast<TWeightQuestionPredicate&>(request.Items(0));
  EXPECT_EQ(weight.MinWeight(), 3);
  EXPECT_EQ(weight.MaxWeight(), 7);
  // The outer blanks are dropped and the three inner ones become one.
  EXPECT_EQ(AnsiToUtf8(dynamic_cast<TTextQuestionPredicate&>(request.Items(1)).Text()),
            "два слова");
}

TEST_F(SearchRequestEditorTest, TwentyConditionsAtMost) {
  TAndOrQuestionPredicate request;
  TSearchRequestEditorForm dialog(request, nullptr);
  auto* add = Child<QToolButton>(dialog, "btnAddPredicate");
  auto* change = Child<QToolButton>(dialog, "btnEditPredicate");
  // With no conditions there is nothing to change, so only adding makes sense.
  EXPECT_FALSE(change->isEnabled());
  // The same condition may be repeated, which makes it a simple way to reach the limit without
  // filling in any form.
  for (int i = 0; i < 20; ++i)
    dialog.AddCondition(ClassIndex(dialog, "Разрешено использование"), false);
  EXPECT_FALSE(add->isEnabled());
  EXPECT_FALSE(change->isEnabled());
  dialog.DeleteCondition(0);
  EXPECT_TRUE(add->isEnabled());
  EXPECT_EQ(request.Count(), 19);
}

// The search command over a test of several kinds of question: for each kind
// of condition the search page holds exactly the questions the predicate
// selects when verified directly, and the first is chosen.
TEST_F(SearchRequestEditorTest, TheSearchFindsWhatThePredicatesSelect) {
  TtvTest& test = NewTest(9);
  TtvSection& root = test.RootSection();
  std::vector<TQuestion*> all;
  // The properties split the six questions differently: "море" is in 1, 3 and 5 counted from zero,
  // the label is on 0 and 3, and only 4 is disabled. A search that used the wrong predicate would
  // therefore tend to list other questions.
  for (int i = 0; i < 6; ++i) {
    auto* question = static_cast<TTestQuestion*>(AddQuestion(root, i + 1));
    question->Formulation().SetPlainText(Utf8ToAnsi(i % 2 ? "Вопрос о море" : "Вопрос о горах"));
    question->AddAnswer().Content().SetPlainText("a");
    question->AddAnswer().Content().SetPlainText("b");
    question->TestState().SetIndices({0});
    if (i % 3 == 0)
      question->AddLabel(Utf8ToAnsi("геогр"));
    question->SetDisabled(i == 4);
    // The pointers are kept in the order of creation, which is also the order in which the search
    // is expected to list its results.
    all.push_back(question);
  }
  TtvTestEditorForm* form = Open(9);
  TTestSearchPanel& panel = form->SearchPanel();

  // Each row has a function that enters the input its form needs before OK becomes enabled; it is
  // empty where the condition is valid as it opens.
  const struct {
    const char* condition;
    std::function<void(TQuestionPredicateEditorForm&)> fill;
  } cases[] = {
      {"Содержит текст",
       [](TQuestionPredicateEditorForm& f) {
         f.findChild<QLineEdit*>(QStringLiteral("edtText"))->setText(Utf8ToQString("море"));
       }},
      {"Содержит метки",
       [](TQuestionPredicateEditorForm& f) {
         f.findChild<QLineEdit*>(QStringLiteral("edtExpression"))->setText(Utf8ToQString("геогр"));
       }},
      {"Запрещено использование", [](TQuestionPredicateEditorForm&) {}},
      {"Разрешено использование", [](TQuestionPredicateEditorForm&) {}},
      {"Вес от [...] до [...]",
       [](TQuestionPredicateEditorForm& f) {
         f.findChild<QLineEdit*>(QStringLiteral("edtFrom"))->setText(QStringLiteral("2"));
         f.findChild<QLineEdit*>(QStringLiteral("edtTo"))->setText(QStringLiteral("4"));
       }},
      {"Тип = [...]",
       [](TQuestionPredicateEditorForm& f) {
         f.findChild<QComboBox*>(QStringLiteral("cbxType"))->setCurrentIndex(0);
       }},
      {"Код = [...]",
       [&](TQuestionPredicateEditorForm& f) {
         // The code is taken from the third question itself, so the row does not depend on how
         // tags are given out.
         f.findChild<QLineEdit*>(QStringLiteral("edtTag"))->setText(QString::number(all[2]->Tag()));
       }},
      {"Содержит модификатор", [](TQuestionPredicateEditorForm&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // The answer is set up before the command is triggered, because the dialog opens and closes
    // while the command runs.
    AnswerDialog([&](QDialog& dialog) {
      auto& search = static_cast<TSearchRequestEditorForm&>(dialog);
      // Clearing first makes the new condition Editor(0), whatever the dialog opened with after
      // the previous row.
      search.ClearConditions();
      search.AddCondition(ClassIndex(search, c.condition), false);
      c.fill(search.Editor(0));
      // A failed ASSERT leaves only this lambda, so OK is then not pressed and the test body
      // continues after the command.
      ASSERT_TRUE(Ok(dialog)->isEnabled());
      Ok(dialog)->click();
    });
    Trigger(form, "actFindQuestion");
    std::vector<int64_t> expected;
    for (TQuestion* question : all) {
      TQuestionMarkerList markers;
      // The expectation is computed from the request the panel now holds and not from the table,
      // so it follows exactly what the dialog stored.
      if (VerifyPredicate(panel.SearchRequest(), *question, markers))
        expected.push_back(question->Tag());
    }
    TTestSearchController& controller = *panel.Controller();
    EXPECT_EQ(controller.CurrentPage(), 1);
    std::vector<int64_t> found;
    // One question may give several results in a row, and only neighbouring repeats are merged: 2,
    // 2, 4 becomes 2, 4. A question that came back later in the list would appear twice and fail
    // the comparison.
    for (int i = 0; i < controller.ResultCount(); ++i)
      if (found.empty() || found.back() != controller.Result(i).Question->QuestionId)
        found.push_back(controller.Result(i).Question->QuestionId);
    EXPECT_EQ(found, expected);
    // With matches the first one is the single selected question; without any, the selection must
    // be empty, not left over from the previous row.
    if (!expected.empty()) {
      EXPECT_EQ(form->SelectedQuestions().size(), 1u);
      EXPECT_EQ(form->SelectedQuestions().front()->Tag(), expected.front());
    } else {
      EXPECT_TRUE(form->SelectedQuestions().empty());
    }
  }
  // Checked once after the loop, so an error reported during any of the searches fails the test.
  EXPECT_TRUE(errors_.empty());
}

} // namespace
