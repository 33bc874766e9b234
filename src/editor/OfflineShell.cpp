// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/OfflineShell.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QToolBar>

#include "editor/HandOverMessage.h"
#include "mod/qbank/qbank_Import.h"
#include "mod/qbank/ui/BankUi.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoShell/AboutForm.h"
#include "mod/tavoShell/ProgramInfo.h"
#include "mod/tavoShell/tvEditorForm.h"
#include "mod/uniShell/FileDialogs.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/QuestionBox.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

// Runs the editor's documents: it keeps the open tests in files_, ties each to its window by test
// id, and puts the file commands on the main window. Paths come from the command line, the dialog,
// a drop or a later start; the first and the last wait in a queue, and all of them reach OpenFile.
// New, opened and imported tests alike pass through AddFile and then OpenEditorOf. When a window
// is destroyed, EditorClosed removes its file. The main window must outlive the shell, whose hooks
// it holds.
const char* const kFileFilter = "Тесты (*.qz2);;Все файлы (*)";

// Several files can be chosen at once. Cancelling gives an empty list, so OpenCommand then opens
// nothing.
QStringList RunOpenDialog() {
  QFileDialog dialog(MainForm(), Utf8ToQString("Открыть"));
  dialog.setNameFilter(Utf8ToQString(kFileFilter));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  return ShowFileDialog(dialog, FileDialogKind::Open) == QDialog::Accepted ? dialog.selectedFiles()
                                                                           : QStringList();
}

std::optional<QString> RunSaveDialog(const QString& proposed) {
  QFileDialog dialog(MainForm(), Utf8ToQString("Сохранить как"));
  dialog.setNameFilter(Utf8ToQString(kFileFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The dialog adds this when the typed name has no suffix: "algebra" comes back as "algebra.qz2".
  dialog.setDefaultSuffix(QStringLiteral("qz2"));
  dialog.setFileMode(QFileDialog::AnyFile);
  if (ShowFileDialog(dialog, FileDialogKind::SaveAs, proposed) != QDialog::Accepted ||
      dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().front();
}

} // namespace

// The hooks set here capture this object, so each one needs its counterpart in the destructor.
TOfflineShell::TOfflineShell(TMainForm& mainForm, TEditorOpener openEditor)
    : mainForm_(mainForm), openEditor_(std::move(openEditor)), facility_(files_, *this),
      openDialog_(&RunOpenDialog), saveDialog_(&RunSaveDialog) {
  // A single shot of 1 ms puts opening off until control is back in the event loop, outside the
  // call that brought the name.
  queueTimer_.setSingleShot(true);
  queueTimer_.setInterval(1);
  connect(&queueTimer_, &QTimer::timeout, this, &TOfflineShell::OpenQueue);
  SetStorageFacility(&facility_);

  const QString title = Utf8ToQString("Таво");
  mainForm_.setWindowTitle(title);
  QGuiApplication::setApplicationDisplayName(title);
  BuildActions();

  mainForm_.SetOnDropFiles([this](TMainForm*, const QStringList& fileNames) {
    // Names that are not regular files, such as folders, are passed over. One guard holds the
    // whole loop, so an error in one file ends the drop, unlike in OpenQueue.
    RunGuarded(&mainForm_, [&] {
      for (const QString& name : fileNames)
        if (std::error_code error; std::filesystem::is_regular_file(ToPath(name), error))
          OpenFile(name);
    });
  });
  // On Linux the running copy hears of a later start through its local
  // socket; the message carries the file name's bytes as the file system
  // holds them.
  mainForm_.SetOnCopyData([this](uint32_t tag, const QByteArray& data) {
    if (tag != kOpenFileTag)
      return;
    // A message without data does no more than bring the window forward. A file name is queued
    // rather than opened here, so the sender's message is dealt with before any loading starts.
    mainForm_.BringToFront();
    if (!data.isEmpty())
      QueueFile(FromPath(data.toStdString()));
  });
  mainForm_.SetOnAbout([](TMainForm*) {
    ShowAbout(QStringLiteral("redirect-from-editor-about"), Utf8ToQString("Редактор тестов"));
  });
  mainForm_.SetOnVisitSite([](TMainForm*) {
    OpenInShell(
        SitePageAddress(TProgramInfo::SiteAddress(), QStringLiteral("redirect-from-editor-help")));
  });
  mainForm_.EnableFileDrop();
}

TOfflineShell::~TOfflineShell() {
  // The windows go first: an editor still open would save through the
  // facility that goes with the shell.
  mainForm_.FreeAllWindows();
  // The commands live on the strip and go with the shell.
  delete new_;
  // Deleting a QAction also takes it off the menus and tool bars that show it.
  delete open_;
  delete import_;
  delete saveAs_;
  delete separator_;
  delete toolSeparator_;
  // Empty functions replace the hooks, which would otherwise call into a destroyed shell.
  mainForm_.SetOnDropFiles({});
  mainForm_.SetOnCopyData({});
  mainForm_.SetOnAbout({});
  mainForm_.SetOnVisitSite({});
  // The facility is a member of the shell, so the pointer registered in the constructor must be
  // cleared before it goes.
  SetStorageFacility(nullptr);
}

// Places the commands relative to the items already in the menu and the tool bar, so the main
// window must have built its own before this runs.
void TOfflineShell::BuildActions() {
  // New and Open are commands of the strip: their keys work in every window.
  new_ = MakeGuardedAction(mainForm_,
                           {.name = "FileNew",
                            .caption = Utf8ToQString("Создать"),
                            .hint = Utf8ToQString("Создать|Создать"),
                            .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N),
                            .icon = CommandIcon("document-new", "new"),
                            .scope = TShortcutScope::Application},
                           [this] { NewTest(); });
  open_ = MakeGuardedAction(mainForm_,
                            {.name = "FileOpen",
                             .caption = Utf8ToQString("Открыть..."),
                             .hint = Utf8ToQString("Открыть|Открыть"),
                             .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
                             .icon = CommandIcon("document-open", "open"),
                             .scope = TShortcutScope::Application},
                            [this] { OpenCommand(); });
  import_ = MakeGuardedAction(
      mainForm_, {.name = "FileImport", .caption = Utf8ToQString("Импорт...")}, [this] {
        const QString name = AskBankFileName(&mainForm_);
        if (!name.isEmpty())
          ImportFile(name);
      });
  saveAs_ = MakeGuardedAction(mainForm_,
                              {.name = "FileSaveAs", .caption = Utf8ToQString("Сохранить как...")},
                              [this] { SaveAsCommand(); });

  QMenu* file = mainForm_.FileMenu();
  const QList<QAction*> items = file->actions();
  // Inserting each action before the same item keeps the order of the calls: New, Open, Import,
  // separator. A null item means the end, which covers an empty menu.
  QAction* first = items.isEmpty() ? nullptr : items.front();
  file->insertAction(first, new_);
  file->insertAction(first, open_);
  file->insertAction(first, import_);
  separator_ = file->insertSeparator(first);
  // Save As right after Save.
  QAction* afterSave = nullptr;
  // The list was taken before the insertions, so it holds only the menu's earlier items. With Save
  // followed by Close, Save As goes before Close; if Save is last or absent, the pointer stays
  // null and Save As goes to the end.
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->objectName() == QStringLiteral("FileSave") && i + 1 < items.size())
      afterSave = items[i + 1];
  file->insertAction(afterSave, saveAs_);

  QToolBar* tools = mainForm_.MainToolBar();
  const QList<QAction*> buttons = tools->actions();
  QAction* firstButton = buttons.isEmpty() ? nullptr : buttons.front();
  tools->insertAction(firstButton, open_);
  tools->insertAction(firstButton, new_);
  toolSeparator_ = tools->insertSeparator(firstButton);

  // The state depends on the active window, so it is refreshed when the program is idle; the
  // direct call below sets it for the time before that.
  AddIdleUpdate(this, [this] { UpdateSaveAs(); });
  UpdateSaveAs();
}

// The window's class is not enough, since a test's profile editor is a TtvEditorForm too: the
// edited object must be a test. A window without an object gives null as well.
TtvEditorForm* TOfflineShell::ActiveTestEditor() const {
  auto* window = dynamic_cast<TtvEditorForm*>(mainForm_.ActiveWindow());
  if (window == nullptr || dynamic_cast<TtvTest*>(window->EditedObject()) == nullptr)
    return nullptr;
  return window;
}

void TOfflineShell::UpdateSaveAs() {
  saveAs_->setEnabled(ActiveTestEditor() != nullptr);
}

// A given file goes through the queue and no untitled test is made. Without one, the new test is
// recorded so that CloseUntouchedStartupTest can recognise it later.
void TOfflineShell::Start(const QString& fileName) {
  if (!fileName.isEmpty()) {
    QueueFile(fileName);
    return;
  }
  NewTest();
  // The untitled test that a file opened later replaces while untouched.
  const TTestFile& file = files_.Items(files_.Count() - 1);
  // Relies on the test just made being the last entry in files_.
  startupTestId_ = file.testId;
  // The version is read after the editor has opened, so changes made by opening it do not count as
  // the user's.
  if (TtvEditorForm* window = FindEditorWindow(file.testId);
      window != nullptr && window->EditedObject() != nullptr)
    startupVersion_ = window->EditedObject()->Version();
}

// Takes over both objects and gives each a temporary id of its own, replacing the id, name and
// version they came with. This has to be done before OpenEditorOf, which passes on nothing but the
// test id. The returned reference is good until the file is removed from files_.
TTestFile& TOfflineShell::AddFile(std::unique_ptr<TtvTest> test,
                                  std::unique_ptr<TtvTestProfileCollection> profiles,
                                  const std::filesystem::path& fileName, const AnsiString& title) {
  auto file = std::make_unique<TTestFile>();
  file->fileName = fileName;
  file->testId = files_.NextTemporaryId();
  test->SetObjectId(file->testId);
  test->SetName(title);
  // A new or opened document has no history yet.
  test->SetVersion(1);
  file->test = std::move(test);
  file->title = title;
  profiles->SetObjectId(files_.NextTemporaryId());
  profiles->SetName(TtvTestProfileCollection::StandardName());
  profiles->SetVersion(1);
  file->profiles = std::move(profiles);
  return files_.Add(std::move(file));
}

void TOfflineShell::NewTest() {
  // The number is not lowered when a test closes, so after the first two the next is "Безымянный
  // 3" even if both are gone. The empty path passed below marks a test that has no file yet.
  ++untitledCount_;
  TTestFile& file =
      AddFile(std::make_unique<TtvTest>(), std::make_unique<TtvTestProfileCollection>(), {},
              Format(Ansi("Безымянный %d"), {untitledCount_}));
  OpenEditorOf(file);
}

// Closes the start-up test only if it has no file name, its window is open and its version is the
// recorded one. Deleting the window leads to EditorClosed, which removes the file, so the startup
// pointer is dead after that. The id is cleared in either case: the check is made once, and a test
// that was kept is then an ordinary one.
void TOfflineShell::CloseUntouchedStartupTest() {
  if (startupTestId_ != 0) {
    TTestFile* startup = files_.FindByTestId(startupTestId_);
    TtvEditorForm* window = FindEditorWindow(startupTestId_);
    if (startup != nullptr && startup->fileName.empty() && window != nullptr &&
        window->EditedObject() != nullptr && window->EditedObject()->Version() == startupVersion_)
      delete window;
    startupTestId_ = 0;
  }
}

void TOfflineShell::OpenFile(const QString& fileName) {
  CloseUntouchedStartupTest();

  std::error_code ignored;
  const std::filesystem::path path =
      std::filesystem::absolute(ToPath(fileName), ignored).lexically_normal();
  // A file already open comes forward instead of opening a second copy that
  // would overwrite the first one's changes when saved.
  for (int i = 0; i < files_.Count(); ++i) {
    const TTestFile& open = files_.Items(i);
    std::error_code error;
    // Compares the files themselves, so a link or another spelling of the path is recognised. An
    // error, as when the open file has since been deleted from disk, counts as no match.
    if (!open.fileName.empty() && std::filesystem::equivalent(open.fileName, path, error)) {
      if (TtvEditorForm* window = FindEditorWindow(open.testId))
        window->ActivateWindow();
      return;
    }
  }

  THourglassCursor hourglass;
  // Loading, listing and opening the window fail alike: nothing stays open.
  try {
    std::unique_ptr<TtvTestDocument> document = LoadTestDocument(path);
    // From here the file in files_ owns the test and the profiles. If the editor then fails,
    // OpenEditorOf removes the file again.
    TTestFile& file =
        AddFile(document->ExtractTest(), document->ExtractCollection(), path, TestFileTitle(path));
    document.reset();
    OpenEditorOf(file);
  } catch (const ETavoError& e) {
    // The name is added because several files may be opened in one go, and the reason alone would
    // not tell which one failed.
    throw ETavoError(Format(Ansi("Ошибка при открытии файла \"%s\": %s"),
                            {FromQString(AnsiPart(fileName)), e.Message()}));
  }
}

void TOfflineShell::ImportFile(const QString& fileName) {
  THourglassCursor hourglass;
  TImportedBank bank;
  try {
    bank = ImportQuestionBankFile(ToPath(fileName));
  } catch (const ETavoError& e) {
    throw ETavoError(Format(Ansi("Ошибка при импорте файла \"%s\": %s"),
                            {FromQString(AnsiPart(fileName)), e.Message()}));
  }
  // Done only after the bank has been read, so an import that fails leaves the start-up test open.
  CloseUntouchedStartupTest();
  // Counted now, because the next statement takes the test out of the document.
  const int count = bank.Document->Test()->RootSection().FlatQuestionCount();
  // The path stays empty, since the imported file is not a test file to save back to. The title
  // loses only the last suffix: "bank.v2.txt" gives "bank.v2".
  TTestFile& file = AddFile(bank.Document->ExtractTest(), bank.Document->ExtractCollection(), {},
                            FromQString(AnsiPart(QFileInfo(fileName).completeBaseName())));
  bank.Document.reset();
  OpenEditorOf(file);
  // The report comes after the editor has opened, so the user sees it together with the imported
  // test.
  if (!bank.Report.empty())
    ShowBankReport(&mainForm_, Utf8ToQString("Импорт"),
                   Utf8ToQString("Импортировано вопросов: %1.").arg(count), bank.Report);
}

void TOfflineShell::OpenEditorOf(TTestFile& file) {
  // Copied because the handler below runs later, when the reference may no longer be good.
  const int64_t testId = file.testId;
  TtvEditorForm* window = nullptr;
  try {
    // The opener is given only the id, so the file must already be in files_ under it.
    window = openEditor_(testId);
  } catch (...) {
    // The editor could not take the test: the file has no window to close
    // with it, so it goes now.
    files_.Remove(file);
    throw;
  }
  TV_ASSERT(window != nullptr);
  // Covers every end of the window, including a plain delete. The signal comes from QObject's
  // destructor, when the editor part is already gone, so the handler works from the id and not
  // from the window.
  connect(window, &QObject::destroyed, this, [this, testId] { EditorClosed(testId); });
}

// Removes the file whose window has gone; an id no longer in files_ is ignored. The windows are
// gone through from the last to the first, so that one leaving the list does not shift those still
// to be visited.
void TOfflineShell::EditorClosed(int64_t testId) {
  TTestFile* file = files_.FindByTestId(testId);
  if (file == nullptr)
    return;
  // Windows that depend on the test (its profile editor) close with it.
  for (int i = mainForm_.WindowCount() - 1; i >= 0; --i)
    if (auto* dependent = dynamic_cast<TtvEditorForm*>(mainForm_.GetWindow(i));
        dependent != nullptr && dependent->DependsOn(testId))
      dependent->close();
  // The file goes last, since the dependent windows may use its objects until they are closed.
  files_.Remove(*file);
}

void TOfflineShell::OpenCommand() {
  for (const QString& name : openDialog_())
    OpenFile(name);
}

// Does not write anything itself: it marks the file and then runs the window's ordinary save, so
// the mark must be set first.
void TOfflineShell::SaveAsCommand() {
  TtvEditorForm* window = ActiveTestEditor();
  if (window == nullptr)
    return;
  // The edited object is not null here, because ActiveTestEditor has found it to be a test.
  TTestFile* file = files_.FindByTestId(window->EditedObject()->ObjectId());
  TV_ASSERT(file != nullptr);
  file->saveAsRequested = true;
  window->Save();
}

// Each call restarts the timer, so names that arrive close together are opened in one go.
void TOfflineShell::QueueFile(const QString& fileName) {
  queue_.append(fileName);
  queueTimer_.start();
}

void TOfflineShell::OpenQueue() {
  // The queue is emptied first: opening a file may show a message and run the event loop, and
  // names arriving then go into a fresh queue instead of the list being read.
  const QStringList names = std::exchange(queue_, {});
  // While a modal window is open or the main window is disabled, the request is given up and not
  // put off, as the names have already left the queue.
  if (QApplication::activeModalWidget() != nullptr || !mainForm_.isEnabled())
    return;
  // Each file has its own guard, so one that fails does not keep the others from opening.
  for (const QString& name : names)
    RunGuarded(&mainForm_, [&] { OpenFile(name); });
}

// Brings the test's window forward first, so that the user sees which test the name is for. An
// empty result means that the dialog was cancelled.
std::optional<std::filesystem::path> TOfflineShell::AskSaveFileName(TTestFile& file) {
  if (TtvEditorForm* window = FindEditorWindow(file.testId))
    window->ActivateWindow();
  // A test with a file is offered its title in that file's folder: title "Algebra" and file
  // "/home/u/x.qz2" give "/home/u/Algebra". One without a file is offered the title alone.
  QString proposed = ToQString(file.title);
  if (!file.fileName.empty())
    proposed = FromPath(file.fileName.parent_path()) + QLatin1Char('/') + proposed;
  const std::optional<QString> chosen = saveDialog_(proposed);
  if (!chosen)
    return std::nullopt;
  return ToPath(*chosen);
}

// Returns true only for an explicit Yes. Without an editor window the question is still asked,
// with no window to belong to.
bool TOfflineShell::AskReplaceReadOnly(TTestFile& file, const std::filesystem::path& target) {
  TtvEditorForm* window = FindEditorWindow(file.testId);
  if (window != nullptr)
    window->ActivateWindow();
  const QString text = Utf8ToQString("Файл \"%1\" доступен только для чтения.\n\n"
                                     "Заменить его? Новый файл тоже будет доступен только "
                                     "для чтения.")
                           .arg(FromPath(target));
  // No is the default: Enter alone never replaces what was protected.
  return AskQuestion({window, QMessageBox::Warning, Utf8ToQString("Подтверждение"), text,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) == QMessageBox::Yes;
}

// Null means either that no window is open for the file or that its object is not a test, so the
// caller has to check.
TtvTest* TOfflineShell::EditedTest(TTestFile& file) {
  TtvEditorForm* window = FindEditorWindow(file.testId);
  return window == nullptr ? nullptr : dynamic_cast<TtvTest*>(window->EditedObject());
}

// Shows the title held in the file, which must therefore be updated before this call. Without an
// open window there is nothing to do.
void TOfflineShell::TestFileRenamed(TTestFile& file) {
  if (TtvEditorForm* window = FindEditorWindow(file.testId))
    window->setWindowTitle(ToQString(file.title));
}
