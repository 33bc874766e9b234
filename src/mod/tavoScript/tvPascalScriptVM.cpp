// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoScript/tvPascalScriptVM.h"

#include <cmath>

#include "mod/tavoScript/tvVarList.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Decimal.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"
#include "tech/PascalScript/PascalScript.h"
#include "tech/crypt/SecureRandom.h"

namespace {

// The largest number of decimals FloatToString gives.
constexpr int kMaxDecimals = 20;

// These signatures are what a script is compiled against. HostBindings supplies the body for each
// one under the same name, so a routine added here needs a Bind there too.
const TPsHostDeclarations& HostDeclarations() {
  static const TPsHostDeclarations declarations = [] {
    TPsHostDeclarations d;
    d.types.push_back({"Real", "Double"});
    d.routines = {
        "function Random(Range: Integer): Integer;",
        "function RandomFloat: Extended;",
        "function FloatToString(Value: Extended; DecimalDigits: Integer): String;",
        "procedure Error(const Msg: String);",
        "function Power(const Base, Exponent: Extended): Extended;",
        "function Exp(x: Extended): Extended;",
        "function Ln(x: Extended): Extended;",
    };
    return d;
  }();
  return declarations;
}

// Parsed once for every script the program compiles.
const std::shared_ptr<const TPsHostScope>& HostScope() {
  // The scope is a function-local static, so the declarations are parsed at the first compile, and
  // each later one shares the result.
  static const std::shared_ptr<const TPsHostScope> scope = PsPrepareHost(HostDeclarations());
  return scope;
}

// The engine checks every float result of a routine: a result that is not a
// finite number stops the script with the engine's own run-time error.
const TPsHostBindings& HostBindings() {
  static const TPsHostBindings bindings = [] {
    TPsHostBindings b;
    b.Bind("Random",
           [](TPsHostCall& call) { call.SetInt(RandomInt(static_cast<int32_t>(call.IntArg(0)))); });
    b.Bind("RandomFloat", [](TPsHostCall& call) { call.SetFloat(RandomFloat()); });
    b.Bind("FloatToString", [](TPsHostCall& call) {
      const int64_t digits = call.IntArg(1);
      // The clamp is made on the 64-bit argument before it is narrowed to int: -3 gives 0, 7 stays
      // 7 and 50 gives 20.
      const int decimals = digits < 0 ? 0 : digits > kMaxDecimals ? kMaxDecimals : int(digits);
      call.SetStr(FormatDecimal(call.FloatArg(0), decimals, ','));
    });
    b.Bind("Error", [](TPsHostCall& call) { call.Stop(call.StrArg(0)); });
    b.Bind("Power",
           [](TPsHostCall& call) { call.SetFloat(std::pow(call.FloatArg(0), call.FloatArg(1))); });
    b.Bind("Exp", [](TPsHostCall& call) { call.SetFloat(std::exp(call.FloatArg(0))); });
    b.Bind("Ln", [](TPsHostCall& call) { call.SetFloat(std::log(call.FloatArg(0))); });
    return b;
  }();
  return bindings;
}

AnsiString ExecutionError(const AnsiString& text) {
  return Ansi("Ошибка выполнения сценария:\r\n") + text;
}

} // namespace

// Works in two steps: every line is checked for NUL before any text is joined, then the joined
// source goes to the engine. The result shares ownership of the program, so it outlives this
// engine object's call.
std::unique_ptr<TtvCompiledScript> TtvPascalScriptVM::Compile(const AnsiStringList& lines) const {
  for (const AnsiString& line : lines)
    if (line.find('\0') != AnsiString::npos)
      throw ETavoError(Ansi("Недопустимый символ в тексте сценария."));
  // Lines joined as a list of lines is written out as text: each ends in CR LF.
  AnsiString source;
  // "begin" and "end." become "begin\r\nend.\r\n". List element i is thus source line i + 1, as
  // long as no element holds a line break itself, and the line of a compile error can be traced
  // back to the list.
  for (const AnsiString& line : lines)
    source += line + "\r\n";
  std::shared_ptr<const TPsProgram> program;
  try {
    program = PsCompile(source, HostScope());
  } catch (const EPsCompileError& e) {
    // The library's exception becomes the type declared with the engine interface, so callers can
    // catch it without knowing this engine. Only the message gets the heading; the description is
    // passed on bare.
    throw EScriptCompileError(Ansi("Ошибка компиляции сценария:\r\n") + e.Message(), e.Line(),
                              e.Column(), e.Description());
  }
  if (program == nullptr)
    throw ETavoError("Can't get compiler output.");
  return std::make_unique<TtvCompiledPascalScript>(std::move(program));
}

// The list is cleared before anything can fail and filled only after the run has ended, so a
// failed run leaves it empty, not holding an earlier run's values.
void TtvPascalScriptVM::Run(const TtvCompiledScript& script, TtvVarList& vars,
                            int timeLimitMs) const {
  vars.Clear();
  // The pointer form of dynamic_cast yields null for another engine's script, which the check
  // below turns into an error.
  const auto* compiled = dynamic_cast<const TtvCompiledPascalScript*>(&script);
  if (compiled == nullptr || compiled->Program() == nullptr)
    throw ETavoError("Can't load compiled bytecode.");
  TPsRunLimits limits;
  limits.timeLimitMs = timeLimitMs;
  TPsRunResult result;
  try {
    result = PsRun(compiled->Program(), HostBindings(), limits);
  } catch (const EPsTimeLimitExceeded&) {
    // Passed on unchanged, without the heading that ExecutionError adds. Handlers are tried in
    // order, so standing first keeps a time-out from reaching the next one.
    throw;
  } catch (const EPsRuntimeError& e) {
    throw ETavoError(ExecutionError(e.Message()));
  }

  // Groups the additions below, so that listeners of the list see one change and not one per
  // variable.
  TModifyGuard bracket(vars);
  for (const TPsGlobal& global : result.globals) {
    auto var = std::make_unique<TtvVar>();
    var->SetName(global.name);
    switch (global.varType) {
    case TPsVarType::Int8:
    case TPsVarType::UInt8:
    case TPsVarType::Int16:
    case TPsVarType::UInt16:
    case TPsVarType::Int32:
    case TPsVarType::UInt32:
    case TPsVarType::Int64:
      // All integer sizes share one 64-bit field; even the largest UInt32, 4294967295, fits
      // without changing sign.
      var->SetInt64Value(global.intValue);
      break;
    case TPsVarType::Single:
    case TPsVarType::Double:
    case TPsVarType::Extended:
      var->SetDoubleValue(global.floatValue);
      break;
    case TPsVarType::String:
    case TPsVarType::Char:
      var->SetStringValue(global.stringValue);
      break;
    case TPsVarType::Other:
      // Continues the for loop and so skips the Add; a break here would put an empty string
      // variable under this name into the list.
      continue;
    }
    vars.Add(std::move(var));
  }
}
