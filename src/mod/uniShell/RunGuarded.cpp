// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/RunGuarded.h"

#include <QMessageBox>

#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Turns whatever a command throws into an error box and a false result. RunGuarded gives the
// exception to ErrorText and the text to ShowErrorBox, which prefers the handler stored here to
// the modal box.
TErrorBoxHandler& ErrorBoxHandler() {
  static TErrorBoxHandler handler;
  return handler;
}

} // namespace

QString ErrorText(const std::exception_ptr& error) {
  try {
    // Rethrown so that CurrentExceptionMessage runs while the error is the current exception;
    // `error` must not be null.
    std::rethrow_exception(error);
  } catch (...) {
    return ToQString(CurrentExceptionMessage());
  }
}

void ShowErrorBox(QWidget* parent, const QString& text) {
  if (ErrorBoxHandler()) {
    ErrorBoxHandler()(parent, text);
    return;
  }
  QMessageBox::critical(parent, Utf8ToQString("Ошибка"), text);
}

void SetErrorBoxHandler(TErrorBoxHandler handler) {
  ErrorBoxHandler() = std::move(handler);
}

bool RunGuarded(QWidget* parent, const std::function<void()>& command) {
  // EAbort is caught first, otherwise a cancelled command would reach the general branch and show
  // a box.
  try {
    command();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (...) {
    const QString text = ErrorText(std::current_exception());
    // Showing the box must not throw out of the slot either.
    try {
      ShowErrorBox(parent, text);
    } catch (...) {
    }
    return false;
  }
}
