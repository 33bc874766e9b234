// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/ui/TestExportController.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/TestExporter.h"
#include "mod/tavoExeExporter/ui/OverwriteFileForm.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/tavoSystem/StorageFacility.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

namespace fs = std::filesystem;

namespace {

TExportFileDialogHandler& FileDialogHandler() {
  static TExportFileDialogHandler handler;
  return handler;
}

TChooseDirectoryHandler& DirectoryHandler() {
  static TChooseDirectoryHandler handler;
  return handler;
}

fs::path& RememberedFolder() {
  static fs::path folder;
  return folder;
}

QString DocumentsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The export of one document into one file, its failure worded by the
// exporter.
void ExportOne(TTestExporter& exporter, const TtvTestDocument& document, const fs::path& target) {
  try {
    THourglassCursor wait;
    exporter.ExportDocument(document, target);
  } catch (const EAbort&) {
    throw;
  } catch (const EProgrammingError&) {
    throw;
  } catch (...) {
    throw ETavoError(
        exporter.FormatExportError(document.Test()->Name(), CurrentExceptionMessage()));
  }
}

TExportFileRequest RequestFor(const AnsiString& title, const TTestExporter& exporter) {
  return {ToQString(MakeValidFileName(title)), exporter.FileFilter(), exporter.DefaultExtension()};
}

} // namespace

std::unique_ptr<TtvTestProfileCollection> ObtainProfileCollection(int64_t testId) {
  TStorageFacility& storage = StorageFacility();
  const int64_t collectionId =
      storage.FindRelatedId(TtvTestProfileCollection::StandardName(), testId);
  if (collectionId == 0)
    return std::make_unique<TtvTestProfileCollection>();
  if (!ConfirmSaveFor(collectionId, false))
    return nullptr;
  THourglassCursor wait;
  std::unique_ptr<TStoredObject> loaded =
      storage.LoadObject(ClassRefOf<TtvTestProfileCollection>(), collectionId);
  auto* collection = dynamic_cast<TtvTestProfileCollection*>(loaded.get());
  TV_ASSERT(collection != nullptr);
  loaded.release();
  return std::unique_ptr<TtvTestProfileCollection>(collection);
}

void SetExportFileDialogHandler(TExportFileDialogHandler handler) {
  FileDialogHandler() = std::move(handler);
}

QStringList ExportFileFilters(const AnsiString& filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern =
        parts[i + 1] == QStringLiteral("*.*") ? QStringLiteral("*") : parts[i + 1];
    const QString caption = QString(parts[i]).replace(QStringLiteral("*.*"), QStringLiteral("*"));
    filters.append(caption.contains(QLatin1Char('('))
                       ? caption
                       : caption + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return filters;
}

std::optional<fs::path> AskExportFileName(QWidget* parent, const TExportFileRequest& request) {
  if (FileDialogHandler())
    return FileDialogHandler()(parent, request);
  QFileDialog dialog(parent, Utf8ToQString("Экспортировать"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog, so that its texts are the program's in every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(ExportFileFilters(request.filter));
  // Without an extension (the student's program of Linux) a typed name stays
  // as it was typed.
  if (!request.extension.empty())
    dialog.setDefaultSuffix(ToQString(request.extension));
  const fs::path last = LastExportFolder();
  dialog.setDirectory(last.empty() ? DocumentsFolder() : FromPath(last));
  dialog.selectFile(request.proposedName.isEmpty() || request.extension.empty()
                        ? request.proposedName
                        : request.proposedName + QLatin1Char('.') + ToQString(request.extension));
  dialog.setLabelText(QFileDialog::Accept, Utf8ToQString("Сохранить"));
  dialog.setLabelText(QFileDialog::Reject, Utf8ToQString("Отмена"));
  dialog.setLabelText(QFileDialog::LookIn, Utf8ToQString("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, Utf8ToQString("Имя файла:"));
  dialog.setLabelText(QFileDialog::FileType, Utf8ToQString("Тип файла:"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return ToPath(dialog.selectedFiles().first());
}

void SetChooseDirectoryHandler(TChooseDirectoryHandler handler) {
  DirectoryHandler() = std::move(handler);
}

fs::path LastExportFolder() {
  std::error_code error;
  if (!RememberedFolder().empty() && !fs::is_directory(RememberedFolder(), error))
    RememberedFolder().clear();
  return RememberedFolder();
}

void ForgetLastExportFolder() {
  RememberedFolder().clear();
}

bool ChooseDirectory(QWidget* parent, const QString& prompt, fs::path& folder) {
  const fs::path start = LastExportFolder();
  std::optional<fs::path> chosen;
  if (DirectoryHandler()) {
    chosen = DirectoryHandler()(parent, prompt, start);
  } else {
    const QString picked = QFileDialog::getExistingDirectory(
        parent, prompt, start.empty() ? DocumentsFolder() : FromPath(start),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!picked.isEmpty())
      chosen = ToPath(picked);
  }
  if (!chosen)
    return false;
  std::error_code error;
  if (!fs::is_directory(*chosen, error))
    throw ETavoError(Ansi("Недопустимая папка."));
  folder = *chosen;
  RememberedFolder() = folder;
  return true;
}

void TOverwriteFileTracker::SetOverwriteAll(bool value) {
  overwriteAll_ = value;
  if (value)
    skipAll_ = false;
}

void TOverwriteFileTracker::SetSkipAll(bool value) {
  skipAll_ = value;
  if (value)
    overwriteAll_ = false;
}

QString TOverwriteFileTracker::Question(const fs::path& fileName) {
  return Utf8ToQString("Заменить существующий файл \"%1\"?").arg(FromPath(fileName));
}

TOverwriteAnswer TOverwriteFileTracker::AskOverwrite(QWidget* parent, const fs::path& fileName) {
  if (overwriteAll_)
    return TOverwriteAnswer::Overwrite;
  if (skipAll_)
    return TOverwriteAnswer::Skip;
  const TOverwriteChoice choice = TOverwriteFileForm::Ask(parent, Question(fileName));
  switch (choice) {
  case TOverwriteChoice::Replace:
    return TOverwriteAnswer::Overwrite;
  case TOverwriteChoice::ReplaceAll:
    SetOverwriteAll(true);
    return TOverwriteAnswer::Overwrite;
  case TOverwriteChoice::Skip:
    return TOverwriteAnswer::Skip;
  case TOverwriteChoice::SkipAll:
    SetSkipAll(true);
    return TOverwriteAnswer::Skip;
  case TOverwriteChoice::Cancel:
    break;
  }
  return TOverwriteAnswer::Cancel;
}

std::optional<fs::path>
TTestExportController::ExportTestFromEditor(TtvTest& test, TTestExporter& exporter,
                                            const TtvTestProfileCollection* collection) {
  std::unique_ptr<TtvTestProfileCollection> profiles =
      collection ? CloneObject(*collection) : ObtainProfileCollection(test.ObjectId());
  if (profiles == nullptr)
    return std::nullopt;
  const std::optional<fs::path> target =
      AskExportFileName(parent_, RequestFor(test.Name(), exporter));
  if (!target)
    return std::nullopt;
  const TtvTestDocument document(test, *profiles);
  ExportOne(exporter, document, *target);
  RememberedFolder() = target->parent_path();
  return target;
}

std::vector<fs::path> TTestExportController::ExportTests(const TtvHeaderList& headers,
                                                         TTestExporter& exporter) {
  std::vector<int64_t> ids;
  AnsiStringList titles;
  for (int i = 0; i < headers.Count(); ++i) {
    ids.push_back(headers.Items(i).Id());
    titles.push_back(headers.Items(i).Name());
  }
  if (ids.empty() || !ConfirmSaveForAll(ids, true))
    return {};

  TOverwriteFileTracker tracker;
  std::vector<fs::path> targets;
  if (ids.size() == 1) {
    const std::optional<fs::path> target =
        AskExportFileName(parent_, RequestFor(titles.front(), exporter));
    if (!target)
      return {};
    targets.push_back(*target);
    RememberedFolder() = target->parent_path();
    // The save dialog has asked about replacing already.
    tracker.SetOverwriteAll(true);
  } else {
    fs::path folder;
    if (!ChooseDirectory(parent_, ToQString(exporter.FolderPrompt()), folder))
      return {};
    targets = ExportFileNamesInFolder(titles, folder, exporter.DefaultExtension());
  }

  std::vector<fs::path> written;
  for (size_t i = 0; i < ids.size(); ++i) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(targets[i], error))) {
      const TOverwriteAnswer answer = tracker.AskOverwrite(parent_, targets[i]);
      if (answer == TOverwriteAnswer::Skip)
        continue;
      if (answer == TOverwriteAnswer::Cancel)
        break;
    }
    try {
      THourglassCursor wait;
      TStorageFacility& storage = StorageFacility();
      std::unique_ptr<TStoredObject> loaded = storage.LoadObject(ClassRefOf<TtvTest>(), ids[i]);
      std::unique_ptr<TtvTest> test(dynamic_cast<TtvTest*>(loaded.get()));
      TV_ASSERT(test != nullptr);
      loaded.release();
      const int64_t collectionId =
          storage.FindRelatedId(TtvTestProfileCollection::StandardName(), ids[i]);
      std::unique_ptr<TtvTestProfileCollection> profiles;
      if (collectionId == 0) {
        profiles = std::make_unique<TtvTestProfileCollection>();
      } else {
        std::unique_ptr<TStoredObject> stored =
            storage.LoadObject(ClassRefOf<TtvTestProfileCollection>(), collectionId);
        profiles.reset(dynamic_cast<TtvTestProfileCollection*>(stored.get()));
        TV_ASSERT(profiles != nullptr);
        stored.release();
      }
      const TtvTestDocument document(std::move(test), std::move(profiles));
      exporter.ExportDocument(document, targets[i]);
    } catch (const EAbort&) {
      throw;
    } catch (const EProgrammingError&) {
      throw;
    } catch (...) {
      throw ETavoError(exporter.FormatExportError(titles[i], CurrentExceptionMessage()));
    }
    written.push_back(targets[i]);
  }
  return written;
}
