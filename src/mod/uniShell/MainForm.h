#pragma once
// The main window: a thin strip across the top of the work area with the
// menus, the main tool bar and one button per open document window. It keeps
// the list of document windows, knows the active one, and closes them all
// before it closes itself.
#include <QMainWindow>

#include <functional>
#include <vector>

class TBasicForm;

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  // There is one main window; making it sets MainForm().
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Called by the document window's constructor and destructor only.
  void RegisterWindow(TBasicForm* window);
  void UnregisterWindow(TBasicForm* window);

  int WindowCount() const { return static_cast<int>(windowList_.size()); }
  // "Bad window index %d (count=%d)." outside 0..count-1.
  TBasicForm* GetWindow(int index) const;
  const std::vector<TBasicForm*>& WindowList() const { return windowList_; }
  // The document window that was active last, or nullptr.
  TBasicForm* ActiveWindow() const { return activeWindow_; }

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

protected:
  // Tells the window bar and the menus that the list changed.
  virtual void WindowListChanged() {}
  void SetActiveWindow(TBasicForm* window) { activeWindow_ = window; }

private:
  std::vector<TBasicForm*> windowList_; // in order of registration
  TBasicForm* activeWindow_ = nullptr;
  TBasicForm* windowBeforeMinimize_ = nullptr;
  bool closingAllWindows_ = false;
};

// The program's main window, or nullptr before it is made and after it is gone.
TMainForm* MainForm();
