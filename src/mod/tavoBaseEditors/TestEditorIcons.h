#pragma once
// The pictures of the test editor's commands and of its section tree, drawn
// by the program itself at 16 x 16 (and twice that for dense screens), so that
// the editor looks the same on every desktop.
#include <QIcon>

enum class TTestEditorIcon {
  AddSection,
  DeleteSection,
  MoveUp,
  MoveDown,
  DeleteQuestion,
  Properties,
  Weight,
  Disable,
  Labels,
  Section,      // a closed folder; its selected form an open one
  ModifierMark, // the mark of a question or section with modifiers
  Design,       // the design tab
};

QIcon TestEditorIcon(TTestEditorIcon icon);
