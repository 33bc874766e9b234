// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of the command-line tool. Each takes the arguments after its
// name and returns the exit code; usage errors are thrown as EUsageError.
#include <string>
#include <vector>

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
int RunExportPdf(const std::vector<std::string>& arguments);

// The question-bank commands.
extern const TCommand kImportCommand;
extern const TCommand kExportGiftCommand;
extern const TCommand kExportMoodleCommand;
int RunImport(const std::vector<std::string>& arguments);
int RunExportGift(const std::vector<std::string>& arguments);
int RunExportMoodle(const std::vector<std::string>& arguments);
