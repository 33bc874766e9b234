// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The typed tree the compiler builds from a script: every expression carries
// its type, implicit conversions are explicit nodes, names are resolved to
// variables, routines and built-ins. The code generator walks it.
#include <cstdint>
#include <memory>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/PascalScript/PsTypes.h"

enum class TPsParamMode : uint8_t { Value, Const, Var, Out };

enum class TPsStorage : uint8_t {
  Global,   // slot in the global area
  Local,    // slot in the frame of a routine (locals, value parameters, Result)
  VarParam, // frame slot holding the address of the variable (var and out parameters)
};

struct TPsVariable {
  AnsiString name;       // as declared
  const TPsType* type;   // declared type
  TPsStorage storage;    // where it lives
  int32_t slot = 0;      // first slot (global area or frame)
  bool readOnly = false; // const parameter or a running for-loop counter
  bool isResult = false; // the Result of a function
};

// A constant value of an ordinal, float or string type.
struct TPsConstValue {
  const TPsType* type = nullptr; // Integer/Char/Boolean/Enum -> i, Float -> f, String -> s
  int64_t i = 0;
  double f = 0;
  AnsiString s;
};

struct TPsParam {
  AnsiString name;     // as declared
  const TPsType* type; // declared type
  TPsParamMode mode;   // passing mode
};

struct TPsStmt;

struct TPsRoutine {
  AnsiString name;                 // as declared
  std::vector<TPsParam> params;    // in order
  const TPsType* result = nullptr; // nullptr for a procedure
  bool isHost = false;             // declared by the host program, bound at run time
  int32_t index = 0;               // number among user routines or among host routines
  bool defined = false;            // body seen (always true for host routines)
  bool forwarded = false;          // declared "forward" before its body
  int declLine = 0, declCol = 0;   // position of the heading, for unresolved forwards
  std::vector<std::unique_ptr<TPsVariable>> vars; // Result, parameters, locals
  TPsVariable* resultVar = nullptr;               // the Result variable of a function
  std::vector<TPsVariable*> paramVars;            // one per parameter
  std::unique_ptr<TPsStmt> body;                  // the compound statement
  int32_t fixedSlots = 0;                         // slots of Result, parameters and locals
};

enum class TPsEK : uint8_t {
  Const,    // cv
  Var,      // var
  Field,    // args[0] record, field
  Index,    // args[0] static array, args[1] index
  DynIndex, // args[0] dynamic array, args[1] index (0-based)
  StrIndex, // args[0] string, args[1] index (1-based)
  WithRef,  // the record of an enclosing with statement (withId)
  Unary,    // op, args[0]
  Binary,   // op, args[0], args[1]
  Convert,  // conv, args[0]
  Call,     // routine, args (var arguments are places)
  Builtin,  // builtin, args
};

// Operators of Unary and Binary nodes. The operand type (opType) selects the
// instruction: an integer kind, Float, String, Char, Boolean or an enumeration.
enum class TPsOp : uint8_t {
  Add,
  Sub,
  Mul,
  FDiv,
  IDiv,
  Mod,
  Shl,
  Shr,
  And,
  Or,
  Xor, // bitwise on integers, logical (short-circuit and, or) on booleans
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  Concat, // string + string
  Neg,
  Not,
};

enum class TPsConv : uint8_t {
  IntToFloat,    // any integer kind to double
  CharToStr,     // one character to a string of length 1
  WrapInt,       // integer to a narrower or differently signed kind (type of the node)
  FloatToSingle, // rounds a double to single precision
  OrdCast,       // between ordinal types without a value change (Char(65), Integer('A'))
};

struct TPsExpr {
  TPsEK kind;
  const TPsType* type;                        // type of the value
  int line, col;                              // where it starts
  int depth = 1;                              // height of the subtree, bounded by the compiler
  TPsConstValue cv;                           // Const
  TPsVariable* var = nullptr;                 // Var
  const TPsField* field = nullptr;            // Field
  TPsRoutine* routine = nullptr;              // Call
  int builtin = 0;                            // Builtin: a TPsBuiltin value
  int withId = 0;                             // WithRef: which with statement
  TPsOp op = TPsOp::Add;                      // Unary, Binary
  const TPsType* opType = nullptr;            // Unary, Binary: type of the operands
  TPsConv conv = TPsConv::IntToFloat;         // Convert
  std::vector<std::unique_ptr<TPsExpr>> args; // operands
};

struct TPsCaseLabel {
  TPsConstValue low, high; // a single value has low == high
  int line = 0, col = 0;   // where the label stands
};

struct TPsCaseBranch {
  std::vector<TPsCaseLabel> labels; // the labels of the branch
  std::unique_ptr<TPsStmt> body;    // its statement
};

enum class TPsSK : uint8_t {
  Empty,
  Compound, // stmts
  Assign,   // exprs[0] := exprs[1]
  ExprStmt, // a call; exprs[0]
  If,       // exprs[0], stmts[0] then, stmts[1] else (may be null)
  Case,     // exprs[0] selector, branches, stmts[0] else (may be null)
  For,      // var; exprs[0] start, exprs[1] limit; downto; stmts[0]
  While,    // exprs[0], stmts[0]
  Repeat,   // stmts (body), exprs[0] until
  Break,
  Continue,
  Exit,       // exprs[0] optional value for Result
  With,       // exprs[0] record, withId, stmts[0]
  TryExcept,  // stmts[0] protected compound, stmts[1] handler compound
  TryFinally, // stmts[0] protected compound, stmts[1] finally compound
};

struct TPsStmt {
  TPsSK kind;
  int line, col;
  std::vector<std::unique_ptr<TPsExpr>> exprs;
  std::vector<std::unique_ptr<TPsStmt>> stmts;
  std::vector<TPsCaseBranch> branches; // Case
  TPsVariable* var = nullptr;          // For: the counter
  bool downto = false;                 // For
  int withId = 0;                      // With
};

// Everything the compiler knows about a script after parsing.
struct TPsTree {
  TPsTypeTable types;
  std::vector<std::unique_ptr<TPsRoutine>> routines; // user routines, by index
  std::vector<const TPsRoutine*> hostRoutines;       // host routines, by index
  std::vector<std::unique_ptr<TPsVariable>> globals; // in declaration order
  int32_t globalSlots = 0;                           // size of the global area
  std::unique_ptr<TPsStmt> main;                     // the main block
};
