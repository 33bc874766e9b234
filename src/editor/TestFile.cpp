// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TestFile.h"

#include <algorithm>

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"

// Constructor and destructor are defined here because the header only declares the test and
// profile types, and unique_ptr needs the complete type to delete them.
TTestFile::TTestFile() = default;
TTestFile::~TTestFile() = default;

TTestFile& TTestFileList::Add(std::unique_ptr<TTestFile> file) {
  TV_ASSERT(file != nullptr);
  files_.push_back(std::move(file));
  return *files_.back();
}

void TTestFileList::Remove(const TTestFile& file) {
  const auto it = std::find_if(files_.begin(), files_.end(),
                               [&](const auto& entry) { return entry.get() == &file; });
  TV_ASSERT(it != files_.end());
  files_.erase(it);
}

TTestFile& TTestFileList::Items(int index) const {
  if (index < 0 || index >= Count())
    TV_PROGRAMMING_ERROR(Format("Bad test file index %d (count=%d).", {index, Count()}));
  return *files_[static_cast<size_t>(index)];
}

TTestFile* TTestFileList::FindByTestId(int64_t testId) const {
  for (const auto& file : files_)
    if (file->testId == testId)
      return file.get();
  return nullptr;
}

TTestFile* TTestFileList::FindByProfilesId(int64_t profilesId) const {
  // An entry may have no profiles, so the pointer is tested before its identifier is read.
  for (const auto& file : files_)
    if (file->profiles != nullptr && file->profiles->ObjectId() == profilesId)
      return file.get();
  return nullptr;
}

AnsiString TestFileTitle(const std::filesystem::path& fileName) {
  // Paths are UTF-8 on this system; what the code page cannot hold (a
  // character outside it, a byte that is no UTF-8) shows as "?", so that the
  // title keeps its place for each of them.
  return PathToAnsi(fileName.stem());
}
