// The student's program. An exported test is this program's bytes followed by
// the test's payload (see mod/tavoExeExporter/ExePayload.h); the program reads
// the payload from its own file. Built twice: the full player also runs script
// modifiers, the basic one has no script engine.
//
// For now the program checks and describes the test it carries; the student
// window that runs it is not part of it yet.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoExeExporter/ExePayload.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/StandardStreams.h"

namespace {

// Exit codes, as --help lists them.
constexpr int kExitChecked = 0;
constexpr int kExitDamaged = 1;
constexpr int kExitNoStudentWindow = 2;
constexpr int kExitUsage = 3;

#ifdef TAVO_PLAYER_FULL
constexpr const char* kFlavour = "полный, со сценариями";
#else
constexpr const char* kFlavour = "базовый, без сценариев";
#endif

const char kHelp[] = "Использование: %s [--check | --help | --version]\n"
                     "\n"
                     "Программа тестирования Таво. Тест записан в самом файле программы\n"
                     "(его создаёт экспорт теста в редакторе или команда tavo export-exe).\n"
                     "\n"
                     "  --check    проверить записанный тест и вывести его название\n"
                     "             и число вопросов\n"
                     "  --help     показать эту справку\n"
                     "  --version  показать версию программы\n"
                     "\n"
                     "Без параметров программа выводит, какой тест она провела бы: окно\n"
                     "тестирования в этой версии ещё недоступно.\n"
                     "\n"
                     "Коды завершения:\n"
                     "  0  тест проверен (--check)\n"
                     "  1  файл повреждён, записан не полностью или тест не читается\n"
                     "  2  окно тестирования недоступно\n"
                     "  3  неверные параметры\n";

void Register() {
#ifdef TAVO_PLAYER_FULL
  tavoStartup_RegisterScripts();
#else
  tavoStartup_RegisterModel();
#endif
}

void PrintLine(std::FILE* out, const AnsiString& text) {
  std::fprintf(out, "%s\n", AnsiToUtf8(text).c_str());
}

int Run(bool checkOnly) {
  // On Linux the program's own file is always reachable through /proc.
  TFileStream self("/proc/self/exe", FileOpenMode::Read);
  const ExePayload::TContent content = ExePayload::Read(self);
  const int questions = content.Test->RootSection().FlatQuestionCount();
  PrintLine(stdout, Ansi("Тест: ") + content.Title);
  PrintLine(stdout, Ansi("Вопросов: ") + std::to_string(questions));
  if (checkOnly)
    return kExitChecked;
  AnsiStringList lines;
  content.Profile->Describe(lines);
  for (const AnsiString& line : lines)
    PrintLine(stdout, line);
  PrintLine(stderr, Ansi("Окно тестирования в этой версии программы ещё недоступно."));
  return kExitNoStudentWindow;
}

int RunCommandLine(int argc, char** argv) {
  bool checkOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      checkOnly = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(kHelp, argv[0]);
      return kExitChecked;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tavo-player %s (%s)\n", TAVO_VERSION, kFlavour);
      return kExitChecked;
    } else {
      std::fprintf(stderr, "Неизвестный параметр: %s\nСправка: %s --help\n", argv[i], argv[0]);
      return kExitUsage;
    }
  }
  try {
    Register();
    return Run(checkOnly);
  } catch (const EDamagedExeFile& error) {
    std::fprintf(stderr, "%s\n", error.MessageUtf8().c_str());
  } catch (const ETavoError& error) {
    std::fprintf(stderr, "Не удалось прочитать тест: %s\n", error.MessageUtf8().c_str());
  } catch (...) {
    // Out of memory included: a test too large for this computer.
    std::fprintf(stderr, "%s\n", AnsiToUtf8(CurrentExceptionMessage()).c_str());
  }
  return kExitDamaged;
}

} // namespace

int main(int argc, char** argv) {
  ReserveStandardStreams();
  int exitCode = RunCommandLine(argc, argv);
  // Scripts read what --check prints: output that went nowhere is a failure.
  if (!StandardOutputWritten()) {
    std::fprintf(stderr, "Не удалось записать результат в стандартный вывод.\n");
    if (exitCode == kExitChecked)
      exitCode = kExitDamaged;
  }
  return exitCode;
}
