// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tbrCommands: the registered test-editor commands ("catTestEditorCommand":
// run, edit profiles, export, print ...) as buttons of their own tool bar,
// with one separator closing the group. A command that is not registered has
// no button; with none registered there is no bar at all.
#include <functional>

class QToolBar;
class QWidget;
class TtvTest;

// The bar (owned by `owner`), or nullptr when no command is registered.
QToolBar* MakeTestEditorCommandBar(QWidget* owner, std::function<TtvTest*()> test);
