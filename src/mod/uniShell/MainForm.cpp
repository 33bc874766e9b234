#include "mod/uniShell/MainForm.h"

#include <algorithm>

#include "mod/uniShell/BasicForm.h"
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

} // namespace

TMainForm* MainForm() {
  return theMainForm;
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  TV_ASSERT(theMainForm == nullptr);
  theMainForm = this;
}

TMainForm::~TMainForm() {
  FreeAllWindows();
  theMainForm = nullptr;
}

void TMainForm::RegisterWindow(TBasicForm* window) {
  TV_ASSERT(std::find(windowList_.begin(), windowList_.end(), window) == windowList_.end());
  windowList_.push_back(window);
  WindowListChanged();
}

void TMainForm::UnregisterWindow(TBasicForm* window) {
  const auto it = std::find(windowList_.begin(), windowList_.end(), window);
  if (it == windowList_.end())
    return;
  windowList_.erase(it);
  if (activeWindow_ == window)
    activeWindow_ = nullptr;
  if (windowBeforeMinimize_ == window)
    windowBeforeMinimize_ = nullptr;
  WindowListChanged();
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

void TMainForm::UpdateWindowButtonCaption(TBasicForm*) {
  WindowListChanged();
}

void TMainForm::UpdateWindowButtonIcon(TBasicForm*) {
  WindowListChanged();
}
