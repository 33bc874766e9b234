// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorCommandLine.h"

#include <algorithm>
#include <cctype>

#include "mod/uniShell/UiText.h"

namespace {

// Turns the program's arguments into one TEditorCommandLine value and supplies the texts that main
// prints. The parser goes through the arguments once, left to right, and returns at the first
// help, version or unknown option, so whatever follows such an option has no effect. It prints
// nothing and opens nothing itself: the caller acts on Action.
bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // std::tolower takes a value in the range of unsigned char; a plain char holding a byte of a
    // UTF-8 letter may be negative.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

} // namespace

TEditorCommandLine ParseEditorCommandLine(const std::vector<std::string>& arguments,
                                          const std::filesystem::path& startDir) {
  TEditorCommandLine line;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    // A lone "-" has size 1 and so counts as a file name. After "--" this is false for every
    // argument: "-- --help" names a file "--help".
    const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!option) {
      // Joining with an absolute path drops startDir: from "/home/u", "../a.qz2" gives
      // "/home/a.qz2", while "/tmp/a.qz2" stays as it is.
      if (line.FileName.isEmpty() && !argument.empty())
        line.FileName = FromPath((startDir / argument).lexically_normal());
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      line.Action = TEditorCommandLine::TAction::Help;
      return line;
    } else if (argument == "--version") {
      line.Action = TEditorCommandLine::TAction::Version;
      return line;
    } else if (SameLetters(argument, "-reportleaks")) {
      line.ReportLeaks = true;
    } else {
      line.Action = TEditorCommandLine::TAction::Wrong;
      line.Error = "неизвестный параметр " + argument;
      return line;
    }
  }
  return line;
}

std::string EditorUsage() {
  return "Использование: tavo-editor [ПАРАМЕТРЫ] [--] [ФАЙЛ]\n"
         "\n"
         "Редактор тестов Таво. Открывает файл теста (.qz2), а без файла - новый\n"
         "тест. Если редактор уже запущен, файл открывается в нём, а эта копия\n"
         "завершается.\n"
         "\n"
         "Параметры:\n"
         "  -h, --help      эта справка\n"
         "  --version       версия программы\n"
         "  -reportleaks    сообщить об утечках памяти при выходе (в сборках\n"
         "                  с проверкой памяти сообщается всегда)\n"
         "  --              конец параметров: файл, имя которого начинается\n"
         "                  с \"-\", указывается после него или как ./-ФАЙЛ\n"
         "\n"
         "Коды завершения:\n"
         "  0  работа завершена\n"
         "  1  файл не удалось передать запущенному редактору, или редактор\n"
         "     не удалось запустить\n"
         "  2  неверная командная строка\n";
}

std::string EditorVersion() {
  // TAVO_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
  return "tavo-editor (Таво) " TAVO_VERSION "\n";
}
