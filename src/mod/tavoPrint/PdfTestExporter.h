// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printout of a test as a PDF file, as the preview saves it: the pages
// of the printout on A4 paper with the page margins given (15 mm on each
// side unless set), the footer dated with the moment of the export.
#include "mod/tavoExeExporter/TestExporter.h"
#include "mod/tavoPrint/PrintPages.h"

class TPdfTestExporter : public TTestExporter {
public:
  const TPrintPageSetup& Setup() const { return setup_; }
  void SetSetup(const TPrintPageSetup& setup) { setup_ = setup; }

  // Written through a temporary file: a failure leaves a previous file.
  void ExportDocument(const TtvTestDocument& document,
                      const std::filesystem::path& fileName) override;
  AnsiString DefaultExtension() const override;
  AnsiString FileFilter() const override;
  AnsiString FolderPrompt() const override;
  AnsiString FormatExportError(std::string_view testTitle, std::string_view message) const override;

private:
  TPrintPageSetup setup_;
};
