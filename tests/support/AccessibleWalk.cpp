// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleWalk.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

QString Describe(QAccessibleInterface& node) {
  QObject* object = node.object();
  return QStringLiteral("%1 '%2' %3")
      .arg(QString::fromLatin1(qAccessibleRoleString(node.role())),
           object != nullptr ? QString::fromLatin1(object->metaObject()->className())
                             : QStringLiteral("-"),
           object != nullptr ? object->objectName() : QString());
}

// Calls `found` for every shown node below `node` that the keyboard can reach
// and that has no name.
template <typename Found>
void WalkUnnamed(QAccessibleInterface& node, int depth, const Found& found) {
  const QAccessible::State state = node.state();
  if (state.invisible || state.offscreen)
    return;
  // The cells of a list, tree or table are data, not controls: an empty one
  // (a folder's size, a row a file dialog is still filling) needs no name.
  const QAccessible::Role role = node.role();
  const bool cell = role == QAccessible::Cell || role == QAccessible::TreeItem ||
                    role == QAccessible::ListItem || role == QAccessible::Row;
  if (state.focusable && !cell && node.text(QAccessible::Name).trimmed().isEmpty())
    found(node);
  // Deep enough for every window of the program; a cycle would stop here.
  if (depth > 40)
    return;
  const int count = node.childCount();
  for (int i = 0; i < count; ++i)
    if (QAccessibleInterface* child = node.child(i); child != nullptr && child->isValid())
      WalkUnnamed(*child, depth + 1, found);
}

template <typename Found> void WalkChildrenUnnamed(QAccessibleInterface& root, const Found& found) {
  const int count = root.childCount();
  for (int i = 0; i < count; ++i)
    if (QAccessibleInterface* child = root.child(i); child != nullptr && child->isValid())
      WalkUnnamed(*child, 1, found);
}

// Windows that are not windows to a screen reader (menus, tool tips, the
// completer's list and the like), and the bare widgets tests put a control
// on to try it alone: the program names the control where it places it.
bool IsTransient(const QWidget& window) {
  if (window.metaObject() == &QWidget::staticMetaObject)
    return true;
  const Qt::WindowType type = window.windowType();
  return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
         type == Qt::Desktop || window.testAttribute(Qt::WA_DontShowOnScreen);
}

bool IsProgramWindow(const QWidget& window) {
  return window.inherits("QDialog") || window.inherits("QMainWindow") ||
         window.inherits("TBasicForm");
}

class TShownWindowWalker final : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
      return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || IsTransient(*widget) ||
        testing::UnitTest::GetInstance()->current_test_info() == nullptr)
      return false;
    for (const QString& fault : AccessibilityFaults(*widget))
      ADD_FAILURE() << "window \"" << widget->windowTitle().toStdString() << "\" ("
                    << widget->metaObject()->className() << "): " << fault.toStdString();
    return false;
  }
};

} // namespace

QStringList AccessibilityFaults(QWidget& window) {
  QStringList faults;
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
  if (root == nullptr)
    return {QStringLiteral("no accessible interface")};
  // The program's windows; a part of a window that a test shows alone (a
  // question's form, an editor's page) is no window of its own.
  if (IsProgramWindow(window)) {
    const QAccessible::Role role = root->role();
    if (role != QAccessible::Window && role != QAccessible::Dialog &&
        role != QAccessible::AlertMessage)
      faults << QStringLiteral("the window's role is ") + Describe(*root);
    const QString title = window.windowTitle().remove(QStringLiteral("[*]"));
    if (root->text(QAccessible::Name) != title)
      faults << QStringLiteral("the window's name \"%1\" is not its caption \"%2\"")
                    .arg(root->text(QAccessible::Name), title);
  }
  WalkChildrenUnnamed(*root, [&](QAccessibleInterface& node) {
    faults << QStringLiteral("unnamed ") + Describe(node);
  });
  return faults;
}

std::vector<std::string> UnnamedControls(QWidget& root) {
  std::vector<std::string> unnamed;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&root);
  if (accessible == nullptr)
    return {"no accessible interface"};
  WalkChildrenUnnamed(*accessible, [&](QAccessibleInterface& node) {
    QObject* object = node.object();
    unnamed.push_back(object != nullptr ? std::string(object->metaObject()->className()) + " " +
                                              object->objectName().toStdString()
                                        : Describe(node).toStdString());
  });
  return unnamed;
}

void CheckEveryShownWindow() {
  static TShownWindowWalker walker;
  qApp->installEventFilter(&walker);
}
