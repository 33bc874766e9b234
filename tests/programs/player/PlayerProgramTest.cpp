// SPDX-License-Identifier: GPL-3.0-or-later
// The exported program itself: a test exported with the players this tree
// builds is started as a program, checks the test it carries, and runs it in
// its windows, where a student takes it with the keys alone (the input plugin
// of driver/ does that from inside the program); a damaged or truncated copy
// reports the damage instead.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "mod/paper/Paper.h"
#include "mod/paper/PaperObject.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/kinds/TestQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ExePayload.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "mod/tavoScript/tvmodScript.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "player/EmbeddedPlayers.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/crypt/RipeMD160.h"

// Builds a small test document in memory, exports it as an executable into a temporary directory
// and runs it as a child process, checking its exit code, standard output and standard error.
// Export makes the intact file that most of the tests start from, and RunProgram turns one start
// of a program into the TRun they examine. The damage test alters or cuts copies of that file,
// while the memory test assembles its own file in the same layout: player, marker, deflate stream,
// length, digest. Child output passes through two fixed file names in the fixture's directory, so
// each run replaces the results of the one before.
extern char** environ;

namespace {

const char kDamaged[] = "Файл с тестом повреждён или записан не полностью.\n";

struct TRun {
  // Stays -1 when the program could not be started, which matches none of the exit codes the tests
  // expect.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Where the program's standard output goes.
enum class TOutput { File, FullDisk, Closed };

// Variables set (or, when empty, removed) in the program's environment.
using TEnvironment = std::map<std::string, std::string>;

std::vector<std::string> EnvironmentWith(const TEnvironment& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string line(*entry);
    if (changes.count(line.substr(0, line.find('='))) == 0)
      result.push_back(line);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty())
      result.push_back(name + "=" + value);
  return result;
}

// A program that runs this long has hung: far beyond any start, even of the
// sanitized build on a loaded machine.
constexpr auto kHung = std::chrono::minutes(5);

// Runs the program with its standard output and error going into files.
TRun RunProgram(const TempDir& dir, const std::string& program,
                const std::vector<std::string>& args, TOutput output = TOutput::File,
                const TEnvironment& changes = {}) {
  const std::string out = dir.File("stdout.txt");
  const std::string err = dir.File("stderr.txt");
  WriteFileBytes(out, "");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output == TOutput::Closed)
    posix_spawn_file_actions_addclose(&actions, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1,
                                     output == TOutput::File ? out.c_str() : "/dev/full",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = EnvironmentWith(changes);
  std::vector<char*> envp;
  for (std::string& line : environment)
    envp.push_back(line.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  TRun run;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
    return run;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kHung;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << program << " hung";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFileBytes(out);
  run.err = ReadFileBytes(err);
  return run;
}

// Every question gets the same two answers with index 0 in its test state, whatever its text asks.
// The tests here look at the number of questions, not at the answers.
std::unique_ptr<TQuestion> Choice(const char* text) {
  auto question = std::make_unique<TTestQuestion>();
  question->Formulation().Add(std::make_unique<TTPO>(Ansi(text)));
  question->AddAnswer().Content().Add(std::make_unique<TTPO>(Ansi("Москва")));
  question->AddAnswer().Content().Add(std::make_unique<TTPO>(Ansi("Париж")));
  question->TestState().Add(0);
  return question;
}

class PlayerProgramTest : public ::testing::Test {
protected:
  // GoogleTest calls this once, before the first test of the suite, so the registrations are in
  // place for every Export and are not repeated.
  static void SetUpTestSuite() {
    tavoStartup_RegisterScripts();
    tavoStartup_RegisterExport();
  }

  // "География: столицы": three usable questions in two sections, one
  // disabled; with a script modifier on the second section when asked.
  std::string Export(bool withScript) {
    TtvTestDocument document;
    document.Test()->SetName(Ansi("География: столицы"));
    TtvSection& root = document.Test()->RootSection();
    root.AddQuestion(Choice("Столица России?"));
    // Two questions here and two in the nested section make four; the disabled one is left out,
    // which gives the 3 that --check prints.
    root.AddQuestion(Choice("Столица Франции?"))->SetDisabled(true);
    TtvSection& section = *root.AddSection(std::make_unique<TtvSection>());
    section.AddQuestion(Choice("Столица Италии?"));
    auto input = std::make_unique<TSimpleQuestion>();
    input->Formulation().Add(std::make_unique<TTPO>(Ansi("Сколько будет $(a) + 1?")));
    auto pattern = std::make_unique<TBasicTextPattern>();
    pattern->SetDefaults();
    // Agrees with the script below: with a = 2 the question asks for 2 + 1.
    pattern->SetCriterionText("3");
    input->RightAnswer().Add(std::move(pattern));
    section.AddQuestion(std::move(input));
    if (withScript) {
      auto script = std::make_unique<TtvmodScript>();
      // The script is what makes the export use the full player; without it the basic one is
      // expected.
      script->SetScript({"var a: Integer;", "begin", "  a := 2;", "end."});
      section.Modifiers().Add(std::move(script));
    }
    TtvTestProfile profile;
    profile.SetStandard();
    // The unusual limit is looked for later as "20" in what the program prints without --check.
    profile.Configuration().SetTimeLimitMinutes(20);
    document.Collection()->Add(profile);
    TExeTestExporter exporter(EmbeddedPlayerPrograms());
    const std::string path = dir.File(withScript ? "script.exe" : "plain.exe");
    exporter.ExportDocument(document, path);
    return path;
  }

  // A new fixture object is made for each test, so tests do not share files.
  TempDir dir;
};

TEST_F(PlayerProgramTest, ExportedProgramChecksItsTest) {
  for (bool withScript : {false, true}) {
    SCOPED_TRACE(withScript ? "full player" : "basic player");
    const std::string path = Export(withScript);
    const std::string player(*EmbeddedPlayerPrograms().FindProgram(
        withScript ? "tvTestPlayerFull_exe" : "tvTestPlayerBasic_exe"));
    EXPECT_EQ(ReadFileBytes(path).substr(0, player.size()), player);

    TRun check = RunProgram(dir, path, {"--check"});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "Тест: География: столицы\nВопросов: 3\n");
    EXPECT_EQ(check.err, "");
  }
}

// The script engine is in the full player only.
TEST_F(PlayerProgramTest, OnlyTheFullPlayerCarriesTheScriptEngine) {
  const std::string scriptMessage = "Превышено допустимое время выполнения сценария.";
  const TPlayerProgramSource& players = EmbeddedPlayerPrograms();
  EXPECT_NE(std::string(*players.FindProgram("tvTestPlayerFull_exe")).find(scriptMessage),
            std::string::npos);
  EXPECT_EQ(std::string(*players.FindProgram("tvTestPlayerBasic_exe")).find(scriptMessage),
            std::string::npos);
}

// What the input plugin saw while it took the test, line by line.
struct TDriven {
  TRun run;
  std::vector<std::string> report;
  bool Has(const std::string& line) const {
    return std::find(report.begin(), report.end(), line) != report.end();
  }
  // The text after "NAME " in the first line that starts so, or "".
  std::string Value(const std::string& name) const {
    for (const std::string& line : report)
      if (line.rfind(name + " ", 0) == 0)
        return line.substr(name.size() + 1);
    return "";
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Starts the program under the offscreen platform with the input plugin,
// which answers every question ("answer") or finishes at once ("finish").
TDriven Drive(const TempDir& dir, const std::string& program, const std::string& mode) {
  const std::string report = dir.File("report.txt");
  TDriven driven;
  driven.run = RunProgram(dir, program, {}, TOutput::File,
                          {{"QT_QPA_PLATFORM", "offscreen"},
                           {"QT_PLUGIN_PATH", TAVO_DRIVER_PLUGINS},
                           {"QT_QPA_GENERIC_PLUGINS", "tavoplayerdriver:" + report},
                           {"TAVO_DRIVER_MODE", mode}});
  driven.report = Lines(ReadFileBytes(report));
  return driven;
}

std::set<std::string> FolderContents(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The mark of the sample's first profile for a percentage.
std::string SampleMark(int percent) {
  return percent >= 85 ? "5" : percent >= 70 ? "4" : percent >= 50 ? "3" : "2";
}

// The sample exported with the command line program is taken in its window:
// every question answered with keys, the work finished, the result read.
TEST_F(PlayerProgramTest, SampleIsTakenInTheProgramsWindow) {
  const std::string folder = dir.File("class");
  std::filesystem::create_directory(folder);
  const std::string program = folder + "/sample";
  TRun exported = RunProgram(dir, TAVO_BINARY_DIR "/src/cli/tavo",
                             {"export-exe", TAVO_SOURCE_DIR "/examples/sample.qz2", "-o", program});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const std::set<std::string> before = FolderContents(folder);

  TDriven taken = Drive(dir, program, "answer");
  ASSERT_TRUE(taken.Has("window: sample")) << taken.run.err;
  EXPECT_TRUE(taken.Has("first: Вопрос 1 из 12"));
  std::set<std::string> kinds;
  const std::regex asked("Вопрос ([0-9]+) из 12: (T[A-Za-z]+QuestionForm)");
  std::set<int> ordinals;
  for (const std::string& line : taken.report) {
    std::smatch match;
    if (std::regex_match(line, match, asked)) {
      ordinals.insert(std::stoi(match[1]));
      kinds.insert(match[2]);
    }
  }
  EXPECT_EQ(ordinals.size(), 12u) << "every question was shown and answered";
  EXPECT_EQ(kinds,
            (std::set<std::string>{"TTestQuestionForm", "TSimpleQuestionForm", "TBindQuestionForm",
                                   "TSequenceQuestionForm", "TArrangeQuestionForm"}));
  EXPECT_TRUE(taken.Has("answered: 12"));
  EXPECT_TRUE(taken.Has("box: Завершить работу?"));
  // The first profile shows the total and the mark, nothing per question.
  ASSERT_TRUE(taken.Has("result: Результаты тестирования"));
  EXPECT_TRUE(taken.Has("Тест: sample"));
  EXPECT_TRUE(taken.Has("Предложено вопросов: 12"));
  const std::string total = taken.Value("Итог:");
  ASSERT_TRUE(std::regex_match(total, std::regex("[0-9]+%"))) << total;
  const int percent = std::stoi(total);
  EXPECT_EQ(taken.Value("Оценка:"), SampleMark(percent));
  EXPECT_EQ(taken.Value("Набрано баллов:"), "");
  EXPECT_EQ(taken.Value("focus:"), "") << "the result window gives the keys a control";
  // The exit code tells the same result.
  EXPECT_EQ(taken.run.exitCode, 10 + percent);
  EXPECT_EQ(FolderContents(folder), before) << "the program writes nothing beside itself";

  // Finished at once: nothing earned.
  TDriven finished = Drive(dir, program, "finish");
  EXPECT_TRUE(finished.Has("answered: 0"));
  EXPECT_TRUE(finished.Has("Итог: 0%"));
  EXPECT_TRUE(finished.Has("Оценка: 2"));
  EXPECT_EQ(finished.run.exitCode, 10);
  EXPECT_EQ(FolderContents(folder), before);
}

// Both players run their test: the full one with its script modifier.
TEST_F(PlayerProgramTest, BothPlayersRunTheirTest) {
  for (bool withScript : {false, true}) {
    SCOPED_TRACE(withScript ? "full player" : "basic player");
    TDriven taken = Drive(dir, Export(withScript), "answer");
    EXPECT_TRUE(taken.Has("window: География: столицы")) << taken.run.err;
    EXPECT_TRUE(taken.Has("first: Вопрос 1 из 3"));
    EXPECT_TRUE(taken.Has("answered: 3"));
    EXPECT_TRUE(taken.Has("Вопросов: 3") || taken.Has("Предложено вопросов: 3"));
    const std::string total = taken.Value("Итог:");
    ASSERT_TRUE(std::regex_match(total, std::regex("[0-9]+%"))) << total;
    EXPECT_EQ(taken.run.exitCode, 10 + std::stoi(total));
  }
}

// A damaged copy started for a student shows the message in a box and on
// standard error; without a display only on standard error.
TEST_F(PlayerProgramTest, DamagedProgramStartedForAStudentSaysSo) {
  std::string bytes = ReadFileBytes(Export(false));
  bytes.resize(bytes.size() - 100);
  const std::string copy = dir.File("cut.exe");
  WriteFileBytes(copy, bytes);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);

  TDriven driven = Drive(dir, copy, "answer");
  EXPECT_EQ(driven.run.exitCode, 1);
  EXPECT_EQ(driven.run.err.substr(0, std::strlen(kDamaged)), kDamaged) << driven.run.err;
  EXPECT_TRUE(driven.Has("box: Файл с тестом повреждён или записан не полностью."))
      << driven.run.err;
  EXPECT_FALSE(driven.Has("window: ")) << "no student window opens";

  TRun headless = RunProgram(dir, copy, {}, TOutput::File,
                             {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(headless.exitCode, 1);
  EXPECT_EQ(headless.err, kDamaged);
}

// Starts from the highest byte, so the bytes 34 12 give 0x12 and then 0x1234. The cast to uint8_t
// keeps bytes above 0x7F from being sign-extended. The range must lie inside the string, and count
// may not exceed 8.
uint64_t LittleEndian(const std::string& bytes, size_t at, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[at + size_t(i)]);
  return value;
}

TEST_F(PlayerProgramTest, DamagedOrTruncatedProgramReportsTheDamage) {
  const std::string path = Export(false);
  const std::string bytes = ReadFileBytes(path);
  const size_t size = bytes.size();
  // The file ends with a 4-byte length and a 20-byte digest, 24 bytes together. The length covers
  // the marker and the compressed data: in a file of 1000 bytes with length 300 the marker starts
  // at 1000 - 24 - 300 = 676.
  const size_t length = LittleEndian(bytes, size - 24, 4);
  const size_t marker = size - 24 - length;
  // The first section header of the player is all zeros and never read when
  // the program starts, so changing it leaves the program able to run.
  const size_t sectionHeaders = LittleEndian(bytes, 0x28, 8);
  // These are assertions that end the test, because the damage below makes sense only if the
  // header lies inside the player and is unused.
  ASSERT_LT(sectionHeaders + 64, marker);
  ASSERT_EQ(bytes.substr(sectionHeaders, 64), std::string(64, '\0'));

  const std::string copy = dir.File("damaged.exe");
  auto expectDamaged = [&](const std::string& content, const std::string& what) {
    SCOPED_TRACE(what);
    WriteFileBytes(copy, content);
    // The copy needs the execute permission before it can be started.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    TRun run = RunProgram(dir, copy, {"--check"});
    EXPECT_EQ(run.exitCode, 1);
    // Nothing about the test may be printed before the damage is noticed.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kDamaged);
  };
  // One place in each region: the player, the start of the marker, 16 bytes further, the middle of
  // the appended data, the length and the last digest byte. The XOR flips one bit, so the byte is
  // sure to differ.
  for (size_t at :
       {sectionHeaders + 1, marker, marker + 16, marker + length / 2, size - 24, size - 1}) {
    std::string damaged = bytes;
    damaged[at] = char(damaged[at] ^ 0x10);
    expectDamaged(damaged, "byte " + std::to_string(at) + " changed");
  }
  // Loses the last digest byte, then about half of the appended data with the trailer, then
  // everything after the bare player.
  for (size_t keep : {size - 1, marker + length / 2, marker}) {
    expectDamaged(bytes.substr(0, keep), "cut at " + std::to_string(keep));
  }
  // One extra byte shifts the trailer, so the last 24 bytes are no longer the length and the
  // digest.
  expectDamaged(bytes + "\n", "a byte appended");
}

// Scripts read what --check prints: output that reaches nobody is a failure.
TEST_F(PlayerProgramTest, OutputThatGoesNowhereIsAFailure) {
  const std::string path = Export(false);
  for (const TOutput output : {TOutput::FullDisk, TOutput::Closed})
    for (const char* option : {"--check", "--help", "--version"}) {
      SCOPED_TRACE(std::string(option) + (output == TOutput::Closed ? " closed" : " full"));
      TRun run = RunProgram(dir, path, {option}, output);
      // Standard error still goes to its file, so the message can be checked although standard
      // output is lost.
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, "Не удалось записать результат в стандартный вывод.\n");
    }
}

#if TAVO_SANITIZE
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A player whose payload inflates to `bytes` zero bytes, laid out and signed
// as the exporter lays out a file.
std::string ProgramWithZeroPayload(size_t bytes) {
  // Input goes in by blocks of 1 MiB, and a final pass without input finishes the stream. For 200
  // MiB that is 200 full passes and one empty one. A size that is not a whole number of MiB is
  // rounded down.
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 1), Z_OK);
  const std::string zeros(1 << 20, '\0');
  std::string compressed;
  char block[1 << 16];
  for (size_t fed = 0; fed <= bytes; fed += zeros.size()) {
    const bool last = fed + zeros.size() > bytes;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
    // A completely filled block means deflate may hold more output, so it is called again until it
    // leaves room.
    do {
      z.next_out = reinterpret_cast<Bytef*>(block);
      z.avail_out = sizeof(block);
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      compressed.append(block, sizeof(block) - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::string file(*EmbeddedPlayerPrograms().FindProgram("tvTestPlayerBasic_exe"));
  file += ExePayload::Marker();
  file += compressed;
  const auto length = static_cast<uint32_t>(ExePayload::MarkerSize + compressed.size());
  // Lowest byte first, as LittleEndian reads it: 0x01020304 is stored as 04 03 02 01. The length
  // counts neither itself nor the digest.
  file += std::string{char(length), char(length >> 8), char(length >> 16), char(length >> 24)};
  // The digest covers everything before it, the length included, so it has to be added last.
  return file + TRipeMD160::Digest(file);
}

// A test too large for the memory the program may take: the program says so
// in its words instead of ending on an uncaught exception. The limit is set on
// the address space, which the sanitizers reserve by terabytes; the release
// build runs this.
TEST_F(PlayerProgramTest, OutOfMemoryIsReported) {
  if (kSanitized)
    GTEST_SKIP() << "a memory limit cannot be set for a program built with AddressSanitizer; "
                    "the release build runs this test";
  const std::string path = dir.File("huge.exe");
  WriteFileBytes(path, ProgramWithZeroPayload(size_t(200) << 20));
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  // ulimit -v counts in KiB, so the program gets 128 MiB of address space for a payload of 200
  // MiB. The argument after the command text becomes $0, and exec replaces the shell, so the exit
  // code is the program's own.
  TRun run = RunProgram(dir, "/bin/sh", {"-c", "ulimit -v 131072 && exec \"$0\" --check", path});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Недостаточно памяти.\n");
}

TEST_F(PlayerProgramTest, HelpAndWrongOptions) {
  const std::string path = Export(false);
  TRun help = RunProgram(dir, path, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--check"), std::string::npos);
  EXPECT_NE(help.out.find("окно тестирования"), std::string::npos);
  EXPECT_NE(help.out.find("10-110"), std::string::npos);
  TRun wrong = RunProgram(dir, path, {"--run-now"});
  EXPECT_EQ(wrong.exitCode, 3);
  EXPECT_NE(wrong.err.find("--run-now"), std::string::npos);
}

} // namespace
