// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a test in the test editor: OpenTestEditor for code that links the
// editor (the document manager), the registered opener TtvTestOpener for code
// that finds it through the class registry, and the navigator's "Открыть"
// command of a test.
#include <cstdint>

#include "mod/tavoShell/tvAbstractTestOpener.h"
#include "mod/tavoShell/tvCommands.h"

class TtvEditorForm;
class TtvTestEditorForm;

// Makes the window, loads the test from the storage facility under the
// hourglass (the window owns it from then on), initialises the window and
// shows it maximised. When loading or initialising fails, the test and the
// window are freed and the error goes on to the caller.
TtvTestEditorForm* OpenTestEditor(int64_t testId);

class TtvTestOpener final : public TtvAbstractTestOpener {
public:
  static TtvEditorForm* Open(int64_t testId);
};
TV_CLASS_REF(TtvTestOpener, TtvAbstractTestOpener);

// "Открыть" of a navigator for the one test selected in it.
class TtvOpenTestCommand final : public TtvNavigatorCommand {
public:
  static void Execute(TtvNavigatorCommandContext& context);
};
TV_CLASS_REF(TtvOpenTestCommand, TtvNavigatorCommand);
