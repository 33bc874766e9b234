// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every export of a test to another format offers to the export commands:
// the export itself and the texts of their file dialogs and messages. The
// export controller writes one test per call and wraps a failure with
// FormatExportError before showing it.
#include <filesystem>
#include <string_view>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TtvTestDocument;

class TTestExporter {
public:
  TTestExporter() = default;
  TTestExporter(const TTestExporter&) = delete;
  TTestExporter& operator=(const TTestExporter&) = delete;
  virtual ~TTestExporter() = default;

  // Writes the document's test to the file; the document is not changed.
  virtual void ExportDocument(const TtvTestDocument& document,
                              const std::filesystem::path& fileName) = 0;
  // The file name extension without the dot.
  virtual AnsiString DefaultExtension() const = 0;
  // The filter of the save dialog: pairs of caption and pattern separated by "|".
  virtual AnsiString FileFilter() const = 0;
  // The prompt above the folder choice when several tests go into one folder.
  virtual AnsiString FolderPrompt() const = 0;
  // The message shown when exporting the test with this title failed with `message`.
  virtual AnsiString FormatExportError(std::string_view testTitle,
                                       std::string_view message) const = 0;
};

// The files of several tests exported into one folder, in the tests' order:
// each title made a valid file name, "%s [%d]" from 2 on for a name already
// taken (letter case ignored), then "." and the extension when there is one.
std::vector<std::filesystem::path> ExportFileNamesInFolder(const AnsiStringList& titles,
                                                           const std::filesystem::path& folder,
                                                           std::string_view extension);
