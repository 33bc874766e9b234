#pragma once
// The script engine as the script modifier sees it: compile a script once,
// run the compiled script any number of times into a list of variables. The
// engine is found in the class registry by the name "tvPascalScriptVM", so
// that another engine could stand in for the one this program ships.
#include <memory>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TtvVarList;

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
