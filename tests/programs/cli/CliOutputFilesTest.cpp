// SPDX-License-Identifier: GPL-3.0-or-later
// The files the exports of the command-line tool write: copies running at
// once in one folder, what lies beside the target, an output that is an
// input, and the messages of the failures a user meets.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "CliTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoStartup/tavoStartup.h"

namespace fs = std::filesystem;

namespace {

class CliOutputFiles : public ::testing::Test {
protected:
  static void SetUpTestSuite() { tavoStartup_RegisterScripts(); }

  TempDir temp;
  TEnvironmentSetting tmpdir{"TMPDIR", temp.Path().c_str()};

  // The temporaries of output files in the folder.
  static int Temporaries(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
      count += entry.path().string().ends_with(".$$$");
    return count;
  }
  // Waits (without a limit that a slow machine could miss, but not forever)
  // until the condition holds.
  template <class Condition> static bool WaitFor(Condition condition) {
    for (int i = 0; i < 6000 && !condition(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return condition();
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
  static mode_t CurrentUmask() {
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
  }
};

// An HTML export whose engine waits, a second HTML export of the same page
// waiting for the engine, and an EXE export of the same test into the same
// folder meanwhile: each writes its own file whole and says so truthfully.
TEST_F(CliOutputFiles, ExportsRunningAtOnceKeepToTheirOwnFiles) {
  const std::string started = temp.File("started"), go = temp.File("go");
  const std::string engine =
      WriteScript(temp.File("engine"), "cat >/dev/null; touch " + started + "; while [ ! -e " + go +
                                           " ]; do sleep 0.02; done; "
                                           "echo '<html>page</html>'");
  TEnvironmentSetting setting("TAVO_XSLT", engine.c_str());
  SaveTest(*MakeChoiceTest(2, {}), temp.File("t.qz2"));
  fs::create_directory(temp.File("out"));
  const std::string page = temp.File("out/t.html"), program = temp.File("out/t");

  TRun first, second;
  std::thread a([&] { first = RunTavo({"export-html", temp.File("t.qz2"), "-o", page}); });
  const bool engineRuns = WaitFor([&] { return fs::exists(started); });
  std::thread b([&] { second = RunTavo({"export-html", temp.File("t.qz2"), "-o", page}); });
  const TRun exe = RunTavo({"export-exe", temp.File("t.qz2"), "--dir", temp.File("out")});
  // Both page exports have their temporaries now; the first one's engine runs.
  const bool bothWriting = WaitFor([&] { return Temporaries(temp.File("out")) == 2; });
  WriteFileBytes(go, "");
  a.join();
  b.join();
  EXPECT_TRUE(engineRuns);
  EXPECT_TRUE(bothWriting);

  EXPECT_EQ(exe.ExitCode, 0) << exe.Err;
  EXPECT_EQ(first.ExitCode, 0) << first.Err;
  EXPECT_EQ(second.ExitCode, 0) << second.Err;
  EXPECT_EQ(ReadFileBytes(page), "<html>page</html>\n");
  EXPECT_EQ(Mode(page), 0666 & ~CurrentUmask());
  EXPECT_EQ(Mode(program), 0777 & ~CurrentUmask());
  const TRun check = RunProgram(program, {"--check"});
  EXPECT_EQ(check.ExitCode, 0) << check.Err;
  EXPECT_EQ(check.Out, "Тест: t\nВопросов: 2\n");
  EXPECT_EQ(Temporaries(temp.File("out")), 0);
}

// What lies where the temporary used to be named is never written through
// nor taken: a link to the user's notes, the user's own file.
TEST_F(CliOutputFiles, EntriesBesideTheTargetAreLeftAlone) {
  SaveTest(*MakeChoiceTest(1, {}), temp.File("t.qz2"));
  WriteFileBytes(temp.File("notes.txt"), "notes");
  ::chmod(temp.File("notes.txt").c_str(), 0600);
  fs::create_symlink("notes.txt", temp.File("report.$$$"));
  const TRun exe = RunTavo({"export-exe", temp.File("t.qz2"), "-o", temp.File("report.exe")});
  EXPECT_EQ(exe.ExitCode, 0) << exe.Err;
  EXPECT_EQ(ReadFileBytes(temp.File("notes.txt")), "notes");
  EXPECT_EQ(Mode(temp.File("notes.txt")), 0600u);
  EXPECT_TRUE(fs::is_symlink(temp.File("report.$$$")));
  EXPECT_EQ(RunProgram(temp.File("report.exe"), {"--check"}).ExitCode, 0);

  WriteFileBytes(temp.File("page.$$$"), "mine");
  TEnvironmentSetting setting(
      "TAVO_XSLT", WriteScript(temp.File("engine"), "cat >/dev/null; echo '<p/>'").c_str());
  const TRun html = RunTavo({"export-html", temp.File("t.qz2"), "-o", temp.File("page.html")});
  EXPECT_EQ(html.ExitCode, 0) << html.Err;
  EXPECT_EQ(ReadFileBytes(temp.File("page.html")), "<p/>\n");
  EXPECT_EQ(ReadFileBytes(temp.File("page.$$$")), "mine");
}

// An output that is one of the inputs, by name or through a link, is refused
// before anything is written, as cp refuses to copy a file onto itself.
TEST_F(CliOutputFiles, AnOutputThatIsAnInputIsRefused) {
  const std::string self = temp.File("self.qz2");
  SaveTest(*MakeChoiceTest(1, {}), self);
  const std::string bytes = ReadFileBytes(self);
  fs::create_symlink(self, temp.File("link.exe"));
  fs::create_hard_link(self, temp.File("hard.html"));
  fs::create_directory(temp.File("d"));
  fs::copy_file(self, temp.File("d/t.html"));
  SaveTest(*MakeChoiceTest(1, {}), temp.File("d/other.qz2"));
  const struct {
    std::vector<std::string> Arguments;
    std::string Title, Target, Input;
  } cases[] = {
      {{"export-exe", self, "-o", self}, "self", self, self},
      {{"export-exe", self, "-o", temp.File("link.exe")}, "self", temp.File("link.exe"), self},
      {{"export-html", self, "-o", temp.File("hard.html")}, "self", temp.File("hard.html"), self},
      // The name made in the folder for the second test is the first test.
      {{"export-html", temp.File("d/other.qz2"), temp.File("d/t.html"), "--dir", temp.File("d")},
       "t",
       temp.File("d/t.html"),
       temp.File("d/t.html")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    const TRun run = RunTavo(c.Arguments);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "Ошибка при экспорте теста \"" + c.Title + "\": Нельзя записать \"" +
                           c.Target + "\" поверх файла теста \"" + c.Input + "\".\n");
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_EQ(ReadFileBytes(self), bytes);
  EXPECT_EQ(ReadFileBytes(temp.File("d/t.html")), bytes);
  EXPECT_FALSE(fs::exists(temp.File("d/other.html")));
  EXPECT_TRUE(fs::is_symlink(temp.File("link.exe")));
}

// The failures a user meets, in Russian, naming the file asked for (never a
// temporary) with the reason; the target stays as it was.
TEST_F(CliOutputFiles, FailuresNameTheFileAndTheReason) {
  const std::string test = temp.File("t.qz2");
  SaveTest(*MakeChoiceTest(1, {}), test);
  ::chmod(temp.Path().c_str(), 0755);
  fs::create_directory(temp.File("folder.qz2"));
  fs::create_directory(temp.File("ro"));
  ::chmod(temp.File("ro").c_str(), 0555);
  fs::create_directory(temp.File("in the way.exe"));
  const std::string longName = temp.File(std::string(260, 'x') + ".exe");
  WriteFileBytes(temp.File("big.exe"), "previous");
  const std::string exporting = "Ошибка при экспорте теста \"";
  const std::string opening = "Ошибка при открытии файла \"";

  // The superuser may write anywhere: the read-only folder is tried as nobody.
  std::vector<std::string> asUser;
  if (geteuid() == 0)
    asUser = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  std::vector<std::string> readOnly = asUser;
  for (const std::string& a : {std::string(TAVO_PROGRAM), std::string("export-exe"), test,
                               std::string("-o"), temp.File("ro/t.exe")})
    readOnly.push_back(a);
  // A disk that fills up: a limit of the file size, with its signal ignored.
  const std::vector<std::string> fullDisk = {"/bin/sh",
                                             "-c",
                                             "trap '' XFSZ; ulimit -f 400; exec \"$0\" \"$@\"",
                                             TAVO_PROGRAM,
                                             "export-exe",
                                             test,
                                             "-o",
                                             temp.File("big.exe")};

  const struct {
    const char* What;
    std::vector<std::string> Command; // tavo's arguments, or a whole command
    std::string Error;
  } cases[] = {
      {"missing input",
       {"export-exe", temp.File("missing.qz2"), "-o", temp.File("x.exe")},
       exporting + "missing\": " + opening + temp.File("missing.qz2") +
           "\": Не удалось открыть файл \"" + temp.File("missing.qz2") +
           "\": нет такого файла или папки."},
      {"a folder as the test",
       {"export-html", temp.File("folder.qz2"), "-o", temp.File("x.html")},
       exporting + "folder\": " + opening + temp.File("folder.qz2") +
           "\": Не удалось открыть файл \"" + temp.File("folder.qz2") + "\": это папка."},
      {"a folder in the way",
       {"export-exe", test, "-o", temp.File("in the way.exe")},
       exporting + "t\": Не удалось создать файл \"" + temp.File("in the way.exe") +
           "\": это папка."},
      {"a name too long",
       {"export-exe", test, "-o", longName},
       exporting + "t\": Не удалось создать файл \"" + longName + "\": слишком длинное имя файла."},
      {"a file where the folder should be",
       {"export-exe", test, "--dir", temp.File("big.exe")},
       "Не удалось создать папку \"" + temp.File("big.exe") + "\": файл уже существует."},
      {"a read-only folder", readOnly,
       exporting + "t\": Не удалось создать файл \"" + temp.File("ro/t.exe") +
           "\": нет прав доступа."},
      {"a full disk", fullDisk,
       exporting + "t\": Ошибка записи в файл \"" + temp.File("big.exe") +
           "\": файл слишком велик."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const bool whole = c.Command[0].front() == '/';
    const TRun run = whole ? RunProgram(c.Command[0], {c.Command.begin() + 1, c.Command.end()})
                           : RunTavo(c.Command);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, c.Error + "\n");
  }
  EXPECT_EQ(ReadFileBytes(temp.File("big.exe")), "previous");
  EXPECT_TRUE(fs::is_empty(temp.File("ro")));
  EXPECT_TRUE(fs::is_empty(temp.File("in the way.exe")));
  EXPECT_EQ(Temporaries(temp.Path()), 0);
}

} // namespace
