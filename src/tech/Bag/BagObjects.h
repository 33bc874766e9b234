// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole objects in the Bag format: saving, loading, copying, comparing and
// measuring storable objects (IStorable) through their object data blocks.
//
// Saving never changes an object, so the functions take the objects to save as
// const; an object's SaveData must not change it either.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "tech/Bag/BagReader.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/VersionedObject.h"

class TStream;
class TFastMemoryStream;

// The object as storable, or the failure "Class %s is non-storable." naming the
// object's full class name.
IStorable& StorableOf(TSolidInterfacedObject& object);

// One block with the object's data under its registry name, at the stream's position.
void SaveObject(const TSolidInterfacedObject& object, TStream& stream, bool compact = false);
// At the end of the stream (else a programming error): a signed 32-bit length,
// then the block it counts. The stream is left at its end.
void SaveObjectWithLength(const TSolidInterfacedObject& object, TFastMemoryStream& stream,
                          bool compact);
// Loads the object from the block at the stream's position, which may occupy at
// most `size` bytes; the stream is left after the block.
void LoadObject(TStream& stream, int64_t size, TSolidInterfacedObject& object);
// The target takes the source's data. The caller sees to it that both are of
// one class.
void AssignObject(const TSolidInterfacedObject& source, TSolidInterfacedObject& target);
// A new object of the object's (registered) class holding the same data.
std::unique_ptr<TSolidInterfacedObject> CloneObject(const TSolidInterfacedObject& object);
template <class T>
requires(std::is_base_of_v<TSolidInterfacedObject, T> && !std::is_same_v<T, TSolidInterfacedObject>)
    std::unique_ptr<T> CloneObject(const T& object) {
  std::unique_ptr<TSolidInterfacedObject> copy =
      CloneObject(static_cast<const TSolidInterfacedObject&>(object));
  T* typed = dynamic_cast<T*>(copy.get());
  TV_ASSERT(typed != nullptr);
  copy.release();
  return std::unique_ptr<T>(typed);
}
// A new object of the registered class that the nested block at the reader's
// position names, loaded from that block; the reader goes on after it. The
// class must inherit from Base (the failures of CreateRegisteredObject).
template <class Base> std::unique_ptr<Base> ReadRegisteredObject(TBagReader& reader) {
  std::unique_ptr<TBagReader> nested = reader.OpenObject();
  std::unique_ptr<Base> object = CreateRegisteredObject<Base>(nested->ClassName());
  object->LoadData(*nested);
  nested->Commit();
  return object;
}
// Both of one class and their saved blocks (with directories) byte for byte equal.
bool ObjectsEqual(const TSolidInterfacedObject& a, const TSolidInterfacedObject& b);
// The number of bytes SaveObject writes for the object.
int64_t ObjectDataSize(const TSolidInterfacedObject& object);

// Every LoadData calls it with "version < N", N being one more than the newest
// version the class writes; fails with the message that data of a newer
// program cannot be read.
void CheckFormat(bool condition);
