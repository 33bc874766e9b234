// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test editor's exports of the edited test to question banks: GIFT and
// Moodle XML, through the export controller (the file asked with the title
// as proposal), then the report of what the bank did not carry.
#include "mod/tavoShell/tvCommands.h"

class TtvExportTestToGiftFromEditorCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext& context);
};
TV_CLASS_REF(TtvExportTestToGiftFromEditorCommand, TtvTestEditorCommand);

class TtvExportTestToMoodleFromEditorCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext& context);
};
TV_CLASS_REF(TtvExportTestToMoodleFromEditorCommand, TtvTestEditorCommand);

// Registers both commands.
void qbankUi_Register();
