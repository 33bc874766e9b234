// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one factory of command actions: the registered commands of a category
// become QActions of the window that hosts them, ordered by "Priority"
// (ascending; priority 0 marks a command never offered), captioned by
// "Title", with the "Icon16" bitmap when there is one, the "ToolButtonHint"
// (or the title) as hint, and a separator action before each command whose
// "SeparatorBefore" is "T". Triggering an action runs the command inside
// RunGuarded; the actions' enabled state is recomputed when the application
// becomes idle.
#include <QList>

#include <functional>
#include <string_view>

#include "tech/MiscUtils/AnsiString.h"

class QAction;
class QWidget;
class TtvTest;

struct TCommandActionHost {
  // Runs the command registered under the name.
  std::function<void(const AnsiString& registryName)> execute;
  // Whether the commands can run now; empty: always.
  std::function<bool()> enabled;
};

// The actions (owned by `owner`, which also reports the commands' errors), in
// the order to show them, separators included. Each command action is named
// by the command's registry name.
QList<QAction*> MakeCommandActions(std::string_view category, QWidget* owner,
                                   TCommandActionHost host);

// The test-editor commands ("catTestEditorCommand") for the test that `test`
// gives (nullptr: none, and the actions are disabled).
QList<QAction*> MakeTestEditorCommandActions(QWidget* owner, std::function<TtvTest*()> test);
