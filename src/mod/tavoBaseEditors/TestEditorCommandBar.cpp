// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/TestEditorCommandBar.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>

#include "mod/tavoShell/CommandActions.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"

// Builds a tool bar from the list of command actions, putting the program's own tool bar
// separators in place of the separator actions. A list that is empty or holds nothing but
// separators gives no bar.
QToolBar* MakeTestEditorCommandBar(QWidget* owner, std::function<TtvTest*()> test) {
  const QList<QAction*> actions = MakeTestEditorCommandActions(owner, std::move(test));
  if (std::none_of(actions.begin(), actions.end(),
                   [](const QAction* action) { return !action->isSeparator(); })) {
    // No bar takes these actions over, so they are deleted here.
    qDeleteAll(actions);
    return nullptr;
  }
  auto* bar = new QToolBar(Utf8ToQString("Команды теста"), owner);
  bar->setObjectName(QStringLiteral("tbrCommands"));
  bar->setAccessibleName(bar->windowTitle());
  bar->setIconSize(QSize(16, 16));
  for (QAction* action : actions) {
    if (action->isSeparator()) {
      AddToolBarSeparator(*bar);
      // Its place is taken by the separator just added, so the action itself is no longer needed.
      delete action;
    } else {
      bar->addAction(action);
    }
  }
  AddToolBarSeparator(*bar);
  return bar;
}
