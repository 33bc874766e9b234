// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Menus that the keyboard opens as well as the mouse: the Menu key and
// Shift+F10 open a list's or tree's context menu at its current item, and a
// tool button with a drop-down list opens the list with Down (Alt+Down, F4,
// the Menu key, Shift+F10). Such tool buttons also show the focus mark that a
// keyboard user needs to see where the focus is.
#include <QToolButton>

class QAbstractItemView;
class QKeyEvent;

// True for the keys that open a context menu: the Menu key, Shift+F10.
bool IsContextMenuKey(const QKeyEvent& key);

// From now on the view's context menu (its customContextMenuRequested) opens
// from the keyboard too, at the current item (at the top left corner when
// there is none), also when the desktop reports the Menu key as a context
// menu at the mouse.
void OpenContextMenuByKeyboard(QAbstractItemView& view);

class TKeyboardToolButton final : public QToolButton {
  Q_OBJECT
public:
  explicit TKeyboardToolButton(QWidget* parent = nullptr);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
