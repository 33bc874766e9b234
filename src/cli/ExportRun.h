// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the export commands share: the output options (-o for one test,
// --dir for several, file names made from the titles), the check that no
// output replaces a test file, and the export of each file in turn, the first
// failure ending the run.
#include <functional>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "tech/MiscUtils/AnsiString.h"

class TTestExporter;

struct TExportRun {
  // The command's own options beside -o and --dir, with their aliases.
  std::vector<std::vector<std::string>> Options;
  // Its options without a value.
  std::vector<std::string> Flags;
  // Refuses a combination of options (EUsageError) before anything is read.
  std::function<void(const TCommandLine& line)> CheckLine;
  // Readies the exporter for one test just read (its profile, say).
  std::function<void(const TCommandLine& line, const TOpenedTest& test)> Prepare;
  // What the exporter has to say about each export that succeeded; they go
  // to standard error.
  const AnsiStringList* Warnings = nullptr;
};

int RunExport(const std::vector<std::string>& arguments, const struct TCommand& command,
              TTestExporter& exporter, const TExportRun& run);

// The value of an option of the line, empty when it was not given.
std::string OptionValue(const TCommandLine& line, const char* name);
