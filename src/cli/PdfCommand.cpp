// SPDX-License-Identifier: GPL-3.0-or-later
// tavo export-pdf: the printout of each test as a PDF file, as the editor's
// print preview saves it.
#include <QGuiApplication>

#include <memory>

#include "Commands.h"
#include "ExportRun.h"
#include "HandoutOptions.h"
#include "mod/tavoPrint/PdfTestExporter.h"

namespace {

// Laying text out needs the fonts of a Qt application; the tool shows no
// window, so it never needs a display.
void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr)
    return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tavo";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

const TCommand& PdfCommand() {
  for (const TCommand& command : Commands())
    if (std::string_view(command.Name) == "export-pdf")
      return command;
  return Commands().front();
}

} // namespace

int RunExportPdf(const std::vector<std::string>& arguments) {
  EnsureGuiApplication();
  TPdfTestExporter exporter;
  THandoutOptions handout(exporter, THandoutExporter::TForm::Pdf);
  TExportRun run;
  handout.AddTo(run);
  return RunExport(arguments, PdfCommand(), handout.Exporter(), run);
}
