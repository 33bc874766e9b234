// tavo-editor: the editor of tests. Registers every module's classes, keeps
// one running copy per user, makes the main window and runs its start-up
// checks, then runs the program until the main window closes.
#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "editor/EditorCommandLine.h"
#include "editor/HandOverMessage.h"
#include "editor/OfflineShell.h"
#include "editor/SingleInstance.h"
#include "mod/tavoBaseEditors/tavoBaseEditors_Main.h"
#include "mod/tavoBaseEditors/tvTestEditorForm.h"
#include "mod/tavoBaseEditors/tvTestOpener.h"
#include "mod/tavoExeExporter/ui/ExportCommands.h"
#include "mod/tavoPrint/ui/PrintCommand.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "mod/uniShell/DesktopStrip.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/RegionalSettings.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "player/EmbeddedPlayers.h"

namespace {

// An error that leaves an event handler of a window reaches the standard
// error box here, and the program goes on; commands have their own guard.
class TEditorApplication final : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    bool handled = false;
    RunGuarded(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
  }
};

} // namespace

int main(int argc, char** argv) {
  tavoStartup_RegisterModel();
  tavoStartup_RegisterScripts();
  tavoStartup_RegisterExport();
  tavoBaseEditors_Register();
  tavoExeExporterUi_Register(EmbeddedPlayerPrograms());
  tavoPrintUi_Register();

  // The program is Russian whatever the desktop's language.
  UseRussianEnvironment();
  // The strip keeps its place only where the program may place its windows.
  PreferX11Platform();
  TEditorApplication application(argc, argv);
  ApplyRegionalSettings();
  // "-reportleaks" is accepted: the sanitizer builds report every leaked
  // block at exit anyway, and the other builds have no leak report.
  const TEditorCommandLine commandLine =
      ParseEditorCommandLine(application.arguments().mid(1), QDir::currentPath());

  TSingleInstance instance;
  switch (instance.Claim()) {
  case TSingleInstance::TClaim::Failed:
    QMessageBox::critical(nullptr, QStringLiteral("Error"),
                          QStringLiteral("Can't create InstanceEvent."));
    return 1;
  case TSingleInstance::TClaim::AnotherRuns:
    instance.HandOver(commandLine.FileName);
    return 0;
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
