// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Domain assertions shared by the tests of every module.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/VersionedObject.h"

// Expects `statement` to fail with a user/data error (ETavoError or a descendant)
// whose message is exactly `utf8Message` (written in UTF-8 in the test).
#define EXPECT_TAVO_ERROR(statement, utf8Message)                                                  \
  do {                                                                                             \
    bool caught_ = false;                                                                          \
    try {                                                                                          \
      statement;                                                                                   \
    } catch (const ETavoError& e_) {                                                               \
      caught_ = true;                                                                              \
      EXPECT_EQ(e_.MessageUtf8(), std::string(utf8Message));                                       \
    }                                                                                              \
    if (!caught_)                                                                                  \
      ADD_FAILURE() << "expected ETavoError from: " #statement;                                    \
  } while (0)

// Expects `statement` to fail with a programming error.
#define EXPECT_PROGRAMMING_ERROR(statement)                                                        \
  do {                                                                                             \
    bool caught_ = false;                                                                          \
    try {                                                                                          \
      statement;                                                                                   \
    } catch (const EProgrammingError&) {                                                           \
      caught_ = true;                                                                              \
    }                                                                                              \
    if (!caught_)                                                                                  \
      ADD_FAILURE() << "expected EProgrammingError from: " #statement;                             \
  } while (0)

// Counts the changes it is told of and keeps the last object that changed.
struct TChangeCounter : IChangeListener {
  int count = 0;
  TSolidInterfacedObject* last = nullptr;
  void ObjectChanged(TSolidInterfacedObject* subject) override {
    ++count;
    last = subject;
  }
};

// A temporary folder removed with everything in it when the test ends.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Reads and writes whole files (bytes as they are).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Writes a shell script with the body at `path`, made executable; returns
// the path.
std::string WriteScript(const std::string& path, const std::string& body);

// Sets an environment variable for its lifetime (unset when value is null).
class TEnvironmentSetting {
public:
  TEnvironmentSetting(const char* name, const char* value);
  ~TEnvironmentSetting();
  TEnvironmentSetting(const TEnvironmentSetting&) = delete;
  TEnvironmentSetting& operator=(const TEnvironmentSetting&) = delete;

private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// Runs work on a thread with 768 KiB of stack, 128 KiB above the nesting
// guard's reserve: the guard stops deep recursion after a few hundred levels
// in any build.
void RunWithSmallStack(const std::function<void()>& work);
