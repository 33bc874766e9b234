// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// No exception may leave a Qt slot. Every action and slot that calls the model
// runs inside RunGuarded: a user or data error shows its message, a
// programming error its source file and line, anything else a short message of
// its own, and the program goes on with the state the command left behind.
#include <QString>

#include <exception>
#include <functional>

class QWidget;

// Runs `command`; returns false when it failed (the message was shown) or was
// cancelled by the user (EAbort: nothing is shown).
bool RunGuarded(QWidget* parent, const std::function<void()>& command);

// The text shown for an error that left a command.
QString ErrorText(const std::exception_ptr& error);

// The standard error box of the program. Tests replace the box through
// SetErrorBoxHandler so that a command's failure can be checked without a
// modal dialog; passing an empty handler restores the message box.
using TErrorBoxHandler = std::function<void(QWidget* parent, const QString& text)>;
void ShowErrorBox(QWidget* parent, const QString& text);
void SetErrorBoxHandler(TErrorBoxHandler handler);
