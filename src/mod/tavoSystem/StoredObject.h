// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stored objects are what a user opens, edits and saves as a whole: a test, a
// profile collection, an archived work, a single question, a directory.
//
// Besides its stored data a stored object carries metadata that the storage
// facility assigns (identifier, name, external identifier); it is not written
// with the data but travels with CloneStoredObject.
//
// Storing follows the model's pattern: SaveData is the virtual writer (a
// subclass calls the base first, then writes its own version and fields);
// LoadData is the IStorable entry, which reads the whole object through the
// virtual ReadData inside one modification bracket and ends with Changed, so
// that listeners hear of a load once, after the object is complete. A subclass
// overrides ReadData (base first), never LoadData.
#include <cstdint>
#include <memory>

#include "tech/ClassReg/ClassRef.h"
#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/VersionedObject.h"

class TStoredObject : public TVersionedObjectEx, public IStorable {
public:
  TStoredObject() = default;

  // Identifier in the storage facility; 0 when the object has none.
  int64_t ObjectId() const { return objectId_; }
  void SetObjectId(int64_t id) { objectId_ = id; }
  // The caption of the object's editor window.
  const AnsiString& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = AnsiString(name); }
  // A second identifier the program does not interpret; a storage that maps
  // objects onto records of its own keeps its key here. It is only copied.
  int64_t ExternalId() const { return externalId_; }
  void SetExternalId(int64_t id) { externalId_ = id; }

  // A new object of the same (registered) class holding the same data, the
  // same metadata and the same version.
  std::unique_ptr<TStoredObject> CloneStoredObject() const;
  // Takes the stored data (not the metadata) of a source of the same class;
  // another class is a programming error.
  void AssignStored(const TStoredObject& source);

  void SaveData(TBagWriter& writer) override;
  void LoadData(TBagReader& reader) final;

protected:
  virtual void ReadData(TBagReader& reader);

private:
  int64_t objectId_ = 0;
  AnsiString name_;
  int64_t externalId_ = 0;
};

TV_CLASS_REF(TStoredObject, TVersionedObjectEx);

// A folder of stored objects; it has no data of its own.
class TDir : public TStoredObject {
public:
  void SaveData(TBagWriter& writer) override;

protected:
  void ReadData(TBagReader& reader) override;
};

TV_CLASS_REF(TDir, TStoredObject);
