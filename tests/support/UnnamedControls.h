#pragma once
// The check that a window's controls are named for screen readers, for the
// tests of windows.
#include <QAccessible>
#include <QWidget>

#include <string>
#include <vector>

// The focusable controls below `root` (shown with it, without a focus proxy)
// whose accessible name is empty, as "class objectName".
inline std::vector<std::string> UnnamedControls(QWidget& root) {
  std::vector<std::string> unnamed;
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&root) ||
        widget->focusProxy() != nullptr)
      continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed.push_back(std::string(widget->metaObject()->className()) + " " +
                        widget->objectName().toStdString());
  }
  return unnamed;
}
