// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Export of a test to one HTML page for reading and printing outside the
// program: the test file's own stylesheet applied to its "test.xml" by the
// XSLT engine (XsltProcessor.h), and the pictures in a folder beside the page.
//
// For the page D/N.html the pictures go to D/N_files/ (made only when the test
// has pictures), and the page refers to them as N_files/1.png and so on.
#include <filesystem>
#include <string_view>

#include "mod/tavoExeExporter/TestExporter.h"
#include "tech/MiscUtils/Stream.h"

class THtmlTestExporter : public TTestExporter {
public:
  // The page is written through a temporary file, so a failed export leaves a
  // previous page as it was. The pictures are written while the engine runs,
  // on the calling thread, which must be the program's main thread (Qt draws
  // them, see OpaquePicture.h); when the export fails, a folder of pictures
  // that it made is removed again (one that was there stays). The
  // page title is the test's Name; a title with a double quote or a control
  // character cannot be passed to the engine and fails with the parameter
  // message before anything is written. The page's addresses of the pictures
  // are percent-encoded where the folder's name holds characters such as "#",
  // "?", "%" or spaces.
  void ExportDocument(const TtvTestDocument& document,
                      const std::filesystem::path& fileName) override;
  // What the last export has to say beyond its success: pictures written
  // unchanged because they could not be converted (PictureExtraction.h).
  const AnsiStringList& Warnings() const;
  AnsiString DefaultExtension() const override;
  AnsiString FileFilter() const override;
  AnsiString FolderPrompt() const override;
  AnsiString FormatExportError(std::string_view testTitle, std::string_view message) const override;

private:
  AnsiStringList warnings_;
};

// The page of a test archive (as SaveTestDocument writes it) into output:
// its "styles/qz2html.xsl" applied to its "test.xml" with the parameters
// `title` and `imageDir`. A damaged "test.xml" fails with the archive's CRC
// error once the engine has read it.
void TransformTestArchive(TStream& archive, TStream& output, std::string_view title,
                          std::string_view imageFolderName);
