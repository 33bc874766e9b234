// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's storage: tests handed to their editors, saved with their
// profiles into their files, names asked when needed, and a failed save that
// changes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "editor/OfflineStorageFacility.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/Bag/BagObjects.h"

namespace {

// Saves and loads tests and profile collections through the storage facility, with a scripted host
// answering in place of the user. Each test starts from one untitled file record held in memory
// and first calls TakeTest, which moves the test object out of the record and registers it with
// the host as the one being edited. Later saves draw on the host for names and permissions.
// Results are checked in the record, in the host's counters and in files of a temporary folder.
class TFakeHost final : public ITestFileHost {
public:
  // Left empty, it plays a user who cancels the name dialog, and SaveObject then throws EAbort.
  std::optional<std::filesystem::path> answer;
  int asked = 0;
  bool replaceReadOnly = false;
  std::vector<std::filesystem::path> askedReadOnly;
  int renamed = 0;
  // Not owned: it points at the object whose unique_ptr the running test holds.
  TtvTest* edited = nullptr;

  std::optional<std::filesystem::path> AskSaveFileName(TTestFile&) override {
    ++asked;
    return answer;
  }
  bool AskReplaceReadOnly(TTestFile&, const std::filesystem::path& target) override {
    askedReadOnly.push_back(target);
    return replaceReadOnly;
  }
  TtvTest* EditedTest(TTestFile&) override { return edited; }
  void TestFileRenamed(TTestFile&) override { ++renamed; }
};

class StorageFacilityTest : public ::testing::Test {
protected:
  void SetUp() override {
    tavoStartup_RegisterModel();
    tavoStartup_RegisterScripts();
    auto file = std::make_unique<TTestFile>();
    file->test = std::make_unique<TtvTest>();
    // The record and the test object carry the same id, by which LoadObject finds the test; the
    // profile collection gets an id of its own.
    file->testId = files_.NextTemporaryId();
    file->test->SetObjectId(file->testId);
    file->title = Ansi("Безымянный 1");
    file->test->SetName(file->title);
    file->profiles = std::make_unique<TtvTestProfileCollection>();
    file->profiles->SetObjectId(files_.NextTemporaryId());
    file->profiles->SetName(TtvTestProfileCollection::StandardName());
    // The list takes ownership of the record, so this pointer is good only while files_ holds it.
    file_ = &files_.Add(std::move(file));
  }

  // The editor takes the test, as an editor window does, and gives it content.
  std::unique_ptr<TtvTest> TakeTest() {
    std::unique_ptr<TStoredObject> object =
        facility_.LoadObject(ClassRefOf<TtvTest>(), file_->testId);
    // The static cast relies on the class requested above; release() passes ownership on without a
    // copy.
    std::unique_ptr<TtvTest> test(static_cast<TtvTest*>(object.release()));
    auto question = std::make_unique<TTestQuestion>();
    question->SetPoints(7);
    test->RootSection().AddQuestion(std::move(question));
    host_.edited = test.get();
    return test;
  }

  TempDir dir_;
  TTestFileList files_;
  TFakeHost host_;
  // Declared after files_ and host_, so both exist before it is built and outlive it.
  TOfflineStorageFacility facility_{files_, host_};
  TTestFile* file_ = nullptr;
};

} // namespace

TEST_F(StorageFacilityTest, AnUntitledTestAsksForANameOnceAndReadsBackEqual) {
  std::unique_ptr<TtvTest> test = TakeTest();
  EXPECT_EQ(file_->test, nullptr);
  // The record gave its test away on the first load, so a second request for the same id is a
  // caller's mistake, not an empty result.
  EXPECT_PROGRAMMING_ERROR(facility_.LoadObject(ClassRefOf<TtvTest>(), file_->testId));

  const std::filesystem::path path = dir_.File("Контрольная #3.qz2");
  host_.answer = path;
  EXPECT_TRUE(facility_.SaveObject(*test, false));
  EXPECT_EQ(host_.asked, 1);
  EXPECT_EQ(host_.renamed, 1);
  EXPECT_EQ(file_->fileName, path);
  EXPECT_EQ(file_->title, Ansi("Контрольная #3"));
  EXPECT_EQ(test->Name(), file_->title);

  std::unique_ptr<TtvTestDocument> reread = LoadTestDocument(path);
  EXPECT_TRUE(ObjectsEqual(reread->Test()->RootSection(), test->RootSection()));

  // A file with a name is saved without asking; Save As asks again.
  facility_.SaveObject(*test, false);
  EXPECT_EQ(host_.asked, 1);
  // The flag forces the name question although the file already has a name. A completed save
  // clears it, so it works once.
  file_->saveAsRequested = true;
  host_.answer = dir_.File("copy.qz2");
  facility_.SaveObject(*test, false);
  EXPECT_EQ(host_.asked, 2);
  EXPECT_FALSE(file_->saveAsRequested);
  EXPECT_EQ(file_->title, "copy");
}

TEST_F(StorageFacilityTest, CancelledOrFailedSaveChangesNothing) {
  std::unique_ptr<TtvTest> test = TakeTest();
  host_.answer.reset();
  EXPECT_THROW(facility_.SaveObject(*test, false), EAbort);
  EXPECT_TRUE(file_->fileName.empty());

  const std::string good = dir_.File("good.qz2");
  host_.answer = good;
  facility_.SaveObject(*test, false);
  const std::string before = ReadFileBytes(good);

  // Saving under a name whose folder cannot exist fails with the writer's
  // message; the file name, the title and the old file stay as they were.
  test->RootSection().Questions(0)->SetPoints(9);
  file_->saveAsRequested = true;
  // A regular file stands where the path needs a folder, so the save fails whatever rights the
  // test runs with.
  WriteFileBytes(dir_.File("plain-file"), "x");
  host_.answer = dir_.File("plain-file/inside.qz2");
  EXPECT_THROW(facility_.SaveObject(*test, false), ETavoError);
  EXPECT_EQ(file_->fileName, good);
  EXPECT_EQ(file_->title, "good");
  EXPECT_EQ(ReadFileBytes(good), before);
}

// A read-only file (0444) is replaced only when the user agrees, and stays
// read-only; refused, it is left as it was. A file saved through a link is
// the one the link points to.
TEST_F(StorageFacilityTest, AReadOnlyFileIsReplacedOnlyWhenTheUserAgrees) {
  std::unique_ptr<TtvTest> test = TakeTest();
  const std::string file = dir_.File("ro.qz2"), link = dir_.File("link.qz2");
  host_.answer = file;
  facility_.SaveObject(*test, false);
  ::chmod(file.c_str(), 0444);
  // The relative target is resolved from the link's own folder, so it means the ro.qz2 beside it.
  std::filesystem::create_symlink("ro.qz2", link);
  const std::string before = ReadFileBytes(file);
  test->RootSection().Questions(0)->SetPoints(9);

  for (const std::string& name : {file, link}) {
    SCOPED_TRACE(name);
    file_->saveAsRequested = true;
    host_.answer = name;
    host_.askedReadOnly.clear();
    EXPECT_THROW(facility_.SaveObject(*test, false), EAbort);
    // The question names the path the user chose: for the second round that is the link, not the
    // file behind it.
    EXPECT_EQ(host_.askedReadOnly, std::vector<std::filesystem::path>{name});
    EXPECT_EQ(ReadFileBytes(file), before);
  }
  // host_.answer still holds the link from the last round, so this save goes through it: the link
  // must remain a link while ro.qz2 receives the 9 points.
  host_.replaceReadOnly = true;
  file_->saveAsRequested = true;
  facility_.SaveObject(*test, false);
  EXPECT_EQ(file_->fileName, link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(LoadTestDocument(file)->Test()->RootSection().Questions(0)->Points(), 9);
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0444));
  // A file anyone may write is saved without a question.
  ::chmod(file.c_str(), 0644);
  // The host would still agree to a replacement, so only this list can reveal that the question
  // was asked.
  host_.askedReadOnly.clear();
  facility_.SaveObject(*test, false);
  EXPECT_TRUE(host_.askedReadOnly.empty());
}

TEST_F(StorageFacilityTest, ProfilesAreCopiesThatMarkTheTestChanged) {
  std::unique_ptr<TtvTest> test = TakeTest();
  const int64_t profilesId = facility_.FindRelatedId("PROFILES", file_->testId);
  EXPECT_EQ(profilesId, file_->profiles->ObjectId());
  // An unknown relation name gives 0, not an exception.
  EXPECT_EQ(facility_.FindRelatedId("other", file_->testId), 0);

  std::unique_ptr<TStoredObject> loaded =
      facility_.LoadObject(ClassRefOf<TtvTestProfileCollection>(), profilesId);
  auto& copy = static_cast<TtvTestProfileCollection&>(*loaded);
  EXPECT_EQ(copy.ObjectId(), profilesId);
  copy.Add(TtvTestProfile());
  // Unlike the test, which is moved out, the collection stays in the record: the added profile is
  // seen there only after SaveObject.
  EXPECT_EQ(file_->profiles->Count(), 0); // a copy

  const uint64_t version = test->Version();
  EXPECT_TRUE(facility_.SaveObject(copy, false));
  EXPECT_EQ(file_->profiles->Count(), 1);
  EXPECT_NE(test->Version(), version);
  // The file is still untitled, so writing it would have needed a name; no question means that
  // only memory was updated.
  EXPECT_EQ(host_.asked, 0); // nothing written

  // The header is available although the test object itself is out with its editor.
  std::unique_ptr<TtvHeader> header = facility_.GetHeader(file_->testId);
  EXPECT_EQ(header->Name(), Ansi("Безымянный 1"));
  std::unique_ptr<TtvHeader> related = facility_.GetRelatedHeader(copy, file_->testId);
  EXPECT_EQ(related->Id(), profilesId);
}
