// SPDX-License-Identifier: GPL-3.0-or-later
// A new question of a kind that starts with a text of its own ("Установить
// соответствие." and the like) has that text selected when its formulation
// first takes the focus from the keyboard, so that typing replaces it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "QuestionEditorTestSupport.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBaseEditors/ArrangeQuestionEditorForm.h"
#include "mod/tavoBaseEditors/BindQuestionEditorForm.h"
#include "mod/tavoBaseEditors/SequenceQuestionEditorForm.h"
#include "mod/tavoBaseEditors/TestQuestionEditorForm.h"

namespace {

// Types into the formulation of a new question of the kind after focusing it
// the way given, and gives the formulation's text.
using TFocus = std::function<void(TPaperQuestionEditorForm&)>;

// The keys go to whichever widget holds the focus after the focus step, not to the form, so the
// way of focusing decides what the typing replaces. The result is read from the question itself,
// which shows that the edit reached it and not just the view.
template <class Kind, class Form>
std::string TypeIntoNew(const TFocus& focus, const char* typed, const char* earlierText = nullptr) {
  Kind question;
  question.InitializeNew();
  // Set before the window is made, so the editor opens on a text that is no longer the kind's own;
  // null keeps what InitializeNew gave.
  if (earlierText)
    SetPaperText(question.Formulation(), earlierText);
  TEditorWindow<Form> w(question);
  focus(w.form());
  TypeText(QApplication::focusWidget(), typed);
  return PaperText(question.Formulation());
}

// The focus is given to the form, as tabbing into it would, and the form has to hand it on to the
// formulation's viewer.
void FocusByKeyboard(TPaperQuestionEditorForm& form) {
  form.setFocus(Qt::TabFocusReason);
}

// The click goes to the viewport, which is what receives mouse events in a Qt scroll area. A point
// this near the corner puts the caret before the first character.
void FocusByClickAtTheStart(TPaperQuestionEditorForm& form) {
  TPaperViewer* viewer = form.QuestionFrame()->Viewer();
  QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
}

} // namespace

TEST(StartingText, TypingIntoANewQuestionReplacesTheTextItsKindStartsWith) {
  // The run is a function because the question and form types differ from case to case; it also
  // delays each window until its case is reached, under that case's trace.
  struct TCase {
    const char* name;
    std::function<std::string()> run;
    std::string expected;
  };
  const TCase cases[] = {
      {"matching",
       [] {
         return TypeIntoNew<TBindQuestion, TBindQuestionEditorForm>(FocusByKeyboard, "Сопоставьте");
       },
       "Сопоставьте"},
      {"ordering",
       [] {
         return TypeIntoNew<TSequenceQuestion, TSequenceQuestionEditorForm>(FocusByKeyboard,
                                                                            "Расставьте");
       },
       "Расставьте"},
      {"classification",
       [] {
         return TypeIntoNew<TArrangeQuestion, TArrangeQuestionEditorForm>(FocusByKeyboard,
                                                                          "Разложите");
       },
       "Разложите"},
      {"choice starts empty",
       [] {
         return TypeIntoNew<TTestQuestion, TTestQuestionEditorForm>(FocusByKeyboard, "Какой?");
       },
       "Какой?"},
      {"a click places the caret where it falls",
       [] {
         // Nothing is selected here, so "Итак: " goes in front of the starting text and both
         // remain.
         return TypeIntoNew<TBindQuestion, TBindQuestionEditorForm>(FocusByClickAtTheStart,
                                                                    "Итак: ");
       },
       "Итак: Установить соответствие."},
      {"a text the author wrote stays",
       [] {
         // "столицы." lands after "Страны: ", so the caret must stand at the end with nothing
         // selected.
         return TypeIntoNew<TBindQuestion, TBindQuestionEditorForm>(FocusByKeyboard,
                                                                    "Страны: ", "столицы.");
       },
       "Страны: столицы."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.expected);
  }
}

TEST(StartingText, OnlyTheFirstFocusSelectsIt) {
  TBindQuestion question;
  question.InitializeNew();
  TEditorWindow<TBindQuestionEditorForm> w(question);
  TPaperViewer* viewer = w.form().QuestionFrame()->Viewer();
  w.form().setFocus(Qt::TabFocusReason);
  EXPECT_EQ(viewer->SelLength(), viewer->Paper().Length());
  // Drops the selection made by the first focus; otherwise the zero length checked below could not
  // tell a new selection from the old one.
  viewer->MoveCaret(0, false);
  // Without losing the focus first, the second setFocus would change nothing and send no focus
  // event.
  viewer->clearFocus();
  w.form().setFocus(Qt::TabFocusReason);
  EXPECT_EQ(viewer->SelLength(), 0);
  TypeText(viewer, "Да. ");
  EXPECT_EQ(PaperText(question.Formulation()), "Да. Установить соответствие.");
}
