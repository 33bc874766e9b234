// SPDX-License-Identifier: GPL-3.0-or-later
// Stored objects: the base's stored form and versions, cloning with metadata,
// directories, headers and the storage facility access point.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/tavoSystem/StoredObject.h"
#include "mod/tavoSystem/tavoSystem_Main.h"
#include "mod/tavoSystem/tvHeader.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// Shared by two checks below: a base version of 3 and a directory version of 2 must both be
// refused with this same text.
const char* const kUnknownFormat = "Неизвестный формат данных. Для работы с этим файлом нужно "
                                   "установить обновленную версию программы.";

// A directory block as the given versions of the base and of TDir wrote it;
// the first base version carries a list of related identifiers.
std::string DirBlock(uint16_t baseVersion, uint16_t dirVersion, int32_t oidCount = 2) {
  TFastMemoryStream stream;
  TBagWriter writer(stream, "Dir");
  writer.WriteVersion(baseVersion);
  if (baseVersion == 1) {
    // The count written is the caller's, while the loop below writes two identifiers whatever it
    // says. With 1000000 the reader gets through both, wants 8 bytes for a third and finds just
    // the 2 bytes of the directory version.
    writer.WriteInteger(oidCount, "Count");
    for (int i = 0; i < 2; ++i)
      writer.WriteOID(100 + i, "Item");
  }
  writer.WriteVersion(dirVersion);
  writer.Commit();
  return stream.ToString();
}

void LoadBlock(const std::string& block, TStoredObject& object) {
  TFastMemoryStream stream;
  stream.Write(block.data(), static_cast<int32_t>(block.size()));
  // Writing leaves the position at the end of the block, so the load needs this rewind to find its
  // data.
  stream.SetPosition(0);
  LoadObject(stream, stream.Size(), object);
  // A load has to use up the whole block; bytes left over would mean that a field was skipped.
  // When the load throws, this check is not reached.
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(StoredObject, DirectoryVersions) {
  // Several tests here make this call, so that each can run alone; it therefore has to bear being
  // repeated in one process.
  tavoSystem_Main_Register();
  TDir dir;
  TChangeCounter listener;
  dir.AddListener(&listener);
  LoadBlock(DirBlock(2, 1), dir);
  LoadBlock(DirBlock(1, 1), dir); // the old identifier list is read and dropped
  // One notification for each load that succeeded. The failing loads come after this count is
  // taken.
  EXPECT_EQ(listener.count, 2);
  EXPECT_TAVO_ERROR(LoadBlock(DirBlock(3, 1), dir), kUnknownFormat);
  EXPECT_TAVO_ERROR(LoadBlock(DirBlock(2, 2), dir), kUnknownFormat);
  // A count beyond the data fails on the data.
  EXPECT_TAVO_ERROR(LoadBlock(DirBlock(1, 1, 1000000), dir),
                    "Insufficient data when reading \"Dir\": 8 byte(s) needed, 2 available.");
  // Three loads have just thrown partway, and none may leave the directory in its modifying state.
  EXPECT_FALSE(dir.IsModifying());
  // The listener is declared after the directory and so is destroyed before it; removing it here
  // keeps the directory from holding a pointer to a dead object.
  dir.RemoveListener(&listener);

  // What a directory writes: the base's version 2, then its own version 1.
  TFastMemoryStream stream;
  SaveObject(dir, stream);
  stream.SetPosition(0);
  TBagReader reader(stream, stream.Size());
  EXPECT_EQ(reader.ClassName(), "Dir");
  // Two versions of 2 bytes each: a directory adds no data of its own.
  EXPECT_EQ(reader.DataSize(), 4);
  EXPECT_EQ(reader.ReadVersion(), 2);
  EXPECT_EQ(reader.ReadVersion(), 1);
}

TEST(StoredObject, CloneCarriesTheMetadataAssignDoesNot) {
  tavoSystem_Main_Register();
  TDir dir;
  dir.SetObjectId(42);
  dir.SetName(Ansi("Папка"));
  dir.SetExternalId(-7);
  std::unique_ptr<TStoredObject> clone = dir.CloneStoredObject();
  // The clone comes back as a pointer to the base, so the cast proves that the real class was
  // kept. It is an ASSERT because the next lines dereference the pointer.
  ASSERT_NE(dynamic_cast<TDir*>(clone.get()), nullptr);
  EXPECT_EQ(clone->ObjectId(), 42);
  EXPECT_EQ(clone->Name(), Ansi("Папка"));
  EXPECT_EQ(clone->ExternalId(), -7);
  TDir other;
  other.AssignStored(dir);
  EXPECT_EQ(other.ObjectId(), 0);
  // The two compare equal although their identifiers are 0 and 42, so metadata takes no part in
  // the comparison.
  EXPECT_TRUE(ObjectsEqual(other, dir));
  EXPECT_PROGRAMMING_ERROR(other.AssignStored(TStoredObject()));
}

TEST(StoredObject, RegisteredWithItsClassInfo) {
  tavoSystem_Main_Register();
  const TClassDescriptor& descriptor = ClassRegistry().GetDescriptor("Dir");
  EXPECT_EQ(descriptor.GetCategory("catStoredObject").GetProperty("Title").Value(),
            Ansi("Каталог"));
  EXPECT_NE(descriptor.FindCategory("catDirectory"), nullptr);
  EXPECT_NE(descriptor.FindCategory("catCreatable"), nullptr);
  EXPECT_FALSE(descriptor.GetCategory("catStoredObject").GetProperty("Icon16").Value().empty());
}

TEST(Header, ListIndexMessage) {
  TtvHeaderList list;
  list.Add(std::make_unique<TtvHeader>(5, "five"));
  EXPECT_EQ(list.Items(0).Id(), 5);
  EXPECT_EQ(list.Items(0).Name(), "five");
  EXPECT_TAVO_ERROR(list.Items(1), "Bad header index 1 (max 1).");
  EXPECT_TAVO_ERROR(list.Items(-1), "Bad header index -1 (max 1).");
}

// Knows one object, with identifier 1. For another identifier LoadObject throws, while GetHeader
// returns null.
class TOneObjectFacility : public TStorageFacility {
public:
  bool SaveObject(TStoredObject&, bool) override { return true; }
  std::unique_ptr<TStoredObject> LoadObject(const TClassRef&, int64_t id) override {
    if (id != 1)
      throw EObjectNotFound();
    return std::make_unique<TDir>();
  }
  int64_t FindRelatedId(std::string_view, int64_t) override { return 0; }
  std::unique_ptr<TtvHeader> GetHeader(int64_t id) override {
    return id == 1 ? std::make_unique<TtvHeader>(1, "one") : nullptr;
  }
  std::unique_ptr<TtvHeader> GetRelatedHeader(const TStoredObject&, int64_t) override {
    return nullptr;
  }
};

TEST(StorageFacility, SetAndAsked) {
  // The facility is state shared by the whole process, so this holds only if whatever ran earlier
  // has cleared it.
  EXPECT_FALSE(HasStorageFacility());
  EXPECT_PROGRAMMING_ERROR(StorageFacility());
  TOneObjectFacility facility;
  SetStorageFacility(&facility);
  EXPECT_EQ(&StorageFacility(), &facility);
  EXPECT_TAVO_ERROR(StorageFacility().LoadObject(ClassRefOf<TDir>(), 2), "Объект не найден.");
  // The facility is a local variable; it must be unset before it is destroyed, or the shared
  // pointer would dangle.
  SetStorageFacility(nullptr);
  EXPECT_FALSE(HasStorageFacility());
}

} // namespace
