// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/qbank_Export.h"

#include "mod/qbank/GiftWriter.h"
#include "mod/qbank/MoodleWriter.h"
#include "mod/qbank/QuestionReport.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/OutputFile.h"

// Turns a test into GIFT or Moodle XML and saves it. WriteQuestionBank makes the whole bank in
// memory and replaces the contents of `report` with the lines gathered; ExportDocument calls it
// before opening the output file, so a refusal comes before any writing. The remaining methods
// only choose texts by the format.
std::string WriteQuestionBank(const TtvTest& test, TBankFormat format, AnsiStringList& report) {
  TQuestionReport questions(TQuestionReport::TWork::Export);
  std::string bank =
      format == TBankFormat::Gift ? WriteGift(test, questions) : WriteMoodleXml(test, questions);
  report = questions.Lines();
  return bank;
}

void TBankTestExporter::ExportDocument(const TtvTestDocument& document,
                                       const std::filesystem::path& fileName) {
  // Cleared first, so a failing export does not leave the warnings of the one before.
  warnings_.clear();
  AnsiStringList report;
  const TtvTest& test = *document.Test();
  const std::string bank = WriteQuestionBank(test, format_, report);
  int skipped = 0;
  // Only lines about skipped questions contain this phrase, those about lost details do not. It
  // must match the wording in TQuestionReport::End.
  for (const AnsiString& line : report)
    skipped += line.find(Ansi("не экспортирован")) != AnsiString::npos ? 1 : 0;
  // With 3 questions and 2 skipped the file is written; with 3 skipped it is not. A test without
  // questions is refused as well, as 0 equals 0.
  if (skipped == test.RootSection().FlatQuestionCount()) {
    AnsiString message = Ansi("В тесте нет ни одного вопроса, который можно экспортировать.");
    for (const AnsiString& line : report)
      message += "\r\n" + line;
    throw ETavoError(message);
  }
  TOutputFile file(fileName);
  file.Stream().WriteBytes(bank);
  file.Commit();
  // Set only after the commit, so warnings always belong to a file that was written.
  warnings_ = std::move(report);
}

AnsiString TBankTestExporter::DefaultExtension() const {
  return format_ == TBankFormat::Gift ? "gift" : "xml";
}

AnsiString TBankTestExporter::FileFilter() const {
  return format_ == TBankFormat::Gift ? Ansi("Файлы GIFT (*.gift *.txt)|*.gift;*.txt|Все файлы|*.*")
                                      : Ansi("Файлы Moodle XML (*.xml)|*.xml|Все файлы|*.*");
}

AnsiString TBankTestExporter::FolderPrompt() const {
  return format_ == TBankFormat::Gift
             ? Ansi("Экспортировать выбранные тесты в GIFT в папку:")
             : Ansi("Экспортировать выбранные тесты в Moodle XML в папку:");
}

AnsiString TBankTestExporter::FormatExportError(std::string_view testTitle,
                                                std::string_view message) const {
  return Format(Ansi("Ошибка при экспорте теста \"%s\": %s"), {testTitle, message});
}
