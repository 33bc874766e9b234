// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the test editor's search and preview: the search request dialog
// with each kind of condition, the results panel with the problems of a test
// and with the results of a search, and the preview tab.
#include <QMenu>

#include <filesystem>

#include "Shots.h"
#include "mod/paper/Paper.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/predicates/QuestionPredicates.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBaseEditors/SearchRequestEditorForm.h"
#include "mod/tavoBaseEditors/TestPreviewTab.h"
#include "mod/tavoBaseEditors/TestSearchPanel.h"
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/tavoBaseEditors/tvTestEditorForm.h"
#include "mod/tavoVisual/tavoVisual_Main.h"
#include "mod/uniShell/MainForm.h"
#include "tech/MiscUtils/CodePage.h"

namespace {

// The sample with two faults: a choice question without a right option and
// one whose second option lost its text.
std::unique_ptr<TtvTest> FaultySample() {
  std::unique_ptr<TtvTest> test =
      LoadTestDocument(std::filesystem::path(SampleTestPath().toStdString()))->ExtractTest();
  test->SetName("sample");
  test->SetObjectId(12);
  std::vector<TQuestion*> questions;
  test->RootSection().CollectQuestions(questions);
  int faults = 0;
  for (TQuestion* question : questions)
    if (auto* choice = dynamic_cast<TTestQuestion*>(question);
        choice != nullptr && choice->AnswerCount() >= 2 && faults < 2) {
      if (faults++ == 0)
        choice->TestState().SetIndices({});
      else
        choice->GetAnswer(1).Content().Clear();
    }
  return test;
}

TtvTestEditorForm* Editor(std::unique_ptr<TtvTest> test) {
  tavoBaseEditors_Register();
  TMainForm* main = MainForm() == nullptr ? new TMainForm : nullptr;
  auto* form = new TtvTestEditorForm;
  if (main != nullptr)
    QObject::connect(form, &QObject::destroyed, [main] { delete main; });
  form->SetObject(std::move(test));
  form->InitView();
  form->resize(1000, 680);
  return form;
}

// The dialog with one condition of the menu's class `index` (all of them
// for -1), as the author adds them.
QWidget* RequestDialog(int index) {
  tavoBaseEditors_Register();
  static TtvTest test; // the code condition shows its identifier
  test.SetObjectId(12);
  static TAndOrQuestionPredicate request;
  request.Clear();
  request.SetIsAnd(true);
  auto* dialog = new TSearchRequestEditorForm(request, &test);
  const int count = static_cast<int>(dialog->ClassMenu().actions().size());
  for (int i = 0; i < count; ++i)
    if (index < 0 || i == index)
      dialog->AddCondition(i, false);
  if (index < 0)
    dialog->resize(560, 620);
  return dialog;
}

} // namespace

TAVO_SHOT("test-editor-problems") {
  return Editor(FaultySample());
}

TAVO_SHOT("test-editor-search-results") {
  TtvTestEditorForm* form = Editor(FaultySample());
  auto text = std::make_unique<TTextQuestionPredicate>();
  text->SetText(Utf8ToAnsi("на"));
  TAndOrQuestionPredicate request;
  request.SetIsAnd(true);
  request.Add(std::move(text));
  form->SearchPanel().ShowSearch(request);
  return form;
}

TAVO_SHOT("test-editor-preview") {
  tavoVisual_Register();
  TtvTestEditorForm* form = Editor(FaultySample());
  std::vector<TQuestion*> questions;
  form->Test().RootSection().CollectQuestions(questions);
  form->SelectQuestion(questions.at(questions.size() / 2));
  form->ShowPreview(true);
  return form;
}

TAVO_SHOT("search-request-all") {
  return RequestDialog(-1);
}
TAVO_SHOT("search-request-text") {
  return RequestDialog(0);
}
TAVO_SHOT("search-request-labels") {
  return RequestDialog(1);
}
TAVO_SHOT("search-request-disabled") {
  return RequestDialog(2);
}
TAVO_SHOT("search-request-modifier") {
  return RequestDialog(4);
}
TAVO_SHOT("search-request-weight") {
  return RequestDialog(5);
}
TAVO_SHOT("search-request-type") {
  return RequestDialog(6);
}
TAVO_SHOT("search-request-code") {
  return RequestDialog(7);
}
