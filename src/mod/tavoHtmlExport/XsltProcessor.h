// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the XSLT 1.0 engine on a test document.
//
// The engine is the outside program xsltproc (libxslt), found on PATH; the
// environment variable TAVO_XSLT may name another program that takes the same
// command line (xsltproc's options --huge, --maxparserdepth, --maxdepth and
// --maxvars, then --param NAME VALUE for each parameter, the stylesheet and
// "-"). Runs share a work folder in the temporary folder, named
// "$<program>-xalan-20515916$-<user id>", which holds the stylesheet of the run
// and the ".lock" file that running copies of this program hold in turn, so
// that one run never overwrites the stylesheet of another. The user id keeps
// the folders of users of one machine apart, since the temporary folder of
// Linux is shared; the folder is private to its user (mode 0700) and a folder
// of that name that is not, or that is no folder, is refused.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Stream.h"

// The engine's arguments for the stylesheet parameters, each given as
// "name=value" (program text): for each, "--param", the name and the value as
// an XPath string literal in double quotes (in UTF-8), so that the engine
// takes it as text and never evaluates it. The name must be an identifier
// (a Latin letter or "_", then Latin letters, digits or "_") followed by
// "=", else "Invalid parameter name: \"%s\"."; the value must hold no
// character below 32 and no double quote, else "Parameter \"%s\" has invalid
// value: \"%s\".".
std::vector<std::string> BuildXsltParameters(const AnsiStringList& parameters);

// The program that runs: TAVO_XSLT when set, else xsltproc looked up on PATH
// (an empty path when it is not found, which then fails to start).
std::filesystem::path XsltEngineProgram();

// The work folder (not created).
std::filesystem::path XsltWorkFolder();
// The file in the work folder that keeps what the engine wrote on its
// standard error during the last run.
std::filesystem::path XsltMessagesFile();

// Transforms the input stream (from its position to its end) with the
// stylesheet into the output stream. The engine takes documents of any depth
// this program reads, and its diagnostics go into XsltMessagesFile, not to
// the terminal. Fails with the parameter messages above; with a message
// saying that xsltproc must be installed (or that the program TAVO_XSLT names
// does not start) when there is no engine; with the messages of
// GetTempDirectory, or "Ошибка при создании каталога для временных файлов
// \"%s\"." for the work folder; and with "XSLT processing failed: %s"
// wrapping "Xalan exit code = %d." when the engine fails, or the message of a
// failure to start it or to feed it.
void RunXslt(TStream& input, std::string_view stylesheet, TStream& output,
             const AnsiStringList& parameters);
