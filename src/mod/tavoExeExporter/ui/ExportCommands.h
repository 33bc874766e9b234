// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export commands: to a student's program from the test editor and from
// a list of stored tests, and to an HTML page from the test editor.
#include "mod/tavoShell/tvCommands.h"

class TPlayerProgramSource;

// From the editor: a copy of the edited test, its profile collection, the
// export dialog for the profile, then the file.
class TtvExportTestToExeFromEditorCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext& context);
};
TV_CLASS_REF(TtvExportTestToExeFromEditorCommand, TtvTestEditorCommand);

// From a list: one test as from the editor; several into one folder, each
// with its first profile (the standard one when it has none).
class TtvExportTestToExeCommand final : public TtvNavigatorCommand {
public:
  static void Execute(TtvNavigatorCommandContext& context);
};
TV_CLASS_REF(TtvExportTestToExeCommand, TtvNavigatorCommand);

// From the editor: the edited test with its stored profiles as a page.
class TtvExportTestToHtmlFromEditorCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext& context);
};
TV_CLASS_REF(TtvExportTestToHtmlFromEditorCommand, TtvTestEditorCommand);

// Registers the three commands; the EXE exports copy their player programs
// from `players`, which must live as long as the program.
void tavoExeExporterUi_Register(const TPlayerProgramSource& players);
