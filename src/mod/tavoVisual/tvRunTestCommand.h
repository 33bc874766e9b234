// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Выполнить" in the test editor: runs the edited test, saved or not, as a
// student would meet it, with a profile chosen in the run dialog from those
// stored with the test.
#include "mod/tavoShell/tvCommands.h"

class TtvRunTestFromEditorCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext& context);
};
TV_CLASS_REF(TtvRunTestFromEditorCommand, TtvTestEditorCommand);
