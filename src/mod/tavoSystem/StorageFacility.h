// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storage facility: the one program-wide place where editors obtain stored
// objects and give them back for saving. Editors never touch files; the
// document manager installs the facility that keeps tests in test files.
#include <cstdint>
#include <memory>
#include <string_view>

#include "mod/tavoSystem/tvHeader.h"
#include "tech/MiscUtils/Errors.h"

class TClassRef;
class TStoredObject;

// A stored object that the facility does not have: "Объект не найден.".
class EObjectNotFound : public ETavoError {
public:
  EObjectNotFound();
};

class TStorageFacility {
public:
  virtual ~TStorageFacility() = default;

  // False when the stored copy was changed by someone else since this
  // object's version was loaded (nothing is saved then); with `overwrite` the
  // object is saved regardless. True when saved.
  virtual bool SaveObject(TStoredObject& object, bool overwrite) = 0;
  // The object of the class (a TStoredObject descendant) under the
  // identifier; fails with EObjectNotFound when there is none.
  virtual std::unique_ptr<TStoredObject> LoadObject(const TClassRef& objectClass, int64_t id) = 0;
  // The identifier of the object related to `id` by the relation ("profiles":
  // the profile collection of a test), 0 when there is none.
  virtual int64_t FindRelatedId(std::string_view relation, int64_t id) = 0;
  // The header of the object, or nullptr when it does not exist.
  virtual std::unique_ptr<TtvHeader> GetHeader(int64_t id) = 0;
  // The header of the object of `relatedObject`'s class that belongs to `id`.
  virtual std::unique_ptr<TtvHeader> GetRelatedHeader(const TStoredObject& relatedObject,
                                                      int64_t id) = 0;
};

// The program-wide facility (not owned): set by the document manager when it
// is created, cleared (nullptr) when it is destroyed.
void SetStorageFacility(TStorageFacility* facility);
// The facility; asking before one was set is a programming error.
TStorageFacility& StorageFacility();
bool HasStorageFacility();
