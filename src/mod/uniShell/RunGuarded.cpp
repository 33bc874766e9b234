#include "mod/uniShell/RunGuarded.h"

#include <QMessageBox>

#include <new>

#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Errors.h"

namespace {

TErrorBoxHandler& ErrorBoxHandler() {
  static TErrorBoxHandler handler;
  return handler;
}

} // namespace

QString ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ETavoError& e) {
    return ToQString(e.Message());
  } catch (const EProgrammingError& e) {
    return Utf8ToQString("Внутренняя ошибка программы: ") + ToQString(e.Message()) +
           QStringLiteral(" (") + QString::fromLocal8Bit(e.File().c_str()) + QStringLiteral(":") +
           QString::number(e.Line()) + QStringLiteral(").");
  } catch (const std::bad_alloc&) {
    return Utf8ToQString("Недостаточно памяти для выполнения операции.");
  } catch (const std::exception& e) {
    return Utf8ToQString("Внутренняя ошибка программы: ") + QString::fromLocal8Bit(e.what());
  } catch (...) {
    return Utf8ToQString("Внутренняя ошибка программы.");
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
