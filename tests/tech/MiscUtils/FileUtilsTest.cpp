// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "tech/MiscUtils/FileUtils.h"

namespace fs = std::filesystem;

namespace {
// Runs body in a child process; the child writes one byte into the returned
// pipe when it is ready, and ends when the parent closes the other pipe.
struct TLockHolder {
  pid_t pid = -1;
  int fromChild = -1;
  int toChild = -1;
  // Both pipes are made before the fork, so that parent and child share them. The child reports on
  // one and waits on the other.
  explicit TLockHolder(const std::string& name) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0)
      std::abort();
    pid = fork();
    if (pid == 0) {
      close(up[0]);
      // The child must drop its own copy of the writing end; otherwise the read below would never
      // see the pipe close, and the child would wait for ever.
      close(down[1]);
      auto lock = CreateFileExclusive(name);
      // L means that the child got the lock, N that somebody else has it.
      const char answer = lock ? 'L' : 'N';
      (void)!write(up[1], &answer, 1);
      char c;
      (void)!read(down[0], &c, 1); // hold until told to go
      // Ends the child at once, without running the test program's exit handlers a second time;
      // the system closes the locked file.
      _exit(0);
    }
    // With the parent's copy closed, a child that dies early makes the read in Ready end, and the
    // answer stays '?'.
    close(up[1]);
    close(down[0]);
    fromChild = up[0];
    toChild = down[1];
  }
  char Ready() {
    char c = '?';
    (void)!read(fromChild, &c, 1);
    return c;
  }
  void Release() {
    // May be called more than once: a test can release early, and the destructor calls it again.
    if (toChild >= 0)
      close(toChild);
    toChild = -1;
  }
  // Releasing comes first, because the child ends only when its pipe is closed and waitpid would
  // otherwise hang.
  ~TLockHolder() {
    Release();
    close(fromChild);
    waitpid(pid, nullptr, 0);
  }
};
} // namespace

TEST(FileUtils, MakeValidFileName) {
  struct Case {
    std::string text;
    std::string name;
  };
  // A device name before the first dot gets an underscore, so "con.txt" becomes "con_.txt", but
  // "COM10" is no device. A dot at the end becomes an underscore. The last row has 255 characters:
  // it is cut to 254, and the blank then left at the end is dropped, which leaves 253.
  const Case cases[] = {
      {"  a:b  ", "a_b"},
      {"con.txt", "con_.txt"},
      {"CON .txt", "CON_ .txt"},
      {"report.", "report_"},
      {"   ", "_"},
      {"", "_"},
      {"a  b\t c", "a b_ c"},
      {"x\"*/:<>?\\|y", "x_________y"},
      {"Lpt9", "Lpt9_"},
      {"clock$.a.b", "clock$_.a.b"},
      {"COM10", "COM10"},
      {"nul .", "nul _"},
      {"nul .x", "nul_ .x"},
      {"aux", "aux_"},
      {"\xC8\xF2\xEE\xE3.txt", "\xC8\xF2\xEE\xE3.txt"},
      {std::string(300, 'a'), std::string(254, 'a')},
      {std::string(253, 'a') + " b", std::string(253, 'a')},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MakeValidFileName(c.text), c.name) << c.text;
}

TEST(FileUtils, DeleteFileForceRemovesReadOnlyFiles) {
  TempDir dir;
  const std::string name = dir.File("ro.txt");
  WriteFileBytes(name, "x");
  chmod(name.c_str(), 0444);
  EXPECT_TRUE(DeleteFileForce(name));
  EXPECT_FALSE(fs::exists(name));
  // A missing file gives false and no exception, and so does a folder below.
  EXPECT_FALSE(DeleteFileForce(name));
  fs::create_directory(dir.File("sub"));
  EXPECT_FALSE(DeleteFileForce(dir.File("sub")));
}

TEST(FileUtils, GetTempDirectoryCreatesAndChecksThePath) {
  TempDir dir;
  {
    // Both levels are missing at first and must be created; the slashes at the end do not appear
    // in the result.
    TEnvironmentSetting env("TMPDIR", (dir.File("a/b") + "//").c_str());
    EXPECT_EQ(GetTempDirectory().string(), dir.File("a/b"));
    EXPECT_TRUE(fs::is_directory(dir.File("a/b")));
  }
  {
    // The path has 261 characters. The message differs from that of a failed creation, which the
    // next block provokes.
    TEnvironmentSetting env("TMPDIR", ("/" + std::string(260, 'x')).c_str());
    EXPECT_TAVO_ERROR(GetTempDirectory(), "Не найден каталог для временных файлов.");
  }
  {
    // A plain file stands where a folder is needed, so nothing can be created below it.
    WriteFileBytes(dir.File("file"), "");
    TEnvironmentSetting env("TMPDIR", dir.File("file/sub").c_str());
    EXPECT_TAVO_ERROR(GetTempDirectory(), "Ошибка при создании каталога для временных файлов \"" +
                                              dir.File("file/sub") + "\".");
  }
}

TEST(FileUtils, ClearDirectoryRemovesTreeButNeverFollowsLinks) {
  TempDir dir;
  const std::string root = dir.File("work");
  const std::string outside = dir.File("outside");
  fs::create_directories(root + "/x/y/z");
  fs::create_directories(outside);
  WriteFileBytes(outside + "/keep.txt", "keep");
  WriteFileBytes(root + "/a.txt", "a");
  WriteFileBytes(root + "/x/y/b.txt", "b");
  // A read-only file deep in the tree must not stop the clearing.
  chmod((root + "/x/y/b.txt").c_str(), 0444);
  fs::create_directory_symlink(outside, root + "/x/link");

  // With true the folder itself stays and just its content goes; with false, further down, the
  // folder goes too.
  ClearDirectory(root, true);
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_TRUE(fs::is_empty(root));
  // The link was removed as an entry of its own, and what it points to is untouched.
  EXPECT_EQ(ReadFileBytes(outside + "/keep.txt"), "keep");

  fs::create_directories(root + "/q");
  ClearDirectory(root, false);
  EXPECT_FALSE(fs::exists(root));
  // The folder is already gone, and error 2 is the system's code for a missing file or folder.
  EXPECT_TAVO_ERROR(ClearDirectory(root, false),
                    "Error 2 on clearing directory " + root + " (point #1)");
}

TEST(FileUtils, ExclusiveFileIsALockBetweenProcesses) {
  TempDir dir;
  const std::string lock = dir.File(".lock");
  // A file left behind without an owner does not count as locked: what matters is who holds it,
  // not that it exists.
  WriteFileBytes(lock, "left over");
  {
    TLockHolder holder(lock);
    ASSERT_EQ(holder.Ready(), 'L');
    // A lock held by another process gives null, not an exception.
    EXPECT_EQ(CreateFileExclusive(lock), nullptr);
    holder.Release();
    // The holder ends soon; waiting takes the lock then.
    const auto start = std::chrono::steady_clock::now();
    auto mine = WaitCreateFileExclusive(lock);
    ASSERT_NE(mine, nullptr);
    // A generous bound, there to catch a wait that does not notice the release.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(mine->Size(), 0); // the old content is replaced
    // While we hold it, another process cannot take it.
    TLockHolder other(lock);
    EXPECT_EQ(other.Ready(), 'N');
  }
  // A folder in the way is cleared and removed first.
  fs::create_directories(dir.File("busy/inner"));
  auto taken = CreateFileExclusive(dir.File("busy"));
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(fs::is_regular_file(dir.File("busy")));
  // The parent folder is missing, and this does throw, unlike a lock that is taken.
  EXPECT_TAVO_ERROR(CreateFileExclusive(dir.File("none/x")),
                    "Can't create file \"" + dir.File("none/x") + "\": error 2.");
}

TEST(FileUtils, PathsShownInMessagesNeverFail) {
  EXPECT_EQ(PathToAnsi("/tmp/\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82"), "/tmp/\xD2\xE5\xF1\xF2");
  // The valid but unmappable character takes three bytes and gives one question mark; the invalid
  // byte FF gives another.
  EXPECT_EQ(PathToAnsi("/tmp/\xE4\xB8\xAD-\xFF"), "/tmp/?-?");
  EXPECT_EQ(AnsiToPath("\xD2\xE5\xF1\xF2").string(), "\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82");
}
