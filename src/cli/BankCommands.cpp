// SPDX-License-Identifier: GPL-3.0-or-later
// tavo import, export-gift and export-moodle: question banks of learning
// platforms (GIFT, Moodle XML) made into test files, and tests into banks.
#include "CliSupport.h"
#include "Commands.h"
#include "ExportRun.h"
#include "mod/qbank/qbank_Export.h"
#include "mod/qbank/qbank_Import.h"
#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoExeExporter/TestExporter.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"

namespace fs = std::filesystem;

// Converts question banks into test files and hands the opposite direction, tests into banks, to
// the shared export run. Import has its own loop: it parses the line, makes the output folder,
// works out every target name, then converts bank after bank until one fails. The export commands
// only build a bank exporter for their format and leave files, messages and exit codes to
// RunExport. Each command record holds the help text and the function to run, and the functions
// print or pass on the help from that same record.
const TCommand kImportCommand = {
    "import", "импортировать банки вопросов GIFT и Moodle XML",
    "Использование: tavo import ФАЙЛ... [-o ФАЙЛ.qz2 | --dir ПАПКА]\n"
    "\n"
    "Делает из каждого банка вопросов файл теста. Формат банка (GIFT или\n"
    "Moodle XML) определяется по содержимому файла, а не по расширению. Категории\n"
    "банка становятся разделами теста, теги - метками вопросов. Что не удалось\n"
    "перенести, выводится в стандартный поток ошибок, по строке на вопрос.\n"
    "\n"
    "  -o, --output ФАЙЛ  имя файла теста (только для одного банка)\n"
    "  -d, --dir ПАПКА    папка для файлов тестов (по умолчанию текущая); имена -\n"
    "                     имена банков с расширением .qz2\n"
    "\n"
    "Существующие файлы заменяются. Первая ошибка прекращает импорт.\n"
    "\n"
    "Коды завершения: 0 - все банки импортированы, 1 - банк не прочитан, в нём\n"
    "нет вопросов или файл теста не записан, 2 - неверная командная строка.\n",
    RunImport};

// Mistakes in the command line leave as EUsageError, while a folder that cannot be made or a bank
// that fails is printed here and returned as kExitFailure. Test files already written stay: of
// three banks with a broken second one, the first is converted, the third is not tried and the
// result is 1.
int RunImport(const std::vector<std::string>& arguments) {
  const TCommandLine line = ParseCommandLine(arguments, {{"--output", "-o"}, {"--dir", "-d"}});
  if (line.Help) {
    PrintUtf8(kImportCommand.Help);
    return kExitSuccess;
  }
  if (line.Files.empty())
    throw EUsageError("не указан файл банка вопросов");
  const TOutputPlace place = OutputPlaceOf(line);
  const std::string& output = place.File;
  const fs::path& into = place.Folder;
  try {
    // The folder is empty when -o gives a bare name such as "a.qz2", and then there is nothing to
    // create.
    if (!into.empty())
      CreateFolders(into);
  } catch (const ETavoError& e) {
    PrintErrorLine(e.Message());
    return kExitFailure;
  }
  AnsiStringList names;
  for (const std::string& file : line.Files)
    names.push_back(PathToAnsi(fs::path(file).stem()));
  // targets[i] belongs to line.Files[i]. With -o the list has a single element, which is enough
  // because OutputPlaceOf has already refused -o with several files.
  const std::vector<fs::path> targets =
      output.empty() ? ExportFileNamesInFolder(names, into, "qz2") : std::vector<fs::path>{output};
  for (size_t i = 0; i < line.Files.size(); ++i) {
    const AnsiString file = PathToAnsi(line.Files[i]);
    // The target is compared with every input, not just its own bank, because it could otherwise
    // replace a bank that is still waiting to be read. The test runs just before each conversion,
    // so earlier banks are already converted when a later target is refused.
    for (const std::string& input : line.Files)
      if (SameFile(targets[i], input)) {
        PrintErrorLine(Format(Ansi("Нельзя записать \"%s\" поверх банка вопросов \"%s\"."),
                              {PathToAnsi(targets[i]), PathToAnsi(input)}));
        return kExitFailure;
      }
    try {
      TImportedBank bank = ImportQuestionBankFile(line.Files[i]);
      // The report is printed before saving, so the questions that were not carried over are
      // listed even if writing the file then fails.
      for (const AnsiString& report : bank.Report)
        PrintErrorLine(file + ": " + report);
      SaveTestDocumentToFile(*bank.Document, targets[i], 0);
      PrintLine(Format(Ansi("%s -> %s (вопросов: %d)"),
                       {file, PathToAnsi(targets[i]),
                        bank.Document->Test()->RootSection().FlatQuestionCount()}));
    } catch (...) {
      // Whatever was thrown ends up here, not just ETavoError, so running out of memory also gives
      // a message naming the bank and exit code 1.
      PrintErrorLine(
          Format(Ansi("Ошибка при импорте файла \"%s\": %s"), {file, CurrentExceptionMessage()}));
      return kExitFailure;
    }
  }
  return kExitSuccess;
}

namespace {

// The arguments must be string literals, since the text is joined by the compiler from adjacent
// literals into one constant. The extension is passed without its dot, which the text supplies:
// "gift" becomes "ФАЙЛ.gift".
#define TAVO_BANK_EXPORT_HELP(command, extension, format)                                                                                   \
  "Использование: tavo " command " ФАЙЛ... [-o ФАЙЛ." extension " | --dir ПАПКА]\n"                                                    \
  "\n"                                                                                                                                      \
  "Записывает каждый тест банком вопросов " format " для системы дистанционного\n"                                  \
  "обучения. Разделы теста становятся категориями банка, метки - тегами,\n"        \
  "рисунки записываются внутрь файла. Что не удалось перенести, выводится в\n" \
  "стандартный поток ошибок, по строке на вопрос.\n"                                                  \
  "\n"                                                                                                                                      \
  "  -o, --output ФАЙЛ  имя файла банка (только для одного теста)\n"                                   \
  "  -d, --dir ПАПКА    папка для файлов (по умолчанию текущая); имена - имена\n"            \
  "                     файлов тестов с расширением ." extension "\n"                                                                       \
  "\n"                                                                                                                                      \
  "Существующие файлы заменяются. Первая ошибка прекращает экспорт.\n"              \
  "\n"                                                                                                                                      \
  "Коды завершения: 0 - все тесты экспортированы, 1 - ошибка при экспорте или\n"    \
  "в тесте нет вопросов, которые можно записать, 2 - неверная командная строка.\n"

// The run keeps a pointer to the exporter's own warning list, and RunExport reads it after each
// successful export. The exporter must therefore outlive the run, as both locals do here.
int RunBankExport(const std::vector<std::string>& arguments, const TCommand& command,
                  TBankFormat format) {
  TBankTestExporter exporter(format);
  TExportRun run;
  run.Warnings = &exporter.Warnings();
  return RunExport(arguments, command, exporter, run);
}

} // namespace

// A const object at namespace scope is normally private to its source file; the extern declaration
// in Commands.h is what lets other files link to this record. The header also declares
// RunExportGift, which the record needs before its definition below.
const TCommand kExportGiftCommand = {
    "export-gift", "экспортировать тесты в банки вопросов GIFT",
    TAVO_BANK_EXPORT_HELP("export-gift", "gift", "GIFT (текстовый файл)"), RunExportGift};

const TCommand kExportMoodleCommand = {
    "export-moodle", "экспортировать тесты в банки вопросов Moodle XML",
    TAVO_BANK_EXPORT_HELP("export-moodle", "xml", "Moodle XML"), RunExportMoodle};

int RunExportGift(const std::vector<std::string>& arguments) {
  return RunBankExport(arguments, kExportGiftCommand, TBankFormat::Gift);
}

int RunExportMoodle(const std::vector<std::string>& arguments) {
  return RunBankExport(arguments, kExportMoodleCommand, TBankFormat::MoodleXml);
}
