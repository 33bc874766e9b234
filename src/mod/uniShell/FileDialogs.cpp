// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "mod/uniShell/FormPosition.h"

namespace {

// The user's settings file of the editor (~/.config/tavo/tavo-editor.conf).
QSettings UserSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tavo"),
                   QStringLiteral("tavo-editor"));
}

QString FolderKey(std::string_view kind) {
  // A string_view need not end in a null character, so its size is passed along. "Pdf" gives the
  // key "FileDialogs/Pdf".
  return QStringLiteral("FileDialogs/") +
         QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size()));
}

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir())
    return documents;
  return QDir::homePath();
}

} // namespace

QString RememberedFolder(std::string_view kind) {
  const QString folder = UserSettings().value(FolderKey(kind)).toString();
  // The stored folder may have been deleted since, and a relative path would depend on the working
  // directory; both fall back to the documents folder.
  if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
    return folder;
  return DocumentsFolder();
}

void RememberFolder(std::string_view kind, const QString& folder) {
  QSettings settings = UserSettings();
  settings.setValue(FolderKey(kind), QDir::cleanPath(folder));
  // Writes the setting out at once instead of at some later moment.
  settings.sync();
}

int ShowFileDialog(QFileDialog& dialog, std::string_view kind, const QString& proposedFile) {
  const QFileInfo proposed(proposedFile);
  // A bare name such as "test.txt" fails the absolute path check, so the dialog opens in the
  // remembered folder but still offers the name.
  const bool inFolder = !proposedFile.isEmpty() && QDir::isAbsolutePath(proposedFile) &&
                        QFileInfo(proposed.absolutePath()).isDir();
  dialog.setDirectory(inFolder ? proposed.absolutePath() : RememberedFolder(kind));
  if (!proposedFile.isEmpty())
    dialog.selectFile(proposed.fileName());
  const int result = ShowDialog(dialog);
  const QStringList chosen = dialog.selectedFiles();
  // A cancelled dialog leaves the remembered folder as it was.
  if (result == QDialog::Accepted && !chosen.isEmpty()) {
    const QFileInfo first(chosen.constFirst());
    // A dialog that picks folders returns the folder itself, which is kept whole; for a file
    // "/a/b/c.png" the folder "/a/b" is kept.
    RememberFolder(kind, first.isDir() ? first.absoluteFilePath() : first.absolutePath());
  }
  return result;
}
