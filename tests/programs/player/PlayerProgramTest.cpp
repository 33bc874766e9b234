// The exported program itself: a test exported with the players this tree
// builds is started as a program and checks the test it carries; a damaged
// or truncated copy reports the damage instead.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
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

// Runs the program with its standard output and error going into files.
TRun RunProgram(const TempDir& dir, const std::string& program,
                const std::vector<std::string>& args, TOutput output = TOutput::File) {
  const std::string out = dir.File("stdout.txt");
  const std::string err = dir.File("stderr.txt");
  // Created empty in advance: with FullDisk or Closed the child never opens this file, yet it is
  // read back below, and text from an earlier run must not remain in it.
  WriteFileBytes(out, "");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Closed leaves the child without descriptor 1, so its writes fail at once. /dev/full can be
  // opened, but writing to it fails as on a disk with no space left.
  if (output == TOutput::Closed)
    posix_spawn_file_actions_addclose(&actions, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1,
                                     output == TOutput::File ? out.c_str() : "/dev/full",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The pointers borrow the strings of the caller, which outlive the spawn call. The program path
  // serves as argv[0], and the list has to end with a null pointer.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  TRun run;
  // posix_spawn returns the error number instead of setting errno, so the message below is made
  // from rc.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal becomes 128 plus its number, as shells report it: SIGABRT (6) gives 134. A
  // crash therefore cannot pass for one of the ordinary codes 0 to 3.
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
    // The exported file has to begin with the unchanged bytes of the player; the test data comes
    // after them.
    EXPECT_EQ(ReadFileBytes(path).substr(0, player.size()), player);

    TRun check = RunProgram(dir, path, {"--check"});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "Тест: География: столицы\nВопросов: 3\n");
    EXPECT_EQ(check.err, "");

    // Without --check the program says what it would run and that it cannot yet.
    TRun run = RunProgram(dir, path, {});
    EXPECT_EQ(run.exitCode, 2);
    // rfind with position 0 can match only at the start, so the result 0 means that the output
    // begins with this text; more may follow.
    EXPECT_EQ(run.out.rfind("Тест: География: столицы\nВопросов: 3\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("20"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "Окно тестирования в этой версии программы ещё недоступно.\n");
  }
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
  EXPECT_NE(help.out.find("окно"), std::string::npos);
  TRun wrong = RunProgram(dir, path, {"--run-now"});
  // A wrong option has its own code, apart from 1 for failures and 2 for the window that is not
  // available.
  EXPECT_EQ(wrong.exitCode, 3);
  EXPECT_NE(wrong.err.find("--run-now"), std::string::npos);
}

} // namespace
