#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "tech/MiscUtils/OutputFile.h"

namespace fs = std::filesystem;

TEST(OutputFile, TemporaryNameReplacesTheExtension) {
  struct Case {
    const char* target;
    const char* temp;
  };
  for (const Case c : {Case{"/d/test.qz2", "/d/test.$$$"}, Case{"/d/a.b.html", "/d/a.b.$$$"},
                       Case{"/d/noext", "/d/noext.$$$"}, Case{"/d/x.$$$", "/d/x.$$$.$$$"}})
    EXPECT_EQ(TOutputFile::TempNameFor(c.target).string(), c.temp) << c.target;
}

TEST(OutputFile, CommitReplacesTargetAndLeavesNoTemporary) {
  TempDir dir;
  const std::string target = dir.File("test.qz2");
  WriteFileBytes(target, "old content");
  {
    TOutputFile out(target);
    out.Stream().WriteBytes("new");
    EXPECT_TRUE(fs::exists(dir.File("test.$$$")));
    EXPECT_EQ(ReadFileBytes(target), "old content");
    out.Commit();
    EXPECT_PROGRAMMING_ERROR(out.Commit());
  }
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_FALSE(fs::exists(dir.File("test.$$$")));
  // A target that did not exist yet.
  TOutputFile fresh(dir.File("fresh.txt"));
  fresh.Commit();
  EXPECT_EQ(ReadFileBytes(dir.File("fresh.txt")), "");
}

TEST(OutputFile, SaveFailingBeforeCommitLeavesTargetUntouched) {
  TempDir dir;
  const std::string target = dir.File("test.qz2");
  WriteFileBytes(target, "old content");
  try {
    TOutputFile out(target);
    out.Stream().WriteBytes(std::string(100000, 'x'));
    throw std::runtime_error("writer failed midway");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadFileBytes(target), "old content");
  EXPECT_FALSE(fs::exists(dir.File("test.$$$")));
}

TEST(OutputFile, KilledWriterLeavesTargetAndNextSaveSucceeds) {
  TempDir dir;
  const std::string target = dir.File("test.qz2");
  WriteFileBytes(target, "old content");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    TOutputFile out(target);
    out.Stream().WriteBytes(std::string(50000, 'y'));
    (void)!write(ready[1], "w", 1);
    for (;;)
      pause(); // killed here, midway through the save
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadFileBytes(target), "old content");
  EXPECT_EQ(ReadFileBytes(dir.File("test.$$$")).size(), 50000u); // stale temporary

  TOutputFile out(target);
  out.Stream().WriteBytes("saved again");
  out.Commit();
  EXPECT_EQ(ReadFileBytes(target), "saved again");
  EXPECT_FALSE(fs::exists(dir.File("test.$$$")));
}

TEST(OutputFile, ReplaceFileFailureNamesBothFiles) {
  TempDir dir;
  const std::string from = dir.File("missing.$$$");
  const std::string to = dir.File("target.txt");
  EXPECT_TAVO_ERROR(ReplaceFile(from, to), "Ошибка при перемещении файла.\r\n\r\nСтарое имя: \"" +
                                               from + "\".\r\nНовое имя: \"" + to +
                                               "\".\r\nКод ошибки: 2.");
  // A temporary that cannot be moved (the target is a folder) is still removed
  // when the output file is abandoned, and the folder stays.
  fs::create_directory(to);
  WriteFileBytes(to + "/inner", "x");
  {
    TOutputFile out(to);
    EXPECT_THROW(out.Commit(), ETavoError);
  }
  EXPECT_FALSE(fs::exists(dir.File("target.$$$")));
  EXPECT_EQ(ReadFileBytes(to + "/inner"), "x");
}
