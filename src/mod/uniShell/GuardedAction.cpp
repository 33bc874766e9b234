// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/uniShell/GuardedAction.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

#include "mod/uniShell/IdleUpdates.h"
#include "mod/uniShell/RunGuarded.h"

QAction* MakeGuardedAction(QWidget& owner, const TActionSpec& description,
                           std::function<void()> command) {
  auto* action = new QAction(description.icon, description.caption, &owner);
  action->setObjectName(QString::fromLatin1(description.name));
  if (!description.hint.isEmpty()) {
    const qsizetype bar = description.hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? description.hint : description.hint.left(bar));
    action->setStatusTip(bar < 0 ? description.hint : description.hint.mid(bar + 1));
  }
  if (!description.shortcut.isEmpty()) {
    action->setShortcut(description.shortcut);
    switch (description.scope) {
    case TShortcutScope::Window:
      action->setShortcutContext(Qt::WindowShortcut);
      break;
    case TShortcutScope::Application:
      action->setShortcutContext(Qt::ApplicationShortcut);
      break;
    case TShortcutScope::ShownOnly:
      // Only a focused menu that holds the action would take the key.
      action->setShortcutContext(Qt::WidgetShortcut);
      break;
    }
  }
  // A shortcut works only for an action that a shown widget holds: the owner
  // holds it, so the key works wherever the focus is in the owner's window,
  // also for actions offered only in a pop-up menu.
  if (description.scope != TShortcutScope::ShownOnly)
    owner.addAction(action);
  QPointer<QWidget> parent(&owner);
  QObject::connect(action, &QAction::triggered, &owner, [parent, command = std::move(command)] {
    RunGuarded(parent, command);
    RunIdleUpdates();
  });
  return action;
}
