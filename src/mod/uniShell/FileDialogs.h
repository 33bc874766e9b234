// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialogs of the program start where the user keeps files: in the
// folder last chosen in a dialog of the same kind (remembered across runs of
// the program), or at first in the user's documents folder. Each kind of
// dialog has its own folder: the tests opened are not where the pictures come
// from.
#include <QString>

#include <string_view>

class QFileDialog;

// The kinds of file dialog the program has; each remembers its own folder.
namespace FileDialogKind {
inline constexpr std::string_view Open = "Open";
inline constexpr std::string_view SaveAs = "SaveAs";
inline constexpr std::string_view InsertPicture = "InsertPicture";
inline constexpr std::string_view SavePicture = "SavePicture";
inline constexpr std::string_view Export = "Export";
inline constexpr std::string_view Import = "Import";
inline constexpr std::string_view Pdf = "Pdf";
} // namespace FileDialogKind

// Shows a file dialog of the given kind modally, as every dialog of the
// program is shown (ShowDialog: tests answer it). It starts in the folder of
// `proposedFile` when that names a folder (an absolute path), otherwise in
// the kind's remembered folder, and offers the proposed file's name. When the
// user accepts, the folder of the first chosen file is remembered for the
// kind. The dialog's result.
int ShowFileDialog(QFileDialog& dialog, std::string_view kind, const QString& proposedFile = {});

// Where a dialog of the kind starts: the folder last remembered for it while
// it still exists, otherwise the user's documents folder (the home folder
// when there is none).
QString RememberedFolder(std::string_view kind);
// Remembers the folder for the kind; the next run of the program knows it.
void RememberFolder(std::string_view kind, const QString& folder);
