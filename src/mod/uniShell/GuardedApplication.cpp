// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/GuardedApplication.h"

#include "mod/uniShell/RunGuarded.h"

// Delivers each event inside RunGuarded; when an exception cuts the delivery short, the event
// counts as not handled.
bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunGuarded(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
  return handled;
}
