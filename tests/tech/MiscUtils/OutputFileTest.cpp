// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "SyncCounter.h"
#include "TestSupport.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/OutputFile.h"

namespace fs = std::filesystem;

namespace {

// The names in the folder other than `known`: the temporaries of the output
// files.
std::set<std::string> OtherNames(const TempDir& dir, const std::set<std::string>& known) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    if (!known.count(entry.path().filename().string()))
      names.insert(entry.path().filename().string());
  return names;
}

// Runs body in a child process that tells when it is ready (ready()), then
// waits to be told to go on or is killed.
class TChild {
public:
  template <class Body> explicit TChild(Body body) {
    if (pipe(up_) != 0 || pipe(down_) != 0)
      std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(up_[0]);
      close(down_[1]);
      body([this] {
        (void)!write(up_[1], "r", 1);
        char c;
        (void)!read(down_[0], &c, 1);
      });
      _exit(0);
    }
    close(up_[1]);
    close(down_[0]);
  }
  ~TChild() {
    GoOn();
    Wait();
    close(up_[0]);
  }
  void WaitReady() {
    char c;
    ASSERT_EQ(read(up_[0], &c, 1), 1);
  }
  void GoOn() {
    if (down_[1] >= 0)
      close(down_[1]);
    down_[1] = -1;
  }
  int Wait() {
    if (pid_ > 0 && waitpid(pid_, &status_, 0) == pid_)
      pid_ = -1;
    return status_;
  }
  void Kill() { kill(pid_, SIGKILL); }

private:
  pid_t pid_ = -1;
  int up_[2] = {-1, -1};
  int down_[2] = {-1, -1};
  int status_ = 0;
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

} // namespace

TEST(OutputFile, CommitReplacesTargetSyncingOnceAndLeavesNoTemporary) {
  TempDir dir;
  const std::string target = dir.File("test.qz2");
  WriteFileBytes(target, "old content");
  {
    TOutputFile out(target);
    out.Stream().WriteBytes("new");
    const std::set<std::string> temporaries = OtherNames(dir, {"test.qz2"});
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_EQ(fs::path(out.TempFileName()).filename().string(), *temporaries.begin());
    EXPECT_TRUE(TOutputFile::IsTemporaryName(*temporaries.begin())) << *temporaries.begin();
    EXPECT_EQ(ReadFileBytes(target), "old content");
    // The file once, the folder once.
    const int64_t before = SyncCalls();
    out.Commit();
    EXPECT_EQ(SyncCalls() - before, 2);
    EXPECT_PROGRAMMING_ERROR(out.Commit());
  }
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(OtherNames(dir, {"test.qz2"}), std::set<std::string>());
  // A target that did not exist yet.
  TOutputFile fresh(dir.File("fresh.txt"));
  fresh.Commit();
  EXPECT_EQ(ReadFileBytes(dir.File("fresh.txt")), "");
}

TEST(OutputFile, TemporaryNamesOfTheProgramAreRecognised) {
  for (const char* name :
       {"a.exe~tavo1234-0123abcd.$$$", "~tavo1-ffffffff.$$$", "x~tavo.y~tavo77-00000000.$$$"})
    EXPECT_TRUE(TOutputFile::IsTemporaryName(name)) << name;
  for (const char* name : {"a.$$$", "a.exe~tavo1234-0123abcd", "a~tavo-0123abcd.$$$",
                           "a~tavo12-0123abc.$$$", "a~tavo12-0123ABCD.$$$", "a~tavo0-01234567.$$$",
                           "a~tavo1x-01234567.$$$", "a~tavo12345678901-01234567.$$$"})
    EXPECT_FALSE(TOutputFile::IsTemporaryName(name)) << name;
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
  EXPECT_EQ(OtherNames(dir, {"test.qz2"}), std::set<std::string>());
}

// Writers of one folder at the same time, whatever their targets, never share
// a temporary file: a page and a program of one test, and two saves of one
// file, where the last commit wins whole.
TEST(OutputFile, WritersAtTheSameTimeKeepToTheirOwnFiles) {
  TempDir dir;
  auto program = std::make_unique<TOutputFile>(dir.File("t.exe"));
  auto page = std::make_unique<TOutputFile>(dir.File("t.html"));
  auto again = std::make_unique<TOutputFile>(dir.File("t.exe"));
  program->Stream().WriteBytes("program one");
  page->Stream().WriteBytes("page");
  again->Stream().WriteBytes("program two, longer");
  program->Commit();
  EXPECT_EQ(ReadFileBytes(dir.File("t.exe")), "program one");
  page->Commit();
  again->Commit();
  EXPECT_EQ(ReadFileBytes(dir.File("t.exe")), "program two, longer");
  EXPECT_EQ(ReadFileBytes(dir.File("t.html")), "page");
  EXPECT_EQ(OtherNames(dir, {"t.exe", "t.html"}), std::set<std::string>());
}

// Nothing at a name the temporary might have had is written through or
// removed: a link to another file, or a user's own file.
TEST(OutputFile, EntriesBesideTheTargetAreLeftAlone) {
  TempDir dir;
  WriteFileBytes(dir.File("notes.txt"), "notes");
  fs::create_symlink("notes.txt", dir.File("report.$$$"));
  WriteFileBytes(dir.File("report.exe.$$$"), "mine");
  WriteFileBytes(dir.File("report.exe~tavo1-00000000.$$$"), "looks like ours, owner alive");
  {
    TOutputFile out(dir.File("report.exe"));
    out.Stream().WriteBytes("program");
    out.Commit();
  }
  EXPECT_EQ(ReadFileBytes(dir.File("report.exe")), "program");
  EXPECT_EQ(ReadFileBytes(dir.File("notes.txt")), "notes");
  EXPECT_TRUE(fs::is_symlink(dir.File("report.$$$")));
  EXPECT_EQ(ReadFileBytes(dir.File("report.exe.$$$")), "mine");
  EXPECT_EQ(ReadFileBytes(dir.File("report.exe~tavo1-00000000.$$$")),
            "looks like ours, owner alive");
}

// A writer in another process keeps its temporary while it runs; one that
// was killed leaves the target as it was, and the next run in the folder
// removes its temporary.
TEST(OutputFile, OtherProcessesTemporariesAreRemovedOnlyWhenTheyAreGone) {
  TempDir dir;
  const std::string target = dir.File("test.qz2");
  WriteFileBytes(target, "old content");
  TChild live([&](const std::function<void()>& ready) {
    TOutputFile out(dir.File("live.txt"));
    out.Stream().WriteBytes("from the live writer");
    ready();
    out.Commit();
  });
  live.WaitReady();
  TChild killed([&](const std::function<void()>& ready) {
    TOutputFile out(target);
    out.Stream().WriteBytes(std::string(50000, 'y'));
    ready();
    for (;;)
      pause();
  });
  killed.WaitReady();
  killed.Kill();
  ASSERT_TRUE(WIFSIGNALED(killed.Wait()));
  EXPECT_EQ(ReadFileBytes(target), "old content");
  ASSERT_EQ(OtherNames(dir, {"test.qz2"}).size(), 2u); // the live one and the stale one

  TOutputFile out(target);
  out.Stream().WriteBytes("saved again");
  EXPECT_EQ(OtherNames(dir, {"test.qz2"}).size(), 2u); // the live one and ours
  out.Commit();
  EXPECT_EQ(ReadFileBytes(target), "saved again");
  live.GoOn();
  EXPECT_EQ(live.Wait(), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("live.txt")), "from the live writer");
  EXPECT_EQ(OtherNames(dir, {"test.qz2", "live.txt"}), std::set<std::string>());
}

// A name as long as the file system allows still gets a temporary beside it
// (its part of the temporary's name is shortened at a whole character); a
// longer one is refused before anything is written.
TEST(OutputFile, LongNames) {
  TempDir dir;
  std::string longest;
  while (longest.size() < 253)
    longest += "ф";
  longest += "z"; // 255 bytes, the most there is, and no extension
  TOutputFile out(dir.File(longest));
  out.Stream().WriteBytes("x");
  out.Commit();
  EXPECT_EQ(ReadFileBytes(dir.File(longest)), "x");

  const std::string tooLong = longest + "zz";
  EXPECT_TAVO_ERROR(TOutputFile{dir.File(tooLong)}, "Не удалось создать файл \"" +
                                                        dir.File(tooLong) +
                                                        "\": слишком длинное имя файла.");
  EXPECT_EQ(OtherNames(dir, {longest}), std::set<std::string>());
}

// A new file gets what the umask allows, a program the execute bits too; a
// replaced file passes its permissions on (a program adds execute where it
// may be read, as far as the umask allows).
TEST(OutputFile, PermissionsFollowTheUmaskAndTheReplacedFile) {
  const struct {
    mode_t umask;
    TOutputFile::Kind kind;
    int replaced; // mode of the file replaced, -1 for none
    mode_t expected;
  } cases[] = {
      {022, TOutputFile::Kind::Document, -1, 0644},
      {077, TOutputFile::Kind::Document, -1, 0600},
      {022, TOutputFile::Kind::Program, -1, 0755},
      {077, TOutputFile::Kind::Program, -1, 0700},
      {027, TOutputFile::Kind::Program, -1, 0750},
      {022, TOutputFile::Kind::Document, 0600, 0600},
      {022, TOutputFile::Kind::Program, 0600, 0700},
      {022, TOutputFile::Kind::Program, 0644, 0755},
      {077, TOutputFile::Kind::Program, 0644, 0744},
      {022, TOutputFile::Kind::Document, 04755, 0755},
  };
  const mode_t saved = umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << " replaced " << c.replaced
                                    << " expected " << c.expected);
    TempDir dir;
    const std::string target = dir.File("t.exe");
    if (c.replaced >= 0) {
      WriteFileBytes(target, "old");
      ::chmod(target.c_str(), mode_t(c.replaced));
    }
    umask(c.umask);
    TOutputFile out(target, c.kind);
    out.Stream().WriteBytes("new");
    out.Commit();
    umask(022);
    EXPECT_EQ(ModeOf(target), c.expected);
  }
  umask(saved);
}

// Saving through a symbolic link writes the file it points to, link after
// link, and the link stays a link; a link to nothing gets its file.
TEST(OutputFile, ALinkIsWrittenWhereItPoints) {
  TempDir dir;
  fs::create_directory(dir.File("real"));
  fs::create_directory(dir.File("links"));
  const std::string file = dir.File("real/t.qz2");
  const struct {
    const char* link;
    std::vector<std::pair<std::string, std::string>> links; // name, what it points to
    std::string written;                                    // the file that changes
  } cases[] = {
      {"links/a.qz2", {{"links/a.qz2", "../real/t.qz2"}}, file},
      {"links/b.qz2", {{"links/b.qz2", file}}, file},
      {"links/c.qz2", {{"links/c.qz2", "c2.qz2"}, {"links/c2.qz2", "../real/t.qz2"}}, file},
      {"links/d.qz2", {{"links/d.qz2", "../real/new.qz2"}}, dir.File("real/new.qz2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    WriteFileBytes(file, "old");
    for (const auto& [name, to] : c.links)
      fs::create_symlink(to, dir.File(name));
    TOutputFile out(dir.File(c.link));
    out.Stream().WriteBytes("new");
    out.Commit();
    EXPECT_EQ(ReadFileBytes(c.written), "new");
    for (const auto& [name, to] : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir.File(name))) << name;
      EXPECT_EQ(fs::read_symlink(dir.File(name)).string(), to);
    }
    // No temporary is left in either folder.
    for (const char* folder : {"real", "links"})
      for (const auto& entry : fs::directory_iterator(dir.File(folder)))
        EXPECT_FALSE(TOutputFile::IsTemporaryName(entry.path().filename().string()))
            << entry.path();
  }
  fs::create_symlink("loop.qz2", dir.File("links/loop.qz2"));
  EXPECT_TAVO_ERROR(TOutputFile{dir.File("links/loop.qz2")},
                    "Не удалось создать файл \"" + dir.File("links/loop.qz2") +
                        "\": слишком много символических ссылок.");
}

// A read-only file (0444) is refused, directly or through a link, unless the
// caller was told to replace it; then it stays read-only.
TEST(OutputFile, AReadOnlyFileIsReplacedOnlyWhenAllowed) {
  TempDir dir;
  const std::string file = dir.File("ro.qz2"), link = dir.File("link.qz2");
  WriteFileBytes(file, "old");
  ::chmod(file.c_str(), 0444);
  fs::create_symlink("ro.qz2", link);
  EXPECT_TRUE(IsReadOnlyFile(file));
  EXPECT_TRUE(IsReadOnlyFile(link));
  EXPECT_FALSE(IsReadOnlyFile(dir.File("none.qz2")));
  EXPECT_FALSE(IsReadOnlyFile(dir.Path()));
  for (const std::string& name : {file, link})
    EXPECT_TAVO_ERROR(TOutputFile{name}, "Не удалось сохранить файл \"" + name +
                                             "\": файл доступен только для чтения.");
  EXPECT_EQ(ReadFileBytes(file), "old");
  EXPECT_EQ(ModeOf(file), 0444u);

  TOutputFile out(link, TOutputFile::Kind::Document, TOutputFile::ReadOnlyTarget::Replace);
  out.Stream().WriteBytes("new");
  out.Commit();
  EXPECT_EQ(ReadFileBytes(file), "new");
  EXPECT_EQ(ModeOf(file), 0444u);
  EXPECT_TRUE(fs::is_symlink(link));
  ::chmod(file.c_str(), 0644);
  EXPECT_FALSE(IsReadOnlyFile(file));
}

TEST(OutputFile, ReplaceFileFailureNamesBothFiles) {
  TempDir dir;
  const std::string from = dir.File("missing.$$$");
  const std::string to = dir.File("target.txt");
  EXPECT_TAVO_ERROR(ReplaceFile(from, to), "Ошибка при перемещении файла.\r\n\r\nСтарое имя: \"" +
                                               from + "\".\r\nНовое имя: \"" + to +
                                               "\".\r\nКод ошибки: 2.");
}

// The failures a user meets name the file asked for, never the temporary,
// with the reason in Russian.
TEST(OutputFile, FailuresNameTheTargetWithTheReason) {
  TempDir dir;
  fs::create_directory(dir.File("folder"));
  WriteFileBytes(dir.File("folder/inner"), "x");
  const struct {
    std::string target;
    const char* reason;
  } cases[] = {
      {dir.File("folder"), "это папка"},
      {dir.File("none/x.html"), "нет такого файла или папки"},
      {dir.File("folder/inner/x.html"), "часть пути не является папкой"},
      {dir.File("fifo"), "это не обычный файл"},
  };
  // A FIFO (like a device) stays what it is; writing into it would block.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  for (const auto& c : cases)
    EXPECT_TAVO_ERROR(TOutputFile{c.target},
                      "Не удалось создать файл \"" + c.target + "\": " + c.reason + ".");
  EXPECT_EQ(ReadFileBytes(dir.File("folder/inner")), "x");
  EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
  EXPECT_EQ(OtherNames(dir, {"folder", "fifo"}), std::set<std::string>());
}

// A folder the user may not write into: the test drops the rights of the
// superuser in a child process when it has them.
TEST(OutputFile, ReadOnlyFolderIsNamedByTheTarget) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);
  fs::create_directory(dir.File("ro"));
  ::chmod(dir.File("ro").c_str(), 0555);
  const std::string target = dir.File("ro/x.exe");
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(answer[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    std::string message = "no failure";
    try {
      TOutputFile out(target);
    } catch (const ETavoError& e) {
      message = e.MessageUtf8();
    }
    (void)!write(answer[1], message.data(), message.size());
    _exit(0);
  }
  close(answer[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, size_t(n));
  close(answer[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(message, "Не удалось создать файл \"" + target + "\": нет прав доступа.");
}

// A disk that fills up while writing (here: the limit of a file's size, with
// its signal ignored) names the target too, and leaves nothing behind.
TEST(OutputFile, FullDiskNamesTheTarget) {
  TempDir dir;
  const std::string target = dir.File("big.exe");
  WriteFileBytes(target, "old");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    TOutputFile out(target);
    out.Stream().WriteBytes(std::string(100000, 'x'));
    out.Commit();
  } catch (const ETavoError& e) {
    message = e.MessageUtf8();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, "Ошибка записи в файл \"" + target + "\": файл слишком велик.");
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(OtherNames(dir, {"big.exe"}), std::set<std::string>());
}

// Many files into one folder: each is synced once, the folder once; the files
// handed over before a failure stay.
TEST(OutputFileGroup, SyncsEachFileOnceAndTheFolderOnce) {
  TempDir dir;
  WriteFileBytes(dir.File("7.png"), "old 7");
  const int64_t before = SyncCalls();
  {
    TOutputFileGroup group(dir.Path());
    for (int i = 0; i < 150; ++i) {
      auto file = std::make_unique<TOutputFile>(dir.File(std::to_string(i) + ".png"));
      file->Stream().WriteBytes("picture " + std::to_string(i));
      group.Add(std::move(file));
    }
    group.Finish();
  }
  EXPECT_EQ(SyncCalls() - before, 151);
  EXPECT_EQ(ReadFileBytes(dir.File("7.png")), "picture 7");
  EXPECT_EQ(ReadFileBytes(dir.File("149.png")), "picture 149");

  try {
    TOutputFileGroup group(dir.Path());
    for (int i = 0; i < 3; ++i) {
      auto file = std::make_unique<TOutputFile>(dir.File("again" + std::to_string(i)));
      file->Stream().WriteBytes("again");
      group.Add(std::move(file));
    }
    TOutputFile unfinished(dir.File("unfinished"));
    throw std::runtime_error("the caller fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadFileBytes(dir.File("again2")), "again");
  EXPECT_FALSE(fs::exists(dir.File("unfinished")));
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    EXPECT_FALSE(TOutputFile::IsTemporaryName(entry.path().filename().string())) << entry.path();
}
