// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader finds in a window: the window must be announced as a
// window (or dialog) under its caption, and every control the keyboard can
// reach must have a name to be read out.
#include <QStringList>

#include <string>
#include <vector>

class QWidget;

// The faults of the window as lines "role 'class' objectName": a window of
// the program (a dialog, the strip, a document window) whose role is not a
// window's or dialog's or whose name is not its caption, and every shown
// focusable control without an accessible name.
QStringList AccessibilityFaults(QWidget& window);

// The controls below `root` that the keyboard can reach, are shown with it and
// have no accessible name, each as "CLASS objectName" ("QLineEdit edtTitle"):
// for a test that looks at a window in one state after another.
std::vector<std::string> UnnamedControls(QWidget& root);

// From now on every window shown while a test runs is walked, and each fault
// found fails that test.
void CheckEveryShownWindow();
