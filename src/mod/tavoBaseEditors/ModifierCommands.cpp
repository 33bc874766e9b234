// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/ModifierCommands.h"

#include <QAction>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/modifiers/tvModifierList.h"
#include "mod/tavoBaseEditors/TestEditorIcons.h"
#include "mod/tavoBaseEditors/TestEditorWindow.h"
#include "mod/tavoVisual/ModifierListEditorForm.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/UiText.h"

// Provides two commands that edit a modifier list by way of a clone. Each takes its target from
// the window's selection, opens the list editor on the clone and, if accepted, assigns the clone
// back under a modification guard of the whole test, then has the window show the change. Update
// enables the actions by the same conditions that the commands check for themselves. The object is
// a child of the window's widget, which therefore deletes it.
TModifierCommands::TModifierCommands(ITestEditorWindow& window)
    : QObject(&window.Widget()), window_(window),
      actEditQuestionModifiers_(
          MakeGuardedAction(window.Widget(),
                            {.name = "actEditQuestionModifiers",
                             .caption = Utf8ToQString("Редактировать модификаторы вопроса..."),
                             .shortcut = QKeySequence(Qt::Key_F4),
                             .icon = TestEditorIcon(TTestEditorIcon::ModifierMark)},
                            [this] { EditQuestionModifiers(); })),
      actEditSectionModifiers_(
          MakeGuardedAction(window.Widget(),
                            {.name = "actEditSectionModifiers",
                             .caption = Utf8ToQString("Редактировать модификаторы раздела..."),
                             .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F4),
                             .icon = TestEditorIcon(TTestEditorIcon::ModifierMark)},
                            [this] { EditSectionModifiers(); })) {}

// The selection is checked here too, because the method is public and can be called without going
// through the action.
void TModifierCommands::EditQuestionModifiers() {
  const std::vector<TQuestion*> selected = window_.SelectedQuestions();
  if (selected.size() != 1)
    return;
  TQuestion& question = *selected.front();
  // The editor changes just the clone, so cancelling needs no undoing.
  std::unique_ptr<TtvModifierList> copy = question.Modifiers().Clone();
  if (!EditModifierList(*copy, true, &question, TestEditorIcon(TTestEditorIcon::ModifierMark),
                        Utf8ToQString("Модификаторы вопроса")))
    return;
  {
    // The inner scope ends the bracket before the window is told to show the change, so the
    // display follows a finished modification.
    TModifyGuard bracket(window_.Test());
    question.Modifiers().Assign(*copy);
  }
  window_.ShowQuestionChanges();
}

void TModifierCommands::EditSectionModifiers() {
  TtvSection* section = window_.SelectedSection();
  if (section == nullptr)
    return;
  std::unique_ptr<TtvModifierList> copy = section->Modifiers().Clone();
  // The null pointer stands where the question command passes its question: a section's list
  // belongs to no single one.
  if (!EditModifierList(
          *copy, true, nullptr, TestEditorIcon(TTestEditorIcon::ModifierMark),
          Utf8ToQString("Модификаторы раздела \"%1\"").arg(ToQString(section->DisplayName()))))
    return;
  {
    TModifyGuard bracket(window_.Test());
    section->Modifiers().Assign(*copy);
  }
  window_.ShowSectionChanges();
}

// Both states depend on the window's selection, so they are out of date after it changes until
// this runs.
void TModifierCommands::Update() {
  actEditQuestionModifiers_->setEnabled(window_.SelectedQuestions().size() == 1);
  actEditSectionModifiers_->setEnabled(window_.SelectedSection() != nullptr);
}
