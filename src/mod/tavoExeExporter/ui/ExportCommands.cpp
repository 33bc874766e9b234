// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/ui/ExportCommands.h"

#include <QApplication>

#include <mutex>

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ExeTestExporter.h"
#include "mod/tavoExeExporter/ui/ExeExporterForm.h"
#include "mod/tavoExeExporter/ui/TestExportController.h"
#include "mod/tavoHtmlExport/HtmlTestExporter.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/ClassReg/ClassRegistry.h"

namespace {

const TPlayerProgramSource* players = nullptr;

const TPlayerProgramSource& Players() {
  TV_ASSERT(players != nullptr);
  return *players;
}

QWidget* DialogParent() {
  return QApplication::activeWindow();
}

// The single-test export with the dialog: the profile collection, the
// profile chosen in the dialog, the file.
void ExportWithDialog(TtvTest& test) {
  const std::unique_ptr<TtvTestProfileCollection> collection =
      ObtainProfileCollection(test.ObjectId());
  if (collection == nullptr)
    return;
  std::unique_ptr<TtvTestProfile> profile;
  if (!TExeExporterForm::Execute(DialogParent(), ToQString(test.Name()), *collection, profile))
    return;
  TExeTestExporter exporter(Players());
  exporter.SetProfile(profile.get());
  TTestExportController(DialogParent()).ExportTestFromEditor(test, exporter, collection.get());
}

} // namespace

void TtvExportTestToExeFromEditorCommand::Execute(TtvTestEditorCommandContext& context) {
  // The editor goes on changing its test while the dialogs are shown: the
  // export works on the test as it was when the command started.
  std::unique_ptr<TStoredObject> copy = context.Test().CloneStoredObject();
  auto* test = dynamic_cast<TtvTest*>(copy.get());
  TV_ASSERT(test != nullptr);
  ExportWithDialog(*test);
}

void TtvExportTestToExeCommand::Execute(TtvNavigatorCommandContext& context) {
  if (context.HeaderCount() != 1) {
    TtvHeaderList headers;
    for (int i = 0; i < context.HeaderCount(); ++i)
      headers.Add(std::make_unique<TtvHeader>(context.Headers(i)));
    TExeTestExporter exporter(Players());
    TTestExportController(DialogParent()).ExportTests(headers, exporter);
    return;
  }
  const int64_t id = context.Headers(0).Id();
  if (!ConfirmSaveFor(id, false))
    return;
  std::unique_ptr<TtvTest> test;
  {
    THourglassCursor wait;
    std::unique_ptr<TStoredObject> loaded = StorageFacility().LoadObject(ClassRefOf<TtvTest>(), id);
    test.reset(dynamic_cast<TtvTest*>(loaded.get()));
    TV_ASSERT(test != nullptr);
    loaded.release();
  }
  ExportWithDialog(*test);
}

void TtvExportTestToHtmlFromEditorCommand::Execute(TtvTestEditorCommandContext& context) {
  THtmlTestExporter exporter;
  TTestExportController(DialogParent()).ExportTestFromEditor(context.Test(), exporter, nullptr);
}

void tavoExeExporterUi_Register(const TPlayerProgramSource& programs) {
  static std::once_flag once;
  std::call_once(once, [&programs] {
    players = &programs;
    ClassRegistry().RegisterClasses({CommandClassOf<TtvExportTestToExeFromEditorCommand>(),
                                     CommandClassOf<TtvExportTestToExeCommand>(),
                                     CommandClassOf<TtvExportTestToHtmlFromEditorCommand>()});
  });
}
