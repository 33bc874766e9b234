// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs an outside program (the XSLT processor) as a child process.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Stream.h"

// How the child is started, beyond what RunProcess always does.
struct TChildProcessOptions {
  // When set, the child's standard error goes into this file (created, or
  // emptied when it exists) instead of ours.
  std::filesystem::path ErrorFile;
  // When not 0, the child may grow its stack up to this many bytes (never
  // beyond the hard limit of this process; never less than ours). A child
  // inherits the limits of the process that starts it and there is no other way
  // to set them, so this process's soft limit is raised while the child is
  // being started.
  uint64_t StackLimit = 0;
};

// Starts program with the given arguments (passed as they are: no shell and no
// quoting is involved), feeds it the input stream from its position to the end
// on standard input and copies everything it writes on standard output into
// output, at the same time, so that a program writing much before it has read
// all its input never stalls. Standard error is inherited from this program
// (unless options say otherwise), so that the child's diagnostics reach the
// same place as ours. Returns the exit code; a program ended by a signal gives
// 128 + the signal number.
// Errors: "CreatePipe failed.", "DuplicateHandle failed.", "CreateProcess
// failed."; if anything fails while the program runs, it is killed.
int RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               TStream& input, TStream& output, const TChildProcessOptions& options = {});
