// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of every document window (test editor, profile editor, student
// window, result window, print preview ...). Each is a top-level window of its
// own below the main window's strip; the main window's File and Edit commands
// act on the active document window through the virtual operations below.
// A closed document window is freed.
#include <QRect>
#include <QWidget>

class QCloseEvent;
class QEvent;

class TBasicForm : public QWidget {
  Q_OBJECT
public:
  // Registers the window with the main window, which must exist.
  explicit TBasicForm(QWidget* parent = nullptr);
  ~TBasicForm() override;
  TBasicForm(const TBasicForm&) = delete;
  TBasicForm& operator=(const TBasicForm&) = delete;

  bool RegisteredWithMainWindow() const { return registeredWithMainWindow_; }
  // Windows that cover the whole work area when maximised (the student
  // window) set this.
  bool MaximizeOverMainWindow() const { return maximizeOverMainWindow_; }
  void SetMaximizeOverMainWindow(bool value) { maximizeOverMainWindow_ = value; }

  // The edit and file operations, in the order the main window asks them.
  virtual bool IsReadOnly() { return false; }
  virtual bool HasSelection() { return false; }
  virtual void DeleteSelection() {}
  virtual void CopySelection() {}
  virtual void PasteFromClipboard() {}
  virtual bool CanPaste() { return false; }
  virtual bool CanSelectAll() { return false; }
  virtual void SelectAll() {}
  virtual bool CanCopy() { return HasSelection(); }
  virtual bool CanCut() { return !IsReadOnly() && HasSelection(); }
  virtual void CutSelection() {
    CopySelection();
    DeleteSelection();
  }
  virtual bool CanDelete() { return !IsReadOnly() && HasSelection(); }
  virtual bool IsModified() { return false; }
  // True when saved.
  virtual bool Save() { return false; }

  // The window's own answer whether it may close now (an editor asks to save
  // unsaved work). Asked by a close from the user and by the main window when
  // it closes all windows.
  virtual bool CloseQuery() { return true; }

  // Restores the program when it is minimised and the window when it is, then
  // shows and raises it.
  void ActivateWindow();
  // Gives the window the keyboard focus when it can take it.
  void FocusWindow();

  void setVisible(bool visible) override;

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void WindowStateChanged(Qt::WindowStates oldState);
  // Keeps a window that is shown for the first time below the strip.
  void PlaceBelowStrip();

  bool registeredWithMainWindow_ = false;
  bool maximizeOverMainWindow_ = false;
  bool placed_ = false;
};

// Where a maximised document window goes while the strip is shown across the
// top of the work area: the rest of the work area below the strip (from one
// pixel above its bottom edge). Empty when nothing is left below the strip,
// and when the strip does not reach into the work area.
QRect MaximizedBelowStrip(const QRect& workArea, const QRect& stripFrame);
