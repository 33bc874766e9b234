// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoPrint/PdfTestExporter.h"

#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

// Exports a test as PDF by laying out its printout with BuildPrintPages and passing the pages to
// WritePdfFile; the remaining methods supply the extension, file filter and texts for the export's
// user.
void TPdfTestExporter::ExportDocument(const TtvTestDocument& document,
                                      const std::filesystem::path& fileName) {
  // The pages are laid out in full before the file is touched, so a layout error leaves it alone.
  WritePdfFile(*BuildPrintPages(document, setup_, QDateTime::currentDateTime()), fileName);
}

AnsiString TPdfTestExporter::DefaultExtension() const {
  return "pdf";
}

AnsiString TPdfTestExporter::FileFilter() const {
  return Ansi("Файлы PDF (*.pdf)|*.pdf|Все файлы|*.*");
}

AnsiString TPdfTestExporter::FolderPrompt() const {
  return Ansi("Экспортировать выбранные тесты в папку:");
}

AnsiString TPdfTestExporter::FormatExportError(std::string_view testTitle,
                                               std::string_view message) const {
  return Format(Ansi("Ошибка при экспорте теста \"%s\": %s"), {testTitle, message});
}
