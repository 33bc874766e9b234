#include "mod/tavoHtmlExport/HtmlTestExporter.h"

#include <exception>
#include <thread>

#include "mod/qz2/qz2_Export.h"
#include "mod/tavoBase/tvTest.h"
#include "mod/tavoBase/tvTestDocument.h"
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
  // The archive is read once, right away, so its members are not deflated.
  TFastMemoryStream archive;
  SaveTestDocument(document, archive, wfSanitizeControls | wfHardSpaces | wfStoreMembers);
  // The folder's name goes into the page as program text; a file name that
  // has no such text fails here rather than giving the page wrong addresses.
  const std::string folderName = fileName.stem().native() + "_files";
  const AnsiString imageFolderName = Utf8ToAnsi(folderName);
  // A title the engine cannot take fails before anything is written.
  BuildXsltParameters(PageParameters(document.Test()->Name(), imageFolderName));

  // The pictures are written while the engine makes the page, which takes
  // most of the time and little of this program's; each side reads its own
  // copy of the archive. A failure of the page is reported before one of the
  // pictures, whose files then stay as written.
  TFastStringStream pictureArchive(archive.ToString());
  std::exception_ptr pictureError;
  std::thread pictures([&] {
    try {
      ExtractPictures(pictureArchive, fileName.parent_path() / folderName);
    } catch (...) {
      pictureError = std::current_exception();
    }
  });
  try {
    TOutputFile output(fileName);
    archive.SetPosition(0);
    TransformTestArchive(archive, output.Stream(), document.Test()->Name(), imageFolderName);
    output.Commit();
  } catch (...) {
    pictures.join();
    throw;
  }
  pictures.join();
  if (pictureError)
    std::rethrow_exception(pictureError);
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
