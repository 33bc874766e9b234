// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typing into a window's control as the user does, for the tests of windows.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <string>

// Types UTF-8 text into the control with the focus (a viewer or a field): one
// key press per character as a keyboard sends it, the key of the character's
// upper-case form (Qt::Key_A for "a" and "A") with Shift for a capital, and
// the character as its text (QTest's own typing knows Latin letters only).
inline void TypeText(QWidget* control, const std::string& utf8) {
  for (const QChar c : QString::fromStdString(utf8)) {
    const int key = c.toUpper().unicode();
    const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(c));
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(c));
    QApplication::sendEvent(control, &release);
  }
}
