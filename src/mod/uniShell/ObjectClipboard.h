// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The object clipboard: whole model objects (a mark scale, say) copied in one
// window and pasted into another, also of a second running copy of the
// program. Each class has its own format, the MIME type
// "application/x-tavo-duzo_<registry name>", whose data is a 32-bit
// little-endian byte count N followed by the N bytes of the object in the Bag
// format (the root block named by the registry name).
#include <QString>

class QMimeData;
class TClassRef;
class TSolidInterfacedObject;

// The format of the class. A registry name that cannot be part of a MIME type
// fails with "Can't register clipboard format for class \"%s\"." (the name).
QString ObjectClipboardFormat(const TClassRef& objectClass);

// The object's data under its class's format (owned by the caller). The object
// must be storable ("Class %s is non-storable."); a block that cannot be
// allocated fails with "GlobalAlloc failed.".
QMimeData* MakeObjectMimeData(const TSolidInterfacedObject& object);
// Replaces the object's content with the object that `data` carries under the
// format of the object's class: no data of the format "Can't get clipboard
// data."; data that cannot be fetched "GlobalLock failed."; fewer than 4
// bytes "Bad clipboard data."; a negative count, a count beyond the data or a
// block of another class "Corrupt clipboard data."; a damaged block the Bag
// reader's error. On any failure the object stays as it was.
void ReadObjectFromMimeData(const QMimeData* data, TSolidInterfacedObject& object);

// The same through the system clipboard.
void CopyObjectToClipboard(const TSolidInterfacedObject& object);
void PasteObjectFromClipboard(TSolidInterfacedObject& object);
// Whether the clipboard offers an object of the class now.
bool ClipboardHasObject(const TClassRef& objectClass);
