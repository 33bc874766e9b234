// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/QuestionEditorIcons.h"

#include "mod/uniShell/VisualUtils.h"

// Maps an icon of the question editors to a picture by name. The four common commands go through
// CommandIcon with two names, the theme's first and the program's own drawing second, while the
// rest pass one drawing name to ProgramIcon. The switch has no default, so a compiler that warns
// of unhandled enumerators can point out a newly added one.
QIcon EditorIcon(TEditorIcon icon) {
  // The common commands may come from the desktop theme; marks and kinds
  // tell the program's own things apart and are always its own drawings.
  switch (icon) {
  case TEditorIcon::Add:
    return CommandIcon("list-add", "add");
  case TEditorIcon::Delete:
    return CommandIcon("list-remove", "delete");
  case TEditorIcon::MoveUp:
    return CommandIcon("go-up", "up");
  case TEditorIcon::MoveDown:
    return CommandIcon("go-down", "down");
  case TEditorIcon::AddNegative:
    return ProgramIcon("add-negative");
  case TEditorIcon::Fixed:
    return ProgramIcon("fixed");
  case TEditorIcon::Negative:
    return ProgramIcon("negative");
  case TEditorIcon::LiteralPattern:
    return ProgramIcon("literal-pattern");
  case TEditorIcon::RegExpPattern:
    return ProgramIcon("regexp-pattern");
  case TEditorIcon::PatternError:
    return ProgramIcon("pattern-error");
  case TEditorIcon::Options:
    return ProgramIcon("options");
  case TEditorIcon::OptionsChanged:
    return ProgramIcon("options-changed");
  case TEditorIcon::AddPair:
    return ProgramIcon("add-pair");
  case TEditorIcon::AddItem:
    return ProgramIcon("add-item");
  case TEditorIcon::AddDistractor:
    return ProgramIcon("add-distractor");
  case TEditorIcon::AddCategory:
    return ProgramIcon("add-category");
  }
  // Reached only by a value that has no case above; the result is a null icon, which Qt draws as
  // nothing.
  return {};
}
