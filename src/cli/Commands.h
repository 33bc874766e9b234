#pragma once
// The commands of the command-line tool. Each takes the arguments after its
// name and returns the exit code; usage errors are thrown as EUsageError.
#include <string>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

struct TCommand {
  const char* Name;
  const char* Summary; // one line for the list of commands
  const char* Help;    // the whole help of the command
  int (*Run)(const std::vector<std::string>& arguments);
};

const std::vector<TCommand>& Commands();

int RunCheck(const std::vector<std::string>& arguments);
int RunInfo(const std::vector<std::string>& arguments);
int RunPlan(const std::vector<std::string>& arguments);
int RunExportHtml(const std::vector<std::string>& arguments);
int RunExportExe(const std::vector<std::string>& arguments);

class TTestExporter;
class TExeTestExporter;
// The export of every file of the command line with the exporter, as the
// editor exports its list of tests: -o for one file, else --dir (and
// --profile when an EXE exporter is given); `warnings`, when given, are what
// the exporter says about each export that succeeded.
int RunExport(const std::vector<std::string>& arguments, const TCommand& command,
              TTestExporter& exporter, TExeTestExporter* exeExporter,
              const AnsiStringList* warnings);

// The question-bank commands.
extern const TCommand kImportCommand;
int RunImport(const std::vector<std::string>& arguments);
