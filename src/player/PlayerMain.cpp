// SPDX-License-Identifier: GPL-3.0-or-later
// The student's program. An exported test is this program's bytes followed by
// the test's payload (see mod/tavoExeExporter/ExePayload.h); the program reads
// the payload from its own file. Built twice: the full player also runs script
// modifiers, the basic one has no script engine.
//
// Started without options it opens the student window on the test and the
// profile it carries, shows the result window at the end when the profile
// allows, and ends with an exit code that tells the result. It writes no file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoExeExporter/ExePayload.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "mod/tavoVisual/SessionClock.h"
#include "mod/tavoVisual/tavoVisual_Main.h"
#include "mod/tavoVisual/tvLocalTestSession.h"
#include "mod/uniShell/GuardedApplication.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/RegionalSettings.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/StandardStreams.h"

namespace {

// Exit codes, as --help lists them; a finished session ends with 10 to 110.
constexpr int kExitChecked = 0;
constexpr int kExitDamaged = 1;
constexpr int kExitUsage = 3;
constexpr int kExitNothingEarned = 10;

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
                     "Без параметров программа открывает окно тестирования, а по окончании\n"
                     "работы показывает результаты, если профиль тестирования это разрешает.\n"
                     "\n"
                     "Коды завершения:\n"
                     "  0       тест проверен (--check)\n"
                     "  1       файл повреждён, записан не полностью или тест не читается\n"
                     "  3       неверные параметры\n"
                     "  10-110  работа завершена: 10 и процент набранных баллов\n";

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

ExePayload::TContent ReadOwnTest() {
  // On Linux the program's own file is always reachable through /proc.
  TFileStream self("/proc/self/exe", FileOpenMode::Read);
  return ExePayload::Read(self);
}

int Check() {
  const ExePayload::TContent content = ReadOwnTest();
  const int questions = content.Test->RootSection().FlatQuestionCount();
  PrintLine(stdout, Ansi("Тест: ") + content.Title);
  PrintLine(stdout, Ansi("Вопросов: ") + std::to_string(questions));
  return kExitChecked;
}

// The message of an error that stops the program before the session starts.
std::string StartErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const EDamagedExeFile& damaged) {
    return damaged.MessageUtf8();
  } catch (const ETavoError& other) {
    return "Не удалось прочитать тест: " + other.MessageUtf8();
  } catch (...) {
    // Out of memory included: a test too large for this computer.
    return AnsiToUtf8(CurrentExceptionMessage());
  }
}

// Whether a window can be shown at all: without a display Qt ends the
// program instead of reporting.
bool DisplayAvailable() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}

int RunSession(int argc, char** argv) {
  std::optional<ExePayload::TContent> content;
  std::exception_ptr failure;
  try {
    content.emplace(ReadOwnTest());
  } catch (...) {
    failure = std::current_exception();
  }
  // The program is Russian whatever the desktop's language, as the editor is.
  UseRussianEnvironment();
  if (failure != nullptr) {
    const std::string text = StartErrorText(failure);
    std::fprintf(stderr, "%s\n", text.c_str());
    if (DisplayAvailable()) {
      TGuardedApplication application(argc, argv);
      ShowErrorBox(nullptr, Utf8ToQString(text.c_str()));
    }
    return kExitDamaged;
  }
  TGuardedApplication application(argc, argv);
  ApplyRegionalSettings();
  tavoVisual_Register();
  // The windows are registered with a main window, which the student never
  // sees: closing the last window, the student window or the result window
  // after it, ends the program.
  TMainForm mainForm;
  int exitCode = kExitNothingEarned;
  TtvSessionOptions options;
  options.StandAlone = true;
  options.Credit = true;
  // The title the test was exported under is its caption.
  content->Test->SetName(content->Title);
  try {
    TtvLocalTestSession::Start(std::move(content->Test), std::move(content->Profile),
                               TtvSessionIdentity{}, options, SystemSessionClock(),
                               [&exitCode](int code) { exitCode = code; });
  } catch (...) {
    // A test that cannot be planned: nothing was opened.
    const QString text = ErrorText(std::current_exception());
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    ShowErrorBox(nullptr, text);
    return kExitDamaged;
  }
  QApplication::exec();
  return exitCode;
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
  Register();
  if (!checkOnly)
    return RunSession(argc, argv);
  try {
    return Check();
  } catch (...) {
    std::fprintf(stderr, "%s\n", StartErrorText(std::current_exception()).c_str());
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
