// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the test editor's commands and of its section tree: the
// desktop theme's icon where there is a standard one, else the program's own
// drawing (resources/icons), through the program's one icon helper.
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
  Preview,      // the preview tab
  Search,       // the search command and its results
  Problems,     // the problems list
  CloseList,    // closes the results panel's list
};

QIcon TestEditorIcon(TTestEditorIcon icon);
// The icon faded: the enabled-state button while the selection holds both
// enabled and disabled questions.
QIcon FadedIcon(const QIcon& icon);
