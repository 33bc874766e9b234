#include "tech/PascalScript/PsBuiltins.h"

const char* PsBuiltinName(TPsBuiltin b) {
  static const char* const names[kPsBuiltinCount] = {
      "Break",      "Continue",   "Exit",         "IntToStr",     "StrToInt",
      "StrToIntDef", "FloatToStr", "StrToFloat",  "Length",       "Copy",
      "Pos",        "UpperCase",  "LowerCase",    "Trim",         "StringOfChar",
      "Abs",        "Sqr",        "Sqrt",         "Sin",          "Cos",
      "ArcTan",     "Pi",         "Trunc",        "Round",        "Int",
      "Frac",       "Odd",        "Ord",          "Chr",          "Succ",
      "Pred",       "Low",        "High",         "GetArrayLength", "ExceptionParam",
      "RaiseException", "Delete", "Insert",       "SetLength",    "SetArrayLength",
      "Inc",        "Dec"};
  return names[static_cast<int>(b)];
}
