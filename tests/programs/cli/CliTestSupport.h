#pragma once
// Running the built command-line tool and making the test files it reads.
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
