// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's command line: "--help" ("-h") and "--version" print and end;
// the switch "-reportleaks" (letter case ignored); "--" ends the options.
// Every other argument that begins with "-" is an unknown option, which is an
// error (a file named so opens as "./-x.qz2" or after "--"). The rest are file
// arguments; only the first one is used.
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

struct TEditorCommandLine {
  enum class TAction {
    Run,     // start the editor (or hand the file over)
    Help,    // print the usage to standard output, exit 0
    Version, // print the version, exit 0
    Wrong    // print Error and the usage to standard error, exit 2
  };
  TAction Action = TAction::Run;
  bool ReportLeaks = false;
  // The first file argument made absolute against the folder the program was
  // started in, its bytes kept (see FromPath); empty when none.
  QString FileName;
  std::string Error; // UTF-8, for Wrong
};

// `arguments` are the program's arguments after its name, as the system gave
// them (bytes, not decoded).
TEditorCommandLine ParseEditorCommandLine(const std::vector<std::string>& arguments,
                                          const std::filesystem::path& startDir);

// The usage text (UTF-8), as `tavo --help` gives its own.
std::string EditorUsage();
// The line --version prints.
std::string EditorVersion();
