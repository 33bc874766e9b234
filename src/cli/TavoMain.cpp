// SPDX-License-Identifier: GPL-3.0-or-later
// tavo: the command-line tool of Таво for teachers and administrators who
// work with many tests, and for scripts: checking test files, describing them,
// planning a session and exporting tests to HTML pages and player programs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "CliSupport.h"
#include "Commands.h"
#include "mod/tavoStartup/tavoStartup.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/StandardStreams.h"

namespace {

// Dispatches the command line of the tool. The table in Commands() ties each name to its summary,
// help text and function; the general help is generated from it, and RunCommandLine looks the
// first argument up in it and hands the rest to the function found. Errors are handled at two
// levels: a wrong command line is reported beside the dispatch with the command's name, anything
// else that is thrown reaches main. There the script and export registrations run before any
// command, and the standard output is checked after it, since that can still change the exit code.
const char kExitCodes[] = "Коды завершения:\n"
                          "  0  всё выполнено\n"
                          "  1  файл не прочитан, сеанс не составлен или экспорт не выполнен\n"
                          "  2  неверная командная строка\n";

// Builds the general help from the table, so a command added there appears here by itself. The
// text is returned and not printed, because the caller decides between standard output and
// standard error.
std::string HelpText() {
  std::string text = "Использование: tavo КОМАНДА [ПАРАМЕТРЫ] ФАЙЛ...\n"
                     "\n"
                     "Работа с файлами тестов Таво (.qz2) из командной строки.\n"
                     "\n"
                     "Команды:\n";
  // The summaries in one column, two spaces after the longest name.
  size_t width = 0;
  // The first pass only measures, since the padding of the first name already depends on the
  // longest one.
  for (const TCommand& command : Commands())
    width = std::max(width, std::strlen(command.Name));
  for (const TCommand& command : Commands()) {
    std::string name = command.Name;
    // Pads with spaces and never cuts, as the width is at least the length of every name. If the
    // longest name has 11 characters, "info" grows to 13, and with the two leading spaces each
    // summary starts after 15 characters.
    name.resize(width + 2, ' ');
    text += std::string("  ") + name + command.Summary + "\n";
  }
  text += "\n"
          "  tavo КОМАНДА --help  справка по команде\n"
          "  tavo --version       версия программы\n"
          "\n"
          "Тексты выводятся в UTF-8, сообщения об ошибках - в стандартный поток ошибок.\n"
          "\n";
  text += kExitCodes;
  return text;
}

} // namespace

// Gives the one table of commands that the dispatch, the general help and the commands' own --help
// share. It stands outside the unnamed namespaces because the other command sources call it too.
const std::vector<TCommand>& Commands() {
  // Built on the first call and kept until the program ends, so references to its entries stay
  // valid. The order matters: it is the order of the general help, and RunInfo and RunPlan take
  // their help by the fixed indexes 1 and 2. New commands therefore go after "plan", or those
  // indexes change with them. The names matter as well: export-pdf finds its entry by name.
  static const std::vector<TCommand> commands = {
      {"check", "проверить файлы тестов",
       "Использование: tavo check ФАЙЛ... [--strict]\n"
       "\n"
       "Читает каждый файл теста полностью, как его открывает редактор, и проверяет\n"
       "фильтры меток профилей. Для каждого файла выводит одну строку: \"OK\" с\n"
       "названием теста и числом вопросов, разделов и профилей, или сообщение об\n"
       "ошибке (в стандартный поток ошибок). После строки \"OK\" следуют замечания\n"
       "к вопросам, те же, что в списке замечаний редактора, по одной строке:\n"
       "\"предупреждение: вопрос N (код K): текст\", где N - номер вопроса в тесте.\n"
       "\n"
       "  --strict   считать замечания ошибкой (код завершения 1)\n"
       "\n"
       "Коды завершения: 0 - все файлы в порядке, 1 - хотя бы один файл не прочитан\n"
       "(или, с --strict, в нём есть замечания), 2 - неверная командная строка.\n",
       RunCheck},
      {"info", "разделы, метки и профили теста",
       "Использование: tavo info ФАЙЛ\n"
       "\n"
       "Выводит дерево разделов теста с числом вопросов каждого вида в каждом\n"
       "разделе, метки вопросов с числом вопросов у каждой и все профили\n"
       "тестирования с их описанием.\n"
       "\n"
       "Коды завершения: 0 - выполнено, 1 - файл не прочитан, 2 - неверная\n"
       "командная строка.\n",
       RunInfo},
      {"plan", "составить один сеанс тестирования",
       "Использование: tavo plan ФАЙЛ [--profile N|НАЗВАНИЕ]\n"
       "\n"
       "Составляет сеанс так же, как локальный запуск теста, и выводит вопросы\n"
       "сеанса по порядку: код, вид, вес и текст вопроса. Выбор вопросов,\n"
       "перемешивание и модификаторы случайны, поэтому каждый запуск даёт свой\n"
       "сеанс.\n"
       "\n"
       "  -p, --profile N|НАЗВАНИЕ  профиль по номеру (с 1) или по названию;\n"
       "                            без него - первый профиль теста, а если\n"
       "                            профилей нет, стандартный\n"
       "\n"
       "Коды завершения: 0 - выполнено, 1 - файл не прочитан, профиль не найден\n"
       "или сеанс не составлен, 2 - неверная командная строка.\n",
       RunPlan},
      {"export-html", "экспортировать тесты в HTML",
       "Использование: tavo export-html ФАЙЛ... [-o ФАЙЛ.html | --dir ПАПКА]\n"
       "       tavo export-html --handout ФАЙЛ... [--profile N|НАЗВАНИЕ]\n"
       "                        [--variants K] [--key ФАЙЛ.html] [-o ФАЙЛ.html | --dir ПАПКА]\n"
       "\n"
       "Записывает каждый тест страницей HTML для чтения и печати. Рисунки теста\n"
       "записываются в папку рядом со страницей: для страницы N.html - в N_files.\n"
       "Страницу строит программа xsltproc; переменная окружения TAVO_XSLT может\n"
       "указать другую программу XSLT 1.0 с той же командной строкой.\n"
       "\n"
       "  -o, --output ФАЙЛ  имя страницы (только для одного теста)\n"
       "  -d, --dir ПАПКА    папка для страниц (по умолчанию текущая); имена\n"
       "                     страниц - названия тестов, одинаковые названия\n"
       "                     получают \" [2]\", \" [3]\"...\n"
       "\n"
       "  --handout                 раздаточный материал для учащихся: вопросы сеансов,\n"
       "                            составленных по профилю, без верных ответов, весов\n"
       "                            и сценариев; каждый вариант с новой страницы\n"
       "  -p, --profile N|НАЗВАНИЕ  профиль по номеру (с 1) или по названию; без него -\n"
       "                            первый профиль теста, а если профилей нет, стандартный\n"
       "  -n, --variants K          число вариантов, от 1 до 100 (по умолчанию 1)\n"
       "  -k, --key ФАЙЛ            ключ отдельной страницей (на странице\n"
       "                            для учащихся ответов нет)\n"
       "\n"
       "Существующие файлы заменяются. Первая ошибка прекращает экспорт.\n"
       "\n"
       "Коды завершения: 0 - все тесты экспортированы, 1 - ошибка при экспорте,\n"
       "2 - неверная командная строка.\n",
       RunExportHtml},
      {"export-exe", "экспортировать тесты в программы тестирования",
       "Использование: tavo export-exe ФАЙЛ... [--profile N|НАЗВАНИЕ]\n"
       "                                [-o ФАЙЛ | --dir ПАПКА]\n"
       "\n"
       "Записывает каждый тест с одним профилем в отдельную программу\n"
       "тестирования для учащегося (tavo-player со встроенным тестом).\n"
       "\n"
       "  -p, --profile N|НАЗВАНИЕ  профиль по номеру (с 1) или по названию;\n"
       "                            без него - первый профиль теста, а если\n"
       "                            профилей нет, стандартный\n"
       "  -o, --output ФАЙЛ         имя программы (только для одного теста)\n"
       "  -d, --dir ПАПКА           папка для программ (по умолчанию текущая);\n"
       "                            имена - названия тестов (без расширения:\n"
       "                            это программы Linux)\n"
       "\n"
       "Существующие файлы заменяются. Первая ошибка прекращает экспорт.\n"
       "\n"
       "Коды завершения: 0 - все тесты экспортированы, 1 - ошибка при экспорте,\n"
       "2 - неверная командная строка.\n",
       RunExportExe},
      {"export-pdf", "напечатать тесты в файлы PDF",
       "Использование: tavo export-pdf ФАЙЛ... [-o ФАЙЛ.pdf | --dir ПАПКА]\n"
       "       tavo export-pdf --handout ФАЙЛ... [--profile N|НАЗВАНИЕ]\n"
       "                       [--variants K] [--key ФАЙЛ.pdf] [-o ФАЙЛ.pdf | --dir ПАПКА]\n"
       "\n"
       "Записывает каждый тест файлом PDF так же, как его печатает редактор: страница\n"
       "HTML-экспорта, разбитая на листы A4 с полями 15 мм, с названием теста вверху\n"
       "и датой и номером страницы (\"Стр. N из M\") внизу каждого листа.\n"
       "\n"
       "  -o, --output ФАЙЛ  имя файла PDF (только для одного теста)\n"
       "  -d, --dir ПАПКА    папка для файлов (по умолчанию текущая); имена -\n"
       "                     названия тестов с расширением .pdf\n"
       "\n"
       "  --handout                 раздаточный материал для учащихся: вопросы сеансов,\n"
       "                            составленных по профилю, без верных ответов, весов\n"
       "                            и сценариев; каждый вариант с новой страницы\n"
       "  -p, --profile N|НАЗВАНИЕ  профиль по номеру (с 1) или по названию; без него -\n"
       "                            первый профиль теста, а если профилей нет, стандартный\n"
       "  -n, --variants K          число вариантов, от 1 до 100 (по умолчанию 1)\n"
       "  -k, --key ФАЙЛ            ключ отдельным файлом (без него страницы\n"
       "                            ключа идут после вариантов)\n"
       "\n"
       "Существующие файлы заменяются. Первая ошибка прекращает экспорт.\n"
       "\n"
       "Коды завершения: 0 - все тесты записаны, 1 - ошибка при экспорте,\n"
       "2 - неверная командная строка.\n",
       RunExportPdf},
      kImportCommand,
      kExportGiftCommand,
      kExportMoodleCommand,
  };
  return commands;
}

namespace {

// Returns the exit code for the arguments without the program name. Usage errors of a command end
// here; other exceptions pass through to main.
int RunCommandLine(const std::vector<std::string>& arguments) {
  // The test for emptiness has to come first, because the others read arguments[0]. Only the first
  // argument counts here: "tavo info --help" goes on to RunInfo, which prints its own help.
  if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" ||
      arguments[0] == "help") {
    // Asked for, the usage is the output; without a command it is the
    // error's explanation.
    if (!arguments.empty()) {
      PrintUtf8(HelpText());
      return kExitSuccess;
    }
    // Standard error keeps the usage out of a script's captured output, and the exit code tells it
    // that no command ran.
    std::fputs(HelpText().c_str(), stderr);
    return kExitUsage;
  }
  // At least one argument is certain from here on, as the empty case has returned above.
  if (arguments[0] == "--version") {
    // The pieces are joined at compile time, so TAVO_VERSION has to be defined as a string
    // literal.
    PrintUtf8("tavo (Таво) " TAVO_VERSION "\n");
    return kExitSuccess;
  }
  for (const TCommand& command : Commands()) {
    // Compares the text, not the pointers, because the left side is a std::string. The match is
    // exact: neither a shortened name nor other letter case is accepted.
    if (arguments[0] != command.Name)
      continue;
    try {
      // The command gets its arguments without its own name. For "tavo info" that is an empty
      // list, which RunInfo answers with EUsageError.
      return command.Run({arguments.begin() + 1, arguments.end()});
    } catch (const EUsageError& e) {
      // The name comes from the table, so one handler serves all commands and points to the right
      // help. "tavo info" without a file prints "tavo info: нужно указать один файл теста" and the
      // hint below it.
      std::fprintf(stderr, "tavo %s: %s\nСправка: tavo %s --help\n", command.Name, e.what(),
                   command.Name);
      return kExitUsage;
    }
  }
  // Reached only when no entry matched, since a match returns from inside the loop on either path.
  std::fprintf(stderr, "tavo: неизвестная команда %s\nСправка: tavo --help\n",
               arguments[0].c_str());
  return kExitUsage;
}

} // namespace

// Frames the run: registration, the command, then the check of its output. Whatever is thrown
// inside the try block becomes a message and kExitFailure, so the output check runs in that case
// too.
int main(int argc, char** argv) {
  // Stands before the try block and ahead of all other work, so nothing is opened or printed
  // earlier.
  ReserveStandardStreams();
  int exitCode = kExitSuccess;
  try {
    // Before anything else, in the fixed order of every program.
    tavoStartup_RegisterScripts();
    tavoStartup_RegisterExport();
    // Leaves out argv[0], so the command is element 0 for RunCommandLine.
    exitCode = RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (...) {
    // A failure the command did not report itself, out of memory included.
    PrintErrorLine(CurrentExceptionMessage());
    // Replaces the initial kExitSuccess, which is still set when the exception cuts the assignment
    // above short.
    exitCode = kExitFailure;
  }
  // What the command printed is its result: output that went nowhere is a
  // failure, whatever the command thought of its work.
  if (!StandardOutputWritten()) {
    std::fprintf(stderr, "tavo: не удалось записать результат в стандартный вывод.\n");
    // Only a success is turned into a failure; a code such as kExitUsage says more and is kept.
    if (exitCode == kExitSuccess)
      exitCode = kExitFailure;
  }
  return exitCode;
}
