// SPDX-License-Identifier: GPL-3.0-or-later
// tavo-editor: the editor of tests. Registers every module's classes, keeps
// one running copy per user, makes the main window and runs its start-up
// checks, then runs the program until the main window closes.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/EditorCommandLine.h"
#include "editor/HandOverMessage.h"
#include "editor/OfflineShell.h"
#include "editor/SingleInstance.h"
#include "mod/qbank/ui/BankExportCommands.h"
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/tavoBaseEditors/tvTestEditorForm.h"
#include "mod/tavoBaseEditors/tvTestOpener.h"
#include "mod/tavoExeExporter/ui/ExportCommands.h"
#include "mod/tavoPrint/ui/PrintCommand.h"
#include "mod/tavoScriptEditor/tavoScriptEditor_Main.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "mod/tavoVisual/tavoVisual_Editors.h"
#include "mod/tavoVisual/tavoVisual_Main.h"
#include "mod/uniShell/DesktopStrip.h"
#include "mod/uniShell/GuardedApplication.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/RegionalSettings.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "player/EmbeddedPlayers.h"
#include "tech/MiscUtils/CodePage.h"

int main(int argc, char** argv) {
  // The command line is read before anything needs a display, so that
  // --help and a wrong command line work on any terminal; its file name is
  // taken as the bytes the system gave.
  std::error_code noStartDir;
  const TEditorCommandLine commandLine = ParseEditorCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), std::filesystem::current_path(noStartDir));
  switch (commandLine.Action) {
  case TEditorCommandLine::TAction::Help:
    std::fputs(EditorUsage().c_str(), stdout);
    return 0;
  case TEditorCommandLine::TAction::Version:
    std::fputs(EditorVersion().c_str(), stdout);
    return 0;
  case TEditorCommandLine::TAction::Wrong:
    std::fprintf(stderr, "tavo-editor: %s\n\n%s", commandLine.Error.c_str(), EditorUsage().c_str());
    return 2;
  case TEditorCommandLine::TAction::Run:
    break;
  }

  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  tavoStartup_RegisterExport();
  tavoBaseEditors_Register();
  tavoVisual_Register();
  tavoVisual_RegisterEditors();
  tavoScriptEditor_Register();
  tavoExeExporterUi_Register(EmbeddedPlayerPrograms());
  tavoPrintUi_Register();
  qbankUi_Register();

  // The program is Russian whatever the desktop's language.
  UseRussianEnvironment();
  // A runtime folder given as a relative path is no runtime folder; Qt would
  // otherwise make it in the current folder.
  ForgetRelativeRuntimeFolder();
  // The strip keeps its place only where the program may place its windows.
  PreferX11Platform();
  // The command line has been read: Qt is given none of it, so that a file
  // named like one of Qt's own options (after "--") stays a file.
  int qtArgc = 1;
  TGuardedApplication application(qtArgc, argv);
  ApplyRegionalSettings();
  // "-reportleaks" is accepted: the sanitizer builds report every leaked
  // block at exit anyway, and the other builds have no leak report.

  TSingleInstance instance;
  switch (instance.Claim()) {
  case TSingleInstance::TClaim::Failed:
    std::fprintf(stderr, "tavo-editor: %s\n", AnsiToUtf8(instance.Failure()).c_str());
    // The program's own box for this failure, with the reason under it.
    QMessageBox::critical(nullptr, QStringLiteral("Error"),
                          QStringLiteral("Can't create InstanceEvent.\n\n") +
                              ToQString(instance.Failure()));
    return 1;
  case TSingleInstance::TClaim::AnotherRuns:
    if (instance.HandOver(commandLine.FileName))
      return 0;
    // The file would be lost without a word: the start says so instead.
    if (commandLine.FileName.isEmpty())
      std::fprintf(stderr, "tavo-editor: запущенный редактор не отвечает.\n");
    else
      std::fprintf(stderr,
                   "tavo-editor: файл \"%s\" не передан запущенному редактору: он не "
                   "отвечает.\n",
                   ToPath(commandLine.FileName).c_str());
    return 1;
  case TSingleInstance::TClaim::First:
    break;
  }

  TMainForm mainForm;
  if (!mainForm.RunStartupChecks())
    return 0;
  // The document manager takes the main window's hooks and opens the file
  // of the command line, or a new untitled test.
  TOfflineShell shell(mainForm,
                      [](int64_t testId) -> TtvEditorForm* { return OpenTestEditor(testId); });
  instance.SetReceiver(
      [&mainForm](uint32_t tag, const QByteArray& data) { mainForm.CopyDataReceived(tag, data); });
  // A start that fails (an untitled test that cannot be made) shows its
  // message; the strip stays for New and Open.
  RunGuarded(&mainForm, [&] { shell.Start(commandLine.FileName); });
  return QApplication::exec();
}
