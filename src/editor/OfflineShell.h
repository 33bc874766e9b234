// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document manager of the editor: it connects the main window with the
// test files. It adds New, Open, Import (of question banks) and Save As, keeps the open test files,
// opens the files named on the command line, dropped on the main window or handed over by a later
// start of the program, and forgets a file when its test editor window closes. It installs the
// program's storage facility.
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "editor/OfflineStorageFacility.h"
#include "editor/TestFile.h"

class QAction;
class TMainForm;
class TtvEditorForm;
class TtvTest;

class TOfflineShell final : public QObject, private ITestFileHost {
  Q_OBJECT
public:
  // Opens the editor window of a test that the storage facility holds; the
  // program passes the test editor's OpenTestEditor.
  using TEditorOpener = std::function<TtvEditorForm*(int64_t testId)>;
  // The file dialogs, replaceable by tests. Open gives the chosen files (none
  // when cancelled); Save As the chosen name, given the proposed one.
  using TOpenDialog = std::function<QStringList()>;
  using TSaveDialog = std::function<std::optional<QString>(const QString& proposed)>;

  TOfflineShell(TMainForm& mainForm, TEditorOpener openEditor);
  ~TOfflineShell() override;
  TOfflineShell(const TOfflineShell&) = delete;
  TOfflineShell& operator=(const TOfflineShell&) = delete;

  // Opens the file of the command line, or a new untitled test without one.
  void Start(const QString& fileName);

  void SetOpenDialog(TOpenDialog dialog) { openDialog_ = std::move(dialog); }
  void SetSaveDialog(TSaveDialog dialog) { saveDialog_ = std::move(dialog); }

  // A new untitled test in its editor window.
  void NewTest();
  // Opens the test file in its editor window; "Ошибка при открытии файла
  // \"%s\": %s" when it cannot be read, and nothing is opened then.
  void OpenFile(const QString& fileName);
  // Imports the question bank (GIFT, Moodle XML) as a new untitled test in
  // its editor window, named after the bank's file, then shows what was not
  // carried; "Ошибка при импорте файла \"%s\": %s" when it cannot be read,
  // and nothing is opened then.
  void ImportFile(const QString& fileName);
  // Opens the file once the program is idle (a file handed over while a
  // dialog is showing is dropped).
  void QueueFile(const QString& fileName);

  const TTestFileList& Files() const { return files_; }
  QAction* NewAction() const { return new_; }
  QAction* OpenAction() const { return open_; }
  QAction* ImportAction() const { return import_; }
  QAction* SaveAsAction() const { return saveAs_; }

private:
  void BuildActions();
  void OpenCommand();
  void SaveAsCommand();
  void UpdateSaveAs();
  void OpenQueue();
  // The untitled test of the start, while untouched, makes room for the
  // first file opened or imported.
  void CloseUntouchedStartupTest();
  void OpenEditorOf(TTestFile& file);
  void EditorClosed(int64_t testId);
  // The test editor window of the main window's active window, or nullptr.
  TtvEditorForm* ActiveTestEditor() const;
  TTestFile& AddFile(std::unique_ptr<TtvTest> test,
                     std::unique_ptr<TtvTestProfileCollection> profiles,
                     const std::filesystem::path& fileName, const AnsiString& title);

  // ITestFileHost
  std::optional<std::filesystem::path> AskSaveFileName(TTestFile& file) override;
  bool AskReplaceReadOnly(TTestFile& file, const std::filesystem::path& target) override;
  TtvTest* EditedTest(TTestFile& file) override;
  void TestFileRenamed(TTestFile& file) override;

  TMainForm& mainForm_;
  TEditorOpener openEditor_;
  TTestFileList files_;
  TOfflineStorageFacility facility_;
  QAction* new_ = nullptr;
  QAction* open_ = nullptr;
  QAction* import_ = nullptr;
  QAction* saveAs_ = nullptr;
  QAction* separator_ = nullptr;
  QAction* toolSeparator_ = nullptr;
  TOpenDialog openDialog_;
  TSaveDialog saveDialog_;
  int untitledCount_ = 0;
  // The untitled test made at start-up and its version then: opening a file
  // replaces it while it is untouched.
  int64_t startupTestId_ = 0;
  uint64_t startupVersion_ = 0;
  QStringList queue_;
  QTimer queueTimer_;
};
