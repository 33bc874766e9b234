/*
 * Goes through the widgets below a window, at any depth, and asks Qt's accessibility layer for
 * their names.
 */
#include "AccessibleNames.h"

#include <QAccessible>
#include <QWidget>

std::vector<std::string> UnnamedControls(QWidget& root) {
  std::vector<std::string> unnamed;
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    // isVisibleTo also holds for a root not yet shown: it asks whether showing root would show the
    // widget.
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
