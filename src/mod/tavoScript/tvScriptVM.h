// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The script engine as the script modifier sees it: compile a script once,
// run the compiled script any number of times into a list of variables. The
// engine is found in the class registry by the name "tvPascalScriptVM", so
// that another engine could stand in for the one this program ships.
#include <memory>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvVarList;

// A script that does not compile: the message is the engine's whole text
// ("Ошибка компиляции сценария:\r\n..."); the place of the first fault
// (line and column from 1) and its description alone are kept for an editor
// that marks it.
class EScriptCompileError : public ETavoError {
public:
  EScriptCompileError(AnsiString message, int line, int column, AnsiString description)
      : ETavoError(std::move(message)), line_(line), column_(column),
        description_(std::move(description)) {}
  int Line() const { return line_; }
  int Column() const { return column_; }
  const AnsiString& Description() const { return description_; }

private:
  int line_, column_;
  AnsiString description_;
};

// A compiled script, whatever the engine made of it.
class TtvCompiledScript {
public:
  TtvCompiledScript() = default;
  TtvCompiledScript(const TtvCompiledScript&) = delete;
  TtvCompiledScript& operator=(const TtvCompiledScript&) = delete;
  virtual ~TtvCompiledScript() = default;
};

class TtvScriptVM : public TSolidInterfacedObject {
public:
  // How long one run of a script may take.
  static constexpr int kTimeLimitMs = 5000;

  // The script given as its lines.
  virtual std::unique_ptr<TtvCompiledScript> Compile(const AnsiStringList& lines) const = 0;
  // Runs the script's main block and puts its global variables into `vars`
  // (cleared first). A run longer than `timeLimitMs` stops with
  // "Превышено допустимое время выполнения сценария.".
  virtual void Run(const TtvCompiledScript& script, TtvVarList& vars,
                   int timeLimitMs = kTimeLimitMs) const = 0;
};

TV_CLASS_REF(TtvScriptVM, TSolidInterfacedObject);
