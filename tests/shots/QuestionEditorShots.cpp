// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the question editors: each kind's editor on its first question
// of the sample test, embedded as the test editor embeds it, and each option
// dialog on the same questions.
#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Shots.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/ArrangeQuestion.h"
#include "mod/tavoBase/kinds/BindQuestion.h"
#include "mod/tavoBase/kinds/SequenceQuestion.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBaseEditors/ArrangeQuestionEditorForm.h"
#include "mod/tavoBaseEditors/ArrangeQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/BindQuestionEditorForm.h"
#include "mod/tavoBaseEditors/BindQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/EditorItemList.h"
#include "mod/tavoBaseEditors/SequenceQuestionEditorForm.h"
#include "mod/tavoBaseEditors/SequenceQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionEditorForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionRegExpOptionsForm.h"
#include "mod/tavoBaseEditors/TestQuestionEditorForm.h"
#include "mod/uniShell/UiText.h"

namespace {

// The sample test stays loaded until the program ends: the editors of the
// scenes edit its questions.
TtvTestDocument& Sample() {
  // The static is filled on the first call and the same document is returned afterwards, so scenes
  // run in one process meet the same question objects, including any change made to them earlier.
  static std::unique_ptr<TtvTestDocument> document =
      LoadTestDocument(SampleTestPath().toStdString());
  return *document;
}

// Finds the question by dynamic_cast over the list CollectQuestions fills, so an object of a class
// derived from Kind matches too. The vector is only a list of pointers; the returned reference
// points into the static document and stays usable after the vector is gone.
template <class Kind> Kind& FirstOfKind() {
  std::vector<TQuestion*> questions;
  Sample().Test()->RootSection().CollectQuestions(questions);
  for (TQuestion* question : questions)
    if (auto* kind = dynamic_cast<Kind*>(question))
      return *kind;
  throw std::runtime_error("the sample has no question of the kind");
}

// The editor in a window of the size of the test editor's question area,
// shown and told so; `focus` picks the control that has the focus.
template <class Form, class Kind>
QWidget* EditorScene(const std::function<QWidget*(Form&)>& focus = {},
                     Kind& question = FirstOfKind<Kind>()) {
  // The default for `question` is evaluated only when the caller leaves it out, so a scene that
  // passes its own copy does not search the sample here.
  auto* window = new QWidget;
  window->setWindowTitle(Utf8ToQString(TClassRefTraits<Form>::Name));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  // The form takes the window as its parent, so deleting the returned window deletes the editor
  // with it.
  auto* form = new Form(question, window);
  layout->addWidget(form);
  window->resize(640, 600);
  window->show();
  window->activateWindow();
  // AfterShow comes after show() and before the focus is chosen, so `focus` sees the form in the
  // state AfterShow leaves it in.
  form->AfterShow();
  if (focus) {
    // The callback may return null, as FirstRowTarget does for an empty list; the focus is then
    // left where it was.
    if (QWidget* control = focus(*form))
      control->setFocus();
  }
  // Handles the events already queued by showing, activating and focusing, so the caller does not
  // receive a window with these still waiting.
  QApplication::processEvents();
  return window;
}

QWidget* FirstRowTarget(TEditorItemList& list) {
  return list.RowCount() > 0 ? list.Row(0)->FocusTarget() : nullptr;
}

} // namespace

TAVO_SHOT("question-editor-choice") {
  // Both template arguments are written out because the compiler cannot deduce Form from a lambda
  // passed as a std::function, nor Kind from a defaulted argument.
  return EditorScene<TTestQuestionEditorForm, TTestQuestion>(
      [](TTestQuestionEditorForm& form) { return FirstRowTarget(*form.Answers()); });
}

TAVO_SHOT("question-editor-choice-formulation") {
  return EditorScene<TTestQuestionEditorForm, TTestQuestion>(
      [](TTestQuestionEditorForm& form) { return form.QuestionFrame()->Viewer(); });
}

// A copy of the sample's question with a fixed option and the "no right
// answer" option, for their marks.
TAVO_SHOT("question-editor-choice-marks") {
  // Static because the editor receives the question by reference and the window is still open when
  // this function returns. Working on a clone keeps the added marks out of the sample that other
  // scenes show.
  static std::unique_ptr<TQuestion> copy = FirstOfKind<TTestQuestion>().CloneQuestion();
  auto& question = static_cast<TTestQuestion&>(*copy);
  // The option is added only while the index is negative, which also covers a copy that already
  // has one from the sample or from an earlier run of the scene.
  if (question.NegativeAnswerIndex() < 0) {
    question.GetAnswer(0).SetFlags(TTestAnswer::kFixed);
    question.AddNoCorrectAnswerChoice();
  }
  return EditorScene<TTestQuestionEditorForm, TTestQuestion>(
      [](TTestQuestionEditorForm& form) {
        // The last row, for example Row(4) of five. There is no check for an empty list here, so
        // the question must have at least one option.
        return form.Answers()->Row(form.Answers()->RowCount() - 1)->FocusTarget();
      },
      question);
}

TAVO_SHOT("question-editor-text") {
  return EditorScene<TSimpleQuestionEditorForm, TSimpleQuestion>(
      [](TSimpleQuestionEditorForm& form) { return FirstRowTarget(*form.Patterns()); });
}

// A copy of the sample's question with a regular expression the engine
// refuses, for the error's display.
TAVO_SHOT("question-editor-text-error") {
  static std::unique_ptr<TQuestion> copy = FirstOfKind<TSimpleQuestion>().CloneQuestion();
  auto& question = static_cast<TSimpleQuestion&>(*copy);
  auto pattern = std::make_unique<TRegExpTextPattern>();
  pattern->SetDefaults();
  pattern->SetRegExp("x\\s*=(\\s*4");
  pattern->SetQuality(0.5f);
  // Ownership moves to the question here and `pattern` is null afterwards, so all its settings
  // have to be made before this line.
  question.RightAnswer().Add(std::move(pattern));
  return EditorScene<TSimpleQuestionEditorForm, TSimpleQuestion>(
      [](TSimpleQuestionEditorForm& form) {
        // Focuses the last row, where the pattern added above is expected.
        return form.Patterns()->Row(form.Patterns()->RowCount() - 1)->FocusTarget();
      },
      question);
}

TAVO_SHOT("question-editor-matching") {
  return EditorScene<TBindQuestionEditorForm, TBindQuestion>(
      [](TBindQuestionEditorForm& form) { return FirstRowTarget(*form.Items()); });
}

TAVO_SHOT("question-editor-ordering") {
  return EditorScene<TSequenceQuestionEditorForm, TSequenceQuestion>(
      [](TSequenceQuestionEditorForm& form) {
        // This form has more than one list, chosen by tab, so the scene names the one whose first
        // row gets the focus.
        return FirstRowTarget(*form.List(TSequenceQuestionEditorForm::SequenceTab));
      });
}

TAVO_SHOT("question-editor-classification") {
  return EditorScene<TArrangeQuestionEditorForm, TArrangeQuestion>(
      [](TArrangeQuestionEditorForm& form) { return FirstRowTarget(*form.Items()); });
}

TAVO_SHOT("question-options-literal") {
  TSimpleQuestion& question = FirstOfKind<TSimpleQuestion>();
  // Takes the first pattern that casts to TBasicTextPattern: if pattern 0 is of another class and
  // pattern 1 matches, the dialog opens on pattern 1. It is the sample's own pattern, not a copy.
  for (int i = 0; i < question.RightAnswer().Count(); ++i)
    if (auto* pattern = dynamic_cast<TBasicTextPattern*>(question.RightAnswer().Patterns(i)))
      return new TSimpleQuestionOptionsForm(*pattern, nullptr);
  throw std::runtime_error("the sample's text question has no literal pattern");
}

TAVO_SHOT("question-options-regexp") {
  static TRegExpTextPattern pattern;
  // The static pattern outlives this call for the dialog's sake, and SetDefaults runs on every
  // call, so the scene starts from the defaults each time.
  pattern.SetDefaults();
  return new TSimpleQuestionRegExpOptionsForm(pattern, nullptr);
}

TAVO_SHOT("question-options-matching") {
  // With a null parent the dialog is a window of its own, and nothing here deletes it: that is
  // left to whoever receives the pointer.
  return new TBindQuestionOptionsForm(FirstOfKind<TBindQuestion>(), nullptr);
}

TAVO_SHOT("question-options-ordering") {
  return new TSequenceQuestionOptionsForm(FirstOfKind<TSequenceQuestion>(), nullptr);
}

TAVO_SHOT("question-options-classification") {
  return new TArrangeQuestionOptionsForm(FirstOfKind<TArrangeQuestion>(), nullptr);
}
