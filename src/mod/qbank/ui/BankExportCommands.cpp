// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qbank/ui/BankExportCommands.h"

#include <QApplication>

#include <mutex>

#include "mod/qbank/qbank_Export.h"
#include "mod/qbank/ui/BankUi.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ui/TestExportController.h"
#include "mod/uniShell/UiText.h"
#include "tech/ClassReg/ClassRegistry.h"

namespace {

// Runs both editor export commands through one function that differs only in the format given to
// the exporter. The controller writes the test through that exporter, and the warnings gathered on
// the way are read from the same object afterwards, so it has to live until the report is shown.
// The commands are made known to the program by entering their classes in the class registry.
void ExportBank(TtvTest& test, TBankFormat format) {
  QWidget* parent = QApplication::activeWindow();
  TBankTestExporter exporter(format);
  // A bank carries no profiles: the stored ones are not asked for.
  const TtvTestProfileCollection noProfiles;
  const std::optional<std::filesystem::path> written =
      TTestExportController(parent).ExportTestFromEditor(test, exporter, &noProfiles);
  // An empty result means no file was written, so there is nothing to report; a write without
  // warnings also ends without a message.
  if (written && !exporter.Warnings().empty())
    ShowBankReport(parent, Utf8ToQString("Экспорт"),
                   Utf8ToQString("Тест записан в файл \"%1\".").arg(FromPath(*written)),
                   exporter.Warnings());
}

} // namespace

void TtvExportTestToGiftFromEditorCommand::Execute(TtvTestEditorCommandContext& context) {
  ExportBank(context.Test(), TBankFormat::Gift);
}

void TtvExportTestToMoodleFromEditorCommand::Execute(TtvTestEditorCommandContext& context) {
  ExportBank(context.Test(), TBankFormat::MoodleXml);
}

void qbankUi_Register() {
  static std::once_flag once;
  // Registration may be asked for repeatedly: after one successful run, later calls add nothing.
  std::call_once(once, [] {
    ClassRegistry().RegisterClasses({CommandClassOf<TtvExportTestToGiftFromEditorCommand>(),
                                     CommandClassOf<TtvExportTestToMoodleFromEditorCommand>()});
  });
}
