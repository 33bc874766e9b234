// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of the question editors and of their option dialogs that can
// take the focus has a name that screen readers and end-to-end checks find.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>

#include "AccessibleWalk.h"
#include "QuestionEditorTestSupport.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBaseEditors/ArrangeQuestionEditorForm.h"
#include "mod/tavoBaseEditors/ArrangeQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/BindQuestionEditorForm.h"
#include "mod/tavoBaseEditors/BindQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/SequenceQuestionEditorForm.h"
#include "mod/tavoBaseEditors/SequenceQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionEditorForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionRegExpOptionsForm.h"
#include "mod/tavoBaseEditors/TestQuestionEditorForm.h"

namespace {

// Opens the question in its editor and expects an empty list of unnamed controls. The form's class
// name is added to the message, because all editors fail on this same line. The question must be
// of the kind the form edits.
template <class Form> void ExpectEditorNamed(TQuestion& question) {
  TEditorWindow<Form> w(question);
  EXPECT_EQ(UnnamedControls(w.form()), std::vector<std::string>()) << TClassRefTraits<Form>::Name;
}

} // namespace

// Checks the search itself: the other tests expect empty lists, which a search that finds nothing
// would also give.
TEST(QuestionEditorAccessibility, AFieldWithoutANameIsFound) {
  QWidget window;
  auto* field = new QLineEdit(&window);
  field->setObjectName(QStringLiteral("edtNameless"));
  window.show(); // what is not shown is not read
  // A control is reported by its class and its object name, which is how a failure in the other
  // tests tells which one to name.
  EXPECT_EQ(UnnamedControls(window), std::vector<std::string>({"QLineEdit edtNameless"}));
  field->setAccessibleName(QStringLiteral("name"));
  EXPECT_TRUE(UnnamedControls(window).empty());
}

TEST(QuestionEditorAccessibility, EveryFocusableControlOfTheEditorsHasAName) {
  TTestQuestion choice;
  // An editor has row controls only for items that exist, so each question here gets its different
  // kinds of row: for this one, an ordinary answer and the "no correct answer" choice.
  choice.AddAnswer();
  choice.AddNoCorrectAnswerChoice();
  ExpectEditorNamed<TTestQuestionEditorForm>(choice);

  TSimpleQuestion text;
  text.InitializeNew();
  auto regExp = std::make_unique<TRegExpTextPattern>();
  // An unclosed group is not a valid expression, so the editor is also walked with a faulty
  // pattern in it.
  regExp->SetRegExp("(");
  text.RightAnswer().Add(std::move(regExp));
  ExpectEditorNamed<TSimpleQuestionEditorForm>(text);

  TBindQuestion matching;
  // One left item against two right ones makes row 0 a pair and row 1 a distractor.
  matching.Left().Add(std::make_unique<TContentItem>());
  matching.Right().Add(std::make_unique<TContentItem>());
  matching.Right().Add(std::make_unique<TContentItem>());
  ExpectEditorNamed<TBindQuestionEditorForm>(matching);

  TSequenceQuestion ordering;
  // One item in the sequence and one in the trash, so that both lists have a row.
  ordering.Sequence().Add(std::make_unique<TContentItem>());
  ordering.Trash().Add(std::make_unique<TContentItem>());
  ExpectEditorNamed<TSequenceQuestionEditorForm>(ordering);

  TArrangeQuestion classification;
  // The category needs an item of its own, or only the category's controls would be checked.
  classification.AddCategory(std::make_unique<TArrangeCategory>())
      ->Data()
      .Add(std::make_unique<TContentItem>());
  ExpectEditorNamed<TArrangeQuestionEditorForm>(classification);
}

TEST(QuestionEditorAccessibility, EveryFocusableControlOfTheOptionDialogsHasAName) {
  // The dialogs take these objects by reference. They are declared before the vector, so they are
  // destroyed after the dialogs.
  TBasicTextPattern literal;
  TRegExpTextPattern regExp;
  TBindQuestion matching;
  TSequenceQuestion ordering;
  TArrangeQuestion classification;
  std::vector<std::unique_ptr<QDialog>> dialogs;
  dialogs.push_back(std::make_unique<TSimpleQuestionOptionsForm>(literal, nullptr));
  dialogs.push_back(std::make_unique<TSimpleQuestionRegExpOptionsForm>(regExp, nullptr));
  dialogs.push_back(std::make_unique<TBindQuestionOptionsForm>(matching, nullptr));
  dialogs.push_back(std::make_unique<TSequenceQuestionOptionsForm>(ordering, nullptr));
  dialogs.push_back(std::make_unique<TArrangeQuestionOptionsForm>(classification, nullptr));
  // All dialogs are checked even if one fails, and the object name in the message tells them
  // apart.
  for (const auto& dialog : dialogs)
    EXPECT_EQ(UnnamedControls(*dialog), std::vector<std::string>())
        << dialog->objectName().toStdString();
}
