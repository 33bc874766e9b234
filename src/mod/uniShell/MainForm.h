// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: a thin strip across the top of the work area with the
// menus, the main tool bar and one button per open document window. It keeps
// the list of document windows, knows the active one, and closes them all
// before it closes itself. The File and Edit commands act on the active
// document window through its virtual operations.
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QSessionManager;
class QToolBar;
class QWindow;
class TBasicForm;
class TWindowButtonBar;

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  // There is one main window; making it sets MainForm().
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // The program's start-up checks; any failure shows its message and leaves
  // Initialized() false. The entry point runs them once, after making the
  // main window, and runs the program only when they all passed.
  bool RunStartupChecks();
  bool Initialized() const { return initialized_; }
  // The folder of the program file, without a trailing separator (set by the
  // start-up checks).
  const QString& ProgramDir() const { return programDir_; }
  // Places the strip across the top of the work area of its screen.
  void PlaceAtTopOfWorkArea();

  // Called by the document window's constructor and destructor only.
  void RegisterWindow(TBasicForm* window);
  void UnregisterWindow(TBasicForm* window);

  int WindowCount() const { return static_cast<int>(windowList_.size()); }
  // "Bad window index %d (count=%d)." outside 0..count-1.
  TBasicForm* GetWindow(int index) const;
  const std::vector<TBasicForm*>& WindowList() const { return windowList_; }
  // The document window that was active last, or nullptr.
  TBasicForm* ActiveWindow() const { return activeWindow_; }
  // The active window remembered while the program is minimised.
  TBasicForm* WindowBeforeMinimize() const { return windowBeforeMinimize_; }

  // True while the main window asks or frees all windows.
  bool ClosingAllWindows() const { return closingAllWindows_; }
  // Asks every window in list order; the first refusal stops and gives false.
  bool QueryCloseAllWindows();
  // Frees the windows from the last to the first.
  void FreeAllWindows();
  // Frees all windows when all of them agreed to close.
  bool CloseAllWindows();

  // Calls `notify` on every registered window from the last to the first;
  // windows that implement a notification interface answer it there.
  void NotifyWindows(const std::function<void(TBasicForm*)>& notify);

  void UpdateWindowButtonCaption(TBasicForm* window);
  void UpdateWindowButtonIcon(TBasicForm* window);

  // The hooks of the document manager. Each may be empty.
  using TDropFilesHandler = std::function<void(TMainForm* mainForm, const QStringList& fileNames)>;
  // A message from another copy of the program: its tag and its bytes.
  using TCopyDataHandler = std::function<void(uint32_t tag, const QByteArray& data)>;
  using TMainFormHandler = std::function<void(TMainForm* mainForm)>;
  void SetOnDropFiles(TDropFilesHandler handler) { onDropFiles_ = std::move(handler); }
  void SetOnCopyData(TCopyDataHandler handler) { onCopyData_ = std::move(handler); }
  void SetOnAbout(TMainFormHandler handler);
  void SetOnVisitSite(TMainFormHandler handler);
  // Hands a message of another copy of the program to OnCopyData.
  void CopyDataReceived(uint32_t tag, const QByteArray& data);
  // Files dropped on the strip reach OnDropFiles from then on.
  void EnableFileDrop();
  bool FileDropEnabled() const { return fileDropEnabled_; }
  // Restores the program when it is minimised and brings the strip forward.
  void BringToFront();

  // The places where the document manager adds its commands.
  QMenu* FileMenu() const { return fileMenu_; }
  QToolBar* MainToolBar() const { return mainToolBar_; }
  // Recomputes the enabled states of the commands now; the main window does
  // it by itself once the program is idle after user input.
  void UpdateActions();

  // Called by a document window whose state changed.
  void DocumentWindowMinimized(TBasicForm* window);
  // Whether the strip is on screen, not minimised, on the window's screen:
  // document windows then keep below it.
  bool StripShownFor(const QWidget* window) const;

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildUi();
  void ScheduleUpdateActions();
  void ActiveFormChanged(QWindow* focusWindow);
  void ShowButtonsPressed();
  void FocusNextAfterUnregister();
  void RebuildWindowMenu();
  void ApplicationMinimized();
  void ApplicationRestored();
  void SessionEnding(QSessionManager& manager);
  void WindowButtonClicked(TBasicForm* window);
  void WindowButtonMenuRequested(TBasicForm* window, const QPoint& globalPos);
  // F10, and Alt with a menu's letter, open the strip's menus from every
  // document window (and F10 from the strip itself); true when it did.
  bool OpenMenuByKey(QObject* receiver, const QKeyEvent& key);
  // Focusing back after an Edit command.
  void FocusActiveWindow();

  // Commands of the strip.
  void FileSave();
  void FileSaveAll();
  void FileClose();
  void FileCloseAll();
  void FilePageSetup();
  void FileExit();
  void EditCut();
  void EditCopy();
  void EditPaste();
  void EditDelete();
  void EditSelectAll();
  void WindowNext();
  void HelpModules();
  void HelpShow();
  void CloseWindowOfButton();

  std::vector<TBasicForm*> windowList_;  // in order of registration
  std::vector<TBasicForm*> recentOrder_; // most recently active first
  TBasicForm* activeWindow_ = nullptr;
  TBasicForm* windowBeforeMinimize_ = nullptr;
  // Document windows hidden with the program while it is minimised.
  std::vector<QPointer<TBasicForm>> hiddenWithProgram_;
  QPointer<TBasicForm> windowOfButtonMenu_;
  bool closingAllWindows_ = false;
  bool initialized_ = false;
  bool fileDropEnabled_ = false;
  bool destroying_ = false;
  QString programDir_;
  // The band of the screen the strip reserved for itself (null before).
  QRect reservedBand_;

  TDropFilesHandler onDropFiles_;
  TCopyDataHandler onCopyData_;
  TMainFormHandler onAbout_;
  TMainFormHandler onVisitSite_;

  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QToolBar* mainToolBar_ = nullptr;
  TWindowButtonBar* windowBar_ = nullptr;
  QMenu* windowButtonMenu_ = nullptr;
  QAction* fileSave_ = nullptr;
  QAction* fileSaveAll_ = nullptr;
  QAction* fileClose_ = nullptr;
  QAction* fileCloseAll_ = nullptr;
  QAction* editCut_ = nullptr;
  QAction* editCopy_ = nullptr;
  QAction* editPaste_ = nullptr;
  QAction* editDelete_ = nullptr;
  QAction* editSelectAll_ = nullptr;
  QAction* windowNext_ = nullptr;
  QAction* helpModules_ = nullptr;
  QAction* helpShow_ = nullptr;
};

// The program's main window, or nullptr before it is made and after it is gone.
TMainForm* MainForm();
