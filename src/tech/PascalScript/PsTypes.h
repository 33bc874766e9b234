// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Types of the script language. A value occupies one or more 8-byte slots:
// every scalar one slot, a record the slots of its fields in order, a static
// array the slots of its elements; a string or a dynamic array is one slot
// holding a counted reference. Types are owned by the type table of a
// compiled program and never change once built.
#include <cstdint>
#include <memory>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

enum class TPsTypeKind : uint8_t {
  Integer,     // one of the integer kinds below
  Float,       // Single, Double or Extended (Extended is held as a double)
  Char,        // one byte of code page 1251
  Boolean,     // False or True
  Enum,        // an enumeration declared by the script
  String,      // counted byte string, 1-based indexing
  Record,      // fields laid out one after another
  StaticArray, // array[lo..hi] of T
  DynArray,    // array of T, 0-based, counted reference
};

enum class TPsIntKind : uint8_t { S8, U8, S16, U16, S32, U32, S64 };
enum class TPsFloatKind : uint8_t { Single, Double, Extended };

struct TPsType;

struct TPsField {
  AnsiString name;     // as declared
  AnsiString key;      // upper-cased name for lookup
  const TPsType* type; // field type
  int32_t offset;      // first slot of the field inside the record
};

struct TPsType {
  TPsTypeKind kind;
  AnsiString name;   // the name shown in messages ("Integer", "TPoint", "array of Integer")
  int32_t slots = 1; // size in slots
  TPsIntKind intKind = TPsIntKind::S32;          // Integer only
  TPsFloatKind floatKind = TPsFloatKind::Double; // Float only
  std::vector<AnsiString> enumNames;             // Enum and Boolean: the names of the values
  const TPsType* elem = nullptr;                 // arrays: element type
  const TPsType* index = nullptr;                // static arrays: ordinal type of the index
  int64_t low = 0, high = 0;                     // static arrays: bounds; ordinals: range
  std::vector<TPsField> fields;                  // records
  bool hasManaged = false;                       // holds strings or dynamic arrays somewhere inside

  bool IsOrdinal() const {
    return kind == TPsTypeKind::Integer || kind == TPsTypeKind::Char ||
           kind == TPsTypeKind::Boolean || kind == TPsTypeKind::Enum;
  }
  bool IsManaged() const { return kind == TPsTypeKind::String || kind == TPsTypeKind::DynArray; }
  bool IsComposite() const {
    return kind == TPsTypeKind::Record || kind == TPsTypeKind::StaticArray;
  }
  const TPsField* FindField(const AnsiString& key) const;
};

// The largest value the program accepts, in slots (so that sizes never overflow).
inline constexpr int64_t kPsMaxTypeSlots = int64_t(1) << 23;

// The predefined types, made once and shared by every compiled program.
struct TPsPredefinedTypes {
  const TPsType* ints[7];   // by TPsIntKind
  const TPsType* floats[3]; // by TPsFloatKind
  const TPsType* character; // Char
  const TPsType* boolean;   // Boolean
  const TPsType* string;    // string
  const TPsType* exception; // TIFException, the kinds RaiseException takes
};
const TPsPredefinedTypes& PsPredefinedTypes();

// Owns the types one compiled program declares, with the predefined ones at hand.
class TPsTypeTable {
public:
  const TPsType* Int(TPsIntKind k) const { return predefined_.ints[static_cast<int>(k)]; }
  const TPsType* Integer() const { return Int(TPsIntKind::S32); }
  const TPsType* Int64() const { return Int(TPsIntKind::S64); }
  const TPsType* Float(TPsFloatKind k) const { return predefined_.floats[static_cast<int>(k)]; }
  const TPsType* Double() const { return Float(TPsFloatKind::Double); }
  const TPsType* Extended() const { return Float(TPsFloatKind::Extended); }
  const TPsType* Char() const { return predefined_.character; }
  const TPsType* Boolean() const { return predefined_.boolean; }
  const TPsType* String() const { return predefined_.string; }
  const TPsType* Exception() const { return predefined_.exception; }

  // Takes a new type, fills in its slot count and field offsets, and keeps it.
  const TPsType* Add(std::unique_ptr<TPsType> type);

private:
  const TPsPredefinedTypes& predefined_ = PsPredefinedTypes();
  std::vector<std::unique_ptr<TPsType>> types_; // the program's own
};

// Range of an integer kind.
int64_t PsIntMin(TPsIntKind k);
int64_t PsIntMax(TPsIntKind k);
// Wraps a 64-bit value into the range of the kind (two's complement truncation).
int64_t PsWrapInt(TPsIntKind k, int64_t v);
// Same type or structurally identical arrays, as assignment requires.
bool PsSameType(const TPsType* a, const TPsType* b);
