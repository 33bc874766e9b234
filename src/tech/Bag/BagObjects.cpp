// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/Bag/BagObjects.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <typeinfo>

#include "tech/Bag/BagEncoding.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagShallowStream.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/StreamUtils.h"

namespace {

// The full class name of any object: its registered name when it has one, else
// what the compiler knows of its type.
AnsiString FullClassName(const TSolidInterfacedObject& object) {
  if (const TClassRef* classRef = ClassRegistry().FindClassOf(object))
    return classRef->ClassName();
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
  AnsiString result = status == 0 && name != nullptr ? AnsiString(name) : typeid(object).name();
  std::free(name);
  return result;
}

IStorable& StorableOf(const TSolidInterfacedObject& object) {
  return StorableOf(const_cast<TSolidInterfacedObject&>(object));
}

// The registered class of an object, as ObjectRegistryName finds it (an
// unregistered class is a programming error), remembered per thread for the
// types met lately: saving writes the class of every nested object, mostly of
// a few types. What the program's registry once answered for a type stays
// true, as classes are only ever added and a type keeps the first class
// registered with it.
const TClassRef& RegisteredClassOf(const TSolidInterfacedObject& object) {
  struct TEntry {
    const std::type_info* type;
    const TClassRef* classRef;
  };
  constexpr size_t kEntries = 16;
  thread_local TEntry recent[kEntries] = {};
  const std::type_info& type = typeid(object);
  TEntry& entry = recent[(reinterpret_cast<uintptr_t>(&type) >> 4) % kEntries];
  if (entry.type == &type)
    return *entry.classRef;
  const TClassRef* classRef = ClassRegistry().FindClassOf(object);
  if (classRef == nullptr)
    ObjectRegistryName(object); // reports the unregistered class
  TV_ASSERT(classRef != nullptr);
  entry = {&type, classRef};
  return *classRef;
}

// The registry name of a registered class: its class name without the first
// letter, which registering has checked.
std::string_view RegisteredName(const TClassRef& classRef) {
  return std::string_view(classRef.ClassName()).substr(1);
}

// Counts what is written without keeping it.
class TCountingStream : public TStream {
public:
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t count) override {
    position_ += count;
    size_ = std::max(size_, position_);
    return count;
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    position_ = SeekTarget(offset, origin, position_, size_);
    TV_ASSERT(position_ >= 0);
    return position_;
  }
  int64_t Size() override { return size_; }

private:
  int64_t position_ = 0;
  int64_t size_ = 0;
};

} // namespace

IStorable& StorableOf(TSolidInterfacedObject& object) {
  auto* storable = dynamic_cast<IStorable*>(&object);
  if (storable == nullptr)
    throw ETavoError(Format("Class %s is non-storable.", {FullClassName(object)}));
  return *storable;
}

void TBagWriter::WriteObject(TSolidInterfacedObject& object, std::string_view name) {
  WriteStorable(object, StorableOf(object), name);
}

void TBagWriter::WriteStorable(TSolidInterfacedObject& object, IStorable& storable,
                               std::string_view name) {
  const std::string_view className = RegisteredName(RegisteredClassOf(object));
  AddEntry(bag_detail::kObjectKind, {name});
  // What BeginObject makes, kept on the stack.
  TBagWriter child(*this, className);
  AdoptChild(child);
  storable.SaveData(child);
  child.Commit();
}

void TBagReader::ReadObject(TSolidInterfacedObject& object) {
  ReadStorable(StorableOf(object));
}

void TBagReader::ReadStorable(IStorable& storable) {
  TBagReader child(*this);
  storable.LoadData(child);
  child.Commit();
}

void SaveObject(const TSolidInterfacedObject& object, TStream& stream, bool compact) {
  IStorable& storable = StorableOf(object);
  TBagWriter writer(stream, RegisteredName(RegisteredClassOf(object)));
  writer.Compact(compact);
  storable.SaveData(writer);
  writer.Commit();
}

void SaveObjectWithLength(const TSolidInterfacedObject& object, TFastMemoryStream& stream,
                          bool compact) {
  TV_ASSERT(stream.Position() == stream.Size());
  const int64_t start = stream.Position();
  WriteInt32(stream, 0);
  SaveObject(object, stream, compact);
  const int64_t end = stream.Position();
  // A memory stream never passes 2^31 - 1 bytes, so the length always fits.
  stream.SetPosition(start);
  WriteInt32(stream, static_cast<int32_t>(end - start - 4));
  stream.SetPosition(end);
}

void LoadObject(TStream& stream, int64_t size, TSolidInterfacedObject& object) {
  IStorable& storable = StorableOf(object);
  TBagReader reader(stream, size);
  storable.LoadData(reader);
  reader.Commit();
}

void AssignObject(const TSolidInterfacedObject& source, TSolidInterfacedObject& target) {
  // A real copy: loading the target may change or destroy the source (the same
  // object, or a part of the target). The block is read back at once and
  // never kept, so it needs no directory: reading never looks at one.
  TBagShallowStream data(false);
  SaveObject(source, data, true);
  data.SetPosition(0);
  LoadObject(data, data.Size(), target);
}

std::unique_ptr<TSolidInterfacedObject> CloneObject(const TSolidInterfacedObject& object) {
  std::unique_ptr<TSolidInterfacedObject> copy = RegisteredClassOf(object).Create();
  // Loading the new object cannot touch the original, so the block may point
  // at the original's binary contents: each is copied once, into the clone.
  // The block is only read back, which never looks at a directory.
  TBagShallowStream data;
  SaveObject(object, data, true);
  data.SetPosition(0);
  LoadObject(data, data.Size(), *copy);
  return copy;
}

bool ObjectsEqual(const TSolidInterfacedObject& a, const TSolidInterfacedObject& b) {
  if (typeid(a) != typeid(b))
    return false;
  // Neither object changes while both blocks are read, so the blocks may
  // point at the objects' binary contents instead of copying them.
  TBagShallowStream dataA;
  TBagShallowStream dataB;
  SaveObject(a, dataA);
  SaveObject(b, dataB);
  return dataA.SameContent(dataB);
}

int64_t ObjectDataSize(const TSolidInterfacedObject& object) {
  TCountingStream counter;
  SaveObject(object, counter);
  return counter.Size();
}

void CheckFormat(bool condition) {
  if (!condition)
    throw ETavoError(Ansi("Неизвестный формат данных. Для работы с этим файлом нужно "
                          "установить обновленную версию программы."));
}
