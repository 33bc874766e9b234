// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/KeyboardMenus.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Opens the view's context menu at its current item.
void RequestMenuAtCurrentItem(QAbstractItemView& view) {
  const QModelIndex current = view.currentIndex();
  const QRect item = current.isValid() ? view.visualRect(current) : QRect();
  // A current item that is scrolled out of view has a rectangle that misses the viewport, and a
  // menu at its centre would open away from the list. Such an item, like a missing one, gives the
  // point 4 pixels in from the top left corner. Both points are in viewport coordinates.
  const QPoint pos =
      item.isValid() && view.viewport()->rect().intersects(item)
          ? item.center()
          : QPoint(view.viewport()->rect().left() + 4, view.viewport()->rect().top() + 4);
  emit view.customContextMenuRequested(pos);
}

// The filter is a child of its view and is deleted with it, so the reference lasts as long as the
// filter needs it.
class TContextMenuKeys final : public QObject {
public:
  explicit TContextMenuKeys(QAbstractItemView& view) : QObject(&view), view_(view) {}

  bool eventFilter(QObject*, QEvent* event) override {
    // The policy is read at every event, so a view switched to another policy later gets its
    // ordinary handling back.
    if (view_.contextMenuPolicy() != Qt::CustomContextMenu)
      return false;
    if (event->type() == QEvent::KeyPress && IsContextMenuKey(*static_cast<QKeyEvent*>(event))) {
      RequestMenuAtCurrentItem(view_);
      return true;
    }
    // The desktop's own report of the Menu key places the menu at the mouse,
    // which may be anywhere: it goes to the current item instead.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
      RequestMenuAtCurrentItem(view_);
      return true;
    }
    return false;
  }

private:
  QAbstractItemView& view_;
};

} // namespace

bool IsContextMenuKey(const QKeyEvent& key) {
  // The keypad flag is dropped before the exact comparison: Shift with the keypad flag still
  // counts as Shift, while Ctrl+Shift+F10 is refused.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
         (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

void OpenContextMenuByKeyboard(QAbstractItemView& view) {
  auto* keys = new TContextMenuKeys(view);
  // Key presses reach the view, which holds the focus, while context menu events can reach the
  // viewport, so one filter watches both.
  view.installEventFilter(keys);
  view.viewport()->installEventFilter(keys);
}

TKeyboardToolButton::TKeyboardToolButton(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::TabFocus);
}

void TKeyboardToolButton::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool listKey = ((event->key() == Qt::Key_Down || event->key() == Qt::Key_F4) &&
                        (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier)) ||
                       IsContextMenuKey(*event);
  // Without a menu, or when disabled, the key goes on to QToolButton. showMenu returns only after
  // the menu has closed.
  if (listKey && menu() != nullptr && isEnabled()) {
    showMenu();
    event->accept();
    return;
  }
  QToolButton::keyPressEvent(event);
}

void TKeyboardToolButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  if (!hasFocus())
    return;
  // A raised-on-hover button of a tool bar draws no focus of its own.
  QStylePainter painter(this);
  QStyleOptionFocusRect focus;
  focus.initFrom(this);
  focus.rect = rect().adjusted(1, 1, -1, -1);
  // Many styles draw the focus frame only when State_KeyboardFocusChange is set, and initFrom sets
  // it only after the window has seen keyboard navigation.
  focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
  focus.backgroundColor = palette().color(QPalette::Button);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
