#include "tech/Bag/BagObjects.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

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
    const int64_t base = origin == SeekOrigin::Beginning ? 0
                         : origin == SeekOrigin::Current ? position_
                                                         : size_;
    position_ = base + offset;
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
  IStorable& storable = StorableOf(object);
  std::unique_ptr<TBagWriter> child = BeginObject(ObjectRegistryName(object), name);
  storable.SaveData(*child);
  child->Commit();
}

void TBagReader::ReadObject(TSolidInterfacedObject& object) {
  IStorable& storable = StorableOf(object);
  std::unique_ptr<TBagReader> child = OpenObject();
  storable.LoadData(*child);
  child->Commit();
}

void SaveObject(const TSolidInterfacedObject& object, TStream& stream, bool compact) {
  IStorable& storable = StorableOf(object);
  TBagWriter writer(stream, ObjectRegistryName(object));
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
  // object, or a part of the target).
  TFastMemoryStream data;
  SaveObject(source, data);
  data.SetPosition(0);
  LoadObject(data, data.Size(), target);
}

std::unique_ptr<TSolidInterfacedObject> CloneObject(const TSolidInterfacedObject& object) {
  const TClassRef* classRef = ClassRegistry().FindClassOf(object);
  if (classRef == nullptr)
    ObjectRegistryName(object); // reports the unregistered class
  TV_ASSERT(classRef != nullptr);
  std::unique_ptr<TSolidInterfacedObject> copy = classRef->Create();
  // Loading the new object cannot touch the original, so the block may point
  // at the original's binary contents: each is copied once, into the clone.
  TBagShallowStream data;
  SaveObject(object, data);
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
