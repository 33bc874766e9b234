#include "tech/PascalScript/PsTypes.h"

#include "tech/MiscUtils/Errors.h"

const TPsField* TPsType::FindField(const AnsiString& key) const {
  for (const auto& f : fields)
    if (f.key == key)
      return &f;
  return nullptr;
}

TPsTypeTable::TPsTypeTable() {
  static const char* const intNames[] = {"ShortInt", "Byte",     "SmallInt", "Word",
                                         "Integer",  "Cardinal", "Int64"};
  for (int i = 0; i < 7; ++i) {
    auto t = std::make_unique<TPsType>();
    t->kind = TPsTypeKind::Integer;
    t->intKind = static_cast<TPsIntKind>(i);
    t->name = intNames[i];
    t->low = PsIntMin(t->intKind);
    t->high = PsIntMax(t->intKind);
    ints_[i] = Add(std::move(t));
  }
  static const char* const floatNames[] = {"Single", "Double", "Extended"};
  for (int i = 0; i < 3; ++i) {
    auto t = std::make_unique<TPsType>();
    t->kind = TPsTypeKind::Float;
    t->floatKind = static_cast<TPsFloatKind>(i);
    t->name = floatNames[i];
    floats_[i] = Add(std::move(t));
  }
  auto c = std::make_unique<TPsType>();
  c->kind = TPsTypeKind::Char;
  c->name = "Char";
  c->high = 255;
  char_ = Add(std::move(c));
  auto b = std::make_unique<TPsType>();
  b->kind = TPsTypeKind::Boolean;
  b->name = "Boolean";
  b->enumNames = {"False", "True"};
  b->high = 1;
  boolean_ = Add(std::move(b));
  auto s = std::make_unique<TPsType>();
  s->kind = TPsTypeKind::String;
  s->name = "string";
  string_ = Add(std::move(s));
}

const TPsType* TPsTypeTable::Add(std::unique_ptr<TPsType> type) {
  TPsType& t = *type;
  switch (t.kind) {
  case TPsTypeKind::String:
  case TPsTypeKind::DynArray:
    t.slots = 1;
    t.hasManaged = true;
    break;
  case TPsTypeKind::Record: {
    int64_t size = 0;
    for (auto& f : t.fields) {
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
