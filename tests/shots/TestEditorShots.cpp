// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the test editor: the window on the sample test with a question
// selected, and the question's properties.
#include <filesystem>

#include "Shots.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBaseEditors/QuestionPropertiesForm.h"
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/tavoBaseEditors/tvTestEditorForm.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/UiText.h"

namespace {

std::unique_ptr<TtvTest> SampleTest() {
  std::unique_ptr<TtvTest> test =
      LoadTestDocument(std::filesystem::path(SampleTestPath().toStdString()))->ExtractTest();
  test->SetName("sample");
  return test;
}

// The editor on the sample, its first section with questions shown and its
// second question selected. A document window needs the main window; one is
// made for the scene when none is there and goes with the editor.
TtvTestEditorForm* SampleEditor() {
  tavoBaseEditors_Register();
  TMainForm* main = MainForm() == nullptr ? new TMainForm : nullptr;
  auto* form = new TtvTestEditorForm;
  if (main != nullptr)
    QObject::connect(form, &QObject::destroyed, [main] { delete main; });
  form->SetObject(SampleTest());
  form->InitView();
  std::vector<TtvSection*> sections;
  form->Test().RootSection().CollectSections(sections, true);
  for (TtvSection* section : sections)
    if (section->QuestionCount() > 1) {
      form->SelectQuestion(section->Questions(1));
      break;
    }
  form->resize(1000, 640);
  return form;
}

} // namespace

TAVO_SHOT("test-editor") {
  return SampleEditor();
}

TAVO_SHOT("test-editor-question-properties") {
  std::unique_ptr<TtvTest> test = SampleTest();
  test->SetObjectId(5);
  std::vector<TQuestion*> questions;
  test->RootSection().CollectQuestions(questions);
  auto* form = new TQuestionPropertiesForm;
  form->Setup(*test, *questions.at(0));
  return form;
}
