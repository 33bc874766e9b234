/*
 * Sorts the arguments in one pass, passing over unknown switches, empty arguments and later files
 * without an error.
 */
#include "editor/EditorCommandLine.h"

#include <QDir>

TEditorCommandLine ParseEditorCommandLine(const QStringList& arguments, const QString& startDir) {
  TEditorCommandLine commandLine;
  for (const QString& argument : arguments) {
    if (argument.startsWith(QLatin1Char('-'))) {
      if (argument.compare(QStringLiteral("-reportleaks"), Qt::CaseInsensitive) == 0)
        commandLine.ReportLeaks = true;
    } else if (commandLine.FileName.isEmpty() && !argument.isEmpty()) {
      // Dots are resolved as well: "../a.qz2" started from /home/u becomes /home/a.qz2.
      commandLine.FileName = QDir::cleanPath(QDir(startDir).absoluteFilePath(argument));
    }
  }
  return commandLine;
}
