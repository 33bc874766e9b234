// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptHost.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tech/MiscUtils/Decimal.h"

// Supplies test scripts with host routines and a repeatable random sequence. The constructor lists
// the Pascal headings in declarations_ and binds a C++ function for each in bindings_; Compile
// uses the first and Run the second, so a new routine needs an entry in both. Random and
// RandomFloat share state_, which Run sets back before each run. FpcPrelude returns a Free Pascal
// unit with the same routines, whose arithmetic has to be kept in step with the functions bound
// here.
TScriptHost::TScriptHost() {
  declarations_.types.push_back({"Real", "Double"});
  declarations_.routines = {
      "function Random(Range: Integer): Integer;",
      "function RandomFloat: Extended;",
      "function FloatToString(Value: Extended; DecimalDigits: Integer): String;",
      "procedure Error(const Msg: String);",
      "function Power(const Base, Exponent: Extended): Extended;",
      "function Exp(x: Extended): Extended;",
      "function Ln(x: Extended): Extended;",
  };
  // The function keeps the address of this host, so bindings_ must not be used after the host is
  // gone.
  bindings_.Bind("Random", [this](TPsHostCall& c) {
    // The number is drawn before the range is looked at: Random(1) returns 0 but still moves the
    // sequence on, as in the prelude.
    uint32_t v = NextRandom();
    int64_t range = c.IntArg(0);
    c.SetInt(range < 2 ? 0 : v % range);
  });
  // The state is below 2^31, so the quotient is at least 0 and always less than 1.
  bindings_.Bind("RandomFloat",
                 [this](TPsHostCall& c) { c.SetFloat(NextRandom() / 2147483648.0); });
  // As the program's: FormatDecimal with a comma.
  bindings_.Bind("FloatToString", [](TPsHostCall& c) {
    // Out-of-range digit counts are clamped to 0..20 instead of failing, so -3 acts as 0. The
    // prelude does the same.
    const int64_t digits = c.IntArg(1);
    c.SetStr(FormatDecimal(c.FloatArg(0), int(std::clamp<int64_t>(digits, 0, 20)), ','));
  });
  bindings_.Bind("Error", [](TPsHostCall& c) { c.Stop(c.StrArg(0)); });
  bindings_.Bind("Power",
                 [](TPsHostCall& c) { c.SetFloat(std::pow(c.FloatArg(0), c.FloatArg(1))); });
  bindings_.Bind("Exp", [](TPsHostCall& c) { c.SetFloat(std::exp(c.FloatArg(0))); });
  bindings_.Bind("Ln", [](TPsHostCall& c) {
    double x = c.FloatArg(0);
    // Zero and negative numbers become an error the script can catch; std::log would give minus
    // infinity or NaN.
    if (x <= 0)
      c.Fail("Ln of a number that is not positive");
    c.SetFloat(std::log(x));
  });
}

uint32_t TScriptHost::NextRandom() {
  // Only the low 31 bits are kept, so wrap-around of the unsigned product does no harm, and the
  // result equals that of the Int64 arithmetic in the prelude. From 12345 the first number is
  // 1406932606, so a first Random(10) gives 6.
  state_ = (state_ * 1103515245u + 12345u) & 0x7FFFFFFFu;
  return state_;
}

std::shared_ptr<const TPsProgram> TScriptHost::Compile(std::string_view source) const {
  return PsCompile(source, declarations_);
}

TPsRunResult TScriptHost::Run(const std::shared_ptr<const TPsProgram>& program,
                              const TPsRunLimits& limits) {
  // Starts the sequence afresh, so running a program again draws the same numbers. The value must
  // match the initial PsState in the prelude.
  state_ = 12345;
  return PsRun(program, bindings_, limits);
}

// Extended is made a Double in the prelude so that both sides calculate with the same precision.
// Its Round takes halves away from zero, 2.5 to 3, where Free Pascal's own rounds to even and
// gives 2. FloatToString drops trailing zeros, so 1.50 becomes "1,5" and 2.00 becomes "2". Error
// prints a STOP line and halts with exit code 3. PsLit writes a text as a Pascal literal: a, line
// feed, b comes out as 'a'#10'b'.
const char* TScriptHost::FpcPrelude() {
  // A closing parenthesis followed directly by a double quote would end this raw literal, so the
  // Pascal text must not contain that pair.
  return R"(unit psprelude;
{$mode delphi}{$H+}
interface
uses SysUtils, Math;
type
  Extended = Double;
  Real = Double;
  TIFException = (erNoError, erCannotImport, erInvalidType, erInternalError, erInvalidHeader,
    erInvalidOpcode, erInvalidOpcodeParameter, erNoMainProc, erOutOfGlobalVarsRange,
    erOutOfProcRange, erOutOfRange, erOutOfStackRange, erTypeMismatch, erUnexpectedEof,
    erVersionError, erDivideByZero, erMathError, erCouldNotCallProc, erOutofRecordRange,
    erOutOfMemory, erException, erNullPointerException, erNullVariantError,
    erInterfaceNotSupported, erCustomError);
var
  PsI0, PsI1, PsI2, PsI3, PsI4, PsI5, PsI6, PsI7: Integer;
function Round(x: Extended): Int64;
function Random(Range: Integer): Integer;
function RandomFloat: Extended;
function FloatToString(Value: Extended; DecimalDigits: Integer): String;
procedure Error(const Msg: String);
function Power(const Base, Exponent: Extended): Extended;
function Exp(x: Extended): Extended;
function Ln(x: Extended): Extended;
procedure RaiseException(Ex: TIFException; const Msg: String);
function ExceptionParam: String;
procedure PsLit(const s: String);
procedure PsFloat(x: Extended);
function Format(const Fmt: String; const Args: array of const): String;
function FormatFloat(const Fmt: String; Value: Extended): String;
implementation
var PsSettings: TFormatSettings;
// The script engine writes numbers with the program's separators.
function Format(const Fmt: String; const Args: array of const): String;
begin
  Result := SysUtils.Format(Fmt, Args, PsSettings);
end;
function FormatFloat(const Fmt: String; Value: Extended): String;
begin
  Result := SysUtils.FormatFloat(Fmt, Value, PsSettings);
end;
var PsState: Int64 = 12345;
function NextRandom: Int64;
begin
  PsState := (PsState * 1103515245 + 12345) and $7FFFFFFF;
  Result := PsState;
end;
function Round(x: Extended): Int64;
begin
  if x > 0 then Result := Trunc(x + 0.5) else Result := Trunc(x - 0.5);
end;
function Random(Range: Integer): Integer;
var v: Int64;
begin
  v := NextRandom;
  if Range < 2 then Result := 0 else Result := v mod Range;
end;
function RandomFloat: Extended;
begin
  Result := NextRandom;
  Result := Result / 2147483648.0;
end;
function FloatToString(Value: Extended; DecimalDigits: Integer): String;
begin
  if DecimalDigits < 0 then DecimalDigits := 0;
  if DecimalDigits > 20 then DecimalDigits := 20;
  Result := SysUtils.Format('%.*f', [DecimalDigits, Value]);
  if Pos('.', Result) > 0 then
  begin
    while Result[Length(Result)] = '0' do Delete(Result, Length(Result), 1);
    if Result[Length(Result)] = '.' then Delete(Result, Length(Result), 1);
  end;
  Result := StringReplace(Result, '.', ',', []);
end;
procedure Error(const Msg: String);
begin
  WriteLn('STOP: ', Msg);
  Halt(3);
end;
function Power(const Base, Exponent: Extended): Extended;
begin
  Result := Math.Power(Base, Exponent);
end;
function Exp(x: Extended): Extended;
begin
  Result := System.Exp(x);
end;
function Ln(x: Extended): Extended;
begin
  Result := System.Ln(x);
end;
procedure RaiseException(Ex: TIFException; const Msg: String);
begin
  raise Exception.Create(Msg);
end;
function ExceptionParam: String;
begin
  if ExceptObject is Exception then Result := Exception(ExceptObject).Message else Result := '';
end;
procedure PsLit(const s: String);
var i: Integer; open: Boolean;
begin
  if s = '' then begin Write(''''''); Exit; end;
  open := False;
  for i := 1 to Length(s) do
    if (Ord(s[i]) < 32) or (Ord(s[i]) >= 127) then
    begin
      if open then Write('''');
      open := False;
      Write('#', Ord(s[i]));
    end
    else
    begin
      if not open then Write('''');
      open := True;
      if s[i] = '''' then Write('''');
      Write(s[i]);
    end;
  if open then Write('''');
end;
procedure PsFloat(x: Extended);
begin
  Write(FloatToStr(x));
end;
initialization
  PsSettings := DefaultFormatSettings;
  PsSettings.DecimalSeparator := ',';
  PsSettings.ThousandSeparator := ' ';
end.
)";
}
