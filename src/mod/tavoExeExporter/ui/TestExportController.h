// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export controller that the EXE and HTML exports share: the file name of
// one test (proposed from its title, chosen in the save dialog), several tests
// into one folder (chosen with the folder dialog, names made from the titles),
// the question before an existing file is replaced, and the failures, each
// reported with the exporter's message. The exporters write through temporary
// files, so a failed export leaves no half-written file behind.
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class QWidget;
class TTestExporter;
class TtvHeaderList;
class TtvTest;
class TtvTestProfileCollection;

// The profile collection of the stored test `testId`, as an export or print
// reads it: a new empty one when the test has none; otherwise the stored one
// after its open editor saved its pending changes. Nothing (nullptr) when the
// author cancelled that save.
std::unique_ptr<TtvTestProfileCollection> ObtainProfileCollection(int64_t testId);

// What the save dialog of an export shows.
struct TExportFileRequest {
  QString proposedName; // the file name without folder
  AnsiString filter;    // the exporter's FileFilter: "caption|pattern|..."
  AnsiString extension; // appended to a typed name without one; empty: none
};
// The save dialog: the chosen file, nothing on cancel. Tests answer it
// through SetExportFileDialogHandler (an empty handler restores the dialog).
using TExportFileDialogHandler = std::function<std::optional<std::filesystem::path>(
    QWidget* parent, const TExportFileRequest& request)>;
void SetExportFileDialogHandler(TExportFileDialogHandler handler);
std::optional<std::filesystem::path> AskExportFileName(QWidget* parent,
                                                       const TExportFileRequest& request);
// The filters of the save dialog from an exporter's FileFilter ("Файлы HTML
// (*.html)|*.html|Все файлы|*.*"): one entry per pair, the pattern added in
// brackets when the caption lacks it; "*.*" stands for every file.
QStringList ExportFileFilters(const AnsiString& filter);

// The folder dialog: it opens on the folder chosen last time in this run of
// the program (forgotten when that folder is gone) and remembers the chosen
// one. False when cancelled. Tests answer it through
// SetChooseDirectoryHandler, which gets the folder the dialog opens on.
using TChooseDirectoryHandler = std::function<std::optional<std::filesystem::path>(
    QWidget* parent, const QString& prompt, const std::filesystem::path& start)>;
void SetChooseDirectoryHandler(TChooseDirectoryHandler handler);
bool ChooseDirectory(QWidget* parent, const QString& prompt, std::filesystem::path& folder);
// The folder the next ChooseDirectory opens on (empty: the user's documents).
std::filesystem::path LastExportFolder();
void ForgetLastExportFolder();

// The answers of the replace question (TOverwriteFileForm, shown as every
// dialog of the program, so tests answer it through SetModalDialogRunner).
enum class TOverwriteChoice { Replace, Skip, ReplaceAll, SkipAll, Cancel };

enum class TOverwriteAnswer { Overwrite, Skip, Cancel };

// Remembers "replace all" and "skip all" through one export of several files.
class TOverwriteFileTracker {
public:
  bool OverwriteAll() const { return overwriteAll_; }
  bool SkipAll() const { return skipAll_; }
  // Setting one clears the other.
  void SetOverwriteAll(bool value);
  void SetSkipAll(bool value);
  // "Заменить существующий файл \"%s\"?" with the file name.
  static QString Question(const std::filesystem::path& fileName);
  // Overwrite or skip without asking when "all" was answered; otherwise asks.
  TOverwriteAnswer AskOverwrite(QWidget* parent, const std::filesystem::path& fileName);

private:
  bool overwriteAll_ = false;
  bool skipAll_ = false;
};

class TTestExportController {
public:
  // Dialogs and messages belong to `parent`.
  explicit TTestExportController(QWidget* parent) : parent_(parent) {}

  // Exports one test held by an editor: with a copy of `collection`, or, when
  // none is given, the test's stored collection (ObtainProfileCollection).
  // The file name is asked with the title as proposal. A failure is raised
  // with the exporter's FormatExportError; cancelling ends silently. Gives
  // the file written, nothing when cancelled.
  std::optional<std::filesystem::path>
  ExportTestFromEditor(TtvTest& test, TTestExporter& exporter,
                       const TtvTestProfileCollection* collection);
  // Exports the stored tests of the headers, after their editors saved their
  // pending changes: one into the file asked for, several into the folder
  // asked for under the names ExportFileNamesInFolder makes, asking before an
  // existing file is replaced. The first failure ends the export and is
  // raised with the exporter's message. Gives the files written.
  std::vector<std::filesystem::path> ExportTests(const TtvHeaderList& headers,
                                                 TTestExporter& exporter);

private:
  QWidget* parent_;
};
