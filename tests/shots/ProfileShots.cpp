// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the profile editors: the profile-collection window of the sample,
// each tab of the profile dialog, the modifier list editor showing each kind
// of modifier with its own form, and the script editor with a compile error.
#include <QTabWidget>

#include <memory>

#include "Shots.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoScriptEditor/tavoScriptEditor_Main.h"
#include "mod/tavoScriptEditor/tvmodScriptForm.h"
#include "mod/tavoVisual/ModifierListEditorForm.h"
#include "mod/tavoVisual/tavoVisual_Editors.h"
#include "mod/tavoVisual/tvTestProfileCollectionEditorForm.h"
#include "mod/tavoVisual/tvTestProfileEditorForm.h"
#include "mod/uniShell/MainForm.h"
#include "tech/ClassReg/ClassRegistry.h"

namespace {

std::shared_ptr<TtvTestDocument> Sample() {
  static std::shared_ptr<TtvTestDocument> document =
      LoadTestDocument(SampleTestPath().toStdString());
  return document;
}

// The sample's first profile, with a mark scale and every box of the result
// policy on, so each tab shows what it can hold.
TtvTestProfile& ShownProfile() {
  static std::unique_ptr<TtvTestProfile> profile = [] {
    std::unique_ptr<TtvTestProfile> first = Sample()->Collection()->Profiles(0);
    TtvStudentResultPolicy& results = first->ResultPolicy();
    results.SetQuestionResultsAvailable(true);
    results.SetQuestionPartRightAvailable(true);
    results.SetQuestionWeightAvailable(true);
    results.SetSectionResultsAvailable(true);
    results.SetSectionPartRightAvailable(true);
    results.SetSectionQuestionCountAvailable(true);
    return first;
  }();
  return *profile;
}

QWidget* ProfileDialog(int tab) {
  tavoVisual_RegisterEditors();
  auto* form = new TtvTestProfileEditorForm(ShownProfile());
  form->Setup(true, true, true, true, {}, {});
  form->findChild<QTabWidget*>(QStringLiteral("pgcProfile"))->setCurrentIndex(tab);
  return form;
}

// A modifier list holding one modifier of every registered kind, in the
// order the add drop-down offers them.
const TtvModifierList& EveryModifier() {
  static std::unique_ptr<TtvModifierList> list = [] {
    auto made = std::make_unique<TtvModifierList>();
    for (const char* name :
         {"tvmodNoSingleChoiceHint", "tvmodNoCorrectAnswer", "tvmodSetNoCorrectAnswerContent",
          "tvmodShuffle", "tvmodSetEvaluationModel", "tvmodSetWeight", "tvmodScript"})
      made->Add(CreateRegisteredObject<TtvModifier>(name));
    return made;
  }();
  return *list;
}

QWidget* ModifierList(int selected) {
  tavoVisual_RegisterEditors();
  tavoScriptEditor_Register();
  auto* form = new TModifierListEditorForm(EveryModifier(), true, nullptr);
  form->SelectModifier(selected);
  return form;
}

} // namespace

TAVO_SHOT("profile-collection") {
  tavoVisual_RegisterEditors();
  // A document window needs the main window: one is made for the scene when
  // none is there and goes with the window.
  TMainForm* main = MainForm() == nullptr ? new TMainForm : nullptr;
  auto* window = new TtvTestProfileCollectionEditorForm;
  if (main != nullptr)
    QObject::connect(window, &QObject::destroyed, [main] { delete main; });
  window->SetObject(Sample()->Collection()->CloneStoredObject());
  window->InitView();
  window->SetTestTitle("sample");
  return window;
}

TAVO_SHOT("profile-dialog-conduct") {
  return ProfileDialog(0);
}

TAVO_SHOT("profile-dialog-results") {
  return ProfileDialog(1);
}

TAVO_SHOT("profile-dialog-scale") {
  return ProfileDialog(2);
}

TAVO_SHOT("modifier-list-plain") {
  return ModifierList(0);
}

TAVO_SHOT("modifier-list-no-correct-answer-text") {
  return ModifierList(2);
}

TAVO_SHOT("modifier-list-evaluation-model") {
  return ModifierList(4);
}

TAVO_SHOT("modifier-list-weight") {
  return ModifierList(5);
}

TAVO_SHOT("modifier-list-script") {
  return ModifierList(6);
}

TAVO_SHOT("script-compile-error") {
  QWidget* window = ModifierList(6);
  auto* script = window->findChild<TtvmodScriptForm*>();
  script->SetText(QStringLiteral("var\n  x: Integer;\nbegin\n  x := 2 *;\nend."));
  script->CompileNow();
  return window;
}
