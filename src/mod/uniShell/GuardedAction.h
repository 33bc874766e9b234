// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the program makes a command: every action of every window
// comes from MakeGuardedAction. The action is named as the window's controls
// are ("actAddQuestion", "FileSave"), carries its caption, hint, shortcut and
// picture, and runs its command inside RunGuarded, so an error that leaves
// the command shows its message and the program goes on. After the command
// the enabled states of every window's commands are recomputed at once (the
// idle updates run), so the next key already meets the new states.
#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QWidget;

// Where an action's shortcut works.
enum class TShortcutScope {
  // Anywhere in the owner's window: the action is added to the owner.
  Window,
  // In every window of the program that no modal dialog blocks: the strip's
  // commands, which act on the active document window.
  Application,
  // Nowhere: the key is handled by a control itself and the menus only show
  // it (the action is not added to the owner).
  ShownOnly,
};

struct TActionSpec {
  const char* name = "";
  QString caption{};
  // "short|long": the tool tip, then the status bar's text; a hint without
  // "|" is both; an empty one leaves the caption as the tool tip.
  QString hint{};
  QKeySequence shortcut{};
  QIcon icon{};
  TShortcutScope scope = TShortcutScope::Window;
};

// The action belongs to `owner`, whose window shows the command's errors.
QAction* MakeGuardedAction(QWidget& owner, const TActionSpec& description,
                           std::function<void()> command);
