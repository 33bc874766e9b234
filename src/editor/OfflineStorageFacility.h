// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storage facility of the editor: tests and their profile collections
// kept in test files, one file per test. Editors obtain a test (it is handed
// over: the editor owns it from then on) and copies of its profiles, and give
// them back for saving; a test is written together with its profiles into its
// file through the safe replacement of files, so a failed save leaves the old
// file as it was.
#include <filesystem>
#include <optional>

#include "editor/TestFile.h"
#include "mod/tavoSystem/StorageFacility.h"

// What the facility asks of the windows around it.
class ITestFileHost {
public:
  virtual ~ITestFileHost() = default;
  // Brings the test's editor forward and asks where to save it; nothing when
  // the user cancelled.
  virtual std::optional<std::filesystem::path> AskSaveFileName(TTestFile& file) = 0;
  // The file to be replaced is read-only: asks whether to replace it all the
  // same (it stays read-only); false keeps it.
  virtual bool AskReplaceReadOnly(TTestFile& file, const std::filesystem::path& target) = 0;
  // The test of the file is held by an editor window: where the live test is.
  virtual TtvTest* EditedTest(TTestFile& file) = 0;
  // The file's name and title changed after a save under a new name.
  virtual void TestFileRenamed(TTestFile& file) = 0;
};

class TOfflineStorageFacility final : public TStorageFacility {
public:
  TOfflineStorageFacility(TTestFileList& files, ITestFileHost& host);

  // Profiles: copied into their test file, and the test marked changed so
  // that they reach the disk with its next save. A test: written to its file
  // (asking for a name first when it has none or Save As was asked, and
  // whether to replace a read-only file; a cancelled question is EAbort).
  // Always true: a file has no second writer that could have changed it
  // meanwhile.
  bool SaveObject(TStoredObject& object, bool overwrite) override;
  std::unique_ptr<TStoredObject> LoadObject(const TClassRef& objectClass, int64_t id) override;
  int64_t FindRelatedId(std::string_view relation, int64_t id) override;
  std::unique_ptr<TtvHeader> GetHeader(int64_t id) override;
  std::unique_ptr<TtvHeader> GetRelatedHeader(const TStoredObject& relatedObject,
                                              int64_t id) override;

private:
  TTestFile& FileOfTest(int64_t testId) const;
  void SaveTest(TtvTest& test);

  TTestFileList& files_;
  ITestFileHost& host_;
};
