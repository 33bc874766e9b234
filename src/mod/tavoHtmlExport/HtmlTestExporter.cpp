// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoHtmlExport/HtmlTestExporter.h"

#include <exception>
#include <thread>

#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoHtmlExport/PictureExtraction.h"
#include "mod/tavoHtmlExport/XsltProcessor.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/FastStringStream.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/OutputFile.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/zip/ZipReader.h"

namespace {

// The folder's name as the start of the pictures' relative addresses in the
// page: every ASCII character that a URI path segment cannot hold as it is is
// percent-encoded, so that "#" does not start a fragment, "?" a query, "%" an
// escape, or ":" a scheme. Letters beyond ASCII stay letters: the engine
// writes the page in UTF-8 and encodes them in addresses itself.
AnsiString AddressOfFolder(std::string_view name) {
  static constexpr std::string_view kKept = "-._~!$&'()*+,;=@";
  static constexpr char kHex[] = "0123456789ABCDEF";
  AnsiString address;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z') || kKept.find(c) != std::string_view::npos) {
      address += c;
    } else {
      address += '%';
      address += kHex[byte >> 4];
      address += kHex[byte & 15];
    }
  }
  return address;
}

AnsiStringList PageParameters(std::string_view title, std::string_view imageFolderName) {
  return {Format("%s=%s", {"imageDir", imageFolderName}), Format("%s=%s", {"title", title})};
}

} // namespace

void TransformTestArchive(TStream& archive, TStream& output, std::string_view title,
                          std::string_view imageFolderName) {
  TZipReader reader(&archive);
  reader.OpenEntry("styles/qz2html.xsl");
  const AnsiString stylesheet = ReadStreamAsString(*reader.EntryStream());
  reader.CloseEntry();
  reader.OpenEntry("test.xml");
  RunXslt(*reader.EntryStream(), stylesheet, output, PageParameters(title, imageFolderName));
  reader.CloseEntry();
}

void THtmlTestExporter::ExportDocument(const TtvTestDocument& document,
                                       const std::filesystem::path& fileName) {
  warnings_.clear();
  // The archive is read once, right away, so its members are not deflated.
  TFastMemoryStream archive;
  SaveTestDocument(document, archive, wfSanitizeControls | wfHardSpaces | wfStoreMembers);
  // The folder's name goes into the page as program text; a file name that
  // has no such text fails here rather than giving the page wrong addresses.
  const std::string folderName = fileName.stem().native() + "_files";
  const AnsiString imageFolderAddress = AddressOfFolder(Utf8ToAnsi(folderName));
  // A title the engine cannot take fails before anything is written.
  BuildXsltParameters(PageParameters(document.Test()->Name(), imageFolderAddress));

  // The engine makes the page while the pictures are written; it takes most
  // of the time and little of this program's. Each side reads its own copy of
  // the archive. The pictures are written on this thread, since Qt draws them
  // (OpaquePicture.h). A failure of the page is reported before one of the
  // pictures, whose files then stay as written.
  TFastStringStream pageArchive(archive.ToString());
  std::exception_ptr pageError;
  std::thread page([&] {
    try {
      TOutputFile output(fileName);
      TransformTestArchive(pageArchive, output.Stream(), document.Test()->Name(),
                           imageFolderAddress);
      output.Commit();
    } catch (...) {
      pageError = std::current_exception();
    }
  });
  // A failed export leaves nothing half-written behind: a folder of pictures
  // that this export made goes again when the page or a picture fails.
  const std::filesystem::path pictureFolder = fileName.parent_path() / folderName;
  std::error_code error;
  const bool folderExisted =
      std::filesystem::exists(std::filesystem::symlink_status(pictureFolder, error));
  std::exception_ptr pictureError;
  try {
    archive.SetPosition(0);
    warnings_ = ExtractPictures(archive, pictureFolder).Warnings;
  } catch (...) {
    pictureError = std::current_exception();
  }
  page.join();
  if ((pageError || pictureError) && !folderExisted)
    std::filesystem::remove_all(pictureFolder, error);
  if (pageError)
    std::rethrow_exception(pageError);
  if (pictureError)
    std::rethrow_exception(pictureError);
}

const AnsiStringList& THtmlTestExporter::Warnings() const {
  return warnings_;
}

AnsiString THtmlTestExporter::DefaultExtension() const {
  return "html";
}

AnsiString THtmlTestExporter::FileFilter() const {
  return Ansi("Файлы HTML (*.html)|*.html|Все файлы|*.*");
}

AnsiString THtmlTestExporter::FolderPrompt() const {
  return Ansi("Экспортировать выбранные тесты в папку:");
}

AnsiString THtmlTestExporter::FormatExportError(std::string_view testTitle,
                                                std::string_view message) const {
  return Format(Ansi("Ошибка при экспорте теста \"%s\": %s"), {testTitle, message});
}
