// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open test files of the editor. Each holds a test with its profile
// collection while the test is in no editor window, the file it came from (or
// none yet) and its title. Both objects carry identifiers of the running
// program only (-1, -2, ...), which never reach a file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "tech/MiscUtils/AnsiString.h"

class TtvTest;
class TtvTestProfileCollection;

struct TTestFile {
  TTestFile();
  ~TTestFile();
  TTestFile(const TTestFile&) = delete;
  TTestFile& operator=(const TTestFile&) = delete;

  std::filesystem::path fileName; // empty until first saved
  std::unique_ptr<TtvTest> test;  // until an editor takes it
  AnsiString title;               // file name without folder and extension
  int64_t testId = 0;
  std::unique_ptr<TtvTestProfileCollection> profiles;
  bool saveAsRequested = false; // the next save asks for a name
};

class TTestFileList {
public:
  TTestFile& Add(std::unique_ptr<TTestFile> file);
  // Destroys the file's entry (its test if still held, and its profiles).
  void Remove(const TTestFile& file);
  int Count() const { return static_cast<int>(files_.size()); }
  TTestFile& Items(int index) const;
  // The file of the test or of the profile collection with the identifier;
  // nullptr when no open file has it.
  TTestFile* FindByTestId(int64_t testId) const;
  TTestFile* FindByProfilesId(int64_t profilesId) const;
  // The next identifier of the running program: -1, -2, -3 ...
  int64_t NextTemporaryId() { return --lastTemporaryId_; }

private:
  std::vector<std::unique_ptr<TTestFile>> files_;
  int64_t lastTemporaryId_ = 0;
};

// The title of a test file: its name without folder and extension, as program text.
AnsiString TestFileTitle(const std::filesystem::path& fileName);
