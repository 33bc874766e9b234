// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoPrint/ui/PrintCommand.h"

#include <QApplication>
#include <QPrinter>

#include <mutex>

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ui/TestExportController.h"
#include "mod/tavoPrint/Handout.h"
#include "mod/tavoPrint/PrintPages.h"
#include "mod/tavoPrint/ui/PrintPreviewForm.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/PageMargins.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Takes a test from the editor to paper: a builder turns a preview choice into laid out pages, the
// preview calls it whenever the choice changes, and the pages the preview hands back are printed
// without being laid out again. The builder refers to the document instead of copying it, so the
// document has to live until the modal preview has closed. The printer handler is kept in a
// function's static and read at each print, so it has to be set before printing starts.
TPrinterSetupHandler& PrinterSetup() {
  static TPrinterSetupHandler handler;
  return handler;
}

TPrintPageSetup CurrentPageSetup() {
  double top = 0, left = 0, bottom = 0, right = 0;
  // The margins come back as top, left, bottom, right, but QMarginsF takes left, top, right,
  // bottom, hence the different order below. The paper keeps the default A4.
  GetPageMargins(top, left, bottom, right);
  TPrintPageSetup setup;
  setup.MarginsMm = QMarginsF(left, top, right, bottom);
  return setup;
}

void PrintPages(const TPrintPages& pages) {
  QPrinter printer(QPrinter::HighResolution);
  // The laid out pages carry their own margins, so drawing starts at the corner of the paper.
  printer.setFullPage(true);
  printer.setDocName(ToQString(ShortenText(FromQString(pages.Title()), 200)));
  // Runs after the settings above, so that the handler can override them, and before the first
  // page is drawn.
  if (PrinterSetup())
    PrinterSetup()(printer);
  THourglassCursor wait;
  pages.PrintTo(printer);
}

} // namespace

void SetPrinterSetupHandler(TPrinterSetupHandler handler) {
  PrinterSetup() = std::move(handler);
}

TPrintPageBuilder TestPrintBuilder(const TtvTestDocument& document, const TPrintPageSetup& setup,
                                   QStringList& profileTitles) {
  // Taken once, so that the footer shows the same time however often the preview rebuilds the
  // pages.
  const QDateTime builtAt = QDateTime::currentDateTime();
  // The handout is drawn by one of the test's profiles, or by the standard
  // one when it has none, as a local run offers them.
  auto profiles = std::make_shared<std::vector<std::unique_ptr<TtvTestProfile>>>();
  const TtvTestProfileCollection* collection = document.Collection();
  for (int i = 0; collection != nullptr && i < collection->Count(); ++i)
    profiles->push_back(collection->Profiles(i));
  if (profiles->empty()) {
    profiles->push_back(std::make_unique<TtvTestProfile>());
    profiles->back()->SetStandard();
  }
  profileTitles.clear();
  for (const auto& profile : *profiles)
    profileTitles << ToQString(profile->Title());
  // The preview receives a copy of this builder, and the shared pointer lets the copies use one
  // set of profiles. The choice's profile is an index in the order of profileTitles.
  return [&document, setup, builtAt, profiles](const TPrintChoice& choice) {
    if (!choice.Handout)
      return BuildPrintPages(document, setup, builtAt);
    const THandout handout(*document.Test(), *profiles->at(choice.Profile), choice.Variants,
                           ToQString(document.Test()->Name()));
    return std::make_unique<TPrintPages>(handout.StudentSource(true), setup, builtAt);
  };
}

void PrintTestDocument(QWidget* parent, const TtvTestDocument& document) {
  QStringList titles;
  TPrintPageBuilder builder = TestPrintBuilder(document, CurrentPageSetup(), titles);
  const QString title = ToQString(document.Test()->Name());
  TPrintPreviewForm preview(title, builder, titles, parent);
  preview.setWindowState(Qt::WindowMaximized);
  if (ShowModalWithSavedPosition(preview) != QDialog::Accepted)
    return;
  // The pages are moved out of the form, so what is printed is exactly what was last shown.
  const std::unique_ptr<TPrintPages> pages = preview.TakePages();
  if (pages == nullptr || pages->PageCount() == 0)
    return;
  PrintPages(*pages);
}

void TtvPrintTestFromEditorCommand::Execute(TtvTestEditorCommandContext& context) {
  const std::unique_ptr<TtvTestProfileCollection> collection =
      ObtainProfileCollection(context.Test().ObjectId());
  if (collection == nullptr)
    return;
  // Both the collection and the document stay on the stack until the modal preview and the
  // printing are over, as the builder needs them.
  const TtvTestDocument document(context.Test(), *collection);
  PrintTestDocument(QApplication::activeWindow(), document);
}

void tavoPrintUi_Register() {
  static std::once_flag once;
  // Repeated calls register the command class just once.
  std::call_once(once, [] {
    ClassRegistry().RegisterClasses({CommandClassOf<TtvPrintTestFromEditorCommand>()});
  });
}
