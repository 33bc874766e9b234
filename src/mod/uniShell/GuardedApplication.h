// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object of the programs with windows: an error that leaves
// an event handler of a window reaches the standard error box here, and the
// program goes on; commands have their own guard.
#include <QApplication>

class TGuardedApplication final : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};
