// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The script engine: compiles a script of the Pascal subset that teachers'
// scripts use, runs it under limits, and hands back its global variables.
//
//   auto program = PsCompile(source, declarations);   // EPsCompileError
//   TPsHostBindings hosts;  hosts.Bind("Random", ...);
//   TPsRunResult result = PsRun(program, hosts);       // EPsRuntimeError, ...
//   for (const TPsGlobal& g : result.globals) ...
//
// A compiled program is immutable and may be run any number of times. The
// script reaches nothing but the built-in routines and the host routines the
// caller declares and binds: no files, no network, no evaluation of text.
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/PascalScript/PsMachine.h"
#include "tech/PascalScript/PsTypes.h"

// A compile error: the position of the first fault and what it is.
class EPsCompileError : public ETavoError {
public:
  EPsCompileError(int line, int column, const AnsiString& description);
  int Line() const { return line_; }
  int Column() const { return column_; }
  const AnsiString& Description() const { return description_; }

private:
  int line_, column_;
  AnsiString description_;
};

// A run-time error: a fault of the script (division by zero, a bad index,
// an exception it raised and did not catch, memory or call depth exhausted).
// Line is 0 when the script could not start (its globals exceed the memory).
class EPsRuntimeError : public ETavoError {
public:
  EPsRuntimeError(int line, const AnsiString& description);
  int Line() const { return line_; }
  const AnsiString& Description() const { return description_; }

protected:
  EPsRuntimeError(int line, const AnsiString& description, const AnsiString& message);

private:
  int line_;
  AnsiString description_;
};

// A host routine stopped the script; the message is the host's text alone.
class EPsScriptStopped : public EPsRuntimeError {
public:
  EPsScriptStopped(int line, const AnsiString& message);
};

// The script ran out of time: "Превышено допустимое время выполнения сценария."
class EPsTimeLimitExceeded : public ETavoError {
public:
  EPsTimeLimitExceeded();
};

// What the host adds to the language before a script is compiled.
struct TPsHostDeclarations {
  std::vector<std::pair<AnsiString, AnsiString>> types; // (new name, existing type name)
  AnsiStringList routines; // headings, e.g. "function Random(Range: Integer): Integer;"
};

struct TPsTree;
struct TPsHostScope;

// The host declarations parsed once, for compiling any number of scripts.
// A bad declaration is a programming error.
std::shared_ptr<const TPsHostScope> PsPrepareHost(const TPsHostDeclarations& host);

class TPsProgram {
public:
  TPsProgram();
  ~TPsProgram();
  const TPsCode& Code() const { return code_; }
  // The global variables in declaration order.
  const std::vector<TPsGlobalInfo>& Globals() const { return code_.globals; }

private:
  friend std::shared_ptr<const TPsProgram> PsCompile(std::string_view,
                                                     const std::shared_ptr<const TPsHostScope>&);
  std::shared_ptr<const TPsHostScope> host_; // the host routines the code names
  std::unique_ptr<TPsTree> tree_;            // keeps the types alive
  TPsCode code_;
};

std::shared_ptr<const TPsProgram> PsCompile(std::string_view source,
                                            const std::shared_ptr<const TPsHostScope>& host);
// The same, preparing the declarations first.
std::shared_ptr<const TPsProgram> PsCompile(std::string_view source,
                                            const TPsHostDeclarations& host = {});

// The functions behind the declared host routines, by name.
class TPsHostBindings {
public:
  void Bind(const AnsiString& name, TPsHostFunction fn);
  const TPsHostFunction* Find(const AnsiString& name) const;
  // The same by the upper-cased name.
  const TPsHostFunction* FindKey(const AnsiString& key) const;

private:
  std::unordered_map<AnsiString, TPsHostFunction> functions_; // by upper-cased name
};

// How a global's declared type reads back.
enum class TPsVarType : uint8_t {
  Int8,
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  Single,
  Double,
  Extended,
  String,
  Char,
  Other, // Boolean, enumerations, records, arrays
};

TPsVarType PsVarType(const TPsType* t);

struct TPsGlobal {
  AnsiString name;        // as declared
  TPsVarType varType;     // how to read the value
  const TPsType* type;    // the declared type
  int64_t intValue = 0;   // integers (and the code of a character)
  double floatValue = 0;  // Single, Double, Extended
  AnsiString stringValue; // strings, and a character as a one-character string
};

class TPsRunResult {
public:
  std::vector<TPsGlobal> globals; // in declaration order
  // Any global's value written as Pascal would: 5, 'it''s'#13, True, (1, 2), [3, 4].
  AnsiString ValueText(size_t index) const;
  // For tests of the engine: drops the globals' values (ValueText no longer
  // applies) and counts the strings and arrays still alive, which should be none.
  size_t ReleaseAndCountLeftovers();

private:
  friend TPsRunResult PsRun(const std::shared_ptr<const TPsProgram>&, const TPsHostBindings&,
                            const TPsRunLimits&);
  std::shared_ptr<const TPsProgram> program_;
  std::shared_ptr<TPsMachine> machine_; // the final state, for ValueText
};

// Runs the main block. Every host routine the program declares must be bound.
TPsRunResult PsRun(const std::shared_ptr<const TPsProgram>& program, const TPsHostBindings& hosts,
                   const TPsRunLimits& limits = {});
