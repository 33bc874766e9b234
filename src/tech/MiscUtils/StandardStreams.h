// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard streams of a command-line program: a result that does not
// reach standard output (a full disk, a closed stream) is a failure that the
// program must report, not a success.

// Call first in main: each of the three standard streams that is closed gets
// /dev/null opened for reading in its place. No file the program opens can
// then take its number (and receive the program's output), and writing to the
// stream fails, so that StandardOutputWritten tells of it.
void ReserveStandardStreams();

// Call last: flushes standard output and tells whether everything written to
// it since the start was written.
bool StandardOutputWritten();
