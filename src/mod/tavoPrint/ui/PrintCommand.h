// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing a test from the editor: the pages built with the page set-up's
// margins, the preview, then the current printer.
#include <QStringList>

#include <functional>

#include "mod/tavoPrint/PrintPages.h"
#include "mod/tavoPrint/ui/PrintPreviewForm.h"
#include "mod/tavoShell/tvCommands.h"

class QPrinter;
class QWidget;
class TtvTestDocument;

// What the preview of a test prints: the test itself, or its handout drawn
// by one of the test's profiles (the standard profile when it has none),
// whose titles go into `profileTitles`. The document must outlive the builder.
TPrintPageBuilder TestPrintBuilder(const TtvTestDocument& document, const TPrintPageSetup& setup,
                                   QStringList& profileTitles);

// Builds the pages, shows the preview and prints what the author confirmed
// (the test or its handout) on the current printer, one sheet per page.
void PrintTestDocument(QWidget* parent, const TtvTestDocument& document);

// Tests choose the printer's output (a PDF file) through this; an empty
// handler leaves the current printer.
using TPrinterSetupHandler = std::function<void(QPrinter& printer)>;
void SetPrinterSetupHandler(TPrinterSetupHandler handler);

class TtvPrintTestFromEditorCommand final : public TtvTestEditorCommand {
public:
  static void Execute(TtvTestEditorCommandContext& context);
};
TV_CLASS_REF(TtvPrintTestFromEditorCommand, TtvTestEditorCommand);

void tavoPrintUi_Register();
