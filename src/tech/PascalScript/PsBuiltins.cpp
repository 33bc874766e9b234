// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PsBuiltins.h"

#include "tech/MiscUtils/Errors.h"
#include "tech/PascalScript/PsParser.h"

// The enumerator's value is the index, so the names must stand in the order of TPsBuiltin;
// inserting an enumerator means inserting its name at the same place. Too many names fail to
// compile, but too few leave null pointers at the end. The index is not checked, so b must be
// below kPsBuiltinCount.
const char* PsBuiltinName(TPsBuiltin b) {
  static const char* const names[kPsBuiltinCount] = {"Break",
                                                     "Continue",
                                                     "Exit",
                                                     "IntToStr",
                                                     "StrToInt",
                                                     "StrToIntDef",
                                                     "FloatToStr",
                                                     "StrToFloat",
                                                     "IntToHex",
                                                     "Format",
                                                     "FormatFloat",
                                                     "Length",
                                                     "Copy",
                                                     "Pos",
                                                     "UpperCase",
                                                     "LowerCase",
                                                     "AnsiUpperCase",
                                                     "AnsiLowerCase",
                                                     "Trim",
                                                     "TrimLeft",
                                                     "TrimRight",
                                                     "StringOfChar",
                                                     "Abs",
                                                     "Sqr",
                                                     "Sqrt",
                                                     "Sin",
                                                     "Cos",
                                                     "ArcTan",
                                                     "Pi",
                                                     "Trunc",
                                                     "Round",
                                                     "Int",
                                                     "Frac",
                                                     "Odd",
                                                     "Max",
                                                     "Min",
                                                     "Ord",
                                                     "Chr",
                                                     "Succ",
                                                     "Pred",
                                                     "Low",
                                                     "High",
                                                     "GetArrayLength",
                                                     "ExceptionParam",
                                                     "RaiseException",
                                                     "Delete",
                                                     "Insert",
                                                     "SetLength",
                                                     "SetArrayLength",
                                                     "Inc",
                                                     "Dec"};
  return names[static_cast<int>(b)];
}

const TPsScope& PsBuiltinScope() {
  // A function-local static is initialised once, even when several threads make the first call
  // together. Later calls return the same table without rebuilding it.
  static const TPsScope scope = [] {
    TPsScope s;
    const TPsPredefinedTypes& types = PsPredefinedTypes();
    // Enters one symbol under its key and returns it, so that the caller can fill in what its kind
    // needs. try_emplace leaves an existing entry untouched, and the assertion then reports that
    // two names share a key. Types, constants and routines go through here, so they cannot reuse
    // each other's names.
    auto declare = [&](const char* name, TPsSymKind kind) -> TPsSymbol& {
      auto [it, added] = s.try_emplace(PsKey(name));
      TV_ASSERT(added);
      it->second.kind = kind;
      it->second.name = name;
      return it->second;
    };
    auto type = [&](const char* name, const TPsType* t) {
      declare(name, TPsSymKind::Type).type = t;
    };
    type("ShortInt", types.ints[static_cast<int>(TPsIntKind::S8)]);
    type("Byte", types.ints[static_cast<int>(TPsIntKind::U8)]);
    type("SmallInt", types.ints[static_cast<int>(TPsIntKind::S16)]);
    type("Word", types.ints[static_cast<int>(TPsIntKind::U16)]);
    // Integer and LongInt point to the same type object, so they are one type under two names
    // rather than two compatible ones. The same holds for Cardinal and LongWord, Double and Real,
    // and Char and AnsiChar.
    type("Integer", types.ints[static_cast<int>(TPsIntKind::S32)]);
    type("LongInt", types.ints[static_cast<int>(TPsIntKind::S32)]);
    type("Cardinal", types.ints[static_cast<int>(TPsIntKind::U32)]);
    type("LongWord", types.ints[static_cast<int>(TPsIntKind::U32)]);
    type("Int64", types.ints[static_cast<int>(TPsIntKind::S64)]);
    type("Single", types.floats[static_cast<int>(TPsFloatKind::Single)]);
    type("Double", types.floats[static_cast<int>(TPsFloatKind::Double)]);
    type("Extended", types.floats[static_cast<int>(TPsFloatKind::Extended)]);
    type("Real", types.floats[static_cast<int>(TPsFloatKind::Double)]);
    type("Boolean", types.boolean);
    type("Char", types.character);
    type("AnsiChar", types.character);
    type("AnsiString", types.string);

    // The value goes into the integer field cv.i, so this helper suits ordinal types only; a float
    // or string constant would need another field.
    auto constant = [&](const char* name, const TPsType* t, int64_t v) {
      TPsSymbol& sym = declare(name, TPsSymKind::Const);
      sym.cv.type = t;
      sym.cv.i = v;
    };
    constant("False", types.boolean, 0);
    constant("True", types.boolean, 1);
    constant("MaxInt", types.ints[static_cast<int>(TPsIntKind::S32)], INT32_MAX);
    constant("MaxLongInt", types.ints[static_cast<int>(TPsIntKind::S32)], INT32_MAX);

    type("TIFException", types.exception);
    // Each exception name becomes a constant whose value is its position in enumNames: the first
    // is 0, the second 1. Reordering that list changes the values, while a name added to it is
    // declared here without further work.
    for (size_t i = 0; i < types.exception->enumNames.size(); ++i)
      constant(types.exception->enumNames[i].c_str(), types.exception, static_cast<int64_t>(i));

    // Break, Continue and Exit are entered like the other routines, as symbols of kind Builtin.
    // The loop covers the values from 0 to kPsBuiltinCount - 1, so the enumerators must be
    // contiguous and start at 0.
    for (int i = 0; i < kPsBuiltinCount; ++i) {
      auto b = static_cast<TPsBuiltin>(i);
      declare(PsBuiltinName(b), TPsSymKind::Builtin).builtin = b;
    }
    return s;
  }();
  return scope;
}
