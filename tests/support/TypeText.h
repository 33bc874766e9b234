#pragma once
// Typing into a window's control as the user does, for the tests of windows.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <string>

// Types UTF-8 text into the control with the focus (a viewer or a field): one
// key press per character, with the character's text (QTest's own typing
// knows Latin letters only).
inline void TypeText(QWidget* control, const std::string& utf8) {
  for (const QChar c : QString::fromStdString(utf8)) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(control, &release);
  }
}
