// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the outside tools the page tests rely on (xsltproc, xmllint, tidy, onsgmls)
// directly, without a shell, so that Russian texts and quotes in arguments reach
// them untouched.
#include <string>
#include <vector>

struct TToolResult {
  int ExitCode = -1; // -1 when the program could not be started or was killed
  std::string Out;
  std::string Err;
};

// Runs argv[0] (looked up on PATH) with the given environment additions
// ("NAME=value"), standard input empty, and collects both output streams.
TToolResult RunTool(const std::vector<std::string>& argv,
                    const std::vector<std::string>& extraEnv = {});

// Whether a program of that name is found on PATH.
bool ToolInstalled(const std::string& name);
