// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The routines every script may call without declaring them. The compiler
// checks their arguments itself (several take types, variables or a varying
// number of arguments), and the code generator gives each a dedicated
// instruction.
#include <cstdint>

enum class TPsBuiltin : uint8_t {
  // statements
  Break,
  Continue,
  Exit,
  // conversions
  IntToStr,
  StrToInt,
  StrToIntDef,
  FloatToStr,
  StrToFloat,
  IntToHex,
  Format,
  FormatFloat,
  // strings
  Length,
  Copy,
  Pos,
  UpperCase,
  LowerCase,
  AnsiUpperCase,
  AnsiLowerCase,
  Trim,
  TrimLeft,
  TrimRight,
  StringOfChar,
  // numbers
  Abs,
  Sqr,
  Sqrt,
  Sin,
  Cos,
  ArcTan,
  Pi,
  Trunc,
  Round,
  Int,
  Frac,
  Odd,
  Max,
  Min,
  // ordinals
  Ord,
  Chr,
  Succ,
  Pred,
  Low,
  High,
  // arrays
  GetArrayLength,
  // exceptions
  ExceptionParam,
  RaiseException,
  // procedures changing a variable
  Delete,
  Insert,
  SetLength,
  SetArrayLength,
  Inc,
  Dec,
};

// The name of a built-in as scripts write it, and the full list.
const char* PsBuiltinName(TPsBuiltin b);
inline constexpr int kPsBuiltinCount = static_cast<int>(TPsBuiltin::Dec) + 1;
