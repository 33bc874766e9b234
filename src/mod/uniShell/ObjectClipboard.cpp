// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/ObjectClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <memory>
#include <new>

#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/ClassReg/ClassDescriptor.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Letters, digits and the few signs a MIME subtype may hold.
bool IsFormatName(std::string_view name) {
  if (name.empty())
    return false;
  for (char c : name) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && c != '_' && c != '-' && c != '.' && c != '+')
      return false;
  }
  return true;
}

const TClassRef& RegisteredClassOf(const TSolidInterfacedObject& object) {
  const TClassRef* classRef = ClassRegistry().FindClassOf(object);
  if (classRef == nullptr)
    ObjectRegistryName(object); // reports the unregistered class
  TV_ASSERT(classRef != nullptr);
  return *classRef;
}

uint32_t ReadCount(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace

QString ObjectClipboardFormat(const TClassRef& objectClass) {
  const AnsiString name = RegistryName(objectClass);
  if (!IsFormatName(name))
    throw ETavoError(Format("Can't register clipboard format for class \"%s\".", {name}));
  return QStringLiteral("application/x-tavo-duzo_") + ToQString(name);
}

QMimeData* MakeObjectMimeData(const TSolidInterfacedObject& object) {
  // The format's own error for an object it cannot hold comes first.
  StorableOf(const_cast<TSolidInterfacedObject&>(object));
  const QString format = ObjectClipboardFormat(RegisteredClassOf(object));
  TFastMemoryStream stream;
  SaveObjectWithLength(object, stream, false);
  // On Windows the block is global memory; here it is the byte array that
  // the clipboard keeps until another program asks for it.
  QByteArray block;
  try {
    block.resize(static_cast<qsizetype>(stream.Size()));
  } catch (const std::bad_alloc&) {
    throw ETavoError("GlobalAlloc failed.");
  }
  char* target = block.data();
  stream.VisitContent([&](const char* bytes, int32_t count) {
    std::memcpy(target, bytes, static_cast<size_t>(count));
    target += count;
  });
  auto data = std::make_unique<QMimeData>();
  data->setData(format, block);
  return data.release();
}

void ReadObjectFromMimeData(const QMimeData* data, TSolidInterfacedObject& object) {
  const TClassRef& objectClass = RegisteredClassOf(object);
  const QString format = ObjectClipboardFormat(objectClass);
  if (data == nullptr || !data->hasFormat(format))
    throw ETavoError("Can't get clipboard data.");
  // The format is offered but its owner did not deliver the bytes (another
  // program that went away, say): the block cannot be reached.
  const QByteArray block = data->data(format);
  if (block.isNull())
    throw ETavoError("GlobalLock failed.");
  if (block.size() < 4)
    throw ETavoError("Bad clipboard data.");
  const auto count = static_cast<int32_t>(ReadCount(block.constData()));
  if (count < 0 || block.size() - 4 < count)
    throw ETavoError("Corrupt clipboard data.");

  // Read into a fresh object first, so that a damaged block leaves the target
  // as it was; the target then takes the complete copy.
  TFastStringStream stream(AnsiString(block.constData() + 4, static_cast<size_t>(count)));
  std::unique_ptr<TSolidInterfacedObject> copy = objectClass.Create();
  TBagReader reader(stream, count);
  if (!SameName(reader.ClassName(), RegistryName(objectClass)))
    throw ETavoError("Corrupt clipboard data.");
  StorableOf(*copy).LoadData(reader);
  reader.Commit();
  AssignObject(*copy, object);
}

void CopyObjectToClipboard(const TSolidInterfacedObject& object) {
  QGuiApplication::clipboard()->setMimeData(MakeObjectMimeData(object));
}

void PasteObjectFromClipboard(TSolidInterfacedObject& object) {
  ReadObjectFromMimeData(QGuiApplication::clipboard()->mimeData(), object);
}

bool ClipboardHasObject(const TClassRef& objectClass) {
  QString format;
  try {
    format = ObjectClipboardFormat(objectClass);
  } catch (const ETavoError&) {
    return false;
  }
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasFormat(format);
}
