// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's script engine: scripts in the Pascal subset of the PascalScript
// library, with the routines the program adds (Random, RandomFloat,
// FloatToString, Error, Power, Exp, Ln) and the type Real as Double.
//
// Failures, by their messages:
//   a NUL character in a line: "Недопустимый символ в тексте сценария.";
//   a compile error, a uses clause naming a unit other than System
//     included: "Ошибка компиляции сценария:\r\n%s" with the compiler's
//     "Строка L, столбец C: ..." text, as an EScriptCompileError that
//     also keeps the place;
//   a fault while running, Error included: "Ошибка выполнения сценария:\r\n%s"
//     with the engine's text (Error's message alone);
//   too long a run: "Превышено допустимое время выполнения сценария.".
#include <memory>

#include "mod/tavoScript/tvScriptVM.h"
#include "tech/ClassReg/ClassRef.h"

class TPsProgram;

// The compiled program: its code and the names and types of its globals.
class TtvCompiledPascalScript : public TtvCompiledScript {
public:
  explicit TtvCompiledPascalScript(std::shared_ptr<const TPsProgram> program)
      : program_(std::move(program)) {}
  const std::shared_ptr<const TPsProgram>& Program() const { return program_; }

private:
  std::shared_ptr<const TPsProgram> program_;
};

class TtvPascalScriptVM : public TtvScriptVM {
public:
  std::unique_ptr<TtvCompiledScript> Compile(const AnsiStringList& lines) const override;
  // A compiled script of another engine fails with "Can't load compiled
  // bytecode.". Integers of every size become integer variables, Single,
  // Double and Extended doubles, strings strings and a Char a string of one
  // character; globals of other types are left out.
  void Run(const TtvCompiledScript& script, TtvVarList& vars,
           int timeLimitMs = kTimeLimitMs) const override;
};

TV_CLASS_REF(TtvPascalScriptVM, TtvScriptVM);
