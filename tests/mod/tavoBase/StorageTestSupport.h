// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stored forms for the model tests: an object's bytes, loading from bytes,
// and blocks written field by field as an older or a broken program would
// have written them.
#include <functional>
#include <string>
#include <string_view>

#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagWriter.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"

inline std::string SaveBytes(const TSolidInterfacedObject& object) {
  TFastMemoryStream stream;
  SaveObject(object, stream);
  return stream.ToString();
}

inline void LoadBytes(const std::string& bytes, TSolidInterfacedObject& object) {
  TFastStringStream stream(bytes);
  LoadObject(stream, stream.Size(), object);
}

// What every reader says of a block from a newer version of the program.
inline const char* const kNewerFormat =
    "Неизвестный формат данных. Для работы с этим файлом нужно установить обновленную версию "
    "программы.";

// One block of the class with the fields `write` writes.
inline std::string Block(std::string_view className,
                         const std::function<void(TBagWriter&)>& write) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, className);
  write(writer);
  writer.Commit();
  return stream.ToString();
}
