// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the editor windows' common ground: the about window and the list
// of loaded modules.
#include "Shots.h"
#include "mod/tavoShell/AboutForm.h"
#include "mod/tavoShell/LoadedModules.h"
#include "mod/tavoShell/ModuleForm.h"
#include "mod/uniShell/UiText.h"

TAVO_SHOT("about") {
  return new TAboutForm(QStringLiteral("redirect-from-editor-about"),
                        Utf8ToQString("Редактор тестов"));
}

TAVO_SHOT("modules") {
  auto* form = new TModuleForm;
  form->SetModules(LoadedModuleNames());
  return form;
}
