#pragma once
// Runs an outside program (the XSLT processor) as a child process.
#include <filesystem>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Stream.h"

// Starts program with the given arguments (passed as they are: no shell and no
// quoting is involved), feeds it the input stream from its position to the end
// on standard input and copies everything it writes on standard output into
// output, at the same time, so that a program writing much before it has read
// all its input never stalls. Standard error is inherited from this program, so
// that the child's diagnostics reach the same place as ours. Returns the exit
// code; a program ended by a signal gives 128 + the signal number.
// Errors: "CreatePipe failed.", "DuplicateHandle failed.", "CreateProcess
// failed."; if anything fails while the program runs, it is killed.
int RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               TStream& input, TStream& output);
