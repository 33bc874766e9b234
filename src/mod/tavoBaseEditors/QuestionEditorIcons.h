// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the question editors' commands and marks: the desktop
// theme's icon for the common commands where the theme has one, else the
// program's own drawing (resources/icons).
#include <QIcon>

enum class TEditorIcon {
  Add,
  Delete,
  MoveUp,
  MoveDown,
  AddNegative, // the "no right answer" option of a choice question
  Fixed,       // an option that keeps its place when options are shuffled
  Negative,    // the mark of the "no right answer" option
  LiteralPattern,
  RegExpPattern,
  PatternError,   // a regular expression the engine refuses
  Options,        // settings at their defaults
  OptionsChanged, // settings that differ from the defaults
  AddPair,
  AddItem,
  AddDistractor,
  AddCategory,
};

QIcon EditorIcon(TEditorIcon icon);
