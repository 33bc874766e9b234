// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/OfflineStorageFacility.h"

#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/TextUtils.h"

// Serves tests and their profile collections to editors out of the list of open test files, and
// writes a test back to disk together with its profiles. Loading moves the test out of its entry
// but gives out only clones of the profiles, so the entry's own collection is the one a save
// writes. Saving profiles therefore changes that collection in memory, and the disk is reached
// when the test itself is saved. Questions to the user, and the search for a test that has left
// its entry, go through the host.
TOfflineStorageFacility::TOfflineStorageFacility(TTestFileList& files, ITestFileHost& host)
    : files_(files), host_(host) {}

TTestFile& TOfflineStorageFacility::FileOfTest(int64_t testId) const {
  TTestFile* file = files_.FindByTestId(testId);
  TV_ASSERT(file != nullptr);
  return *file;
}

bool TOfflineStorageFacility::SaveObject(TStoredObject& object, bool) {
  if (auto* profiles = dynamic_cast<TtvTestProfileCollection*>(&object)) {
    TTestFile* file = files_.FindByProfilesId(profiles->ObjectId());
    TV_ASSERT(file != nullptr);
    file->profiles->AssignStored(*profiles);
    // The test has normally left its entry by now, so the host is asked for the live object; with
    // none, there is nothing to mark as changed.
    if (TtvTest* test = host_.EditedTest(*file))
      test->Touch();
    return true;
  }
  auto* test = dynamic_cast<TtvTest*>(&object);
  TV_ASSERT(test != nullptr);
  SaveTest(*test);
  return true;
}

void TOfflineStorageFacility::SaveTest(TtvTest& test) {
  TTestFile& file = FileOfTest(test.ObjectId());
  const bool askName = file.saveAsRequested || file.fileName.empty();
  // The request is used up before the question is asked: after a cancelled Save As, the next plain
  // save of a named file goes to its old name, while a file without a name still asks.
  file.saveAsRequested = false;
  std::filesystem::path target = file.fileName;
  if (askName) {
    const std::optional<std::filesystem::path> chosen = host_.AskSaveFileName(file);
    if (!chosen)
      throw EAbort();
    target = *chosen;
  }
  // A read-only file is replaced only when the user says so.
  auto readOnly = TOutputFile::ReadOnlyTarget::Refuse;
  if (IsReadOnlyFile(target)) {
    if (!host_.AskReplaceReadOnly(file, target))
      throw EAbort();
    readOnly = TOutputFile::ReadOnlyTarget::Replace;
  }
  const TtvTestDocument document(test, *file.profiles);
  // The writer replaces the file only when everything was written; on
  // failure nothing here changes either.
  SaveTestDocumentToFile(document, target, 0, readOnly);
  // Reached only after the write succeeded, so a failed save keeps the old name and title.
  // Choosing the current path again skips this block; going from "a/old" to "b/new" makes both the
  // title and the test's name "new".
  if (target != file.fileName) {
    file.fileName = target;
    file.title = TestFileTitle(target);
    test.SetName(file.title);
    host_.TestFileRenamed(file);
  }
}

std::unique_ptr<TStoredObject> TOfflineStorageFacility::LoadObject(const TClassRef& objectClass,
                                                                   int64_t id) {
  if (objectClass.InheritsFrom(ClassRefOf<TtvTestProfileCollection>())) {
    TTestFile* file = files_.FindByProfilesId(id);
    TV_ASSERT(file != nullptr);
    // A copy with the same identifier, title and version.
    return file->profiles->CloneStoredObject();
  }
  TV_ASSERT(objectClass.InheritsFrom(ClassRefOf<TtvTest>()));
  TTestFile& file = FileOfTest(id);
  TV_ASSERT(file.test != nullptr); // handed out once
  // The entry stays in the list with its testId, which is how a later save finds the file, but a
  // second load of the same test fails the assertion above.
  return std::move(file.test);
}

int64_t TOfflineStorageFacility::FindRelatedId(std::string_view relation, int64_t id) {
  // 0 stands for "no related object"; profiles are the one relation known here.
  if (!SameTextAnsi(relation, TtvTestProfileCollection::StandardName()))
    return 0;
  return FileOfTest(id).profiles->ObjectId();
}

std::unique_ptr<TtvHeader> TOfflineStorageFacility::GetHeader(int64_t id) {
  const TTestFile& file = FileOfTest(id);
  return std::make_unique<TtvHeader>(file.testId, file.title);
}

std::unique_ptr<TtvHeader>
TOfflineStorageFacility::GetRelatedHeader(const TStoredObject& relatedObject, int64_t id) {
  TV_ASSERT(dynamic_cast<const TtvTestProfileCollection*>(&relatedObject) != nullptr);
  const TTestFile& file = FileOfTest(id);
  return std::make_unique<TtvHeader>(file.profiles->ObjectId(), file.profiles->Name());
}
