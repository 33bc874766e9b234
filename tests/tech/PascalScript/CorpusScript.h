// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A script of the test corpus: its text and what it must do, read from its
// own comments:
//   // expect: name = value          one line per global, in declaration order
//   // expect compile error: L:C [description]
//   // expect runtime error: L [description]
//   // expect stop: message          a host routine stopped the script
//   // fpc: differs: reason          Free Pascal means something else here
//   // fpc: objfpc                   needs Free Pascal's objfpc mode
//   // fpc: range checks             compile for Free Pascal with range checks
#include <string>
#include <vector>

#include "tech/PascalScript/PascalScript.h"

struct TCorpusScript {
  std::string name;                // file name without ".pas"
  std::string source;              // bytes of the file
  std::vector<std::string> expect; // expected "name = value" lines
  bool compileError = false;
  int errorLine = 0, errorColumn = 0;
  std::string errorText; // expected description (UTF-8), may be empty
  bool runtimeError = false;
  bool stop = false;      // errorText is the stop message
  std::string fpcDiffers; // why the Free Pascal half is skipped
  bool objfpc = false;
  bool rangeChecks = false;
};

TCorpusScript ReadCorpusScript(const std::string& path);
std::vector<std::string> CorpusFiles();

// "name = value" for every global of a finished run.
std::vector<std::string> DumpGlobals(const TPsRunResult& result);

// The script as a Free Pascal program in Delphi mode that prints its globals
// the way DumpGlobals does, with every line where it was.
std::string WrapForFpc(const TCorpusScript& script, const std::vector<TPsGlobalInfo>& globals);
