// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the built command-line tool and making the test files it reads.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TtvTestDocument;

struct TRun {
  int ExitCode = -1;
  std::string Out; // standard output, UTF-8
  std::string Err; // standard error
};
// Runs tavo with the arguments (no shell in between) and the environment of
// this program.
TRun RunTavo(const std::vector<std::string>& arguments);
// Runs any program the same way.
TRun RunProgram(const std::string& program, const std::vector<std::string>& arguments);
// The same from a shell that first runs `setup` (e.g. "ulimit -v 262144") and
// starts the program with `redirection` after its arguments (e.g. ">&-").
TRun RunProgramInShell(const std::string& setup, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& redirection);

// The lines of a text without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// A test of `questions` choice questions in the root section, the n-th (from
// 1) labelled "метка<n % 3>", and one profile per title (standard settings).
std::unique_ptr<TtvTestDocument> MakeChoiceTest(int questions,
                                                const std::vector<const char*>& profiles);
void SaveTest(const TtvTestDocument& document, const std::string& fileName);

// An archive of the members (name, bytes), every one stored.
std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& members);

// The bundled sample test.
std::string SamplePath();
// tests/data/qz2/<name> zipped as a test file (every question kind and three
// pictures for "kinds"), with the members named in `replaced` holding other
// bytes.
std::string DataArchive(const std::string& name,
                        const std::map<std::string, std::string>& replaced = {});
