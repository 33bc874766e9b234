// SPDX-License-Identifier: GPL-3.0-or-later
// The engine run: parameters reach the stylesheet as the texts they are, the
// work folder is private and holds the run's stylesheet, runs take turns on
// the lock, and failures carry their messages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ExportTestSupport.h"
#include "TestSupport.h"
#include "mod/tavoHtmlExport/XsltProcessor.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// Checks how name=value parameters become engine arguments, then runs whole transformations and
// inspects what they leave behind. The first two tests call BuildXsltParameters alone, with no
// engine involved. The others go through the XsltRun fixture, which points TMPDIR at a fresh
// folder and feeds RunXslt from memory. They steer the engine choice with TAVO_XSLT and PATH, put
// shell scripts in the engine's place where a failure or a delay is wanted, and look into the work
// folder for the stylesheet, the lock and the messages. Literals here are UTF-8, so parameters
// with Cyrillic text pass through Ansi first.
struct TParameterCase {
  const char* Parameter; // UTF-8
  const char* Name;      // expected: "--param", Name, Literal
  const char* Literal;
};

TEST(XsltParameters, EachBecomesAQuotedLiteral) {
  const TParameterCase cases[] = {
      {"imageDir=a_files", "imageDir", "\"a_files\""},
      {"title=Контрольная <1> & 'копия'", "title", "\"Контрольная <1> & 'копия'\""},
      {"t=a=b", "t", "\"a=b\""},
      {"_x9=", "_x9", "\"\""},
      {"n=1 + 2", "n", "\"1 + 2\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Parameter);
    // The split is at the first equals sign: "t=a=b" gives the name t and the value a=b. An empty
    // value still yields a literal, the two quote marks.
    EXPECT_EQ(BuildXsltParameters({Ansi(c.Parameter)}),
              (std::vector<std::string>{"--param", c.Name, c.Literal}));
  }
  // Three arguments per parameter, joined in the order given.
  EXPECT_EQ(BuildXsltParameters({"a=1", "b=2"}),
            (std::vector<std::string>{"--param", "a", "\"1\"", "--param", "b", "\"2\""}));
}

TEST(XsltParameters, BadNamesAndValuesAreRefused) {
  const struct {
    const char* Parameter;
    const char* Message;
  } cases[] = {
      {"1a=v", "Invalid parameter name: \"1a\"."},
      {"=v", "Invalid parameter name: \"\"."},
      {"a-b=v", "Invalid parameter name: \"a-b\"."},
      {"имя=v", "Invalid parameter name: \"имя\"."},
      {"novalue", "Invalid parameter name: \"novalue\"."},
      {"title=Тест \"1\"", "Parameter \"title\" has invalid value: \"Тест \"1\"\"."},
      {"title=a\tb", "Parameter \"title\" has invalid value: \"a\tb\"."},
      {"title=a\x1f", "Parameter \"title\" has invalid value: \"a\x1f\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Parameter);
    // The valid "ok=1" in front shows that one bad parameter fails the whole call instead of being
    // left out. A text without an equals sign is reported as a bad name. A double quote in the
    // value is refused because an XPath 1.0 literal has no escape for its own delimiter.
    EXPECT_TAVO_ERROR(BuildXsltParameters({"ok=1", Ansi(c.Parameter)}), c.Message);
  }
}

// Every test runs with its own temporary folder, so that the work folder is
// made afresh and can be looked at.
class XsltRun : public ::testing::Test {
protected:
  // Must stay declared before tmpdir: members are initialised in declaration order and tmpdir
  // reads this path. Destruction runs the other way, so the folder outlives the setting.
  TempDir temp;
  TEnvironmentSetting tmpdir{"TMPDIR", temp.Path().c_str()};

  static std::string Run(const std::string& stylesheet, const std::string& input,
                         const AnsiStringList& parameters) {
    TFastStringStream in(input);
    TFastMemoryStream out;
    RunXslt(in, stylesheet, out, parameters);
    return out.ToString();
  }
};

// Prints a, b and the input's v attribute with bars between them. A parameter that did not arrive
// shows as "none", and a missing attribute leaves the last field empty.
const char* const kEcho =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:output method='text' encoding='utf-8'/><xsl:param name='a' select=\"'none'\"/>"
    "<xsl:param name='b' select=\"'none'\"/>"
    "<xsl:template match='/'><xsl:value-of select=\"concat($a, '|', $b, '|', /r/@v)\"/>"
    "</xsl:template></xsl:stylesheet>";

TEST_F(XsltRun, ParametersArriveAsText) {
  const struct {
    const char* A;
    const char* Expected; // UTF-8
  } cases[] = {
      {"a=Контрольная №1", "Контрольная №1|none|x"},
      {"a=1 + 2", "1 + 2|none|x"},
      {"a=concat('p', 'q')", "concat('p', 'q')|none|x"},
      {"a=$b", "$b|none|x"},
      {"a=<&>", "<&>|none|x"},
  };
  // Had the values been evaluated as XPath, "1 + 2" would print 3, the concat call pq, and "$b"
  // the other parameter's "none".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.A);
    EXPECT_EQ(Run(kEcho, "<r v='x'/>", {Ansi(c.A)}), c.Expected);
  }
  // Parameters are matched by name: b is given first, yet 1 lands in the first field.
  EXPECT_EQ(Run(kEcho, "<r v='y'/>", {"b=2", "a=1"}), "1|2|y");
}

TEST_F(XsltRun, WorkFolderIsPrivateAndHoldsTheStylesheet) {
  Run(kEcho, "<r/>", {});
  const fs::path folder = XsltWorkFolder();
  EXPECT_EQ(folder.parent_path(), fs::path(temp.Path()));
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test;
  // what follows the last hyphen is left open.
  EXPECT_EQ(folder.filename().native().rfind("$test_tavoHtmlExport-xalan-20515916$-", 0), 0u)
      << folder;
  struct stat st {};
  // lstat does not follow links, so a link in the folder's place would show its own mode, not its
  // target's.
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadFileBytes((folder / "stylesheet.xsl").string()), kEcho);
  EXPECT_TRUE(fs::exists(folder / ".lock"));
  // The next run replaces the stylesheet.
  const std::string other = std::string(kEcho).replace(std::string(kEcho).find("'|'"), 3, "'/'");
  // Just the first bar was replaced, hence the slash between a and b and the bar before x. The new
  // output proves that the run did not reuse the stylesheet left by the first one.
  EXPECT_EQ(Run(other, "<r v='x'/>", {}), "none/none|x");
  EXPECT_EQ(ReadFileBytes((folder / "stylesheet.xsl").string()), other);
}

TEST_F(XsltRun, WorkFolderThatOthersCouldChangeIsRefused) {
  const fs::path folder = XsltWorkFolder();
  const std::string message =
      "Ошибка при создании каталога для временных файлов \"" + folder.string() + "\".";
  const fs::path elsewhere = fs::path(temp.Path()) / "elsewhere";
  fs::create_directory(elsewhere);
  const struct {
    const char* Name;
    std::function<void()> Prepare;
  } cases[] = {
      {"writable by all",
       [&] {
         // The mode given at creation is cut by the umask, while chmod sets the exact bits, so the
         // case does not depend on the user's settings.
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0777);
       }},
      {"writable by the group",
       [&] {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0770);
       }},
      {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere, folder); }},
      {"a file", [&] { WriteFileBytes(folder.string(), "x"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Prepare();
    EXPECT_TAVO_ERROR(Run(kEcho, "<r/>", {}), message.c_str());
    // Matters for the link case: the refusal has to come before anything is written through the
    // link.
    EXPECT_FALSE(fs::exists(elsewhere / "stylesheet.xsl"));
    // Clears the path for the next case. For a link this removes the link itself and leaves its
    // target in place.
    fs::remove_all(folder);
  }
}

// The engine's own messages stay in the work folder, off the terminal; the
// failure is told by the program's message.
TEST_F(XsltRun, FailuresAreWrapped) {
  // The script drains its standard input first, so that the failure seen is exit code 3 and not a
  // broken pipe on the writing side.
  const std::string exits =
      WriteScript(temp.File("exits"), "cat >/dev/null; echo 'engine noise' >&2; exit 3");
  const std::string notAProgram = temp.File("not-a-program");
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape. The file looks like a program and gets execute permission below, but the system cannot
  // load it.
  WriteFileBytes(notAProgram, "\x7f"
                              "ELF garbage");
  fs::permissions(notAProgram, fs::perms::owner_all);
  const struct {
    const char* Name;
    const char* Engine; // TAVO_XSLT, or none for xsltproc
    std::string Stylesheet;
    const char* Input;
    const char* Message;
    const char* EngineSays; // part of what the engine wrote on standard error
  } cases[] = {
      {"engine exit code", exits.c_str(), kEcho, "<r/>",
       "XSLT processing failed: Xalan exit code = 3.", "engine noise\n"},
      {"engine does not start", notAProgram.c_str(), kEcho, "<r/>",
       "XSLT processing failed: CreateProcess failed.", nullptr},
      {"broken stylesheet", nullptr, "<xsl:stylesheet", "<r/>",
       "XSLT processing failed: Xalan exit code = 4.", "stylesheet.xsl:1:"},
      {"broken document", nullptr, kEcho, "<r>", "XSLT processing failed: Xalan exit code = 6.",
       "-:1:"},
  };
  // Codes 4 and 6 are xsltproc's own, for a stylesheet and a document that do not parse. The
  // document is named "-" in its messages because it comes on standard input.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEnvironmentSetting engine("TAVO_XSLT", c.Engine);
    EXPECT_EQ(
        StandardErrorOf([&] { EXPECT_TAVO_ERROR(Run(c.Stylesheet, c.Input, {}), c.Message); }), "");
    // An engine that did not start has written nothing to look for.
    if (c.EngineSays) {
      const std::string said = ReadFileBytes(XsltMessagesFile().string());
      EXPECT_NE(said.find(c.EngineSays), std::string::npos) << said;
    }
  }
}

// Without an engine the message says what to install.
TEST_F(XsltRun, MissingEngineIsNamed) {
  {
    TEnvironmentSetting engine("TAVO_XSLT", nullptr);
    // The inner block ends this setting, so the second half runs with the usual PATH and shows
    // that a wrong TAVO_XSLT is reported rather than replaced by an installed xsltproc.
    TEnvironmentSetting path("PATH", "/nonexistent");
    EXPECT_TAVO_ERROR(Run(kEcho, "<r/>", {}),
                      "Для экспорта в HTML нужна программа xsltproc, а она не установлена. "
                      "Установите пакет xsltproc (например, командой \"sudo apt install "
                      "xsltproc\").");
  }
  TEnvironmentSetting engine("TAVO_XSLT", "/nonexistent/xsltproc");
  EXPECT_TAVO_ERROR(Run(kEcho, "<r/>", {}),
                    "Программа XSLT \"/nonexistent/xsltproc\", заданная переменной окружения "
                    "TAVO_XSLT, не найдена или не запускается.");
}

TEST_F(XsltRun, EngineComesFromTheSettingOrThePath) {
  {
    TEnvironmentSetting engine("TAVO_XSLT", "/opt/other/engine");
    // The setting is returned as given, without a search along PATH.
    EXPECT_EQ(XsltEngineProgram(), fs::path("/opt/other/engine"));
  }
  const std::string bin = temp.Path() + "/bin";
  fs::create_directory(bin);
  WriteScript(bin + "/xsltproc", "echo fake");
  {
    TEnvironmentSetting path("PATH", ("/nonexistent:" + bin + ":/usr/bin").c_str());
    // The missing first entry is skipped, and the fake in bin wins over /usr/bin because it stands
    // earlier.
    EXPECT_EQ(XsltEngineProgram(), fs::path(bin) / "xsltproc");
  }
  {
    TEnvironmentSetting path("PATH", "/nonexistent");
    EXPECT_EQ(XsltEngineProgram(), fs::path());
  }
}

// The engine below records when it starts and ends; a second run that did not
// wait for the lock would start before the first one ends.
TEST_F(XsltRun, RunsTakeTurnsOnTheLock) {
  const std::string log = temp.Path() + "/log";
  const std::string engine = WriteScript(temp.File("slow"), "cat >/dev/null; echo start >>" + log +
                                                                "; sleep 0.3; echo end >>" + log);
  TEnvironmentSetting setting("TAVO_XSLT", engine.c_str());

  // While the lock is held elsewhere nothing runs.
  fs::create_directory(XsltWorkFolder());
  ::chmod(XsltWorkFolder().c_str(), 0700);
  // The folder was made by hand with mode 0700, since a wider mode would be refused. Holding the
  // file is what blocks: a .lock left by an earlier run does not stop the next one.
  auto held = CreateFileExclusive(XsltWorkFolder() / ".lock");
  ASSERT_NE(held, nullptr);
  std::atomic<bool> done = false;
  std::thread waiting([&] {
    Run(kEcho, "<r/>", {});
    done = true;
  });
  // Gives the thread time to reach the lock. A slow machine can hide a missing wait here but
  // cannot make the test fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  EXPECT_FALSE(fs::exists(log));
  // Has to come before the join, which would otherwise wait forever for a thread that waits for
  // this lock.
  held.reset();
  waiting.join();
  EXPECT_EQ(ReadFileBytes(log), "start\nend\n");

  // Starts the log afresh, so that the last check sees just the two competing runs.
  fs::remove(log);
  std::thread first([&] { Run(kEcho, "<r/>", {}); });
  std::thread second([&] { Run(kEcho, "<r/>", {}); });
  first.join();
  second.join();
  EXPECT_EQ(ReadFileBytes(log), "start\nend\nstart\nend\n");
}

} // namespace
