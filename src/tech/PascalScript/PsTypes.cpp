// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/PascalScript/PsTypes.h"

#include "tech/MiscUtils/Errors.h"

// Lays out script types in slots, builds the shared predefined types, and answers questions about
// integer ranges and type identity. A declared type goes through TPsTypeTable::Add, where Lay sums
// the slots of its parts, so those parts must be laid out already. The predefined types are made
// on first use and take their ranges from PsIntMin and PsIntMax. FindField scans the fields in
// order for an exact match on the stored key, so the caller passes the name in the same
// upper-cased form; it returns a pointer into the field vector, or null when nothing matches.
const TPsField* TPsType::FindField(const AnsiString& key) const {
  for (const auto& f : fields)
    if (f.key == key)
      return &f;
  return nullptr;
}

namespace {

// The slot count and field offsets of a type.
void Lay(TPsType& t) {
  switch (t.kind) {

  case TPsTypeKind::String:
  case TPsTypeKind::DynArray:
    t.slots = 1;
    t.hasManaged = true;
    break;
  case TPsTypeKind::Record: {
    int64_t size = 0;
    for (auto& f : t.fields) {
      // The offset is the running total before this field is added. Fields of 1, 3 and 1 slots get
      // offsets 0, 1 and 4, and the record takes 5 slots. Checking the limit after each field
      // keeps the casts to int32_t exact.
      f.offset = static_cast<int32_t>(size);
      t.hasManaged = t.hasManaged || f.type->hasManaged;
      size += f.type->slots;
      TV_ASSERT(size <= kPsMaxTypeSlots);
    }
    // An empty record still takes a slot, so that every variable has an address.
    t.slots = static_cast<int32_t>(size > 0 ? size : 1);
    break;
  }
  case TPsTypeKind::StaticArray: {
    // Both bounds are inclusive: array[1..3] of a two-slot record has count 3 and takes 6 slots.
    int64_t count = t.high - t.low + 1;
    int64_t size = count * t.elem->slots;
    TV_ASSERT(count >= 0 && size <= kPsMaxTypeSlots);
    t.slots = static_cast<int32_t>(size);
    t.hasManaged = t.elem->hasManaged;
    break;
  }
  default:
    t.slots = 1;
    break;
  }
}

// Names of the values of TIFException, as scripts know them.
const char* const kExceptionNames[] = {"erNoError",
                                       "erCannotImport",
                                       "erInvalidType",
                                       "erInternalError",
                                       "erInvalidHeader",
                                       "erInvalidOpcode",
                                       "erInvalidOpcodeParameter",
                                       "erNoMainProc",
                                       "erOutOfGlobalVarsRange",
                                       "erOutOfProcRange",
                                       "erOutOfRange",
                                       "erOutOfStackRange",
                                       "erTypeMismatch",
                                       "erUnexpectedEof",
                                       "erVersionError",
                                       "erDivideByZero",
                                       "erMathError",
                                       "erCouldNotCallProc",
                                       "erOutofRecordRange",
                                       "erOutOfMemory",
                                       "erException",
                                       "erNullPointerException",
                                       "erNullVariantError",
                                       "erInterfaceNotSupported",
                                       "erCustomError"};

} // namespace

// The function-local static runs the builder once, on the first call, and every caller gets the
// same objects. PsSameType can therefore settle predefined types by pointer.
const TPsPredefinedTypes& PsPredefinedTypes() {
  // Never destroyed: compiled programs may outlive every other static object.
  static const TPsPredefinedTypes* const predefined = [] {
    auto* p = new TPsPredefinedTypes();
    auto make = [](TPsTypeKind kind, const char* name) {
      auto* t = new TPsType();
      t->kind = kind;
      t->name = name;
      return t;
    };
    // The names must stand in the order of TPsIntKind, because the loop casts the position to the
    // kind: position 4 is both "Integer" and S32. The float names below depend on TPsFloatKind in
    // the same way.
    static const char* const intNames[] = {"ShortInt", "Byte",     "SmallInt", "Word",
                                           "Integer",  "Cardinal", "Int64"};
    for (int i = 0; i < 7; ++i) {
      TPsType* t = make(TPsTypeKind::Integer, intNames[i]);
      t->intKind = static_cast<TPsIntKind>(i);
      t->low = PsIntMin(t->intKind);
      t->high = PsIntMax(t->intKind);
      p->ints[i] = t;
    }
    static const char* const floatNames[] = {"Single", "Double", "Extended"};
    for (int i = 0; i < 3; ++i) {
      TPsType* t = make(TPsTypeKind::Float, floatNames[i]);
      t->floatKind = static_cast<TPsFloatKind>(i);
      p->floats[i] = t;
    }
    TPsType* c = make(TPsTypeKind::Char, "Char");
    c->high = 255;
    p->character = c;
    TPsType* b = make(TPsTypeKind::Boolean, "Boolean");
    b->enumNames = {"False", "True"};
    b->high = 1;
    p->boolean = b;
    TPsType* s = make(TPsTypeKind::String, "string");
    // Only the string needs laying out here, as the other predefined types keep the default single
    // slot. Without this call hasManaged would stay false, and records or static arrays holding
    // strings would be marked as unmanaged too.
    Lay(*s);
    p->string = s;
    TPsType* e = make(TPsTypeKind::Enum, "TIFException");
    for (const char* n : kExceptionNames)
      e->enumNames.push_back(n);
    // The range follows the table of names: 25 names give the ordinals 0 to 24.
    e->high = static_cast<int64_t>(e->enumNames.size()) - 1;
    p->exception = e;
    return p;
  }();
  return *predefined;
}

// The table stores owning pointers, so the returned address stays valid when the vector grows.
const TPsType* TPsTypeTable::Add(std::unique_ptr<TPsType> type) {
  Lay(*type);
  types_.push_back(std::move(type));
  return types_.back().get();
}

int64_t PsIntMin(TPsIntKind k) {
  switch (k) {
  case TPsIntKind::S8:
    return -128;
  case TPsIntKind::S16:
    return -32768;
  case TPsIntKind::S32:
    return INT32_MIN;
  case TPsIntKind::S64:
    return INT64_MIN;
  default:
    return 0;
  }
}

int64_t PsIntMax(TPsIntKind k) {
  switch (k) {
  case TPsIntKind::S8:
    return 127;
  case TPsIntKind::U8:
    return 255;
  case TPsIntKind::S16:
    return 32767;
  case TPsIntKind::U16:
    return 65535;
  case TPsIntKind::S32:
    return INT32_MAX;
  case TPsIntKind::U32:
    return UINT32_MAX;
  case TPsIntKind::S64:
    return INT64_MAX;
  }
  return 0;
}

// The cast drops the high bits and the return widens the result again by sign or by zeros. For
// example, 300 as U8 gives 44, 200 as S8 gives -56, and -1 as U32 gives 4294967295.
int64_t PsWrapInt(TPsIntKind k, int64_t v) {
  switch (k) {
  case TPsIntKind::S8:
    return static_cast<int8_t>(v);
  case TPsIntKind::U8:
    return static_cast<uint8_t>(v);
  case TPsIntKind::S16:
    return static_cast<int16_t>(v);
  case TPsIntKind::U16:
    return static_cast<uint16_t>(v);
  case TPsIntKind::S32:
    return static_cast<int32_t>(v);
  case TPsIntKind::U32:
    return static_cast<uint32_t>(v);
  case TPsIntKind::S64:
    return v;
  }
  return v;
}

// Arrays are compared by structure, recursing through element types, so two separate "array of
// Integer" declarations match. Static arrays must also agree in both bounds and in index type.
bool PsSameType(const TPsType* a, const TPsType* b) {
  if (a == b)
    return true;
  if (a->kind != b->kind)
    return false;
  switch (a->kind) {
  case TPsTypeKind::Integer:
    return a->intKind == b->intKind;
  case TPsTypeKind::Float:
    return a->floatKind == b->floatKind;
  case TPsTypeKind::Char:
  case TPsTypeKind::Boolean:
  case TPsTypeKind::String:
    return true;
  case TPsTypeKind::DynArray:
    return PsSameType(a->elem, b->elem);
  case TPsTypeKind::StaticArray:
    return a->low == b->low && a->high == b->high && PsSameType(a->elem, b->elem) &&
           PsSameType(a->index, b->index);
  default:
    return false; // records and enumerations: only the same declaration
  }
}
