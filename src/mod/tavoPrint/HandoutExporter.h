// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The student handout of a test written to files: as a PDF file (the
// printout's pages) or as a web page with its pictures in a folder beside it
// (for the page D/N.html the folder D/N_files). The key pages end the
// students' file, or with a key file go into that file alone.
#include <filesystem>

#include "mod/tavoExeExporter/TestExporter.h"
#include "mod/tavoPrint/PrintPages.h"

class TtvTestProfile;

class THandoutExporter : public TTestExporter {
public:
  enum class TForm { Pdf, WebPage };
  explicit THandoutExporter(TForm form) : form_(form) {}

  // The profile that draws the plans, not owned; without one the test's
  // first profile, else the standard profile.
  void SetProfile(TtvTestProfile* profile) { profile_ = profile; }
  void SetVariants(int variants) { variants_ = variants; }
  // Empty: the key pages follow the students' pages (in the PDF; a web page
  // for students carries no key).
  void SetKeyFile(const std::filesystem::path& keyFile) { keyFile_ = keyFile; }
  void SetSetup(const TPrintPageSetup& setup) { setup_ = setup; }

  // Each file is written through a temporary file, so a failure leaves a
  // previous file as it was; a picture folder the export made is removed
  // again when it fails.
  void ExportDocument(const TtvTestDocument& document,
                      const std::filesystem::path& fileName) override;
  AnsiString DefaultExtension() const override;
  AnsiString FileFilter() const override;
  AnsiString FolderPrompt() const override;
  AnsiString FormatExportError(std::string_view testTitle, std::string_view message) const override;

private:
  void WriteWebPage(const class THandout& handout, const std::filesystem::path& fileName) const;

  TForm form_;
  TtvTestProfile* profile_ = nullptr;
  int variants_ = 1;
  std::filesystem::path keyFile_;
  TPrintPageSetup setup_;
};
