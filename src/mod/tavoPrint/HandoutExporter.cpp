// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoPrint/HandoutExporter.h"

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoPrint/Handout.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/OutputFile.h"

namespace fs = std::filesystem;

namespace {

// Writes a handout to disk, as PDF or as a web page with a folder of pictures. ExportDocument
// settles which profile draws, builds one THandout and either prints its page sources through
// TPrintPages or hands it to WriteWebPage. The web path writes the key, then the pictures, then
// the page, and a TMadeFolder guard takes back a folder it created if an exception cuts that
// sequence short.
void WriteText(const QString& text, const fs::path& fileName) {
  const QByteArray bytes = text.toUtf8();
  TOutputFile output(fileName);
  output.Stream().WriteBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
  output.Commit();
}

// The pictures' folder, removed again unless Keep is called, when this made it.
class TMadeFolder {
public:
  explicit TMadeFolder(fs::path folder) : folder_(std::move(folder)) {
    // The existence test comes first: a folder that was there before leaves made_ false, and the
    // destructor then keeps its hands off the contents.
    made_ = !fs::exists(folder_) && CreateFolders(folder_);
  }
  ~TMadeFolder() {
    // With an error code a failed removal is not thrown, which matters while another exception is
    // unwinding.
    std::error_code ignored;
    if (made_)
      fs::remove_all(folder_, ignored);
  }
  TMadeFolder(const TMadeFolder&) = delete;
  TMadeFolder& operator=(const TMadeFolder&) = delete;
  void Keep() { made_ = false; }

private:
  fs::path folder_;
  bool made_ = false;
};

} // namespace

void THandoutExporter::ExportDocument(const TtvTestDocument& document, const fs::path& fileName) {
  std::unique_ptr<TtvTestProfile> standard;
  TtvTestProfile* profile = profile_;
  if (profile == nullptr) {
    if (document.Collection() != nullptr && document.Collection()->Count() > 0) {
      // `standard` owns this profile until the export ends, while one set by the caller is only
      // borrowed.
      standard = document.Collection()->Profiles(0);
    } else {
      standard = std::make_unique<TtvTestProfile>();
      standard->SetStandard();
    }
    profile = standard.get();
  }
  const QString title = QString::fromStdString(AnsiToUtf8(document.Test()->Name()));
  // Students' pages and key must come from this one object, since a second THandout would make a
  // fresh draw that the key need not fit.
  const THandout handout(*document.Test(), *profile, variants_, title);
  if (form_ == TForm::WebPage) {
    WriteWebPage(handout, fileName);
    return;
  }
  // One moment for both files, so their footers carry the same date.
  const QDateTime now = QDateTime::currentDateTime();
  if (!keyFile_.empty())
    WritePdfFile(TPrintPages(handout.KeySource(), setup_, now), keyFile_);
  WritePdfFile(TPrintPages(handout.StudentSource(keyFile_.empty()), setup_, now), fileName);
}

void THandoutExporter::WriteWebPage(const THandout& handout, const fs::path& fileName) const {
  // The page gets the folder's name without its path, so the picture addresses are relative to the
  // page.
  const fs::path folderName = fs::path(fileName.stem().native() + "_files");
  std::map<QString, QByteArray> pictures;
  const QString page = handout.WebPage(QString::fromStdString(folderName.native()), pictures);
  if (!keyFile_.empty())
    WriteText(handout.KeyWebPage(), keyFile_);
  // Declared outside the block so that the guard still stands while the page itself is written.
  std::unique_ptr<TMadeFolder> made;
  if (!pictures.empty()) {
    const fs::path folder = fileName.parent_path() / folderName;
    made = std::make_unique<TMadeFolder>(folder);
    for (const auto& [name, bytes] : pictures) {
      TOutputFile output(folder / name.toStdString());
      output.Stream().WriteBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
      output.Commit();
    }
  }
  // Written after the pictures it refers to; only once this has succeeded may the folder be kept.
  WriteText(page, fileName);
  if (made)
    made->Keep();
}

AnsiString THandoutExporter::DefaultExtension() const {
  return form_ == TForm::Pdf ? "pdf" : "html";
}

AnsiString THandoutExporter::FileFilter() const {
  return form_ == TForm::Pdf ? Ansi("Файлы PDF (*.pdf)|*.pdf|Все файлы|*.*")
                             : Ansi("Страницы HTML (*.html)|*.html|Все файлы|*.*");
}

AnsiString THandoutExporter::FolderPrompt() const {
  return Ansi("Экспортировать выбранные тесты в папку:");
}

AnsiString THandoutExporter::FormatExportError(std::string_view testTitle,
                                               std::string_view message) const {
  return Format(Ansi("Ошибка при экспорте теста \"%s\": %s"), {testTitle, message});
}
