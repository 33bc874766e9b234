// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSessionManager>
#include <QUrl>
#include <QWindow>

#include <algorithm>

#include "mod/uniShell/BasicForm.h"
#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/WindowButtonBar.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

namespace {

TMainForm* theMainForm = nullptr;

// Sets a flag for the lifetime of the guard, also when an error leaves.
class TFlagGuard {
public:
  explicit TFlagGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~TFlagGuard() { flag_ = old_; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& flag_;
  bool old_;
};

template <typename T> void Remove(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Errors while focusing windows are of no interest to the user.
void IgnoringErrors(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
  }
}

} // namespace

TMainForm* MainForm() {
  return theMainForm;
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  TV_ASSERT(theMainForm == nullptr);
  theMainForm = this;
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(Utf8ToQString("Таво"));
  // The name a screen reader gives the strip while it is minimised.
  setWindowIconText(windowTitle());
  // The program's icon marks the strip in the desktop's task list and window
  // switcher.
  setWindowIcon(QIcon::fromTheme(QStringLiteral("tavo"),
                                 QIcon(QStringLiteral(":/uniShell/desktop/tavo.svg"))));
  BuildUi();
  AddIdleUpdate(this, [this] { UpdateActions(); });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TMainForm::ActiveFormChanged);
  connect(qApp, &QGuiApplication::commitDataRequest, this, &TMainForm::SessionEnding);
  qApp->installEventFilter(this);
  UpdateActions();
}

TMainForm::~TMainForm() {
  destroying_ = true;
  qApp->removeEventFilter(this);
  FreeAllWindows();
  theMainForm = nullptr;
}

void TMainForm::RegisterWindow(TBasicForm* window) {
  TV_ASSERT(std::find(windowList_.begin(), windowList_.end(), window) == windowList_.end());
  windowList_.push_back(window);
  windowBar_->AddWindowButton(window);
  ShowButtonsPressed();
  ScheduleUpdateActions();
}

void TMainForm::UnregisterWindow(TBasicForm* window) {
  const auto it = std::find(windowList_.begin(), windowList_.end(), window);
  if (it == windowList_.end())
    return;
  windowList_.erase(it);
  Remove(recentOrder_, window);
  if (activeWindow_ == window)
    activeWindow_ = nullptr;
  if (windowBeforeMinimize_ == window)
    windowBeforeMinimize_ = nullptr;
  if (windowOfButtonMenu_ == window)
    windowOfButtonMenu_ = nullptr;
  for (QAction* item : windowMenu_->actions())
    if (item->data().value<QObject*>() == window)
      item->setData(QVariant());
  windowBar_->RemoveWindowButton(window);
  if (!closingAllWindows_ && !destroying_)
    FocusNextAfterUnregister();
  ScheduleUpdateActions();
}

// The window the user was in most recently takes the focus; windows that were
// never active follow, the newest first.
void TMainForm::FocusNextAfterUnregister() {
  std::vector<TBasicForm*> order = recentOrder_;
  order.insert(order.end(), windowList_.rbegin(), windowList_.rend());
  for (TBasicForm* next : order)
    if (next->isVisible() && next->isEnabled() && !next->isMinimized()) {
      IgnoringErrors([next] { next->FocusWindow(); });
      return;
    }
}

TBasicForm* TMainForm::GetWindow(int index) const {
  if (index < 0 || index >= WindowCount())
    TV_PROGRAMMING_ERROR(Format("Bad window index %d (count=%d).", {index, WindowCount()}));
  return windowList_[static_cast<size_t>(index)];
}

bool TMainForm::QueryCloseAllWindows() {
  TFlagGuard closing(closingAllWindows_);
  // A window's close query may open or close other windows: walk by index.
  for (int i = 0; i < WindowCount(); ++i)
    if (!GetWindow(i)->CloseQuery())
      return false;
  return true;
}

void TMainForm::FreeAllWindows() {
  TFlagGuard closing(closingAllWindows_);
  // Freeing a window may free others; the count is read again each step.
  while (WindowCount() > 0)
    delete windowList_.back();
}

bool TMainForm::CloseAllWindows() {
  if (!QueryCloseAllWindows())
    return false;
  FreeAllWindows();
  return true;
}

void TMainForm::NotifyWindows(const std::function<void(TBasicForm*)>& notify) {
  for (int i = WindowCount() - 1; i >= 0; --i)
    if (i < WindowCount())
      notify(windowList_[static_cast<size_t>(i)]);
}

void TMainForm::UpdateWindowButtonCaption(TBasicForm* window) {
  windowBar_->UpdateCaption(window);
}

void TMainForm::UpdateWindowButtonIcon(TBasicForm* window) {
  windowBar_->UpdateIcon(window);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool closing = false;
  RunGuarded(this, [&] { closing = CloseAllWindows(); });
  if (closing)
    event->accept();
  else
    event->ignore();
}

// ---- Active window ----------------------------------------------------------

void TMainForm::ActiveFormChanged(QWindow* focusWindow) {
  // A dialog or the strip itself leaves the active document window as it is;
  // a minimised window is never the active one.
  if (focusWindow != nullptr)
    for (TBasicForm* window : windowList_)
      if (window->windowHandle() == focusWindow && !window->isMinimized()) {
        activeWindow_ = window;
        Remove(recentOrder_, window);
        recentOrder_.insert(recentOrder_.begin(), window);
        break;
      }
  ShowButtonsPressed();
  ScheduleUpdateActions();
}

void TMainForm::ShowButtonsPressed() {
  windowBar_->ShowPressed(activeWindow_);
}

void TMainForm::DocumentWindowMinimized(TBasicForm* window) {
  if (activeWindow_ == window)
    activeWindow_ = nullptr;
  if (windowBeforeMinimize_ == window)
    windowBeforeMinimize_ = nullptr;
  ShowButtonsPressed();
  ScheduleUpdateActions();
}

bool TMainForm::StripShownFor(const QWidget* window) const {
  return isVisible() && !isMinimized() && window->screen() == screen();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange)
    return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const bool wasMinimized = (change->oldState() & Qt::WindowMinimized) != 0;
  if (isMinimized() && !wasMinimized)
    ApplicationMinimized();
  else if (!isMinimized() && wasMinimized)
    ApplicationRestored();
}

// The strip stands for the whole program: minimising it takes every document
// window off the screen with it, as one program, and restoring it brings them
// back and focuses the window that was active.
void TMainForm::ApplicationMinimized() {
  windowBeforeMinimize_ = activeWindow_;
  hiddenWithProgram_.clear();
  for (TBasicForm* window : windowList_)
    if (window->isVisible()) {
      hiddenWithProgram_.emplace_back(window);
      window->hide();
    }
}

void TMainForm::ApplicationRestored() {
  for (const QPointer<TBasicForm>& window : hiddenWithProgram_)
    if (window != nullptr)
      window->show();
  hiddenWithProgram_.clear();
  if (TBasicForm* window = windowBeforeMinimize_) {
    windowBeforeMinimize_ = nullptr;
    IgnoringErrors([window] { window->FocusWindow(); });
  }
}

// The desktop session may end only when no dialog is open, the strip takes
// input and every document window agreed to close; the windows are freed when
// the program then ends.
void TMainForm::SessionEnding(QSessionManager& manager) {
  // Asking for interaction lets the windows ask about unsaved work.
  const bool interaction = manager.allowsInteraction();
  bool agreed = false;
  if (QApplication::activeModalWidget() == nullptr && isEnabled())
    RunGuarded(this, [&] { agreed = QueryCloseAllWindows(); });
  if (interaction)
    manager.release();
  if (!agreed) {
    manager.cancel();
    return;
  }
  if (isMinimized())
    showNormal();
}

void TMainForm::BringToFront() {
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

// ---- Hooks of the document manager -------------------------------------------

void TMainForm::SetOnAbout(TMainFormHandler handler) {
  onAbout_ = std::move(handler);
  UpdateActions();
}

void TMainForm::SetOnVisitSite(TMainFormHandler handler) {
  onVisitSite_ = std::move(handler);
  UpdateActions();
}

void TMainForm::CopyDataReceived(uint32_t tag, const QByteArray& data) {
  if (onCopyData_)
    RunGuarded(this, [&] { onCopyData_(tag, data); });
}

void TMainForm::EnableFileDrop() {
  if (fileDropEnabled_)
    return;
  setAcceptDrops(true);
  fileDropEnabled_ = true;
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  QStringList fileNames;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile())
      fileNames.append(FromPath(LocalFileOfUrl(url)));
  event->acceptProposedAction();
  if (onDropFiles_ && !fileNames.isEmpty())
    RunGuarded(this, [&] { onDropFiles_(this, fileNames); });
}

// ---- Command states ------------------------------------------------------------

// The states of the commands follow the active window and what it holds; they
// are recomputed once the program has handled a burst of user input, in one
// zero-delay turn however many events came.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && OpenMenuByKey(watched, *static_cast<QKeyEvent*>(event)))
    return true;
  switch (event->type()) {
  case QEvent::KeyRelease:
  case QEvent::MouseButtonRelease:
  case QEvent::Drop:
  case QEvent::FocusIn:
  case QEvent::WindowActivate:
  case QEvent::Show:
  case QEvent::Hide:
    ScheduleUpdateActions();
    break;
  default:
    break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ScheduleUpdateActions() {
  RequestIdleUpdate();
}
