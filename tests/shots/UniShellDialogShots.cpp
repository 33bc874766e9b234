// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the common dialogs: the one-line input dialog and the label editor.
#include "Shots.h"
#include "mod/uniShell/InputStringForm.h"
#include "mod/uniShell/LabelEditorForm.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"

TAVO_SHOT("input-string") {
  auto* form = new TInputStringForm;
  form->Setup(Utf8ToQString("Добавить раздел"), Utf8ToQString("Название раздела:"),
              Ansi("Новый раздел"), 100, {}, Utf8ToQString("Добавить"));
  return form;
}

TAVO_SHOT("label-editor") {
  auto* form = new TLabelEditorForm;
  form->Setup({Ansi("алгебра"), Ansi("геометрия"), Ansi("контрольная"), Ansi("9класс")}, false);
  return form;
}
