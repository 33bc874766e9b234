// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBase/archive/tvArcTest.h"

#include <mutex>

#include "mod/tavoBase/framework/tavoBase_Abstract.h"
#include "mod/tavoBase/profiles/tavoBase_Profile.h"
#include "mod/tavoBase/profiles/tvWorkOptions.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/ClassReg/ResourceModule.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/Format.h"
#include "tech/zip/DeflateStream.h"
#include "tech/zip/InflateStream.h"

namespace {

// The registry name the packed block is written under; readers do not look at it.
const char* const kPackedClass = "tvArcTest";

} // namespace

// Keeps an archived test as a header, users and items, and stores these three as a single
// compressed block. SaveData writes them to an inner bag in memory, deflates that and puts the
// result into the outer bag as binary data. ReadData goes the opposite way and builds new objects
// first, replacing the members only at the end. The registration function at the bottom makes the
// archive and its records known to the class registry.
TtvArcTest::TtvArcTest() : header_(std::make_unique<TtvArcHeader>()) {}

TtvArcTest::~TtvArcTest() = default;

TtvArcUser& TtvArcTest::Users(int index) const {
  TV_ASSERT(index >= 0 && index < UserCount());
  return *users_[static_cast<size_t>(index)];
}

// The test owns the user from here on. The reference stays valid while more users are added, but
// not after a successful ReadData.
TtvArcUser& TtvArcTest::AddUser(std::unique_ptr<TtvArcUser> user) {
  TV_ASSERT(user != nullptr);
  users_.push_back(std::move(user));
  return *users_.back();
}

TtvArcItem& TtvArcTest::Items(int index) const {
  TV_ASSERT(index >= 0 && index < ItemCount());
  return *items_[static_cast<size_t>(index)];
}

TtvArcItem& TtvArcTest::AddItem(std::unique_ptr<TtvArcItem> item) {
  TV_ASSERT(item != nullptr);
  items_.push_back(std::move(item));
  return *items_.back();
}

void TtvArcTest::SaveData(TBagWriter& writer) {
  TStoredObject::SaveData(writer);
  writer.WriteVersion(1);
  TFastMemoryStream plain;
  {
    TBagWriter inner(plain, kPackedClass);
    // The inner bag follows the outer one's compact setting, which would not reach it otherwise.
    inner.Compact(writer.IsCompact());
    inner.WriteObject(*header_, "Header");
    inner.WriteInteger(UserCount(), "UserCount");
    for (int i = 0; i < UserCount(); ++i)
      inner.WriteObject(Users(i), Format("Users[%d]", {i}));
    inner.WriteInteger(ItemCount(), "ItemCount");
    for (int i = 0; i < ItemCount(); ++i)
      inner.WriteObject(Items(i), Format("Items[%d]", {i}));
    // The inner bag must be complete before its bytes are packed below.
    inner.Commit();
  }
  TFastMemoryStream packed;
  {
    TDeflateStream deflate(&packed, TDeflateStream::kDefaultLevel, TDeflateStream::kZlibFormat);
    plain.VisitContent(
        [&](const char* bytes, int32_t count) { deflate.WriteBuffer(bytes, count); });
    // Flushes what the compressor still holds and ends the zlib data; without it the block would
    // be cut short.
    deflate.Finish();
  }
  writer.WriteBinary(packed, "ArcData");
}

void TtvArcTest::ReadData(TBagReader& reader) {
  TStoredObject::ReadData(reader);
  CheckFormat(reader.ReadVersion() < 2);
  TFastMemoryStream packed;
  reader.ReadBinary(packed);
  // Inflating has to start at the first packed byte, wherever filling the stream left the
  // position.
  packed.Seek(0, SeekOrigin::Beginning);
  // The unpacked data grows with what inflating really yields, never with a
  // size the data claims; a memory stream stops at 2 GiB, which fails the copy.
  TFastMemoryStream plain;
  {
    TInflateStream inflate(&packed, TInflateStream::kZlibFormat);
    char buffer[65536];
    // Runs until a read yields nothing. With full reads, 150000 bytes come as 65536, 65536 and
    // 18928.
    for (int32_t count; (count = inflate.Read(buffer, sizeof buffer)) > 0;)
      plain.WriteBuffer(buffer, count);
  }
  // Writing left the position at the end, where the inner reader would find no data.
  plain.Seek(0, SeekOrigin::Beginning);

  // Everything is read into locals, so a failure in the inner data leaves the present header,
  // users and items untouched.
  auto header = std::make_unique<TtvArcHeader>();
  std::vector<std::unique_ptr<TtvArcUser>> users;
  std::vector<std::unique_ptr<TtvArcItem>> items;
  TBagReader inner(plain, plain.Size());
  inner.ReadObject(*header);
  // The counts are not trusted for any allocation: records are read one by
  // one until the count is reached or the data runs out.
  const int32_t userCount = inner.ReadInteger();
  for (int32_t i = 0; i < userCount; ++i) {
    auto user = std::make_unique<TtvArcUser>();
    inner.ReadObject(*user);
    users.push_back(std::move(user));
  }
  const int32_t itemCount = inner.ReadInteger();
  for (int32_t i = 0; i < itemCount; ++i) {
    auto item = std::make_unique<TtvArcItem>();
    inner.ReadObject(*item);
    items.push_back(std::move(item));
  }
  inner.Commit();
  // Nothing can fail from here on, as these moves do not throw. The old objects are freed, which
  // ends the references handed out by Users and Items.
  header_ = std::move(header);
  users_ = std::move(users);
  items_ = std::move(items);
}

void tavoBase_Archive_Register() {
  static std::once_flag once;
  // Later calls do nothing, and a concurrent one waits for the first to finish. If the
  // registration throws, the next call tries again.
  std::call_once(once, [] {
    tavoBase_Abstract_Register();
    tavoBase_Profile_Register();
    ClassRegistry().RegisterClass(ClassRefOf<TtvArcTest>());
    // The records inside are found by name only, in stored data.
    static const TResourceModule module = [] {
      TResourceModule m;
      for (const char* name : {"tvArcHeader", "tvArcSectionHeader", "tvArcQuestionHeader",
                               "tvArcUser", "tvArcItem", "tvWorkOptions"})
        m.Add("classinfo", name, "");
      return m;
    }();
    // Each of these six classes has an entry in the module above, under its name without the
    // leading "T"; keep the two lists in step.
    ClassRegistry().RegisterClasses({ClassRefOf<TtvArcHeader>(), ClassRefOf<TtvArcSectionHeader>(),
                                     ClassRefOf<TtvArcQuestionHeader>(), ClassRefOf<TtvArcUser>(),
                                     ClassRefOf<TtvArcItem>(), ClassRefOf<TtvWorkOptions>()},
                                    module);
  });
}
