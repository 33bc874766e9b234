#pragma once
// The editor's command line: the switch "-reportleaks" (letter case ignored)
// and file arguments (every argument that does not begin with "-"; only the
// first one is used).
#include <QString>
#include <QStringList>

struct TEditorCommandLine {
  bool ReportLeaks = false;
  // The first file argument made absolute against the folder the program was
  // started in (the program then works in its own folder); empty when none.
  QString FileName;
};

TEditorCommandLine ParseEditorCommandLine(const QStringList& arguments, const QString& startDir);
