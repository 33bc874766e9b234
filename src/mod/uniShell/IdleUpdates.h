// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Action states (enabled, checked) are recomputed once when the application
// becomes idle after user input, never on every event: input, focus changes
// and explicit requests start one zero-delay timer, and when it fires every
// registered update runs once, however many events came before.
#include <QObject>

#include <functional>

// Runs `update` at every idle moment from now until `owner` is destroyed.
void AddIdleUpdate(QObject* owner, std::function<void()> update);
// Asks for one round of updates when the application is next idle (a window
// whose model changed without user input calls it).
void RequestIdleUpdate();
// Runs every registered update now (the update handlers of an action list).
void RunIdleUpdates();
